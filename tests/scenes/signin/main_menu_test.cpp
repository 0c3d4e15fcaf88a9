// The signed-in side of the "Menu" scene on the headless harness, with a recording channel in
// place of the connection: the profile at set-up and on profile events, the ways into a room,
// the name change, the word suggestion, codes, the avatar change and the community link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/resources.h"
#include "engine/services/url_opener.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "lobby/lobby_manager.h"
#include "net/network_room_event_listener.h"
#include "progression/avatars/select_avatar_popup.h"
#include "protocol/requests.h"
#include "session/event_bus.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/signin_scenes.h"
#include "support/client_state.h"
#include "support/recording_channel.h"
#include "support/shown_popups.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/enter_input_popup.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/notification_popup.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_manager.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

// Fixture that registers the menu with a recording channel and URL opener. Tests act through
// clicks, keys or the controller, raise listener events in place of server replies, and then read
// what was sent or shown.
class MainMenu : public ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
        ClientSession::Current().UseEventListener(&listener);
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        // The controller is looked up each time the scene is built, so a test that loads the menu
        // twice works with the new one and not with that of the unloaded scene.
        harness.RegisterScene("Menu", [this](Engine::Node& root) {
            BuildMenuScene(root, {"tazmerinadmin", "https://community.example/invite", &urls, &listener, &channel});
            controller = root.GetComponentInChildren<MenuController>();
        });
        // An empty scene, there only to make the menu go away.
        harness.RegisterScene("Elsewhere", [](Engine::Node&) {});
    }
    // Opens the menu as a signed-in player with this profile.
    void OpenSignedIn(float experience = 250.0f, std::string displayName = "ayse")
    {
        // The profile and the signed-in flag are written before the scene loads, because the menu
        // takes its first texts and its choice of panel from them at set-up.
        PlayerData& user = UserData::User();
        user.UserName = "ayse";
        user.DisplayName = std::move(displayName);
        user.Experience = experience;
        user.TotalLetters = 120;
        user.EmeraldCount = 15;
        user.CrownCount = 2;
        UserData::LoggedIn = true;
        harness.LoadScene("Menu");
        harness.RunFrames(1);
    }

    std::string TextOf(std::string_view node) { return harness.Get(node).GetComponent<Engine::Text>()->GetText(); }
    float Bar() { return harness.Get("XPSlider").GetComponent<Engine::Slider>()->Value(); }
    Engine::Headless::UiDriver& Ui() { return harness.Extension<Engine::Headless::UiDriver>(); }

    // Shows the input popup with `open`, types `text` over its default and submits with Return.
    std::shared_ptr<EnterInputPopup> SubmitInput(const std::function<void()>& open, const std::string& text)
    {
        // The caller decides how the popup is opened, by a click or by a controller call; the
        // frames that follow let it appear before it is looked up.
        open();
        harness.RunFrames(2);
        auto popup = ShownPopup<EnterInputPopup>();
        // Not an ASSERT, because gtest's fatal assertions need a function returning void. The
        // check below guards the use instead, and callers test the returned pointer.
        EXPECT_NE(popup, nullptr);
        if (popup != nullptr && popup->Input() != nullptr) {
            popup->Input()->InputField.Get()->SetText(text);
            harness.PressKey(Engine::Key::Return);
            harness.RunFrames(2);
        }
        // The shared pointer keeps the popup alive after the submit has closed it, so tests can
        // still read its title, price and default text.
        return popup;
    }

    // The texts of the overlay's banners on screen now.
    std::vector<std::string> Banners()
    {
        std::vector<std::string> texts;
        for (NotificationPopup* banner : CanvasUtilities::Instance()->GetNode().GetComponentsInChildren<NotificationPopup>()) {
            texts.push_back(banner->Text->GetText());
        }
        return texts;
    }

    Engine::Headless::Harness harness;
    RecordingChannel channel;
    NetworkRoomEventListener listener{channel};
    Engine::RecordingUrlOpener urls;
    // Null until the "Menu" scene is first built, so OpenSignedIn has to come before any use.
    MenuController* controller = nullptr;
};

