// The room screen driven like a player with server messages delivered through the listener:
// seats and empty places, host controls, the local seat, kicking, start rules, settings, the
// lock, the code copy, back handling and the in-match markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "lobby/chat_controller.h"
#include "lobby/lobby_player_profile_controller.h"
#include "lobby/lobby_player_view.h"
#include "lobby/lobby_settings_popup.h"
#include "ui/popups/popup_elements.h"
#include "scenes/lobby/lobby_scene_fixture.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "session/user_data.h"
#include "ui/popups/notification_popup.h"
#include "ui/popups/question_popup.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

// `players` are in the room when the screen opens and `joins` arrive afterwards as server
// messages; `seats` and `empty` are the views expected at the end. In each case below the two add
// up to eight places.
struct SeatCase {
    int players;
    int joins;
    int seats;
    int empty;
};

class RoomSeats : public LobbyScene, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(RoomSeats, ShowThePlayersFollowedByEmptyPlacesUpToEight)
{
    OpenRoom(GetParam().players);
    for (int i = 0; i < GetParam().joins; ++i) {
        // Ids go on after those MakeRoom gave out, so a joiner doesn't repeat a seated player's
        // id: with 3 players the first join is id 4.
        Deliver(Responses::PlayerJoinedResponse{.Player = *MakePlayer(GetParam().players + 1 + i)});
    }
    harness.RunFrames(1);
    EXPECT_EQ(CountSeats("LobbyPlayerView"), GetParam().seats);
    EXPECT_EQ(CountSeats("EmptyPlayerView"), GetParam().empty);
    // Seats come first, in the order the players came.
    int index = 0;
    // `index` counts active children only, so an inactive child left in the container does not
    // shift the expected places. For 3 players and 1 join, places 0 to 3 must be player views and
    // 4 to 7 empty ones.
    for (const Engine::Node& child : harness.Get("ViewContent").Children()) {
        if (!child.ActiveSelf()) {
            continue;
        }
        EXPECT_EQ(child.Name(), index < GetParam().seats ? "LobbyPlayerView" : "EmptyPlayerView") << index;
        ++index;
    }
}

// The second case is the one that seats a player through a join message; the third fills the room,
// so no empty place may remain.
INSTANTIATE_TEST_SUITE_P(Counts, RoomSeats,
                         ::testing::Values(SeatCase{3, 0, 3, 5}, SeatCase{3, 1, 4, 4}, SeatCase{8, 0, 8, 0},
                                           SeatCase{1, 0, 1, 7}));

TEST_F(LobbyScene, ADepartureFreesItsSeatAndAnUnknownOneChangesNothing)
{
    OpenRoom(4);
    Deliver(Responses::PlayerLeftResponse{.Id = 3});
    // Ids in this room are 1 to 4, so 42 matches nobody; the counts below must show one departure,
    // not two.
    Deliver(Responses::PlayerLeftResponse{.Id = 42});
    harness.RunFrames(1);
    EXPECT_EQ(CountSeats("LobbyPlayerView"), 3);
    EXPECT_EQ(CountSeats("EmptyPlayerView"), 5);
    EXPECT_EQ(controller->Seat(3), nullptr);
    // `room` is the same object MakeRoom made the listener's current room, so what the listener
    // removes shows here without fetching the room again.
    EXPECT_EQ(room->Players.size(), 3u);
}

TEST_F(LobbyScene, TheLocalSeatIsTintedAndAloneHasTheAvatarEdit)
{
    // Player 2 hosts while player 1 is local, so the host icon and the local marks belong on
    // different seats and mixing up the two conditions fails the test.
    OpenRoom(3, 2);
    for (int id = 1; id <= 3; ++id) {
        LobbyPlayerView* seat = controller->Seat(id);
        ASSERT_NE(seat, nullptr);
        const bool local = id == kLocalId;
        EXPECT_EQ(seat->EditAvatar->GetNode().ActiveSelf(), local) << id;
        const Engine::Color tint = seat->Background->Color();
        if (local) {
            EXPECT_EQ(tint, LobbyPlayerView::kLocalTint);
        } else {
            // For the other seats only the alpha counts: a fully transparent background shows no
            // tint whatever its other channels hold.
            EXPECT_FLOAT_EQ(tint.a, 0.0f) << id;
        }
        EXPECT_EQ(seat->HostIcon->ActiveSelf(), id == 2) << id;
    }
}

// `kickOnOthers` is also the expected state of the host controls, since the start button, the
// settings button and the lock follow the same condition as the kick buttons.
struct KickCase {
    const char* name;
    int hostId;
    bool kickOnOthers;
};

class KickButtons : public LobbyScene, public ::testing::WithParamInterface<KickCase> {};

