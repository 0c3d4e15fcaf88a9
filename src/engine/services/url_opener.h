// Opening a web or mail address in the user's programs. Only http, https and mailto addresses
// are accepted: anything else (file:, javascript:, a bare path) could make the system run or
// reveal something the address's author chose.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Engine {

// Whether `url` is an http, https or mailto address without spaces or control characters.
bool IsOpenableUrl(std::string_view url);

// What became of one address handed on. A refused address, or a helper program that cannot
// start, fails at once; a helper that started may still find no browser, which is known only
// when it ends (on another thread), so the outcome stays Pending until then.
class UrlOpening {
public:
    enum class Outcome : std::uint8_t { Pending, Opened, Failed };

    explicit UrlOpening(Outcome outcome = Outcome::Pending) : _outcome(outcome) {}
    Outcome Current() const { return _outcome.load(); }
    bool Failed() const { return Current() == Outcome::Failed; }
    void Finish(bool opened) { _outcome.store(opened ? Outcome::Opened : Outcome::Failed); }

private:
    std::atomic<Outcome> _outcome;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address on and returns its outcome to follow; a refused address or a failure
    // is logged.
    virtual std::shared_ptr<const UrlOpening> Open(std::string_view url) = 0;
    // Whether the address was handed on (it may still fail to open later: see Open).
    bool OpenUrl(std::string_view url) { return !Open(url)->Failed(); }
};

// Starts `program` (xdg-open) with the address as its only argument, without a shell.
class DesktopUrlOpener final : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
    // The outcome turns Opened or Failed when the program ends, by its exit status.
    std::shared_ptr<const UrlOpening> Open(std::string_view url) override;

private:
    std::string _program;
};

// Remembers the accepted addresses instead of opening them. Their outcome is `Result`
// (Opened unless a test plays a missing browser); the latest one can be finished later.
class RecordingUrlOpener final : public UrlOpener {
public:
    UrlOpening::Outcome Result = UrlOpening::Outcome::Opened;

    std::shared_ptr<const UrlOpening> Open(std::string_view url) override;
    const std::vector<std::string>& Opened() const { return _opened; }
    const std::shared_ptr<UrlOpening>& Latest() const { return _latest; }

private:
    std::vector<std::string> _opened;
    std::shared_ptr<UrlOpening> _latest;
};

} // namespace Tazmerin::Engine