TEST_F(MainMenu, SetUpShowsTheProfileWithTheExperienceBarReducedAndTheLevel)
{
    OpenSignedIn(250.0f);
    EXPECT_TRUE(harness.Get("MenuPanel").ActiveSelf());
    EXPECT_FALSE(harness.Get("SignInPanel").ActiveSelf());
    EXPECT_EQ(TextOf("UserName"), "ayse");
    EXPECT_FALSE(harness.Get("DisplayNameLabel").ActiveSelf()); // same as the user name
    // The bar shows what is left after the full hundreds: 250 leaves 50, and the label beside it
    // reads level 3.
    EXPECT_FLOAT_EQ(Bar(), 50.0f);
    EXPECT_EQ(TextOf("LevelText"), Language::Get("LEVEL", {3}));
    EXPECT_EQ(TextOf("CollecttedLetterText"), "120");
    EXPECT_EQ(TextOf("EmeraldCountText"), "15");
    EXPECT_EQ(TextOf("CrownCountText"), "2");
    // A player who is already signed in must not be logged in a second time by opening the menu.
    EXPECT_TRUE(channel.Sent<Requests::LoginRequest>().empty());
}

TEST_F(MainMenu, ADifferentDisplayNameIsShownBesideTheUserName)
{
    // The name holds a tag on purpose: the label must keep it as plain characters, neither dropped
    // nor changed.
    OpenSignedIn(0.0f, "Ayşe <b>");
    EXPECT_TRUE(harness.Get("DisplayNameLabel").ActiveSelf());
    EXPECT_EQ(TextOf("DisplayNameLabel"), "Ayşe <b>");
}

TEST_F(MainMenu, ProfileEventsReachTheMenuUntilItIsGone)
{
    OpenSignedIn(250.0f);
    EventBus::OnExperienceChanged.Raise(370.0f);
    // Runs slightly past the animation so the bar has settled. Going from 250 to 370 crosses a
    // hundred, and the bar must end at 70, not at 120.
    harness.Run(MenuController::kExperienceAnimationSeconds + 0.05);
    EXPECT_FLOAT_EQ(Bar(), 70.0f);
    // Only the events carry these numbers; the stored profile still has 120 letters, 15 emeralds
    // and 2 crowns. The labels must therefore take the value they are handed.
    EventBus::OnCoinChanged.Raise(130);
    EventBus::OnEmeraldChanged.Raise(5);
    EventBus::OnCrownCountChanged.Raise(3);
    EXPECT_EQ(TextOf("CollecttedLetterText"), "130");
    EXPECT_EQ(TextOf("EmeraldCountText"), "5");
    EXPECT_EQ(TextOf("CrownCountText"), "3");

    // A level-up: the experience animation runs first and keeps the value it ends at.
    UserData::User().Experience = 420.0f;
    EventBus::OnExperienceChanged.Raise(420.0f);
    // Raised with no frame in between, so the level arrives while the bar is still moving. The
    // label changes at once, and the bar still has to finish at 20, which is 420 less four
    // hundreds.
    EventBus::OnLevelChanged.Raise(5);
    EXPECT_EQ(TextOf("LevelText"), Language::Get("LEVEL", {5}));
    harness.Run(MenuController::kExperienceAnimationSeconds + 0.05);
    EXPECT_FLOAT_EQ(Bar(), 20.0f);

    // This event has subscribers besides the menu, so the count is taken before leaving and must
    // drop by exactly one. The other four events must end with none.
    const std::size_t levelHandlers = EventBus::OnLevelChanged.HandlerCount();
    harness.LoadScene("Elsewhere");
    harness.RunFrames(1);
    EXPECT_EQ(EventBus::OnCoinChanged.HandlerCount(), 0u);
    EXPECT_EQ(EventBus::OnEmeraldChanged.HandlerCount(), 0u);
    EXPECT_EQ(EventBus::OnCrownCountChanged.HandlerCount(), 0u);
    EXPECT_EQ(EventBus::OnExperienceChanged.HandlerCount(), 0u);
    EXPECT_EQ(EventBus::OnLevelChanged.HandlerCount(), levelHandlers - 1);
    EventBus::OnCoinChanged.Raise(1); // nothing left to reach: would be a use after free
    EventBus::OnLevelChanged.Raise(6);
}

