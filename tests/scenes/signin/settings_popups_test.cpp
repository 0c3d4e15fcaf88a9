// The menu settings, sound settings and word-suggestion popups on the headless harness, driven
// like a player: the language switch and what it leaves alone after closing, the keys of each
// popup (a table), the suggestion's language byte, the volumes reaching a playing loop, the
// device password and its copy, and the account questions asked through the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/recording_audio_device.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/clipboard.h"
#include "engine/services/credential_store.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_context.h"
#include "net/packet_channel.h"
#include "protocol/requests.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/menu_settings_popup.h"
#include "signin/settings_button.h"
#include "signin/settings_popup.h"
#include "signin/suggest_word_popup.h"
#include "support/client_state.h"
#include "support/recording_channel.h"
#include "support/temp_dir.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

namespace {

using namespace Tazmerin;
using Engine::Key;
namespace Requests = TazmerinServer::Common::Packets::Request;

// A small table of its own lets the tests compare with literal texts, whatever the game's table
// says. The column order gives the locale numbers: 0 is English and 1 is Turkish. A popup that
// starts to use another key needs a row here before its text can be checked.
constexpr const char* kTable = "key,en,tr\n"
                               "LANGUAGE,Language,Dil\n"
                               "LANGUAGE_ENGLISH,English,İngilizce\n"
                               "LANGUAGE_TURKISH,Turkish,Türkçe\n"
                               "LOGOUT,Sign out,Çıkış yap\n"
                               "DELETE_MY_ACCOUNT,Delete my account,Hesabımı sil\n"
                               "SHOW_DEVICE_PASS,Show device password,Cihaz şifresini göster\n"
                               "COPY,Copy,Kopyala\n"
                               "ROOMCODE_COPIED,Copied!,Kopyalandı!\n"
                               "RUSURE_LOGOUT,Sign out?,Çıkış?\n"
                               "ARE_YOU_SURE_DELETE,Delete?,Silinsin mi?\n"
                               "POPUP_OK,OK,Tamam\n"
                               "POPUP_YES,Yes,Evet\n"
                               "POPUP_NO,No,Hayır\n";

// Counts the account requests the menu sends.
// A scene with a popup manager and a menu controller (nothing stored: it signs nothing in),
// English texts, stored settings in a temporary file and an in-memory clipboard.
class SettingsPopups : public ::testing::Test {
protected:
    // The language and the stores are set up before the scene is loaded, so that whatever the
    // scene builds already finds English texts and the temporary preferences.
    SettingsPopups()
    {
        Tazmerin::Testing::ResetClientStatics();
        UserData::Configure(std::make_shared<Engine::Preferences>(dir.Path() / "preferences.json"),
                            std::make_shared<Engine::MemoryCredentialStore>(), "en-US");
        Language::Use(LocalizationTable::Parse(kTable));
        Language::SelectLocale(0);
        Engine::UiContext::Of(harness.App()).SetClipboard(&clipboard);
        harness.RegisterScene("Scene", [this](Engine::Node& root) {
            // Under the popups, as a scene places it.
            Engine::Node& button = root.AddChild("SettingsButton");
            button.SetSizeDelta({80.0f, 80.0f});
            button.AddComponent<Engine::Image>();
            button.AddComponent<Engine::Button>();
            button.AddComponent<SettingsButton>();
            manager = &root.AddChild("PopupManager").AddComponent<PopupManager>();
            // The controller gets only the channel, which records what it sends; the other
            // argument is null because these tests raise no server answers.
            menu = &root.AddChild("Menu").AddComponent<MenuController>(nullptr, &requests);
        });
        harness.LoadScene("Scene");
        harness.RunFrames(1);
    }
    // Runs before the members are destroyed, so the sound manager and the statics let go while the
    // harness is still there.
    ~SettingsPopups() override
    {
        SoundManager::Reset();
        Tazmerin::Testing::ResetClientStatics();
    }

