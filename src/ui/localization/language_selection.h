// The first-run language choice: one toggle per interface language (in UILanguage order), a
// title and a continue control. Choosing a language stores it, selects it, relabels the panel
// and announces the change; Next closes the panel.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Text;
class Toggle;
} // namespace Tazmerin::Engine

class LanguageSelection final : public Tazmerin::Engine::Behaviour {
public:
    // Set with the scene.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Title;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> ContinueText;
    std::vector<Tazmerin::Engine::Weak<Tazmerin::Engine::Toggle>> LanguageToggles;

    void UpdateUI();
    // Closes the panel (bound to its continue control).
    void Next();
    std::uint8_t Index() const { return _index; }

protected:
    void Start() override;

private:
    void Choose(std::uint8_t language);

    std::uint8_t _index = 0;
    Tazmerin::Engine::SubscriptionSet _toggleChanges;
};