TEST_F(MainMenu, TheLevelLabelFollowsTheInterfaceLanguage)
{
    OpenSignedIn(250.0f);
    const std::string english = TextOf("LevelText");
    Language::SelectLocale(1);
    // The test raises the event itself after switching the locale; that is what makes the menu
    // write the label again.
    EventBus::OnLanguageChanged.Raise();
    EXPECT_EQ(TextOf("LevelText"), Language::Get("LEVEL", {3}));
    // Without this the check above would also pass if both locales had the same text, and would
    // prove nothing about the refresh.
    EXPECT_NE(TextOf("LevelText"), english);
}

TEST_F(MainMenu, CreatingARoomAsksForTheGameTypeThenUsesTheStoredSettings)
{
    // Stored before the menu opens. Mode 2 differs from the type 1 picked below, so a request that
    // mixed up the two fields would be caught.
    UserData::SetGameMode(2);
    UserData::SetGameLanguage(1);
    UserData::SetGameSpeed(0);
    UserData::SetGamePrivate(true);
    OpenSignedIn();
    Ui().Click("CreateLobbyButton");
    harness.RunFrames(2);
    // The first click only opens the selection; nothing may be sent until a type is picked.
    EXPECT_TRUE(channel.Sent<Requests::CreateRoomRequest>().empty());

    Ui().Click("GameModeView 1/SelectModeButton");
    const auto rooms = channel.Sent<Requests::CreateRoomRequest>();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].GameType, 1);
    EXPECT_EQ(rooms[0].GameMode, 2);
    EXPECT_EQ(rooms[0].GameLanguage, 1);
    EXPECT_EQ(rooms[0].GameSpeed, 0);
    EXPECT_TRUE(rooms[0].IsPrivate);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("CREATING_LOBBY"));
    EXPECT_NE(harness.App().FindNode("GameModeSelectionView"), nullptr); // stays until the room exists
}

TEST_F(MainMenu, EscapeClosesTheGameModeSelection)
{
    OpenSignedIn();
    Ui().Click("CreateLobbyButton");
    harness.RunFrames(2);
    ASSERT_NE(harness.App().FindNode("GameModeSelectionView"), nullptr);
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    EXPECT_EQ(harness.App().FindNode("GameModeSelectionView"), nullptr);
    // Closing the selection is a cancel, so no room may be requested with a default type.
    EXPECT_TRUE(channel.Sent<Requests::CreateRoomRequest>().empty());
}

TEST_F(MainMenu, JoiningByCodePassesTheTextOnUnchanged)
{
    OpenSignedIn();
    // The spaces and lower case are deliberate: the client neither trims nor changes case, so the
    // code must arrive exactly as typed.
    auto popup = SubmitInput([this] { Ui().Click("LoginLobbyButton"); }, " ab12 ");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Title, Language::Get("ENTER_LOBBY_CODE"));
    const auto joins = channel.Sent<Requests::JoinRoomRequest>();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].RoomCode, " ab12 ");
}

