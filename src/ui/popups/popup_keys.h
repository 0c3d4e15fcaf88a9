// The keys dialogs answer to, each counted in the frame it went down: Return or keypad Enter
// confirm, Escape cancels.
#pragma once

#include "engine/core/input.h"

namespace PopupKeys {

inline bool Confirmed(const Tazmerin::Engine::Input& input)
{
    return input.KeyDown(Tazmerin::Engine::Key::Return) || input.KeyDown(Tazmerin::Engine::Key::KeypadEnter);
}

inline bool Cancelled(const Tazmerin::Engine::Input& input) { return input.KeyDown(Tazmerin::Engine::Key::Escape); }

} // namespace PopupKeys
