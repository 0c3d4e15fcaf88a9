/*
 * Translates between SDL scancodes and the engine's keys in both directions, without keeping any
 * state. Letters and the digits 1 to 9 are converted by their distance from the first of their
 * range; other keys are looked up in one table that both directions read, so a pair added there
 * works both ways.
 */
#include "engine/sdl/key_map.h"

#include <utility>

namespace Tazmerin::Engine::Sdl {
namespace {

// The keys besides A..Z and 1..9, which run in the same order in both enumerations.
constexpr std::pair<Key, SDL_Scancode> kNamedKeys[] = {
    {Key::Comma, SDL_SCANCODE_COMMA},
    {Key::Period, SDL_SCANCODE_PERIOD},
    {Key::LeftBracket, SDL_SCANCODE_LEFTBRACKET},
    {Key::RightBracket, SDL_SCANCODE_RIGHTBRACKET},
    {Key::Semicolon, SDL_SCANCODE_SEMICOLON},
    {Key::Quote, SDL_SCANCODE_APOSTROPHE},
    {Key::Minus, SDL_SCANCODE_MINUS},
    {Key::Equals, SDL_SCANCODE_EQUALS},
    {Key::Slash, SDL_SCANCODE_SLASH},
    {Key::Backslash, SDL_SCANCODE_BACKSLASH},
    {Key::Return, SDL_SCANCODE_RETURN},
    {Key::KeypadEnter, SDL_SCANCODE_KP_ENTER},
    {Key::Backspace, SDL_SCANCODE_BACKSPACE},
    {Key::Delete, SDL_SCANCODE_DELETE},
    {Key::Escape, SDL_SCANCODE_ESCAPE},
    {Key::Tab, SDL_SCANCODE_TAB},
    {Key::Space, SDL_SCANCODE_SPACE},
    {Key::Up, SDL_SCANCODE_UP},
    {Key::Down, SDL_SCANCODE_DOWN},
    {Key::Left, SDL_SCANCODE_LEFT},
    {Key::Right, SDL_SCANCODE_RIGHT},
    {Key::Home, SDL_SCANCODE_HOME},
    {Key::End, SDL_SCANCODE_END},
    {Key::PageUp, SDL_SCANCODE_PAGEUP},
    {Key::PageDown, SDL_SCANCODE_PAGEDOWN},
    {Key::LeftShift, SDL_SCANCODE_LSHIFT},
    {Key::RightShift, SDL_SCANCODE_RSHIFT},
    {Key::LeftControl, SDL_SCANCODE_LCTRL},
    {Key::RightControl, SDL_SCANCODE_RCTRL},
    {Key::LeftAlt, SDL_SCANCODE_LALT},
    {Key::RightAlt, SDL_SCANCODE_RALT},
    {Key::F1, SDL_SCANCODE_F1},
    {Key::F2, SDL_SCANCODE_F2},
    {Key::F3, SDL_SCANCODE_F3},
    {Key::F4, SDL_SCANCODE_F4},
    {Key::F5, SDL_SCANCODE_F5},
    {Key::F6, SDL_SCANCODE_F6},
    {Key::F7, SDL_SCANCODE_F7},
    {Key::F8, SDL_SCANCODE_F8},
    {Key::F9, SDL_SCANCODE_F9},
    {Key::F10, SDL_SCANCODE_F10},
    {Key::F11, SDL_SCANCODE_F11},
    {Key::F12, SDL_SCANCODE_F12},
    {Key::Digit0, SDL_SCANCODE_0}, // SDL numbers the digit row 1..9, then 0
};

// Both ranges are converted by arithmetic, so Key has to keep A to Z and Digit1 to Digit9 unbroken
// and in SDL's order.
constexpr int kLetters = 26;
constexpr int kDigitsOneToNine = 9;

// Negative when `value` comes before `first`, which is why callers test both ends of the range.
int Offset(auto value, auto first) { return static_cast<int>(value) - static_cast<int>(first); }

} // namespace

std::optional<Key> KeyFromScancode(SDL_Scancode scancode)
{
    // For example, SDL_SCANCODE_C is 6 and SDL_SCANCODE_A is 4, so the offset 2 gives the key two
    // after Key::A.
    if (const int letter = Offset(scancode, SDL_SCANCODE_A); letter >= 0 && letter < kLetters) {
        return static_cast<Key>(static_cast<int>(Key::A) + letter);
    }
    // SDL_SCANCODE_0 is 39, which is 9 past SDL_SCANCODE_1 at 30, so it fails this test and is
    // found in the table as Key::Digit0.
    if (const int digit = Offset(scancode, SDL_SCANCODE_1); digit >= 0 && digit < kDigitsOneToNine) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + digit);
    }
    for (const auto& [key, code] : kNamedKeys) {
        if (code == scancode) {
            return key;
        }
    }
    return std::nullopt;
}

SDL_Scancode ScancodeFromKey(Key key)
{
    if (const int letter = Offset(key, Key::A); letter >= 0 && letter < kLetters) {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + letter);
    }
    if (const int digit = Offset(key, Key::Digit1); digit >= 0 && digit < kDigitsOneToNine) {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + digit);
    }
    // Each key and each scancode appears once in the table, so the order of the pairs does not
    // affect the result; a key without a pair ends as SDL_SCANCODE_UNKNOWN.
    for (const auto& [named, code] : kNamedKeys) {
        if (named == key) {
            return code;
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

} // namespace Tazmerin::Engine::Sdl
