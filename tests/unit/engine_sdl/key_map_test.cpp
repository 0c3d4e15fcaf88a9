// Physical keys map to the engine's keys by position, and every engine key maps back.
#include <gtest/gtest.h>

#include <set>

#include "engine/sdl/key_map.h"

namespace Tazmerin::Engine::Sdl {
namespace {

// Checks the table between SDL scancodes and engine keys in both directions. Sample pairs pin down
// which key sits at which position, a walk over the whole enum proves that no engine key is left
// out or shares a scancode, and a few other scancodes must give no key.
struct KeyCase {
    SDL_Scancode scancode;
    Key key;
};

class ScancodeToKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScancodeToKey, GivesTheKeyAtThatPosition)
{
    // The result is an optional, so a scancode without a mapping compares unequal here and fails
    // the check instead of being dereferenced.
    EXPECT_EQ(KeyFromScancode(GetParam().scancode), GetParam().key);
    EXPECT_EQ(ScancodeFromKey(GetParam().key), GetParam().scancode);
}

// Return and keypad Enter are separate engine keys, so both are listed; merging them would break
// the way back.
INSTANTIATE_TEST_SUITE_P(Keys, ScancodeToKey, ::testing::Values(
    KeyCase{SDL_SCANCODE_A, Key::A}, KeyCase{SDL_SCANCODE_I, Key::I}, KeyCase{SDL_SCANCODE_Z, Key::Z},
    KeyCase{SDL_SCANCODE_1, Key::Digit1}, KeyCase{SDL_SCANCODE_9, Key::Digit9}, KeyCase{SDL_SCANCODE_0, Key::Digit0},
    // the keys of the Turkish letters on a Turkish Q keyboard
    KeyCase{SDL_SCANCODE_LEFTBRACKET, Key::LeftBracket}, KeyCase{SDL_SCANCODE_RIGHTBRACKET, Key::RightBracket},
    KeyCase{SDL_SCANCODE_SEMICOLON, Key::Semicolon}, KeyCase{SDL_SCANCODE_APOSTROPHE, Key::Quote},
    KeyCase{SDL_SCANCODE_COMMA, Key::Comma}, KeyCase{SDL_SCANCODE_PERIOD, Key::Period},
    KeyCase{SDL_SCANCODE_RETURN, Key::Return}, KeyCase{SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
    KeyCase{SDL_SCANCODE_BACKSPACE, Key::Backspace}, KeyCase{SDL_SCANCODE_ESCAPE, Key::Escape},
    KeyCase{SDL_SCANCODE_F1, Key::F1}, KeyCase{SDL_SCANCODE_F12, Key::F12}, KeyCase{SDL_SCANCODE_END, Key::End},
    KeyCase{SDL_SCANCODE_UP, Key::Up}, KeyCase{SDL_SCANCODE_LEFT, Key::Left},
    KeyCase{SDL_SCANCODE_RCTRL, Key::RightControl}));

TEST(KeyMap, EveryEngineKeyHasItsOwnScancodeAndComesBack)
{
    std::set<SDL_Scancode> seen;
    // Relies on the enum running without gaps from 0 up to Count, so a key added before Count is
    // covered without touching this test.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        const Key key = static_cast<Key>(i);
        const SDL_Scancode scancode = ScancodeFromKey(key);
        EXPECT_NE(scancode, SDL_SCANCODE_UNKNOWN) << KeyName(key);
        // The insert reports false when an earlier key already gave this scancode, which catches
        // two keys sharing one.
        EXPECT_TRUE(seen.insert(scancode).second) << KeyName(key);
        EXPECT_EQ(KeyFromScancode(scancode), key) << KeyName(key);
    }
}

TEST(KeyMap, KeysTheEngineDoesNotKnowGiveNone)
{
    for (SDL_Scancode scancode : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_F24, SDL_SCANCODE_KP_5}) {
        EXPECT_FALSE(KeyFromScancode(scancode).has_value()) << scancode;
    }
}

} // namespace
} // namespace Tazmerin::Engine::Sdl
