// The system clipboard's text. The SDL backend provides the desktop one; tests and the headless
// backend use the in-memory one.
#pragma once

#include <string>
#include <string_view>

namespace Tazmerin::Engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

class MemoryClipboard final : public Clipboard {
public:
    std::string GetText() const override { return _text; }
    void SetText(std::string_view text) override { _text = text; }

private:
    std::string _text;
};

} // namespace Tazmerin::Engine
