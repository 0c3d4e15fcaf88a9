/*
 * Keeps one label in step with the selected language by subscribing to the language event only
 * while enabled.
 */
#include "ui/localization/tmp_localized.h"

#include "engine/core/node.h"
#include "engine/ui/text.h"
#include "session/event_bus.h"
#include "session/localization/language.h"

void TMPLocalized::Awake()
{
    // A label already set by the scene is kept.
    if (!Text) {
        Text = GetComponent<Tazmerin::Engine::Text>();
    }
}

void TMPLocalized::OnEnable()
{
    _languageChanged = EventBus::OnLanguageChanged.Subscribe([this] { Refresh(); });
    // The language may have changed while the label was inactive and unsubscribed.
    if (Started()) {
        Refresh();
    }
}

void TMPLocalized::Start() { Refresh(); }

void TMPLocalized::OnDisable() { _languageChanged.Reset(); }

void TMPLocalized::Refresh()
{
    if (Tazmerin::Engine::Text* label = Text.Get()) {
        label->SetText(Language::Get(Reference));
    }
}