TEST_P(KickButtons, AreOnOtherSeatsForAHostOnly)
{
    OpenRoom(3, GetParam().hostId);
    for (int id = 1; id <= 3; ++id) {
        // As host the expected values for seats 1, 2 and 3 are false, true, true, because a host
        // gets no button to kick themselves; as guest all three are false.
        const bool expected = GetParam().kickOnOthers && id != kLocalId;
        EXPECT_EQ(controller->Seat(id)->KickButton->GetNode().ActiveSelf(), expected) << id;
    }
    EXPECT_EQ(harness.Get("StartGameButton").ActiveSelf(), GetParam().kickOnOthers);
    EXPECT_EQ(harness.Get("LobbySettingsButton").ActiveSelf(), GetParam().kickOnOthers);
    // The lock is tested for being interactable rather than active, unlike the two buttons above,
    // which are gone for a guest.
    EXPECT_EQ(harness.Get<Engine::Toggle>("RoomLockToggle").Interactable(), GetParam().kickOnOthers);
}

// The lambda makes each case's `name` part of the test name, so the names must be unique in the
// suite and keep to characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Hosts, KickButtons,
                         ::testing::Values(KickCase{"Host", LobbyScene::kLocalId, true}, KickCase{"Guest", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No frame runs after the messages, so the seats and controls must change while the host message
// is being delivered, not on a later update.
TEST_F(LobbyScene, BecomingHostGivesKickButtonsAndHostControlsAtOnce)
{
    OpenRoom(3, 2);
    Deliver(Responses::PlayerLeftResponse{.Id = 2});
    Deliver(Responses::RoomHostChangedResponse{.Id = kLocalId});
    EXPECT_EQ(room->HostId, kLocalId);
    EXPECT_TRUE(controller->Seat(3)->KickButton->GetNode().ActiveSelf());
    EXPECT_FALSE(controller->Seat(kLocalId)->KickButton->GetNode().ActiveSelf());
    EXPECT_TRUE(controller->Seat(kLocalId)->HostIcon->ActiveSelf());
    EXPECT_TRUE(harness.Get("StartGameButton").ActiveSelf());
    EXPECT_TRUE(harness.Get<Engine::Toggle>("RoomLockToggle").Interactable());
}

TEST_F(LobbyScene, KickingAsksWithTheNameAndSendsOnYes)
{
    OpenRoom(3);
    // Raising OnClick runs the button's handlers directly, without pointer input or a frame. The
    // local player hosts here, as OpenRoom's default says.
    controller->Seat(2)->KickButton->OnClick.Raise();
    auto question = ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("KICK_PLAYER_QUESTION", {"Oyuncu 2"}));
    // The click alone must not send anything; the request may go out only from Submit, which
    // answers yes.
    EXPECT_TRUE(channel.Sent<Requests::KickPlayerRequest>().empty());
    question->Submit();
    const auto sent = channel.Sent<Requests::KickPlayerRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Id, 2);
}

TEST_F(LobbyScene, TheKickQuestionReadsInCorrectTurkish)
{
    Language::SelectLocale(1);
    // The expected sentence is written out instead of being read from the table, so an edit of the
    // Turkish entry shows up here.
    EXPECT_EQ(Language::Get("KICK_PLAYER_QUESTION", {"Çağrı"}),
              "Çağrı adlı oyuncuyu odadan çıkarmak istediğine emin misin? Odaya tekrar katılamayacak.");
}

TEST_F(LobbyScene, KickingAPlayerWhoLeftMeanwhileShowsTheIdError)
{
    OpenRoom(3);
    LobbyPlayerView* seat = controller->Seat(2);
    // Player 2 sits at index 1. Erasing the entry directly, with no PlayerLeftResponse, leaves the
    // seat and its button on screen while the room no longer has the player, so the handler has to
    // check the room again on the click.
    room->Players.erase(room->Players.begin() + 1);
    seat->KickButton->OnClick.Raise();
    // The expected text is the key in braces itself; it isn't passed through Language::Get as the
    // other messages are.
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{"{PLAYER_ID_ERROR}"});
    EXPECT_TRUE(channel.Sent<Requests::KickPlayerRequest>().empty());
}

TEST_F(LobbyScene, BeingKickedLeavesForTheMenuThenTellsWhy)
{
    OpenRoom(3, 2);
    // A kick naming somebody else must not move the local player, so the scene is checked before
    // the kick that names them.
    Deliver(Responses::KickPlayerResponse{.Id = 3});
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Lobby");
    Deliver(Responses::KickPlayerResponse{.Id = kLocalId});
    // The leave request and the loader are expected as soon as the message is delivered; only the
    // change to the menu needs the frames that follow.
    EXPECT_EQ(channel.Sent<Requests::LeaveRoomRequest>().size(), 1u);
    EXPECT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Menu");
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("YOU_ARE_KICKED")});
}