    // Shows `popup` and lets it slide in, so that its controls are where a click lands.
    template <class P> std::shared_ptr<P> Open(std::shared_ptr<P> popup)
    {
        manager->Show(popup);
        harness.Run(0.5);
        return popup;
    }
    // The popup is given the menu before it is shown, because its account buttons ask their
    // questions through that controller.
    std::shared_ptr<MenuSettingsPopup> OpenMenuSettings()
    {
        auto popup = std::make_shared<MenuSettingsPopup>();
        popup->Menu = menu;
        return Open(popup);
    }

    // Reads the text of a button or toggle, which sits in a child node named "Label".
    std::string TextOf(std::string_view node) { return harness.Get<Engine::Text>(std::string(node) + "/Label").GetText(); }
    // A text that no longer exists gives "(gone)", so a comparison fails with a readable value
    // instead of following a null pointer.
    static std::string TextOf(const PopupText* text) { return text != nullptr ? text->TextComponent()->GetText() : "(gone)"; }
    bool IsOn(std::string_view toggle) { return harness.Get<Engine::Toggle>(toggle).IsOn(); }
    // A popup counts as shown while the manager has a container for it. One that was closed is no
    // longer shown, even if its container is still fading out.
    bool Shown(const IPopup& popup) const { return manager->ContainerOf(popup) != nullptr; }
    // Counts the announcements of `event` from now on.
    template <class E> std::shared_ptr<int> Count(E& event)
    {
        auto count = std::make_shared<int>(0);
        _counters.Add(event.Subscribe([count] { ++*count; }));
        return count;
    }

