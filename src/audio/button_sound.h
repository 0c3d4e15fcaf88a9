// Put on a button: every click plays the click sound.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace Tovik::UI {

class ButtonSound final : public ::Tazmerin::Engine::Behaviour {
protected:
    void Start() override;

private:
    ::Tazmerin::Engine::Subscription _click;
};

} // namespace Tovik::UI