TEST_F(LobbyScene, BeingKickedDuringTheMatchAlsoEndsOnTheMenuWithTheReason)
{
    OpenRoom(3, 2);
    // The harness's Game scene holds just a PopupManager, so there is no LobbyController in it to
    // hear the kick. Leaving and giving the reason has to work from what lives above the scenes.
    harness.LoadScene("Game");
    harness.RunFrames(1);
    Deliver(Responses::KickPlayerResponse{.Id = kLocalId});
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Menu");
    EXPECT_EQ(channel.Sent<Requests::LeaveRoomRequest>().size(), 1u);
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("YOU_ARE_KICKED")});
}

// The texts of the banners the overlay shows now.
std::vector<std::string> Banners(Engine::Headless::Harness& harness)
{
    std::vector<std::string> texts;
    // The search starts at the persistent root, so banners are found whichever scene is active.
    // One already being destroyed can still be in the tree and is skipped, and the text reference
    // is tested before it is read.
    for (NotificationPopup* banner : harness.App().PersistentRoot().GetComponentsInChildren<NotificationPopup>()) {
        if (!banner->BeingDestroyed() && banner->Text.Get() != nullptr) {
            texts.push_back(banner->Text->GetText());
        }
    }
    return texts;
}

TEST_F(LobbyScene, APlayerWhoBecomesHostIsToldOnceAndTheOthersAreNot)
{
    OpenRoom(3, 2);
    // The host passes from player 2 to player 3, neither of them local, so no banner may appear.
    Deliver(Responses::RoomHostChangedResponse{.Id = 3});
    harness.RunFrames(1);
    EXPECT_TRUE(Banners(harness).empty());
    Deliver(Responses::RoomHostChangedResponse{.Id = kLocalId});
    harness.RunFrames(1);
    EXPECT_EQ(Banners(harness), std::vector<std::string>{Language::Get("YOU_ARE_HOST")});
    EXPECT_TRUE(controller->StartGameButton->GetNode().ActiveSelf());
    // The same news again tells nothing new.
    Deliver(Responses::RoomHostChangedResponse{.Id = kLocalId});
    harness.RunFrames(1);
    EXPECT_EQ(Banners(harness).size(), 1u);
}

// `OthersPlaying` marks everyone but the local player as in the game, `PlayedInThisRoom` makes the
// client remember a match under this room's code, and `Key` is the line expected from the two
// together.
struct WaitingCase {
    const char* Name;
    bool OthersPlaying;
    bool PlayedInThisRoom;
    const char* Key;
};

class RoomWaitingLine : public LobbyScene, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(RoomWaitingLine, SaysWhyThePlayerWaits)
{
    if (GetParam().PlayedInThisRoom) {
        // This is the code MakeRoom gives the room, so the remembered match counts as one played
        // here.
        MatchmakingService::MatchRoomCode = "K7QMZ";
    }
    // The room is made by hand instead of through OpenRoom, because the flags must be set before
    // the scene loads and the line is first written.
    room = MakeRoom(3, 2);
    for (const auto& player : room->Players) {
        // With `OthersPlaying` the flags of players 1, 2 and 3 become false, true, true.
        player->GameLoaded = GetParam().OthersPlaying && player->Id != kLocalId;
    }
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    ASSERT_TRUE(harness.Get("WaitingLabel").ActiveInHierarchy());
    EXPECT_EQ(ScreenText("WaitingLabel"), Language::Get(GetParam().Key));

    // Once the match is over, everyone waits for the host again.
    Deliver(Responses::MatchWinnerResponse{.Id = 2, .Countdown = 10});
    harness.RunFrames(1);
    EXPECT_EQ(ScreenText("WaitingLabel"), Language::Get("ROOM_WAITING_FOR_HOST"));
    // The end of the match must also forget the remembered room; otherwise a later match here
    // would be reported as one the player dropped out of.
    EXPECT_TRUE(MatchmakingService::MatchRoomCode.Get().empty());
}