TEST_F(MainMenu, AQuickGameJoinsTheRoomItFindsOrSaysThereIsNone)
{
    UserData::SetGameLanguage(3);
    OpenSignedIn();
    Ui().Click("FindLobbyButton");
    const auto asks = channel.Sent<Requests::QuickGameRequest>();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].Language, 3);

    // Raising the event plays the server's reply. The join must follow at once, with the code from
    // the reply and no further click.
    listener.OnQuickGame.Raise(Responses::QuickGameResponse{.RoomCode = "QX7"});
    ASSERT_EQ(channel.Sent<Requests::JoinRoomRequest>().size(), 1u);
    EXPECT_EQ(channel.Sent<Requests::JoinRoomRequest>()[0].RoomCode, "QX7");
    EXPECT_TRUE(ShownMessages().empty());

    // A reply left at its defaults names no room. The player gets a message, and the number of
    // joins stays at the one sent for the earlier reply.
    listener.OnQuickGame.Raise(Responses::QuickGameResponse{});
    harness.RunFrames(1);
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("CANT_QUICK_FIND_LOBBY")});
    EXPECT_EQ(channel.Sent<Requests::JoinRoomRequest>().size(), 1u);
}

// Both flags false means that the popup closes with neither a request nor a message. Both true
// does not occur.
struct NameCase {
    const char* name;
    bool sent;
    bool refused;
};

class MainMenuNameChange : public MainMenu, public ::testing::WithParamInterface<NameCase> {};

TEST_P(MainMenuNameChange, FollowsTheNameRules)
{
    OpenSignedIn(0.0f, "Ayşe");
    auto popup = SubmitInput([this] { Ui().Click("EditNameButton"); }, GetParam().name);
    ASSERT_NE(popup, nullptr);
    // The user name is "ayse" and the display name "Ayşe", so this tells which of the two the
    // field is filled with.
    EXPECT_EQ(popup->DefaultText, "ayse"); // starts with the user name
    EXPECT_EQ(popup->Price, MenuController::kNameChangePrice);
    const auto sent = channel.Sent<Requests::UpdateDisplayNameRequest>();
    EXPECT_EQ(sent.size(), GetParam().sent ? 1u : 0u);
    if (!sent.empty()) {
        EXPECT_EQ(sent[0].DisplayName, GetParam().name);
    }
    const std::vector<std::string> refusal{Language::Get("USERNAME_LENGTH_ERROR")};
    EXPECT_EQ(ShownMessages(), GetParam().refused ? refusal : std::vector<std::string>{});
}

// The unchanged name is dropped silently. "ab" is too short, while "a.b.c" has five characters and
// is refused for its dots, with the same message. "Ayşe_7" shows that letters outside ASCII,
// digits and the underscore are allowed.
INSTANTIATE_TEST_SUITE_P(Names, MainMenuNameChange,
                         ::testing::Values(NameCase{"Ayşe", false, false},      // the current display name
                                           NameCase{"Ayşe_7", true, false},
                                           NameCase{"ab", false, true},
                                           NameCase{"a.b.c", false, true}));

TEST_F(MainMenu, ANewDisplayNameFromTheServerRefreshesTheProfileAndResendsTheAvatar)
{
    OpenSignedIn(0.0f, "ayse");
    // The profile is changed first and the event raised after, because the reply here carries no
    // name: the handler has to read the new one from UserData.
    UserData::User().DisplayName = "Ayşe";
    UserData::User().AvatarId = 4;
    listener.OnUpdateDisplayName.Raise(Requests::UpdateDisplayNameResponse{});
    EXPECT_TRUE(harness.Get("DisplayNameLabel").ActiveSelf());
    EXPECT_EQ(TextOf("DisplayNameLabel"), "Ayşe");
    const auto avatars = channel.Sent<Requests::UpdatePlayerInfoRequest>();
    ASSERT_EQ(avatars.size(), 1u);
    EXPECT_EQ(avatars[0].AvatarId, 4);
}

