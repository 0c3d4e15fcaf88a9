/*
 * Lets the player pick the interface language with a row of toggles whose position is the language
 * number. Start shows the stored choice and then listens to the toggles; a click runs through
 * Choose, which saves and selects the language before telling the rest of the game.
 */
#include "ui/localization/language_selection.h"

#include "engine/core/node.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/user_data.h"

void LanguageSelection::Start()
{
    UpdateUI();
    _index = UserData::UILanguage();
    // A stored number with no toggle, such as 5 with five toggles, leaves the selection on screen
    // as it was.
    if (_index < LanguageToggles.size()) {
        if (Tazmerin::Engine::Toggle* toggle = LanguageToggles[_index].Get()) {
            // Done before the subscriptions below, so showing the stored language does not count
            // as choosing it.
            toggle->SetIsOn(true);
        }
    }
    for (std::size_t position = 0; position < LanguageToggles.size(); ++position) {
        Tazmerin::Engine::Toggle* toggle = LanguageToggles[position].Get();
        if (toggle == nullptr) {
            continue;
        }
        // Only the toggle switched on chooses: the group switching the previous one off in the
        // same click must not choose that one back.
        _toggleChanges += toggle->OnValueChanged.Subscribe([this, position](bool on) {
            if (on) {
                Choose(static_cast<std::uint8_t>(position));
            }
        });
    }
}

void LanguageSelection::Choose(std::uint8_t language)
{
    _index = language;
    UserData::SetUILanguage(language);
    // Must precede UpdateUI and the event, because both lead to Language::Get calls that need the
    // new locale.
    Language::SelectLocale(language);
    UpdateUI();
    EventBus::OnLanguageChanged.Raise();
}

void LanguageSelection::UpdateUI()
{
    if (Tazmerin::Engine::Text* title = Title.Get()) {
        title->SetText(Language::Get("LANGUAGE"));
    }
    if (Tazmerin::Engine::Text* label = ContinueText.Get()) {
        label->SetText(Language::Get("POPUP_OK"));
    }
}

void LanguageSelection::Next() { Destroy(GetNode()); }