// The NoMatch case remembers a match but has nobody playing, and still expects the ordinary line:
// a remembered code matters only while others are in the game.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomWaitingLine,
    ::testing::Values(WaitingCase{"BackAfterADrop", true, true, "ROOM_DROPPED_OUT"},
                      WaitingCase{"CameInDuringTheMatch", true, false, "ROOM_MATCH_RUNNING"},
                      WaitingCase{"NoMatch", false, true, "ROOM_WAITING_FOR_HOST"},
                      WaitingCase{"NoMatchNeverPlayed", false, false, "ROOM_WAITING_FOR_HOST"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LobbyScene, AHostBackAfterADropIsToldTheyDroppedOutToo)
{
    MatchmakingService::MatchRoomCode = "K7QMZ";
    room = MakeRoom(3);
    // Index 1 is player 2. One other player in the game is enough for the line, and here it shows
    // although the local player hosts.
    room->Players[1]->GameLoaded = true;
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    ASSERT_TRUE(harness.Get("WaitingLabel").ActiveInHierarchy());
    EXPECT_EQ(ScreenText("WaitingLabel"), Language::Get("ROOM_DROPPED_OUT"));
}

// The waiting line and the start button share one place: while the others play, a host sees
// the line alone, and the button comes back when the match ends.
TEST_F(LobbyScene, AHostWhileTheOthersPlaySeesTheWaitingLineInsteadOfTheStartButton)
{
    // MatchRoomCode is not set in this test, so the line must replace the button for a host who
    // took no part in the running match too.
    room = MakeRoom(3);
    room->Players[1]->GameLoaded = true;
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    EXPECT_TRUE(harness.Get("WaitingLabel").ActiveInHierarchy());
    EXPECT_FALSE(harness.Get("StartGameButton").ActiveInHierarchy());

    Deliver(Responses::MatchWinnerResponse{.Id = 2, .Countdown = 10});
    harness.RunFrames(1);
    EXPECT_FALSE(harness.Get("WaitingLabel").ActiveInHierarchy());
    EXPECT_TRUE(harness.Get("StartGameButton").ActiveInHierarchy());
}

TEST_F(LobbyScene, TheMatchStartedHereIsRememberedUntilItEndsOrThePlayerLeaves)
{
    OpenRoom(2);
    // No frame runs between the start and the check, so the code is remembered on the message
    // itself, before the Game scene loads.
    Deliver(Responses::GameStartResponse{});
    EXPECT_EQ(MatchmakingService::MatchRoomCode, "K7QMZ");
    LobbyManager::LeaveLobby();
    EXPECT_TRUE(MatchmakingService::MatchRoomCode.Get().empty());
}

// `asks` tells whether a question comes up, and `sentAtOnce` counts the start requests sent by the
// click alone, before any answer.
struct StartCase {
    const char* name;
    int players;
    std::uint8_t mode;
    bool asks;
    std::size_t sentAtOnce;
};

class StartRules : public LobbyScene, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartRules, FollowThePlayerCountAndTheMode)
{
    OpenRoom(GetParam().players);
    // The mode is changed after the screen was built, so the click has to read it from the room at
    // that moment.
    room->Mode = GetParam().mode;
    controller->StartGameButton->OnClick.Raise();
    EXPECT_EQ(channel.Sent<Requests::GameStartRequest>().size(), GetParam().sentAtOnce);
    auto question = ShownPopup<QuestionPopup>();
    EXPECT_EQ(question != nullptr, GetParam().asks);
    if (question != nullptr) {
        EXPECT_EQ(question->Message(), Language::Get("RECOMMENDED_USER_COUNT"));
        question->Submit();
        // The one case that asks sends nothing at once, so the single request counted here comes
        // from the yes.
        EXPECT_EQ(channel.Sent<Requests::GameStartRequest>().size(), 1u);
    }
    if (GetParam().mode == 3) {
        EXPECT_EQ(ShownMessages(), std::vector<std::string>{LobbyController::kModeNotAvailable});
    }
}