    Testing::TempDir dir;
    Engine::MemoryClipboard clipboard;
    Engine::Headless::Harness harness;
    // Bound to the harness by its initialiser, so it has to stay below the harness in this list.
    Engine::Headless::UiDriver& ui = harness.Extension<Engine::Headless::UiDriver>();
    Testing::RecordingChannel requests;
    PopupManager* manager = nullptr;
    MenuController* menu = nullptr;

private:
    Engine::SubscriptionSet _counters;
};

TEST_F(SettingsPopups, SwitchingToTurkishRelabelsTheMenuSettingsAtOnceStoresItAndAnnouncesIt)
{
    UserData::SetUILanguage(0);
    auto popup = OpenMenuSettings();
    // Starts counting after the popup is open, so only the clicks that follow are counted.
    auto changes = Count(EventBus::OnLanguageChanged);
    ASSERT_TRUE(IsOn("EnglishToggle"));
    EXPECT_FALSE(IsOn("TurkishToggle"));
    EXPECT_EQ(TextOf(popup->title.Get()), "Language");

    ui.Click("TurkishToggle");
    EXPECT_EQ(UserData::UILanguage(), 1);
    EXPECT_EQ(Language::SelectedLocale(), "tr");
    // The click changes two toggles, Turkish on and English off, but the language changes once and
    // must be announced once.
    EXPECT_EQ(*changes, 1);
    EXPECT_FALSE(IsOn("EnglishToggle"));
    EXPECT_EQ(TextOf(popup->title.Get()), "Dil");
    EXPECT_EQ(TextOf("LogoutButton"), "Çıkış yap");
    EXPECT_EQ(TextOf("TurkishToggle"), "Türkçe");
    EXPECT_EQ(TextOf("EnglishToggle"), "İngilizce");
    EXPECT_EQ(TextOf("SubmitButton"), "Tamam");
    // This label is not refreshed with the others: it keeps the text it got when the popup was
    // built, so English is expected here.
    EXPECT_EQ(TextOf("DeleteAccountButton"), "Delete my account") << "built once";

    ui.Click("EnglishToggle");
    EXPECT_EQ(UserData::UILanguage(), 0);
    EXPECT_EQ(Language::SelectedLocale(), "en");
    EXPECT_EQ(*changes, 2) << "switching a toggle off announces nothing";
    EXPECT_EQ(TextOf("LogoutButton"), "Sign out");
}

TEST_F(SettingsPopups, TheMenuSettingsOpenWithTheStoredLanguageOn)
{
    UserData::SetUILanguage(1);
    Language::SelectLocale(1);
    // Counts from before the popup opens. Setting the toggles to the stored language must not pass
    // for a choice by the player.
    auto changes = Count(EventBus::OnLanguageChanged);
    auto popup = OpenMenuSettings();
    EXPECT_TRUE(IsOn("TurkishToggle"));
    EXPECT_FALSE(IsOn("EnglishToggle"));
    EXPECT_EQ(TextOf(popup->title.Get()), "Dil");
    EXPECT_EQ(*changes, 0) << "opening changes no language";
}

TEST_F(SettingsPopups, AClosedMenuSettingsPopupNoLongerFollowsTheLanguage)
{
    // Measured relative to the start, because other parts of the scene may listen to the same
    // event.
    const std::size_t before = EventBus::OnLanguageChanged.HandlerCount();
    auto popup = OpenMenuSettings();
    EXPECT_EQ(EventBus::OnLanguageChanged.HandlerCount(), before + 1);
    int submitted = 0;
    popup->OnSubmit = [&] { ++submitted; };

    ui.Click("SubmitButton");
    EXPECT_EQ(submitted, 1);
    EXPECT_FALSE(Shown(*popup));
    // The handler goes as soon as the popup closes, not when its nodes are destroyed. Otherwise a
    // language change during the fade would still relabel it.
    EXPECT_EQ(EventBus::OnLanguageChanged.HandlerCount(), before);
    // While the container still fades out, and after it is gone.
    Language::SelectLocale(1);
    EventBus::OnLanguageChanged.Raise();
    EXPECT_EQ(TextOf(popup->title.Get()), "Language");
    harness.Run(1.0);
    // The popup object is still held by the test, but its nodes are gone by now and the title
    // reference reads as null. The raise that follows must not reach for them.
    EXPECT_EQ(popup->title.Get(), nullptr);
    EventBus::OnLanguageChanged.Raise();
}

enum class Kind { MenuSettings, Settings, SuggestWord };
// Submitted also means that the popup has closed: the test expects it to be shown only for
// StaysOpen, and tells the other two apart by the number of submissions.
enum class Outcome { Submitted, Closed, StaysOpen };

struct KeyCase {
    const char* name;
    Kind kind;
    std::vector<Key> keys; // pressed in the same frame
    Outcome outcome;
};

class PopupKeys : public SettingsPopups, public ::testing::WithParamInterface<KeyCase> {
protected:
    // The popup of the case, counting its submissions.
    std::shared_ptr<IPopup> Make(int& submissions)
    {
        switch (GetParam().kind) {
        // The menu controller is not set here, since submitting the settings does not ask an
        // account question.
        case Kind::MenuSettings: {
            auto popup = std::make_shared<MenuSettingsPopup>();
            popup->OnSubmit = [&submissions] { ++submissions; };
            return popup;
        }
        // The sound settings have no submission to count, so their cases can only end as Closed or
        // StaysOpen.
        case Kind::Settings:
            return std::make_shared<SettingsPopup>();
        case Kind::SuggestWord: {
            auto popup = std::make_shared<SuggestWordPopup>();
            popup->OnSubmit = [&submissions](const std::string&, std::uint8_t) { ++submissions; };
            return popup;
        }
        }
        // No Kind leads here; the function just has to end with a value.
        return nullptr;
    }
};

TEST_P(PopupKeys, CloseOrSubmitAsTheirButtonsDo)
{
    Engine::ScopedLogCapture log;
    int submissions = 0;
    auto popup = Open(Make(submissions));
    // All keys go in before a frame is run, so they count as pressed in the same frame.
    for (Key key : GetParam().keys) {
        harness.PressKey(key);
    }
    harness.RunFrames(2);
    EXPECT_EQ(submissions, GetParam().outcome == Outcome::Submitted ? 1 : 0);
    EXPECT_EQ(Shown(*popup), GetParam().outcome == Outcome::StaysOpen);
    // A key that closed the popup but caused an error on the way would pass the checks above, so
    // the log is searched as well.
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.Level, Engine::LogLevel::Error) << line.Text;
    }
}

