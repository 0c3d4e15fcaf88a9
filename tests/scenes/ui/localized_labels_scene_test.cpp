// Switching the interface language: labels that subscribe follow at once, texts built once (an
// open message popup) stay, a label that was inactive during the change shows the new language
// as soon as it is active again, and the language selection stores, selects and announces.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/services/preferences.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "scenes/ui/ui_scene.h"
#include "session/user_data.h"
#include "support/temp_dir.h"
#include "ui/localization/language_selection.h"
#include "ui/localization/tmp_localized.h"
#include "ui/popups/enter_input_popup.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_elements.h"

namespace Tazmerin::Testing {
namespace {

// These tests change the language under live labels and check which texts move with it. The
// fixture adds settings in a temporary folder to the shared UI scene, and makes labels that take
// their text from a key. SwitchTo drives the change by hand, while the derived fixture builds a
// selection panel whose toggles do it through a click. In both, the locale must be selected before
// the announcement, because listeners look their text up when it arrives.
class LocalizedLabels : public UiScene {
protected:
    void SetUp() override
    {
        // The base scene is set up first and torn down last, so UserData is configured and reset
        // while that scene exists. These tests store no credentials, hence the null store.
        UiScene::SetUp();
        UserData::Configure(std::make_shared<Engine::Preferences>(_folder / "preferences.json"), nullptr, "en-US");
    }
    void TearDown() override
    {
        UserData::Reset();
        UiScene::TearDown();
    }

    static void SwitchTo(std::size_t locale)
    {
        Language::SelectLocale(locale);
        EventBus::OnLanguageChanged.Raise();
    }

    Engine::Text& Label(Engine::Node& parent, std::string name, std::string key)
    {
        // The text is created empty; the component added next fills it from the key. The returned
        // reference is valid only as long as the parent's node tree.
        Engine::Text& text = Engine::DefaultControls::CreateText(parent, std::move(name), "", {300, 40});
        text.GetNode().AddComponent<TMPLocalized>(std::move(key));
        return text;
    }

private:
    TempDir _folder;
};

TEST_F(LocalizedLabels, SubscribedLabelsFollowAndTextsBuiltOnceStay)
{
    Engine::Text* localized = nullptr;
    auto input = std::make_shared<EnterInputPopup>("Title", "", "");
    // The label is made while the popup builds its content, so `localized` stays null until the
    // popup is shown. The assertion below guards the later reads.
    input->OnInitialize = [&](IPopupManager&, Engine::Node& content) { localized = &Label(content, "Heading", "LANGUAGE"); };
    auto message = std::make_shared<MessagePopup>("Hello");
    manager->Show(input);
    manager->Show(message);
    harness.RunFrames(1);
    ASSERT_NE(localized, nullptr);
    EXPECT_EQ(localized->GetText(), "Language");

    SwitchTo(1);
    EXPECT_EQ(localized->GetText(), "Dil");
    auto* ok = manager->ContainerOf(*message)->GetNode().GetComponentInChildren<PopupButton>();
    // The button of the message popup got its text when it was built and has no reason to change:
    // it reads "OK" beside a heading that now reads "Dil".
    EXPECT_EQ(ok->TextComponent()->GetText(), "OK");
    EXPECT_EQ(message->OkMessage(), "OK");
}

TEST_F(LocalizedLabels, ALabelInactiveDuringAChangeShowsTheNewLanguageWhenActiveAgain)
{
    Engine::Text* label = nullptr;
    harness.Build([&](Engine::Node& root) { label = &Label(root, "Hidden", "POPUP_CANCEL"); });
    harness.RunFrames(1);
    EXPECT_EQ(label->GetText(), "Cancel");

    label->GetNode().SetActive(false);
    SwitchTo(1);
    // An inactive label misses the announcement and keeps its old text.
    EXPECT_EQ(label->GetText(), "Cancel");
    label->GetNode().SetActive(true);
    // No frame runs after the activation, so the label must refresh as part of becoming active,
    // not in a later update.
    EXPECT_EQ(label->GetText(), "İptal");

    // Still subscribed after coming back.
    SwitchTo(0);
    EXPECT_EQ(label->GetText(), "Cancel");
}

class LanguageSelectionScene : public LocalizedLabels {
protected:
    void Build(std::uint8_t stored)
    {
        // Both the setting and the locale are in place before the panel exists, since the
        // selection takes its starting state from them.
        UserData::SetUILanguage(stored);
        Language::SelectLocale(stored);
        harness.Build([this](Engine::Node& root) {
            Engine::Node& panel = root.AddChild("LanguagePanel");
            auto& group = panel.AddComponent<Engine::ToggleGroup>();
            selection = &panel.AddComponent<LanguageSelection>();
            selection->Title = Engine::DefaultControls::CreateText(panel, "Title", "", {300, 40});
            selection->ContinueText = Engine::DefaultControls::CreateText(panel, "Continue", "", {300, 40});
            for (const char* name : {"English", "Turkish"}) {
                Engine::Toggle& toggle = Engine::DefaultControls::CreateToggle(panel, name, name, {200, 40}, &group);
                // The toggles are 40 high and 200 apart, at 100 and -100, so a click on one cannot
                // land on the other.
                toggle.GetNode().SetAnchoredPosition({0.0f, name[0] == 'E' ? 100.0f : -100.0f});
                // The position in this list is the language index: English is 0 and Turkish is 1,
                // matching the stored values.
                selection->LanguageToggles.push_back(toggle);
            }
        });
        harness.RunFrames(1);
    }
    Engine::Toggle& Toggle(std::size_t position) { return *selection->LanguageToggles[position]; }

    LanguageSelection* selection = nullptr;
};

TEST_F(LanguageSelectionScene, StartsOnTheStoredLanguage)
{
    Build(1);
    EXPECT_TRUE(Toggle(1).IsOn());
    EXPECT_FALSE(Toggle(0).IsOn());
    EXPECT_EQ(selection->Index(), 1);
    EXPECT_EQ(selection->Title->GetText(), "Dil");
    EXPECT_EQ(selection->ContinueText->GetText(), "Tamam");
}

TEST_F(LanguageSelectionScene, ChoosingALanguageStoresSelectsAndAnnouncesIt)
{
    Build(0);
    int announced = 0;
    auto subscription = EventBus::OnLanguageChanged.Subscribe([&] { ++announced; });
    ui.Click("Turkish");
    EXPECT_EQ(UserData::UILanguage(), 1);
    EXPECT_EQ(Language::SelectedLocale(), "tr");
    EXPECT_EQ(selection->Index(), 1);
    EXPECT_EQ(selection->Title->GetText(), "Dil");
    // The group also switches English off, but that must not count as a second announcement.
    EXPECT_EQ(announced, 1);

    ui.Click("English");
    EXPECT_EQ(UserData::UILanguage(), 0);
    EXPECT_EQ(Language::SelectedLocale(), "en");
    EXPECT_EQ(selection->ContinueText->GetText(), "OK");

    // Next removes the panel together with `selection`, so a weak handle is taken beforehand; it
    // turns false once the node is destroyed, which is checked a frame later.
    const Engine::Weak<Engine::Node> panel = selection->GetNode();
    selection->Next();
    harness.RunFrames(1);
    EXPECT_FALSE(panel);
}

} // namespace
} // namespace Tazmerin::Testing