// One player gets the question and two start directly, which pins the limit between them.
// ModeThreeAlone shows the order of the rules: the mode is refused first, so a lone host gets no
// question about the player count.
INSTANTIATE_TEST_SUITE_P(Rooms, StartRules,
                         ::testing::Values(StartCase{"AloneAsks", 1, 0, true, 0}, StartCase{"TwoStart", 2, 1, false, 1},
                                           StartCase{"ModeThreeAlone", 1, 3, false, 0},
                                           StartCase{"ModeThreeFull", 8, 3, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyScene, TheServersStartLoadsTheGameAndReportsTheLoad)
{
    OpenRoom(2);
    Deliver(Responses::GameStartResponse{});
    // The load may be reported only once the Game scene is up, so nothing has been sent while the
    // room is still showing.
    EXPECT_TRUE(channel.Sent<Requests::LoadingCompleteRequest>().empty());
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Game");
    EXPECT_EQ(channel.Sent<Requests::LoadingCompleteRequest>().size(), 1u);
}

// The host may start the moment this client joins: the join and the start then arrive in one
// poll, before the room screen is up to hear the start. The match loads all the same.
TEST_F(LobbyScene, AStartThatCameWithTheJoinLoadsTheGameOnceTheRoomIsUp)
{
    harness.LoadScene("Menu");
    harness.RunFrames(1);
    // The vector is declared before `heard`, whose handler writes to it by reference. Locals are
    // destroyed in reverse order, so the vector outlives the subscription.
    std::vector<std::string> countdownsHeardIn;
    auto heard = listener.OnStartCountdown.Subscribe(
        [&](const auto&) { countdownsHeardIn.push_back(harness.App().Scenes().ActiveSceneName()); });

    Responses::JoinRoomResponse joined;
    joined.RoomCode = "K7QMZ";
    joined.HostId = 2;
    joined.Players.push_back(*MakePlayer(2));
    Deliver(joined);
    // Both messages are delivered with no frame between them, so the menu is still the active
    // scene when the start arrives.
    Deliver(Responses::GameStartResponse{});
    harness.RunFrames(4);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Game");
    EXPECT_EQ(channel.Sent<Requests::LoadingCompleteRequest>().size(), 1u);
    // No countdown message was sent, so remembering the start must not raise a countdown that the
    // server never gave.
    EXPECT_TRUE(countdownsHeardIn.empty());

    // Back in the room after the match, the old start loads nothing.
    Deliver(Responses::MatchWinnerResponse{});
    harness.LoadScene("Lobby");
    harness.RunFrames(3);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Lobby");
}

// The server stops waiting for a slow loader: the match's start that came while the match screen
// was loading is heard again once it is up, so the screen begins the match instead of waiting.
TEST_F(LobbyScene, AMatchThatBeganWhileTheGameLoadedIsBegunOnceItIsUp)
{
    OpenRoom(2);
    std::vector<std::string> countdownsHeardIn;
    auto heard = listener.OnStartCountdown.Subscribe(
        [&](const auto& start) { countdownsHeardIn.push_back(harness.App().Scenes().ActiveSceneName() + " " + start.FirstWordPart); });
    Deliver(Responses::GameStartResponse{});
    Responses::StartCountdownResponse start;
    start.Countdown = 5;
    start.FirstWordPart = "AB";
    start.OrderOfPlayers = {2, 1};
    // No frame has run since the start message, so the Lobby is still active and the countdown is
    // first heard there.
    Deliver(start);
    harness.RunFrames(4);
    ASSERT_EQ(harness.App().Scenes().ActiveSceneName(), "Game");
    // One message is heard twice: on arrival in the Lobby, and again with the same content once
    // Game is up. A third entry would mean it was repeated more than once.
    EXPECT_EQ(countdownsHeardIn, (std::vector<std::string>{"Lobby AB", "Game AB"}));
}

TEST_F(LobbyScene, ALetterWheelRoomShowsTheCaptionAloneAndItsModeReadsZero)
{
    room = MakeRoom(2);
    room->GameType = 1;
    room->Mode = 2;
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    // The room was given mode 2, so loading the screen must write 0 back into the shared room, not
    // merely show a different label.
    EXPECT_EQ(room->Mode, 0);
    EXPECT_EQ(ScreenText("LobbyMode"), LobbyManager::GetLobbyModeTitle(1, 0));
    EXPECT_EQ(ScreenText("LobbyMode").find('\n'), std::string::npos);
}

struct LabelCase {
    std::uint8_t language;
    std::uint8_t speed;
    std::uint8_t type;
    const char* languageText;
    const char* speedKey;
};

class SettingsLabels : public LobbyScene, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(SettingsLabels, ReadSafelyForEveryValue)
{
    room = MakeRoom(1);
    room->Language = GetParam().language;
    room->Speed = GetParam().speed;
    room->GameType = GetParam().type;
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    EXPECT_EQ(ScreenText("LobbyLanguage"), GetParam().languageText);
    EXPECT_EQ(ScreenText("LobbySped"), Language::Get(GetParam().speedKey));
    // The cases carry no mode text, so this asks only that some title appears, even for an unknown
    // type such as 77.
    EXPECT_FALSE(ScreenText("LobbyMode").empty());
}

// The last two cases go outside the known values: languages 9 and 255 show as their numbers, and
// speed 200 reads as FAST.
INSTANTIATE_TEST_SUITE_P(Values, SettingsLabels,
                         ::testing::Values(LabelCase{0, 0, 0, "English", "SLOW"}, LabelCase{1, 1, 0, "Turkish", "NORMAL"},
                                           LabelCase{4, 2, 0, "Spanish", "FAST"}, LabelCase{9, 200, 0, "9", "FAST"},
                                           LabelCase{255, 1, 77, "255", "NORMAL"}));

TEST_F(LobbyScene, SettingsSubmittedUnchangedSendNothingButAreStored)
{
    OpenRoom(2);
    // The room is given exactly the values submitted below. `IsPrivate` is already false in a new
    // room, so no field differs and no request is due, yet the choices must still reach UserData.
    room->Language = 1;
    room->Mode = 2;
    room->Speed = 1;
    controller->ApplySettings({.Language = 1, .GameMode = 2, .Speed = 1, .IsPrivate = false});
    EXPECT_TRUE(channel.Sent<Requests::ChangeRoomSettingRequest>().empty());
    EXPECT_EQ(UserData::GameLanguage(), 1);
    EXPECT_EQ(UserData::GameMode(), 2);
    EXPECT_EQ(UserData::GameSpeed(), 1);

    // Three fields differ now, but they must travel in one request.
    controller->ApplySettings({.Language = 4, .GameMode = 0, .Speed = 2, .IsPrivate = false});
    const auto sent = channel.Sent<Requests::ChangeRoomSettingRequest>();
    ASSERT_EQ(sent.size(), 1u);
    // No server message is delivered here, so the room and its labels change on submit. The lock
    // works the other way and leaves the room alone until the server answers.
    EXPECT_EQ(room->Language, 4);
    EXPECT_EQ(ScreenText("LobbyLanguage"), Language::Get("LANG_ESPANOL"));
    EXPECT_EQ(ScreenText("LobbySped"), Language::Get("FAST"));
}

TEST_F(LobbyScene, TheSettingsPopupReportsWhatItOpenedWithAndCancelReportsNothing)
{
    OpenRoom(2);
    room->Mode = 3;
    controller->LobbySettingsButton->OnClick.Raise();
    harness.RunFrames(2);
    auto popup = ShownPopup<LobbySettingsPopup>();
    ASSERT_NE(popup, nullptr);
    // Mode 3 has no toggle of its own, so none may be lit when the popup opens, while the info
    // text still describes that mode.
    for (PopupToggle* toggle : popup->ModeToggles()) {
        EXPECT_FALSE(toggle->Toggle->IsOn());
    }
    EXPECT_EQ(popup->GameModInfo()->TextComponent()->GetText(), Language::Get("MODINFO_IMAGES"));
    // The toggle at index 1 stands for mode 1: turning it on changes the info text at once, and
    // Submit then puts 1 into the room.
    popup->ModeToggles()[1]->Toggle->SetIsOn(true);
    EXPECT_EQ(popup->GameModInfo()->TextComponent()->GetText(), Language::Get("MODINFO_CONTINUOUS"));
    popup->Submit();
    const auto sent = channel.Sent<Requests::ChangeRoomSettingRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(room->Mode, 1);

    controller->OpenSettings();
    harness.RunFrames(2);
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    // The count still includes the earlier submit, so 1 means that closing with Escape added
    // nothing.
    EXPECT_EQ(channel.Sent<Requests::ChangeRoomSettingRequest>().size(), 1u);
}

// Each toggle of the settings popup gets room for its label's widest word: no line of a label
// starts or ends inside a word ("Continuous" once broke after "Continuo" in English).
class SettingsPopupLabels : public LobbyScene, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsPopupLabels, NeverBreakAWordBetweenLetters)
{
    // The language is chosen before the room and popup are built, so the labels are laid out in it
    // from the start.
    Language::SelectLocale(GetParam());
    OpenRoom(2);
    controller->OpenSettings();
    harness.RunFrames(2);
    ASSERT_NE(ShownPopup<LobbySettingsPopup>(), nullptr);
    const auto toggles = PopupManager::Instance()->GetNode().GetComponentsInChildren<PopupToggle>();
    ASSERT_FALSE(toggles.empty());
    // A cut is inside a word when the characters on both sides of it are not spaces. In "AB CD"
    // position 1 is inside, 2 and 3 touch the space, and 0 and 5 are the ends of the text, which
    // are fine.
    const auto inWord = [](std::string_view text, std::size_t at) {
        return at > 0 && at < text.size() && text[at - 1] != ' ' && text[at] != ' ';
    };
    std::map<const Engine::Node*, float> rowWidths;
    for (const PopupToggle* toggle : toggles) {
        // Toggles with the same parent share a row, so their widths are added up under that parent
        // and compared with the row's own width below.
        rowWidths[toggle->GetNode().Parent()] += toggle->GetNode().Size().x;
        const Engine::Text& label = *toggle->Text;
        const std::string_view shown = label.Styled().Visible;
        for (const Engine::TextLine& line : label.Layout().Lines) {
            EXPECT_FALSE(inWord(shown, line.Begin) || inWord(shown, line.End)) << shown << " at " << line.Begin << ".." << line.End;
        }
    }
    // And the rows still fit the popup: the room comes out of what the other toggles spare.
    for (const auto& [row, width] : rowWidths) {
        EXPECT_LE(width, row->Size().x) << row->Name();
    }
    // A row whose labels all fit an equal share keeps equal columns.
    std::vector<float> speeds;
    for (const PopupToggle* toggle : toggles) {
        // rfind with position 0 can match only at the start, so this picks the nodes whose names
        // begin with "Speed".
        if (toggle->GetNode().Name().rfind("Speed", 0) == 0) {
            speeds.push_back(toggle->GetNode().Size().x);
        }
    }
    // The count is asserted first because the lines below index three entries.
    ASSERT_EQ(speeds.size(), 3u);
    EXPECT_NEAR(speeds[0], speeds[1], 0.5f);
    EXPECT_NEAR(speeds[1], speeds[2], 0.5f);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SettingsPopupLabels, ::testing::Values(0, 1));

TEST_F(LobbyScene, ALetterWheelRoomsSettingsHaveNoModesASpeedHeadingAndReportModeZero)
{
    room = MakeRoom(2);
    room->GameType = 1;
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    controller->OpenSettings();
    harness.RunFrames(2);
    auto popup = ShownPopup<LobbySettingsPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->ModeToggles().empty());
    // The speed toggles keep their heading, the text just above them.
    std::vector<std::string> texts;
    for (const PopupText* text : PopupManager::Instance()->GetNode().GetComponentsInChildren<PopupText>()) {
        texts.push_back(text->TextComponent()->GetText());
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), Language::Get("GAMESPEED")), texts.end());
    // An empty optional tells a popup that reported nothing from one that reported mode zero.
    std::optional<LobbySettingChanges> reported;
    // The test puts its own handler on the popup, so the submitted values can be read directly
    // instead of through a request.
    popup->OnSubmit = [&](const LobbySettingChanges& changes) { reported = changes; };
    popup->Submit();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->GameMode, 0);
}