// Two rows are easy to get wrong. Escape in the menu settings submits, as the popup's only way out
// is its OK. Return and Escape together in the suggestion form submit once: the word is sent and
// the Escape neither cancels it nor closes the popup a second time.
INSTANTIATE_TEST_SUITE_P(
    SettingsPopups, PopupKeys,
    ::testing::Values(KeyCase{"MenuReturn", Kind::MenuSettings, {Key::Return}, Outcome::Submitted},
                      KeyCase{"MenuKeypadEnter", Kind::MenuSettings, {Key::KeypadEnter}, Outcome::Submitted},
                      KeyCase{"MenuEscape", Kind::MenuSettings, {Key::Escape}, Outcome::Submitted},
                      KeyCase{"MenuSpace", Kind::MenuSettings, {Key::Space}, Outcome::StaysOpen},
                      KeyCase{"SoundEscape", Kind::Settings, {Key::Escape}, Outcome::Closed},
                      KeyCase{"SoundReturn", Kind::Settings, {Key::Return}, Outcome::StaysOpen},
                      KeyCase{"SuggestReturn", Kind::SuggestWord, {Key::Return}, Outcome::Submitted},
                      KeyCase{"SuggestKeypadEnter", Kind::SuggestWord, {Key::KeypadEnter}, Outcome::Submitted},
                      KeyCase{"SuggestEscape", Kind::SuggestWord, {Key::Escape}, Outcome::Closed},
                      KeyCase{"SuggestReturnAndEscape", Kind::SuggestWord, {Key::Return, Key::Escape}, Outcome::Submitted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPopups, TheSuggestionFormStartsOnEnglishInATurkishInterfaceAndSendsTheChosenLanguage)
{
    // The interface language is Turkish on purpose: the form's own choice must start on English
    // all the same.
    UserData::SetUILanguage(1);
    std::vector<std::pair<std::string, int>> sent;
    // The language byte is stored as an int, so a failed comparison prints a number and not a
    // character.
    auto record = [&sent](const std::string& word, std::uint8_t language) { sent.emplace_back(word, language); };

    auto english = std::make_shared<SuggestWordPopup>();
    english->OnSubmit = record;
    Open(english);
    EXPECT_TRUE(IsOn("EnglishToggle"));
    EXPECT_FALSE(IsOn("TurkishToggle"));
    // Typed without clicking a field first, which works only if the form puts the focus in its
    // word field as it opens.
    harness.TypeText("kelime");
    harness.RunFrames(1);
    ui.Click("SendButton");
    // Waits until the first form is gone, so that the node names used for the second one find only
    // its controls.
    harness.Run(1.0);

    auto turkish = std::make_shared<SuggestWordPopup>();
    turkish->OnSubmit = record;
    Open(turkish);
    harness.TypeText("şeftali");
    harness.RunFrames(1);
    ui.Click("TurkishToggle");
    ui.Click("SendButton");

    const std::vector<std::pair<std::string, int>> expected{{"kelime", 0}, {"şeftali", 1}};
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(Shown(*english));
    EXPECT_FALSE(Shown(*turkish));
}

TEST_F(SettingsPopups, TheSlidersStoreTheVolumesAndALoopFollowsTheEffectsVolumeAtOnce)
{
    // Takes its time from the harness's manual clock, so the recorded sound moves with the frames
    // the test runs and not with real time.
    Engine::Headless::RecordingAudioDevice device{[this] { return harness.Backend().ManualTime().Now(); }};
    Engine::Resources resources;
    SoundManager::Configure(harness.App(), device, resources);
    UserData::SetSFXVolume(0.5f);
    UserData::SetBombTickingVolume(0.3f);
    SoundManager::PlayAudio(Sounds::TensionRising, true, 0.1f, false, 1.0f);
    // The voice plays at its own volume times the effects volume: 0.1 x 0.5 = 0.05. The bomb
    // volume of 0.3 has no part in it.
    ASSERT_NEAR(device.Voices().back().Volume, 0.05f, 1e-5f);
    auto changes = Count(EventBus::OnVolumeChanged);

    auto popup = Open(std::make_shared<SettingsPopup>());
    EXPECT_FLOAT_EQ(popup->SoundSlider()->Slider->Value(), 0.5f);
    EXPECT_FLOAT_EQ(popup->BombSoundSlider()->Slider->Value(), 0.3f);

    // The drag is long enough to reach the slider's end, so the result is exactly 1 whatever the
    // slider's width on screen. The loop then plays at 0.1 x 1.0 = 0.1.
    ui.Drag("SoundSlider", {400.0f, 0.0f});
    EXPECT_FLOAT_EQ(UserData::SFXVolume(), 1.0f);
    EXPECT_NEAR(device.Voices().back().Volume, 0.1f, 1e-5f) << "the loop follows while the slider moves";
    ui.Drag("BombSoundSlider", {-400.0f, 0.0f});
    EXPECT_FLOAT_EQ(UserData::BombTickingVolume(), 0.0f);
    // The two sliders must be independent: taking the bomb volume to 0 leaves the effects volume
    // at its maximum.
    EXPECT_FLOAT_EQ(UserData::SFXVolume(), 1.0f);
    // A drag may announce several values on its way, so only a lower bound can be given: one for
    // each slider.
    EXPECT_GE(*changes, 2);

    ui.Click("OkButton");
    EXPECT_FALSE(Shown(*popup));
}

// The window settings round-trip through the stored preferences: a popup opens with what is
// stored, what it changes is stored (and announced for the window) at once, and a store read
// again from its file gives the same.
TEST_F(SettingsPopups, TheWindowSettingsOpenAsStoredAndStoreWhatChanges)
{
    UserData::SetFullscreen(true);
    UserData::SetUIScale(120);
    auto changes = Count(EventBus::OnDisplayChanged);
    auto popup = Open(std::make_shared<SettingsPopup>());
    EXPECT_TRUE(IsOn("FullscreenToggle"));
    // The slider counts steps of 10 % from 80 %: (120 - 80) / 10 = 4. The ends checked below, 80
    // and 150, are its steps 0 and 7.
    EXPECT_FLOAT_EQ(popup->UIScaleSlider()->Slider->Value(), 4.0f) << "120 % is the fifth step from 80 %";
    EXPECT_EQ(*changes, 0) << "opening changes nothing";

    ui.Click("FullscreenToggle");
    EXPECT_FALSE(UserData::Fullscreen());
    EXPECT_EQ(*changes, 1);
    ui.Drag("UIScaleSlider", {-400.0f, 0.0f});
    EXPECT_EQ(UserData::UIScale(), 80);
    ui.Drag("UIScaleSlider", {400.0f, 0.0f});
    EXPECT_EQ(UserData::UIScale(), 150);
    // One announcement from the toggle and at least one from each of the two drags.
    EXPECT_GE(*changes, 3);

    // What a later run reads from the file.
    Engine::Preferences reread(dir.Path() / "preferences.json");
    // The fallback of -1 tells a missing key from a stored 0, which is the value for a window that
    // is not fullscreen.
    EXPECT_EQ(reread.GetInt("Fullscreen", -1), 0);
    EXPECT_EQ(reread.GetInt("UIScale", -1), 150);
}

// F11 while the popup is open: the toggle shows the window's new state.
TEST_F(SettingsPopups, TheFullscreenToggleFollowsAChangeMadeElsewhere)
{
    UserData::SetFullscreen(false);
    Open(std::make_shared<SettingsPopup>());
    UserData::SetFullscreen(true);
    EventBus::OnDisplayChanged.Raise();
    // No frame is run after the event, so the toggle has to be updated by the event's handler
    // itself.
    EXPECT_TRUE(IsOn("FullscreenToggle"));
}

TEST_F(SettingsPopups, TheSettingsButtonOpensANewSoundSettingsPopupOnEachClick)
{
    ui.Click("SettingsButton");
    ASSERT_EQ(manager->ShownPopups().size(), 1u);
    auto first = manager->ShownPopups()[0];
    EXPECT_NE(dynamic_cast<SettingsPopup*>(first.get()), nullptr);
    harness.PressKey(Key::Escape);
    // Lets the first popup leave the screen, so that it no longer covers the button for the second
    // click.
    harness.Run(1.0);
    ui.Click("SettingsButton");
    ASSERT_EQ(manager->ShownPopups().size(), 1u);
    // The first popup is still held by the test, so its address cannot be used again, and a
    // different pointer really means a new popup.
    EXPECT_NE(manager->ShownPopups()[0], first);
}

TEST_F(SettingsPopups, TheDevicePasswordIsShownThenCopiedAndItsCopyButtonGoes)
{
    const std::string password = UserData::DevicePassword();
    auto popup = OpenMenuSettings();
    // The password's text is not created until the player asks for it, so opening the settings
    // alone does not put it on the screen.
    EXPECT_EQ(popup->DevicePasswordText(), nullptr);

    ui.Click("ShowDevicePasswordButton");
    EXPECT_FALSE(harness.Get("ShowDevicePasswordButton").ActiveSelf());
    EXPECT_EQ(TextOf(popup->DevicePasswordText()), password);
    EXPECT_EQ(TextOf("CopyButton"), "Copy");
    harness.Run(0.2);

    ui.Click("CopyButton");
    harness.RunFrames(1);
    EXPECT_EQ(clipboard.GetText(), password);
    EXPECT_EQ(TextOf(popup->DevicePasswordText()), "Copied!");
    // After copying, the button is removed from the popup and from the scene, and the password's
    // text is replaced, so it is no longer on display. The popup itself stays open.
    EXPECT_EQ(popup->CopyButton(), nullptr);
    EXPECT_EQ(harness.Find("CopyButton"), nullptr);
    EXPECT_TRUE(Shown(*popup));
}

TEST_F(SettingsPopups, WithoutAClipboardTheDevicePasswordIsNotReportedCopied)
{
    Engine::UiContext::Of(harness.App()).SetClipboard(nullptr);
    auto popup = OpenMenuSettings();
    ui.Click("ShowDevicePasswordButton");
    // Started after the click, so the single line expected below comes from the copying alone.
    Engine::ScopedLogCapture log;
    popup->CopyDevicePassword();
    // With no clipboard the password must stay readable and the button must stay as well, because
    // the player still has to note it down or try again.
    EXPECT_EQ(TextOf(popup->DevicePasswordText()), UserData::DevicePassword());
    EXPECT_NE(popup->CopyButton(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Text.find(UserData::DevicePassword()), std::string::npos) << "the secret stays out of the log";
}

// The last two numbers are the requests expected after a yes. Both are checked in each case, so a
// button that sent the other request fails too.
struct AccountCase {
    const char* button;
    const char* question;
    int logouts;
    int removals;
};

class AccountQuestions : public SettingsPopups, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(AccountQuestions, AreAskedThroughTheMenuAndAYesClosesTheSettings)
{
    auto popup = OpenMenuSettings();
    ui.Click(GetParam().button);
    const auto shown = manager->ShownPopups();
    // The settings stay open beneath the question. The list is in the order of showing, so the
    // question is the second entry.
    ASSERT_EQ(shown.size(), 2u);
    auto* question = dynamic_cast<QuestionPopup*>(shown[1].get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), GetParam().question);
    EXPECT_TRUE(Shown(*popup)) << "nothing happens before the answer";
    EXPECT_EQ(requests.MessageCount(), 0u);

    // The yes runs through the controller, which sends the request and then calls back to close
    // the settings. That is why both popups must be gone here without a frame being run.
    question->Submit();
    EXPECT_FALSE(Shown(*popup));
    EXPECT_TRUE(manager->ShownPopups().empty());
    EXPECT_EQ(static_cast<int>(requests.Sent<Requests::LogoutRequest>().size()), GetParam().logouts);
    EXPECT_EQ(static_cast<int>(requests.Sent<Requests::RemoveAccountRequest>().size()), GetParam().removals);
}

INSTANTIATE_TEST_SUITE_P(SettingsPopups, AccountQuestions,
                         ::testing::Values(AccountCase{"LogoutButton", "Sign out?", 1, 0},
                                           AccountCase{"DeleteAccountButton", "Delete?", 0, 1}),
                         [](const auto& info) { return std::string(info.param.button); });

} // namespace
