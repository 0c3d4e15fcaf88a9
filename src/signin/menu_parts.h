// What the menu controller's files share: showing a popup, binding a click, the profile's
// avatar in a picture, and the one shape every popup the menu opens has: its answer goes to the
// controller, and only while the controller lives.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "ui/popups/popup.h"

namespace Tazmerin::Engine {
class Button;
class Image;
} // namespace Tazmerin::Engine

namespace MenuParts {

// Shows `popup` through the scene's popup manager; without one (logged by the caller's scene
// set-up) nothing is shown.
void ShowPopup(std::shared_ptr<IPopup> popup);

// Runs `action` on every click of `button` while the subscription kept in `handlers` lives.
void BindClick(std::vector<Tazmerin::Engine::Subscription>& handlers, const Tazmerin::Engine::Weak<Tazmerin::Engine::Button>& button,
               std::function<void()> action);

// Whether `text` is empty or only spaces and tabs: nothing a player meant to send.
bool IsBlank(std::string_view text);

// The profile's avatar in `picture`, drawn in its own colours; nothing for a missing picture.
void ShowAvatarIn(Tazmerin::Engine::Image* picture);

// Shows `popup` with its OnSubmit handed to `onSubmit(owner, answer...)` while `owner` lives;
// an answer after the owner is gone does nothing.
template <class Owner, class Popup, class Handler>
void ShowAnsweredPopup(Owner& owner, std::shared_ptr<Popup> popup, Handler onSubmit)
{
    popup->OnSubmit = [self = Tazmerin::Engine::Weak<Owner>(&owner), onSubmit = std::move(onSubmit)](const auto&... answer) {
        if (Owner* alive = self.Get()) {
            onSubmit(*alive, answer...);
        }
    };
    ShowPopup(std::move(popup));
}

} // namespace MenuParts