TEST_F(LobbyScene, TheLockSendsAndRestsForOnePointTwoSecondsOfRealTime)
{
    OpenRoom(2);
    auto& lock = harness.Get<Engine::Toggle>("RoomLockToggle");
    lock.SetIsOn(true);
    const auto sent = channel.Sent<Requests::ChangeRoomSettingRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].IsPrivate);
    EXPECT_FALSE(room->IsPrivate) << "the room changes when the server says so";
    EXPECT_FALSE(lock.Interactable());
    // The two runs bracket the rest period: after 1.1 seconds the lock is still resting, and after
    // 1.3 in total it must be usable again.
    harness.Run(1.1);
    EXPECT_FALSE(lock.Interactable());
    harness.Run(0.2);
    EXPECT_TRUE(lock.Interactable());
}

TEST_F(LobbyScene, TheLockOfAGuestSendsNothing)
{
    OpenRoom(2, 2);
    // The handler is called directly because a guest's toggle is not interactable. The handler
    // must therefore check for the host itself and not rely on the disabled control.
    controller->OnLockChanged(true);
    EXPECT_TRUE(channel.Sent<Requests::ChangeRoomSettingRequest>().empty());
}

TEST_F(LobbyScene, CopyingTheCodeIgnoresClicksForTwoSeconds)
{
    OpenRoom(2);
    harness.Click("LobbyCode");
    harness.RunFrames(3);
    EXPECT_EQ(clipboard.GetText(), "K7QMZ");
    EXPECT_EQ(ScreenText("LobbyCodeText"), Language::Get("ROOMCODE_COPIED"));
    // Emptying the clipboard makes a second copy visible; with the code still in it, an ignored
    // click and a repeated copy would look the same.
    clipboard.SetText("");
    harness.Click("LobbyCode");
    harness.RunFrames(3);
    EXPECT_EQ(clipboard.GetText(), "") << "a click while the copy note shows does nothing";
    harness.Run(2.0);
    EXPECT_EQ(ScreenText("LobbyCodeText"), "K7QMZ");
    harness.Click("LobbyCode");
    harness.RunFrames(3);
    EXPECT_EQ(clipboard.GetText(), "K7QMZ");
}