TEST_F(MainMenu, AChosenAvatarIsKeptToItsLowEightBitsAndSent)
{
    OpenSignedIn();
    Ui().Click("ChangeAvatarButton");
    harness.RunFrames(2);
    auto popup = ShownPopup<SelectAvatarPopup>();
    ASSERT_NE(popup, nullptr);
    // Called directly, to pass an id that does not fit in a byte: 300 less 256 leaves 44, both in
    // the profile and in the request.
    popup->OnSubmit(300);
    EXPECT_EQ(UserData::User().AvatarId, 300 & 0xFF);
    const auto avatars = channel.Sent<Requests::UpdatePlayerInfoRequest>();
    ASSERT_EQ(avatars.size(), 1u);
    EXPECT_EQ(avatars[0].AvatarId, 44);
}

struct SuggestionCase {
    const char* word;
    std::uint8_t language;
    const char* sent; // null: refused with the length message
};

class MainMenuSuggestion : public MainMenu, public ::testing::WithParamInterface<SuggestionCase> {};

TEST_P(MainMenuSuggestion, IsUpperCasedByItsLanguageOrRefused)
{
    OpenSignedIn();
    // Goes straight to the controller, so the cases test the word rules without the input view.
    controller->SuggestWord(GetParam().word, GetParam().language);
    harness.RunFrames(1);
    const auto sent = channel.Sent<Requests::SuggestWordRequest>();
    if (GetParam().sent == nullptr) {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("SUGGEST_WORD_LENGTH_ERROR")});
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word, GetParam().sent);
    EXPECT_EQ(sent[0].Language, GetParam().language);
    EXPECT_TRUE(ShownMessages().empty());
}

// Language 1 turns "i" into "İ" and "ı" into "I", while language 0 gives a plain "I". Two to 19
// letters pass; 1 and 20 are refused. The last word has 19 letters but 38 bytes in UTF-8, so it
// passes only if letters are counted, not bytes.
INSTANTIATE_TEST_SUITE_P(Words, MainMenuSuggestion,
                         ::testing::Values(SuggestionCase{"iyilik", 1, "İYİLİK"},
                                           SuggestionCase{"iyilik", 0, "IYILIK"},
                                           SuggestionCase{"ılık", 1, "ILIK"},
                                           SuggestionCase{"ab", 0, "AB"},
                                           SuggestionCase{"a", 0, nullptr},
                                           SuggestionCase{"abcdefghijklmnopqrs", 0, "ABCDEFGHIJKLMNOPQRS"},
                                           SuggestionCase{"abcdefghijklmnopqrst", 0, nullptr},
                                           SuggestionCase{"çöğüşıçöğüşıçöğüşıç", 1, "ÇÖĞÜŞIÇÖĞÜŞIÇÖĞÜŞIÇ"}));

TEST_F(MainMenu, F1OpensTheCodeEntryWithItsHintAndOnlyShortCodesAreSent)
{
    OpenSignedIn();
    harness.PressKey(Engine::Key::F1);
    harness.RunFrames(3);
    auto popup = ShownPopup<EnterInputPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Title, Language::Get("CODE"));
    EXPECT_EQ(popup->Price, -1);
    // The hint is found by its text, so the test does not depend on a node name or on where in the
    // scene it hangs.
    Engine::Node* hint = nullptr;
    for (Engine::Text* text : harness.App().SceneRoot().GetComponentsInChildren<Engine::Text>()) {
        if (text->GetText() == Language::Get("JOINDISCORD_FORCODE")) {
            hint = &text->GetNode();
        }
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetComponent<Engine::Text>()->FontSize(), 15);

    // The longest code sent has 49 characters. The one with 50 is dropped without a message,
    // unlike a word or a name of the wrong length.
    controller->SubmitCode(std::string(49, 'K'));
    controller->SubmitCode(std::string(50, 'K'));
    const auto codes = channel.Sent<Requests::CheatCodeRequest>();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].Code, std::string(49, 'K'));
    // One frame gives a message the chance to appear, so that finding none means something.
    harness.RunFrames(1);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(MainMenu, F1OpensOneCodePopupAtATimeAndEscapeClosesIt)
{
    OpenSignedIn();
    // Each press gets its own frames, so from the second on the popup is already up when F1
    // arrives. The presses must not stack further popups, or one Escape would not clear the
    // screen.
    for (int press = 0; press < 5; ++press) {
        harness.PressKey(Engine::Key::F1);
        harness.RunFrames(2);
    }
    EXPECT_EQ(PopupManager::Instance()->ShownPopups().size(), 1u);
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());
}

