// Input as the frame sees it: which keys went down, are held or went up this frame, the pointer
// and its buttons, touches with their phases, the text typed this frame, and the on-screen
// keyboard service. Backends feed it during the frame's input step; game code only reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/on_screen_keyboard.h"

namespace Tazmerin::Engine {

enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Comma, Period, LeftBracket, RightBracket, Semicolon, Quote, Minus, Equals, Slash, Backslash,
    Return, KeypadEnter, Backspace, Delete, Escape, Tab, Space,
    Up, Down, Left, Right, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// The key's name as scripts and logs write it ("A", "Return", "KeypadEnter", "F1"), and back.
std::string_view KeyName(Key key);
// False for an unknown name.
bool ParseKey(std::string_view name, Key& key);
// The text a key types on a US layout, as a platform's text input reports it with the key press:
// "a" for A ("A" with Shift), "'" for Quote, " " for Space; empty for keys that type nothing
// (Return, Backspace, arrows) and for any key while Control or Alt is held.
std::string_view UsLayoutText(Key key, bool shift, bool controlOrAlt);

enum class PointerButton : std::uint8_t { Left, Right, Middle, Count };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;
    Vector2 Position;
    TouchPhase Phase = TouchPhase::Began;
};

class Input {
public:
    explicit Input(KeyboardService& keyboards) : _keyboards(&keyboards) {}

    bool KeyDown(Key key) const { return _down[Index(key)]; }
    bool KeyHeld(Key key) const { return _held[Index(key)]; }
    bool KeyUp(Key key) const { return _up[Index(key)]; }
    // True while any key is held (also in the frame it went down).
    bool AnyKeyHeld() const { return _heldCount > 0; }
    bool AnyKeyDown() const { return _anyDown; }

    // Canvas coordinates (y up, origin bottom-left).
    Vector2 PointerPosition() const { return _pointer; }
    Vector2 PointerDelta() const { return _pointer - _pointerAtFrameStart; }
    bool PointerDown(PointerButton button = PointerButton::Left) const { return _pointerDown[Index(button)]; }
    bool PointerHeld(PointerButton button = PointerButton::Left) const { return _pointerHeld[Index(button)]; }
    bool PointerUp(PointerButton button = PointerButton::Left) const { return _pointerUp[Index(button)]; }
    // Wheel movement this frame; positive y scrolls up.
    Vector2 ScrollDelta() const { return _scroll; }

    std::size_t TouchCount() const { return _touches.size(); }
    const Touch& GetTouch(std::size_t index) const { return _touches[index]; }
    const std::vector<Touch>& Touches() const { return _touches; }

    // The text typed this frame, UTF-8.
    std::string_view TextTyped() const { return _text; }
    // Text fields switch the platform's text input on while they have the focus; a screen that
    // reads typed letters outside a text field (a turn of the word game) asks for it as well.
    // Text arrives only while one of them wants it.
    void SetTextInputActive(bool active) { _textInputActive = active; }
    void SetTypingWanted(bool wanted) { _typingWanted = wanted; }
    bool TextInputActive() const { return _textInputActive || _typingWanted; }

    KeyboardService& Keyboards() const { return *_keyboards; }

    // For backends. `BeginFrame` forgets last frame's transitions and text, then the backend
    // reports what happened since. A press of a key already held (key repeat) is ignored.
    void BeginFrame();
    void PressKey(Key key);
    // A key press as a US-layout keyboard makes it: the key goes down and, while text input is
    // on, its text is typed (for the headless backend and scripts, which have no layout).
    void PressKeyAndType(Key key);
    // The text that key would type now on a US layout, with the modifiers held now.
    std::string_view UsTextOf(Key key) const;
    void ReleaseKey(Key key);
    void ReleaseAllKeys();
    void AppendText(std::string_view utf8);
    void MovePointer(Vector2 position) { _pointer = position; }
    void PressPointer(PointerButton button);
    void ReleasePointer(PointerButton button);
    void Scroll(Vector2 delta) { _scroll += delta; }
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId);
    void CancelTouch(int fingerId);

private:
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    static constexpr std::size_t kButtonCount = static_cast<std::size_t>(PointerButton::Count);
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    static std::size_t Index(PointerButton button) { return static_cast<std::size_t>(button); }
    Touch* FindTouch(int fingerId);

    KeyboardService* _keyboards;
    std::array<bool, kKeyCount> _down{};
    std::array<bool, kKeyCount> _held{};
    std::array<bool, kKeyCount> _up{};
    int _heldCount = 0;
    bool _anyDown = false;
    Vector2 _pointer;
    Vector2 _pointerAtFrameStart;
    std::array<bool, kButtonCount> _pointerDown{};
    std::array<bool, kButtonCount> _pointerHeld{};
    std::array<bool, kButtonCount> _pointerUp{};
    Vector2 _scroll;
    std::vector<Touch> _touches;
    std::string _text;
    bool _textInputActive = false;
    bool _typingWanted = false;
};

} // namespace Tazmerin::Engine