TEST_F(LobbyScene, EscapeClosesTheChatFirstThenAsksBeforeLeaving)
{
    OpenRoom(2);
    auto* chat = controller->Chat.Get();
    ASSERT_NE(chat, nullptr);
    chat->Toggle();
    ASSERT_TRUE(chat->IsOpen());
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    EXPECT_FALSE(chat->IsOpen());
    // One press does one thing: the Escape that closes the chat must not also open the leave
    // question.
    EXPECT_EQ(ShownPopup<QuestionPopup>(), nullptr);
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    auto question = ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("GAME_LEAVE_WARNING"));
    question->Submit();
    harness.RunFrames(3);
    EXPECT_EQ(channel.Sent<Requests::LeaveRoomRequest>().size(), 1u);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Menu");
}

TEST_F(LobbyScene, TheWinnerClearsInMatchMarkersAndTheStaleFlagsBehindThem)
{
    room = MakeRoom(3);
    // Index 2 is player 3. The flag is set before the scene loads, so the seat is built with its
    // in-game mark.
    room->Players[2]->GameLoaded = true;
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    EXPECT_EQ(controller->Seat(3)->GameStatusLabel->GetText(), Language::Get("IN_GAME"));
    Deliver(Responses::MatchWinnerResponse{.Id = 2, .Countdown = 5});
    EXPECT_EQ(controller->Seat(3)->GameStatusLabel->GetText(), "");
    // Clearing the label alone would not last: the room keeps the flag, and the next load of the
    // screen would mark the seat again from it.
    EXPECT_FALSE(room->Players[2]->GameLoaded);
    // Coming back to the room screen later marks nobody again.
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    EXPECT_EQ(controller->Seat(3)->GameStatusLabel->GetText(), "");
}