// Every "submit, then an error message" path: the message that replaces the input popup answers
// Return at once, and nothing is left on screen that only a click could close.
TEST_F(MainMenu, TheErrorMessageAfterASubmitAnswersTheKeyboard)
{
    OpenSignedIn();
    SubmitInput([this] { controller->ChangeName(); }, "ab");
    ASSERT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("USERNAME_LENGTH_ERROR")});
    // Nothing is clicked between the two Returns: the first submits the input, the second must
    // reach the message that took its place.
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());

    controller->OnSuggestWordClicked();
    harness.RunFrames(2);
    auto* field = harness.App().SceneRoot().GetComponentInChildren<Engine::InputField>();
    ASSERT_NE(field, nullptr);
    field->SetText("a");
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    ASSERT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("SUGGEST_WORD_LENGTH_ERROR")});
    // Escape this time, so that both keys are shown to close a message.
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());
}

// The refusal is a text of the table, in the interface's language.
TEST_F(MainMenu, TheProtectedAccountRefusalIsTranslated)
{
    // The display name matches the account name given to BuildMenuScene while the user name stays
    // "ayse", so the refusal here rests on the display name.
    OpenSignedIn(250.0f, "tazmerinadmin");
    Language::SelectLocale(0);
    controller->AskToDeleteAccount();
    // The first message is left open while the locale changes. Both are then on screen, each in
    // the language that was selected when it was asked for.
    Language::SelectLocale(2);
    controller->AskToDeleteAccount();
    const std::vector<std::string> shown = ShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    // The sentences are written out instead of fetched with Language::Get, so a key missing from
    // the table cannot match itself.
    EXPECT_EQ(shown[0], "This account is protected and cannot be deleted.");
    EXPECT_EQ(shown[1], "Bu hesap korumalı; silinemez.");
}

TEST_F(MainMenu, TheCommunityButtonOpensTheConfiguredLink)
{
    OpenSignedIn();
    Ui().Click("CommunityButton");
    EXPECT_EQ(urls.Opened(), std::vector<std::string>{"https://community.example/invite"});
}

TEST_F(MainMenu, ASentSuggestionIsConfirmedInABanner)
{
    OpenSignedIn();
    controller->SuggestWord("a", 0);
    // Checked before the valid word, since a banner left by the refused one would blur the result
    // below.
    EXPECT_TRUE(Banners().empty()); // refused before sending
    controller->SuggestWord("kalem", 1);
    ASSERT_EQ(channel.Sent<Requests::SuggestWordRequest>().size(), 1u);
    EXPECT_EQ(Banners(), std::vector<std::string>{Language::Get("SUGGEST_WORD_SENT")});
}

