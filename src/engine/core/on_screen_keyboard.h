// The phone's on-screen text keyboard as the platform offers it: open one with a text, read and
// write its text, watch its status, close it, hide its own input line. Desktop and headless builds
// use `FakeKeyboardService`, whose keyboards change only when code (or a test) changes them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Engine {

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };
enum class KeyboardType { Default, Email, Numeric };

// One open keyboard. Destroying it closes it.
class OnScreenKeyboard {
public:
    virtual ~OnScreenKeyboard() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string text) = 0;
    virtual KeyboardStatus Status() const = 0;
    virtual void Close() = 0;
    // False once closed (by `Close` or by the platform).
    virtual bool Open() const = 0;
};

class KeyboardService {
public:
    virtual ~KeyboardService() = default;
    // Whether the platform has an on-screen keyboard at all (phones). Opening one works either way.
    virtual bool Supported() const = 0;
    virtual std::unique_ptr<OnScreenKeyboard> OpenKeyboard(std::string text, KeyboardType type) = 0;
    // Hides (or shows again) the input line the platform draws above its keyboard.
    virtual void SetInputLineHidden(bool hidden) = 0;
    virtual bool InputLineHidden() const = 0;
};

class FakeOnScreenKeyboard;

// Keyboards that only code drives. Tests reach the open one through `Current()` and play the
// user's part with `SetText` and `SetStatus`.
class FakeKeyboardService final : public KeyboardService {
public:
    ~FakeKeyboardService() override;

    bool Supported() const override { return _supported; }
    void SetSupported(bool supported) { _supported = supported; }
    std::unique_ptr<OnScreenKeyboard> OpenKeyboard(std::string text, KeyboardType type) override;
    void SetInputLineHidden(bool hidden) override { _inputLineHidden = hidden; }
    bool InputLineHidden() const override { return _inputLineHidden; }

    // The most recently opened keyboard that is still open, or null.
    FakeOnScreenKeyboard* Current() const;

    // The desktop's stand-in for the phone's keyboard: the window's typed text, its backspace and
    // its enter key reach the open keyboard. Each gives false when no keyboard is open.
    bool Type(std::string_view text);
    bool EraseLast();
    bool Submit();
    int OpenCount() const { return _openCount; }

private:
    friend class FakeOnScreenKeyboard;
    void Forget(FakeOnScreenKeyboard* keyboard);

    std::vector<FakeOnScreenKeyboard*> _alive;
    int _openCount = 0;
    bool _supported = false;
    bool _inputLineHidden = false;
};

class FakeOnScreenKeyboard final : public OnScreenKeyboard {
public:
    FakeOnScreenKeyboard(FakeKeyboardService& service, std::string text, KeyboardType type);
    ~FakeOnScreenKeyboard() override;

    std::string Text() const override { return _text; }
    void SetText(std::string text) override { _text = std::move(text); }
    KeyboardStatus Status() const override { return _status; }
    void Close() override { _open = false; }
    bool Open() const override { return _open; }

    // The user's part.
    void SetStatus(KeyboardStatus status) { _status = status; }
    KeyboardType Type() const { return _type; }

private:
    friend class FakeKeyboardService;
    FakeKeyboardService* _service;
    std::string _text;
    KeyboardType _type;
    KeyboardStatus _status = KeyboardStatus::Visible;
    bool _open = true;
};

} // namespace Tazmerin::Engine