TEST_F(LobbyScene, AProfileCardOffersAHeartExceptOnTheLocalPlayer)
{
    OpenRoom(3);
    controller->ShowProfile(kLocalId);
    harness.RunFrames(1);
    auto* card = harness.SceneRoot().GetComponentInChildren<LobbyPlayerProfileController>();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->_giftOptionsPanel->ActiveSelf());
    // The card counts as an open popup.
    EXPECT_TRUE(PopupManager::Active());
    harness.PressKey(Engine::Key::Escape);
    harness.Run(0.5);
    EXPECT_EQ(harness.SceneRoot().GetComponentInChildren<LobbyPlayerProfileController>(), nullptr);
    EXPECT_EQ(ShownPopup<QuestionPopup>(), nullptr) << "Escape closed the card, not the room";

    controller->ShowProfile(2);
    harness.RunFrames(1);
    // The first card is gone by now, so the old pointer must not be used and the card is looked up
    // again.
    card = harness.SceneRoot().GetComponentInChildren<LobbyPlayerProfileController>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->_giftOptionsPanel->ActiveSelf());
    EXPECT_EQ(card->_nameLabel->GetText(), "Oyuncu 2");
    card->GiftHeart();
    const auto gifts = channel.Sent<Requests::GiftPlayerRequest>();
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_EQ(gifts[0].TargetId, 2);
}

// The card fits what it shows: as much room below its lowest part as above its highest, for the
// local player's card (no heart control) as for another's.
class ProfileCardFit : public LobbyScene, public ::testing::WithParamInterface<int> {};

TEST_P(ProfileCardFit, LeavesNoEmptyBandBelowItsParts)
{
    OpenRoom(3);
    controller->ShowProfile(GetParam());
    harness.Run(0.5);
    auto* card = harness.SceneRoot().GetComponentInChildren<LobbyPlayerProfileController>();
    ASSERT_NE(card, nullptr);
    const Engine::Rect panel = card->Panel->WorldRect();
    // y grows upward here. `top` starts at the panel's lower edge and `bottom` at its upper edge,
    // so the first active part replaces both, and hidden parts such as the heart control leave no
    // mark on the result.
    float top = panel.y;
    float bottom = panel.y + panel.height;
    for (std::size_t i = 0; i < card->Panel->ChildCount(); ++i) {
        const Engine::Node& part = card->Panel->Child(i);
        if (part.ActiveSelf()) {
            const Engine::Rect rect = part.WorldRect();
            top = std::max(top, rect.y + rect.height);
            bottom = std::min(bottom, rect.y);
        }
    }
    // With no active part the starting values would remain and the difference would be minus the
    // panel's height, so this also proves that something was measured.
    EXPECT_GT(top - bottom, 0.0f);
    // The left side is the gap below the parts, the right side the gap above. For a panel from 100
    // to 300 with parts from 120 to 280, both are 20.
    EXPECT_NEAR(bottom - panel.y, panel.y + panel.height - top, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(LocalAndOther, ProfileCardFit, ::testing::Values(LobbyScene::kLocalId, 2));

TEST_F(LobbyScene, AnAvatarUpdateChangesThatSeatOnly)
{
    OpenRoom(2);
    // MakePlayer gives player 2 avatar 2 (2 % 6), so the 5 sent below is a real change. Only the
    // sprite's address is kept, and it is compared without being read through.
    auto* before = controller->Seat(2)->ProfileImage->Sprite().get();
    Deliver(Responses::UpdatePlayerInfoResponse{.Id = 2, .AvatarId = 5});
    EXPECT_NE(controller->Seat(2)->ProfileImage->Sprite().get(), before);
}

} // namespace
} // namespace Tazmerin::Testing
