// A marker for scene content that lives for the whole run: the node that carries it moves to
// the persistent root when it wakes, so later scene loads leave it alone.
#pragma once

#include "engine/core/application.h"
#include "engine/core/component.h"

namespace Tovik::Tazmerin::Utils {

class DontDestroyOnLoad final : public ::Tazmerin::Engine::Behaviour {
protected:
    void Awake() override { App().Scenes().DontDestroyOnLoad(GetNode()); }
};

} // namespace Tovik::Tazmerin::Utils