// A code's reward comes as the local player's award; the banner says what it gave. An award
// without a code (a match's) and one for another player show no such banner.
TEST_F(MainMenu, ARedeemedCodeTellsWhatItGave)
{
    // Awards are matched to the local player by this id: those below with id 4 are the player's
    // own, the one with id 7 is another's.
    Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = 4;
    OpenSignedIn(10.0f);
    listener.OnUpdateUserData.Raise(Responses::UpdateUserData{.Id = 4, .Coin = 9, .Emerald = 1, .XP = 5});
    EXPECT_TRUE(Banners().empty());

    controller->SubmitCode("WELCOME");
    // A code is now waiting for its reward. Another player's award must neither show a banner nor
    // use up the wait, or the next award would go unannounced.
    listener.OnUpdateUserData.Raise(Responses::UpdateUserData{.Id = 7, .Coin = 9, .Emerald = 1, .XP = 5});
    EXPECT_TRUE(Banners().empty());
    listener.OnUpdateUserData.Raise(Responses::UpdateUserData{.Id = 4, .Coin = 200, .Emerald = 150, .XP = 25});
    const std::string redeemed = Language::Get("CODE_REDEEMED", {200, 150, 25});
    // Makes sure the table's text really has a place for the numbers; otherwise both sides of the
    // next check could be the same unfilled sentence.
    EXPECT_NE(redeemed.find("200"), std::string::npos);
    EXPECT_EQ(Banners(), std::vector<std::string>{redeemed});
    // The reward above ended the wait, so a later award of the player's own adds no second banner.
    listener.OnUpdateUserData.Raise(Responses::UpdateUserData{.Id = 4, .Coin = 1, .Emerald = 1, .XP = 1});
    EXPECT_EQ(Banners().size(), 1u);

    // A refused code is over: the next award is not taken for it.
    controller->SubmitCode("NOPE");
    // The failure has to clear the waiting code. If it did not, the award of 3 coins on the next
    // line would be announced as its reward.
    listener.OnOperationFail.Raise("INVALID_CODE");
    listener.OnUpdateUserData.Raise(Responses::UpdateUserData{.Id = 4, .Coin = 3, .Emerald = 0, .XP = 0});
    EXPECT_EQ(Banners().size(), 1u);
    // The id is static and outlives the fixture's own members, so it is put back for the tests
    // that follow.
    Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = -1;
}

// The banner hangs below the top bar: the profile and the counters stay in sight.
TEST_F(MainMenu, ABannerLeavesTheProfileAndTheCountersUncovered)
{
    OpenSignedIn();
    NotificationPopup* banner = CanvasUtilities::Instance()->ShowNotification("Level 3!", 3);
    ASSERT_NE(banner, nullptr);
    // The banner slides in, so its place is measured only once it has come to rest.
    harness.Run(NotificationPopup::kSlideSeconds + 0.1);
    const Engine::Rect shown = banner->GetNode().WorldRect();
    for (const char* part : {"Amounts", "ProfileCard", "CollecttedLetterText Chip", "EmeraldCountText Chip"}) {
        const Engine::Rect covered = harness.Get(part).WorldRect();
        // World y grows upwards: the lower edge of each part must be at or above the banner's
        // upper edge. A banner at y 100 with height 40 needs parts starting at 140 or more.
        EXPECT_GE(covered.y, shown.y + shown.height) << part << " lies under the banner";
    }
}

// The flag picks the popup: true for the room code entry, false for the reward code entry.
struct BlankCase {
    const char* Name;
    bool RoomCode;
    const char* Text;
};

class MainMenuBlankEntry : public MainMenu, public ::testing::WithParamInterface<BlankCase> {};

// An empty entry is answered with a hint, and nothing is sent.
TEST_P(MainMenuBlankEntry, IsAnsweredWithAHint)
{
    OpenSignedIn();
    SubmitInput([this] { GetParam().RoomCode ? controller->LoginLobby() : controller->EnterCode(); }, GetParam().Text);
    EXPECT_TRUE(channel.Sent<Requests::JoinRoomRequest>().empty());
    EXPECT_TRUE(channel.Sent<Requests::CheatCodeRequest>().empty());
    // Spaces and tabs alone count as empty, in contrast to spaces around a real room code, which
    // are sent along.
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{Language::Get(GetParam().RoomCode ? "ROOM_CODE_EMPTY" : "CODE_EMPTY")});
}

