/*
 * Keeps the per-frame state of keys, pointer buttons, touches and typed text, and maps keys to
 * names and to US-layout characters. `BeginFrame` has to run before the frame's reports, since it
 * wipes the one-frame flags and text while what is held carries over. The press and release calls
 * then act only on a real change of the held state, so a repeated report raises no second
 * transition. A key pressed and released between two `BeginFrame` calls shows as both down and up,
 * though no longer held.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace Tazmerin::Engine {
namespace {

// Indexed by the value of `Key`, so the order must match the enum exactly; a key inserted in one
// place only would shift the names after it.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Comma", "Period", "LeftBracket", "RightBracket", "Semicolon", "Quote", "Minus", "Equals", "Slash",
    "Backslash",
    "Return", "KeypadEnter", "Backspace", "Delete", "Escape", "Tab", "Space",
    "Up", "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

// What the printable keys type on a US layout, without and with Shift, in the order of `Key`
// from Digit0 to Backslash.
constexpr std::string_view kDigits = "0123456789";
// Position is the digit itself, so ")" comes first for 0 and "@" sits at 2.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";
constexpr std::string_view kPunctuation = ",.[];'-=/\\";
// Pairs with `kPunctuation` position by position; both follow the enum from Comma to Backslash.
constexpr std::string_view kShiftedPunctuation = "<>{}:\"_+?|";

} // namespace

// The views point into static storage, so the result stays valid after the call.
std::string_view UsLayoutText(Key key, bool shift, bool controlOrAlt)
{
    static constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
    static constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (controlOrAlt) {
        return {};
    }
    // The tests below run upwards through the enum, each relying on the earlier ones having taken
    // the lower keys. Quote is 41 and Comma 36, so it reads position 5: "'" plain, "\"" with
    // Shift.
    const auto index = static_cast<std::size_t>(key);
    if (key <= Key::Z) {
        return (shift ? kUpper : kLower).substr(index, 1);
    }
    if (key <= Key::Digit9) {
        return (shift ? kShiftedDigits : kDigits).substr(index - static_cast<std::size_t>(Key::Digit0), 1);
    }
    if (key <= Key::Backslash) {
        return (shift ? kShiftedPunctuation : kPunctuation).substr(index - static_cast<std::size_t>(Key::Comma), 1);
    }
    return key == Key::Space ? std::string_view(" ") : std::string_view();
}

std::string_view KeyName(Key key)
{
    const auto index = static_cast<std::size_t>(key);
    return index < kKeyNames.size() ? kKeyNames[index] : std::string_view("?");
}

// Leaves `key` untouched when the name is unknown. The match is exact, including case.
bool ParseKey(std::string_view name, Key& key)
{
    const auto it = std::find(kKeyNames.begin(), kKeyNames.end(), name);
    if (it == kKeyNames.end()) {
        return false;
    }
    key = static_cast<Key>(it - kKeyNames.begin());
    return true;
}

void Input::BeginFrame()
{
    _down.fill(false);
    _up.fill(false);
    _anyDown = false;
    _pointerDown.fill(false);
    _pointerUp.fill(false);
    // `PointerDelta` measures from here, so several moves in one frame add up.
    _pointerAtFrameStart = _pointer;
    _scroll = {};
    _text.clear();
    // Finished touches stay listed for the frame in which they ended, so game code can see the
    // final phase, and go only now.
    std::erase_if(_touches, [](const Touch& touch) {
        return touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
    });
    // A finger that reports nothing this frame thus reads as Stationary.
    for (Touch& touch : _touches) {
        touch.Phase = TouchPhase::Stationary;
    }
}

void Input::PressKey(Key key)
{
    // The range check also turns away `Key::Count`, which would index past the arrays.
    const std::size_t i = Index(key);
    if (i >= kKeyCount || _held[i]) {
        return;
    }
    _held[i] = true;
    _down[i] = true;
    _anyDown = true;
    ++_heldCount;
}

std::string_view Input::UsTextOf(Key key) const
{
    const bool shift = KeyHeld(Key::LeftShift) || KeyHeld(Key::RightShift);
    const bool controlOrAlt = KeyHeld(Key::LeftControl) || KeyHeld(Key::RightControl) || KeyHeld(Key::LeftAlt) ||
                              KeyHeld(Key::RightAlt);
    return UsLayoutText(key, shift, controlOrAlt);
}

void Input::PressKeyAndType(Key key)
{
    // A repeat press of a held key still types its text, because only `PressKey` ignores it.
    const std::string_view text = UsTextOf(key);
    PressKey(key);
    if (TextInputActive()) {
        AppendText(text);
    }
}

void Input::ReleaseKey(Key key)
{
    const std::size_t i = Index(key);
    if (i >= kKeyCount || !_held[i]) {
        return;
    }
    _held[i] = false;
    _up[i] = true;
    --_heldCount;
}

void Input::ReleaseAllKeys()
{
    // Going through `ReleaseKey` gives each held key its up flag and brings `_heldCount` back to
    // zero.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        ReleaseKey(static_cast<Key>(i));
    }
}

void Input::AppendText(std::string_view utf8) { _text.append(utf8); }

void Input::PressPointer(PointerButton button)
{
    const std::size_t i = Index(button);
    if (i >= kButtonCount || _pointerHeld[i]) {
        return;
    }
    _pointerHeld[i] = true;
    _pointerDown[i] = true;
}

void Input::ReleasePointer(PointerButton button)
{
    const std::size_t i = Index(button);
    if (i >= kButtonCount || !_pointerHeld[i]) {
        return;
    }
    _pointerHeld[i] = false;
    _pointerUp[i] = true;
}

// Skips finished touches, so a finger id reused within the same frame starts a new entry. The
// pointer is good only until `_touches` next changes size.
Touch* Input::FindTouch(int fingerId)
{
    for (Touch& touch : _touches) {
        if (touch.FingerId == fingerId && touch.Phase != TouchPhase::Ended && touch.Phase != TouchPhase::Canceled) {
            return &touch;
        }
    }
    return nullptr;
}

void Input::BeginTouch(int fingerId, Vector2 position)
{
    // A second begin for a finger still down only moves it; its phase stays.
    if (Touch* touch = FindTouch(fingerId)) {
        touch->Position = position;
        return;
    }
    _touches.push_back({fingerId, position, TouchPhase::Began});
}

void Input::MoveTouch(int fingerId, Vector2 position)
{
    Touch* touch = FindTouch(fingerId);
    if (!touch) {
        return;
    }
    touch->Position = position;
    // A touch that starts and moves in one frame keeps Began, otherwise readers would miss its
    // start.
    if (touch->Phase != TouchPhase::Began) {
        touch->Phase = TouchPhase::Moved;
    }
}

void Input::EndTouch(int fingerId)
{
    if (Touch* touch = FindTouch(fingerId)) {
        touch->Phase = TouchPhase::Ended;
    }
}

void Input::CancelTouch(int fingerId)
{
    if (Touch* touch = FindTouch(fingerId)) {
        touch->Phase = TouchPhase::Canceled;
    }
}

} // namespace Tazmerin::Engine
