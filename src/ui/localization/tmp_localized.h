// Drives a label from a localization key: it shows Language::Get(Reference) when it starts, on
// every language change while it is active, and again whenever it becomes active, so that a
// label that was hidden while the language changed never shows the old language.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Text;
}

class TMPLocalized final : public Tazmerin::Engine::Behaviour {
public:
    TMPLocalized() = default;
    explicit TMPLocalized(std::string reference) : Reference(std::move(reference)) {}

    // The key, set with the scene.
    std::string Reference;
    // The label; the one on the same node unless the scene sets another.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;

    // Shows the key's text in the selected language now.
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    Tazmerin::Engine::Subscription _languageChanged;
};