// The last argument names each case after its Name field. gtest requires these names to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Entries, MainMenuBlankEntry,
                         ::testing::Values(BlankCase{"EmptyRoomCode", true, ""}, BlankCase{"SpacesRoomCode", true, "   "},
                                           BlankCase{"EmptyCode", false, ""}, BlankCase{"SpacesCode", false, " \t"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainMenu, ADeletedAccountIsConfirmedAfterTheServerAnswers)
{
    OpenSignedIn();
    controller->AskToSignOut();
    harness.RunFrames(2);
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    // Signing out and deleting the account are answered by the same event, so the menu must
    // remember which of them was asked for to know whether a banner is due.
    listener.OnLogout.Raise(Responses::LogoutResponse{});
    harness.RunFrames(2);
    EXPECT_TRUE(Banners().empty()); // a sign-out is no deletion

    // The sign-out ended the session, so the flag is set again and the menu rebuilt; that also
    // points the controller at the new scene.
    UserData::LoggedIn = true;
    harness.LoadScene("Menu");
    harness.RunFrames(2);
    controller->AskToDeleteAccount();
    harness.RunFrames(2);
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(2);
    // Return accepted the question, and exactly one request left. The banner still has to wait,
    // since the server has not yet confirmed anything.
    ASSERT_EQ(channel.Sent<Requests::RemoveAccountRequest>().size(), 1u);
    EXPECT_TRUE(Banners().empty()); // not before the server's answer
    listener.OnLogout.Raise(Responses::LogoutResponse{});
    harness.RunFrames(2);
    EXPECT_EQ(Banners(), std::vector<std::string>{Language::Get("ACCOUNT_DELETED")});
}

// AtOnce is what the opener reports at the click. OpensLater counts only when that is Pending; the
// other cases leave it false.
struct BrowserCase {
    const char* Name;
    Engine::UrlOpening::Outcome AtOnce;
    // What a pending opening turns into later.
    bool OpensLater;
    bool AddressShown;
};

class MainMenuCommunityLink : public MainMenu, public ::testing::WithParamInterface<BrowserCase> {};

// Without a browser the address is shown in a field, to copy from.
TEST_P(MainMenuCommunityLink, ShowsTheAddressOnlyWhenNoBrowserOpensIt)
{
    OpenSignedIn();
    // Has to be set before the click, because the opener gives its result when the link is opened.
    urls.Result = GetParam().AtOnce;
    Ui().Click("CommunityButton");
    harness.RunFrames(2);
    if (GetParam().AtOnce == Engine::UrlOpening::Outcome::Pending) {
        // While the outcome is open the address must stay hidden, or it would flash up for players
        // whose browser is merely slow.
        EXPECT_EQ(ShownPopup<EnterInputPopup>(), nullptr);
        // The opening is settled from outside, after the click was handled; the frames that follow
        // let the menu notice and show the popup.
        urls.Latest()->Finish(GetParam().OpensLater);
        harness.RunFrames(3);
    }
    auto popup = ShownPopup<EnterInputPopup>();
    ASSERT_EQ(popup != nullptr, GetParam().AddressShown);
    if (popup != nullptr) {
        EXPECT_EQ(popup->Title, Language::Get("COMMUNITY_LINK_NOT_OPENED"));
        EXPECT_EQ(popup->CurrentText(), "https://community.example/invite");
        // Shown once, not again every frame.
        EXPECT_EQ(PopupManager::Instance()->ShownPopups().size(), 1u);
    }
}

// Each way an opening can end appears once: success or failure, at once or after a wait. Only the
// two failures show the address.
INSTANTIATE_TEST_SUITE_P(
    Browsers, MainMenuCommunityLink,
    ::testing::Values(BrowserCase{"Opened", Engine::UrlOpening::Outcome::Opened, false, false},
                      BrowserCase{"RefusedAtOnce", Engine::UrlOpening::Outcome::Failed, false, true},
                      BrowserCase{"FailsLater", Engine::UrlOpening::Outcome::Pending, false, true},
                      BrowserCase{"OpensLater", Engine::UrlOpening::Outcome::Pending, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace Tazmerin::Testing
