// Opening a web or mail address in the user's programs. Only http, https and mailto addresses
// are accepted: anything else (file:, javascript:, a bare path) could make the system run or
// reveal something the address's author chose.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Engine {

// Whether `url` is an http, https or mailto address without spaces or control characters.
bool IsOpenableUrl(std::string_view url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Returns whether the address was handed on; a refused address or a failure is logged.
    virtual bool OpenUrl(std::string_view url) = 0;
};

// Starts `program` (xdg-open) with the address as its only argument, without a shell.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
    bool OpenUrl(std::string_view url) override;

private:
    std::string _program;
};

// Remembers the accepted addresses instead of opening them.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool OpenUrl(std::string_view url) override;
    const std::vector<std::string>& Opened() const { return _opened; }

private:
    std::vector<std::string> _opened;
};

} // namespace Tazmerin::Engine
