// Physical keys (SDL scancodes, named after the US layout) as the engine's keys, and back for
// posting scripted key events. Scancodes rather than key codes: the game reads key positions
// (on a Turkish Q keyboard the brackets, semicolon, quote, comma and period keys carry Turkish
// letters), whatever layout the desktop uses.
#pragma once

#include <SDL_scancode.h>

#include <optional>

#include "engine/core/input.h"

namespace Tazmerin::Engine::Sdl {

// None for keys the engine does not know.
std::optional<Key> KeyFromScancode(SDL_Scancode scancode);
SDL_Scancode ScancodeFromKey(Key key);

} // namespace Tazmerin::Engine::Sdl
