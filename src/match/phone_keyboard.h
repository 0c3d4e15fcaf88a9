// A diagnostic bridge to the makers' Android library: when its screen starts it hands the
// library the current activity, opens the library's keyboard and shows a short toast. Where there
// is no Android bridge (every desktop build) the first step fails: the log says why, once a run,
// and a diagnostic label, where a screen gives one, says it in red.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Tazmerin::Engine {
class Text;
}

class PhoneKeyboard final : public Tazmerin::Engine::Behaviour {
public:
    // The Java class of the library, a build setting.
    std::string pluginName = "com.tovik.tazmerin.KeyboardPlugin";
    Tazmerin::Engine::Text* Text = nullptr;

protected:
    void Start() override;
};
