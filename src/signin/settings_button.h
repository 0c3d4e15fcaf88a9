// Put on a node with a Button: each click opens a new sound settings dialog on the scene's
// popup manager.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

class SettingsButton final : public Tazmerin::Engine::Behaviour {
protected:
    void Start() override;

private:
    Tazmerin::Engine::Subscription _click;
};
