// The match controller and its start on the match screen, driven by scripted server messages:
// seats, finishing places, runners-up, crowns, combos, the loading line, the countdown and the
// messages that arrive in an order the match does not expect.
#include "match_scene.h"

#include "engine/core/input.h"
#include "engine/ui/image.h"
#include "match/bomb_controller.h"
#include "match/player_ui_view.h"
#include "match/win_screen_player_view.h"
#include "match/turn_controller.h"
#include "session/event_bus.h"
#include "session/user_data.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/notification_popup.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"
#include "support/shown_popups.h"
#include "engine/headless/ui_driver.h"
#include "engine/render/draw_list.h"

namespace Tazmerin::Testing {
namespace {

// Plays whole matches by delivering server messages and checks what the controller makes of them
// in the in-game records, the seats, the win screen and the leave question. A room is opened
// first, as starting a match joins its players to the order the server sends; turns, verdicts,
// losses and eliminations follow, and a winner closes the match. State passes between these steps
// through MatchmakingService::CurrentRoom and the user's data. Most groups are tables of cases,
// like this one, which pairs an order of elimination with the places it must lead to.
struct EliminationCase {
    int players;
    std::vector<int> outInOrder;
    std::vector<int> expectedOrders; // by player id 1..players
    std::vector<int> places; // everybody but the winner, second place first
};

class Eliminations : public MatchScene, public ::testing::WithParamInterface<EliminationCase> {};

TEST_P(Eliminations, GiveFinishingPlacesAndListEveryPlace)
{
    const EliminationCase& c = GetParam();
    OpenRoom(c.players);
    StartMatchOf(c.players);
    for (const int id : c.outInOrder) {
        Eliminate(id);
    }
    // Ids count from 1 and the table from 0. The first one out gets the last place: with three
    // players, outs 2 then 1 give player 2 place 3 and player 1 place 2, while player 3 keeps the
    // start value 5.
    for (int id = 1; id <= c.players; ++id) {
        EXPECT_EQ(InGame(id)->EliminationOrder, c.expectedOrders[static_cast<std::size_t>(id - 1)]) << "player " << id;
    }
    // The highest id wins in each case, so the lists of places never contain it.
    Winner(c.players);
    ASSERT_EQ(WinScreenCount(), 1u);
    std::vector<std::string> expected;
    for (const int id : c.places) {
        expected.push_back(NameOf(id));
    }
    EXPECT_EQ(ShownWin().Players, expected);
    // The seat of the last one out shows its place.
    if (!c.outInOrder.empty()) {
        const int last = c.outInOrder.back();
        EXPECT_EQ(game->Seat(last)->ComboText->GetText(), std::to_string(InGame(last)->EliminationOrder) + ".");
    }
}

// With eight players, the outs 3, 1, 5, 2, 7, 4, 6 take places 8 down to 2. The win screen lists
// them the other way round, from 6 to 3. The winner keeps the start value, 10 here, which is the
// number of players plus two.
INSTANTIATE_TEST_SUITE_P(
    Matches, Eliminations,
    ::testing::Values(EliminationCase{2, {1}, {2, 4}, {1}}, EliminationCase{3, {2, 1}, {2, 3, 5}, {1, 2}},
                      EliminationCase{8, {3, 1, 5, 2, 7, 4, 6}, {7, 5, 8, 3, 6, 2, 4, 10}, {6, 4, 7, 2, 5, 1, 3}},
                      // A player neither out nor the winner keeps the start value and is listed last.
                      EliminationCase{3, {1}, {3, 5, 5}, {1, 2}}));

// The parameter is the number of players in the room; player 2 wins each time.
class WinScreenPlaces : public MatchScene, public ::testing::WithParamInterface<int> {};

TEST_P(WinScreenPlaces, ListEveryPlayerInsideThePanelWithTheOwnRowMarked)
{
    const int count = GetParam();
    OpenRoom(count);
    StartMatchOf(count);
    // Gives the local player a longest word, which the own row must show at the end.
    Verdict(kLocalId, 0, "KALEMLER");
    // The local player goes out first: last place; then the others from the highest id down.
    Eliminate(kLocalId);
    // In a room of eight, 8 goes out next and 3 last, so the places from second on are 3, 4, 5, 6,
    // 7, 8 and then the local player. In a room of two the loop does nothing.
    for (int id = count; id > 2; --id) {
        Eliminate(id);
    }
    Winner(2);
    harness.Run(1.5); // the entrance has ended
    std::vector<std::string> expected;
    for (int id = 3; id <= count; ++id) {
        expected.push_back(NameOf(id));
    }
    expected.push_back(NameOf(kLocalId));
    EXPECT_EQ(ShownWin().Players, expected);

    const Engine::Rect panel = harness.Get("PlayersPanel").WorldRect();
    Engine::Node& rows = harness.Get("PlayerContent");
    // The winner has no row in this list, so there is one row fewer than players.
    ASSERT_EQ(rows.ChildCount(), static_cast<std::size_t>(count - 1));
    for (std::size_t i = 0; i < rows.ChildCount(); ++i) {
        Engine::Node& row = rows.Child(i);
        const Engine::Rect at = row.WorldRect();
        EXPECT_GE(at.y, panel.y) << "row " << i;
        EXPECT_LE(at.y + at.height, panel.y + panel.height) << "row " << i;
        const auto* view = row.GetComponent<WinScreenPlayerView>();
        // The local player was the first one out, so only the last row may be marked as the own
        // one.
        EXPECT_EQ(view->IsOwn(), i + 1 == rows.ChildCount()) << "row " << i;
        // Row 0 is the second place, hence the offset of two.
        EXPECT_EQ(view->PlaceText->GetText(), std::to_string(i + 2) + ".");
    }
    EXPECT_EQ(rows.Child(rows.ChildCount() - 1).GetComponent<WinScreenPlayerView>()->_longestWordText->GetText(), "KALEMLER");
    // The screen hides the match below it.
    EXPECT_FLOAT_EQ(harness.Get<Engine::Image>("WinScreen").Color().a, 1.0f);
}

// Two players leave a single row, which is both first and last; eight give seven rows, the
// tightest fit in the panel among these cases.
INSTANTIATE_TEST_SUITE_P(Rooms, WinScreenPlaces, ::testing::Values(2, 4, 8));

TEST_F(MatchScene, ALevelReachedInPlayIsToldOnTheWinScreenNotOverTheBomb)
{
    harness.App().PersistentRoot().AddChild("CanvasUtilities").AddComponent<CanvasUtilities>();
    harness.RunFrames(1);
    // Counts afresh at each call, and under the persistent root, so a notice made before a scene
    // change is still found after it.
    const auto banners = [this] { return harness.App().PersistentRoot().GetComponentsInChildren<NotificationPopup>().size(); };
    OpenRoom(2);
    StartMatchOf(2);
    // Two levels are reached while the match runs. They are held back and told as one notice after
    // the winner is known, naming only the last level, 3.
    EventBus::OnLevelChanged.Raise(2);
    EventBus::OnLevelChanged.Raise(3);
    harness.RunFrames(2);
    EXPECT_EQ(banners(), 0u);
    Winner(kLocalId);
    harness.RunFrames(2);
    const auto shown = harness.App().PersistentRoot().GetComponentsInChildren<NotificationPopup>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Text->GetText(), Language::Get("LEVEL_UP", {3}));
    // Out of a match the notice shows at once again.
    harness.LoadScene("Lobby");
    harness.RunFrames(1);
    EventBus::OnLevelChanged.Raise(4);
    // The notice from the win screen is still there after the scene change, so the new one makes
    // two.
    EXPECT_EQ(banners(), 2u);
}

struct SeatNameCase {
    std::string name;
    // The whole name when it fits; else how the cut one ends.
    std::string shownEnd;
    bool cut;
};

class SeatNames : public MatchScene, public ::testing::WithParamInterface<SeatNameCase> {};

TEST_P(SeatNames, AreCutOnlyWhenTheyDoNotFitAndKeepTheirEndDigits)
{
    OpenRoom(2);
    // The name has to be set before the match starts, as the test reads what the seat was given
    // then. Players[1] is the player with id 2.
    MatchmakingService::CurrentRoom->Players[1]->UserName = GetParam().name;
    StartMatchOf(2);
    const Engine::Text& label = *game->Seat(2)->PlayerNameLabel;
    const std::string& shown = label.GetText();
    if (GetParam().cut) {
        // A cut name is its beginning, an ellipsis and its closing digits. For Guest58213127 all
        // eight digits must survive, and what stands before the ellipsis must be a true beginning
        // of the name.
        EXPECT_TRUE(shown.ends_with("\u2026" + GetParam().shownEnd)) << shown;
        EXPECT_TRUE(GetParam().name.starts_with(shown.substr(0, shown.find("\u2026")))) << shown;
    } else {
        EXPECT_EQ(shown, GetParam().name);
    }
    // Whatever is shown fits the card.
    EXPECT_LE(label.Measure(0, shown.size()), label.GetNode().Size().x);
    // A text that fits its label could still stick out if the label did, so the label's right edge
    // is compared with that of the card.
    EXPECT_LE(label.GetNode().WorldRect().x + label.GetNode().WorldRect().width,
              game->Seat(2)->GetNode().WorldRect().x + game->Seat(2)->GetNode().WorldRect().width);
}

// The first name has letters of more than one byte and still fits whole, so its byte length must
// not decide the cut.
INSTANTIATE_TEST_SUITE_P(Names, SeatNames,
                         ::testing::Values(SeatNameCase{"Şükrü İğde", "", false}, SeatNameCase{"zeynep_k", "", false},
                                           SeatNameCase{"Guest58213127", "58213127", true},
                                           SeatNameCase{"AVeryLongPlayerName42", "42", true}));

TEST_F(MatchScene, EliminatedSeatFadesLosesItsHeartsAndMarksADisconnection)
{
    OpenRoom(3);
    StartMatchOf(3);
    // The second argument marks the elimination as a disconnection. Player 2 is the first of three
    // to go, hence the place 3 in the seat's combo text.
    Eliminate(2, 1);
    PlayerUIView* seat = game->Seat(2);
    EXPECT_FLOAT_EQ(seat->PlayerIcon->Color().a, PlayerUIView::kEliminatedAlpha);
    EXPECT_FLOAT_EQ(seat->PlayerNameLabel->Color().a, PlayerUIView::kEliminatedAlpha);
    EXPECT_FALSE(seat->HeartPanel->ActiveSelf());
    EXPECT_TRUE(seat->ComboText->GetNode().ActiveSelf());
    EXPECT_EQ(seat->ComboText->GetText(), "3.");
    EXPECT_TRUE(seat->DisconnectImage->GetNode().ActiveSelf());
    // A seat still in play must not get the mark.
    EXPECT_FALSE(game->Seat(3)->DisconnectImage->GetNode().ActiveSelf());
}

// The pair holds the round in which the match ends and the crowns on the user's account
// afterwards.
class Crowns : public MatchScene, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(Crowns, ComeOnlyFromRoundTen)
{
    const auto [round, crownsAfter] = GetParam();
    OpenRoom(2);
    StartMatchOf(2);
    // The fourth argument is the round, which is narrower than the int of the table and so is
    // cast.
    Turn(kLocalId, 0, 10, static_cast<std::int16_t>(round));
    Winner(kLocalId);
    // Two counts are kept apart: the in-game record gets its crown in whatever round the match
    // ends, but the account gets one only from round 10.
    EXPECT_EQ(UserData::User().CrownCount, crownsAfter);
    EXPECT_EQ(InGame(kLocalId)->CrownCount, 1);
    ASSERT_EQ(WinScreenCount(), 1u);
    EXPECT_EQ(ShownWin().FirstPlaceOwner, "p1");
    // The crown won shows with the earnings.
    EXPECT_EQ(harness.Get("EarnedCrown").ActiveSelf(), crownsAfter == 1);
}

// 9 and 10 lie on either side of the limit; 14 shows that later rounds give one crown as well, not
// more.
INSTANTIATE_TEST_SUITE_P(Rounds, Crowns, ::testing::Values(std::pair{9, 0}, std::pair{10, 1}, std::pair{14, 1}));

// The word is accepted twice in the given mode. A combo starts at 1, so 3 means that both words
// counted and 1 that neither did.
struct ComboCase {
    std::uint8_t mode;
    std::string word;
    int comboAfterTwo;
};

class Combos : public MatchScene, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(Combos, FollowTheWordLengthAndTheMode)
{
    OpenRoom(2, GetParam().mode);
    StartMatchOf(2);
    Verdict(kLocalId, 0, GetParam().word);
    Verdict(kLocalId, 0, GetParam().word);
    EXPECT_EQ(InGame(kLocalId)->Combo(), GetParam().comboAfterTwo);
    EXPECT_EQ(TextOf("ScreenComboText"), std::to_string(GetParam().comboAfterTwo) + "x");
    EXPECT_EQ(game->Seat(kLocalId)->ComboText->GetText(), std::to_string(GetParam().comboAfterTwo) + "x");
}

// The length needed depends on the mode. In mode 0 the five letters of KALEM do not count and the
// six of KALEMİ do; ARABA does not count in mode 1 but does in mode 2, and in mode 3 even EV is
// enough.
INSTANTIATE_TEST_SUITE_P(Words, Combos,
                         ::testing::Values(ComboCase{0, "KALEM", 1}, ComboCase{0, "KALEMİ", 3}, ComboCase{1, "ARABA", 1},
                                           ComboCase{2, "ARABA", 3}, ComboCase{3, "EV", 3}));

// The pair holds the verdict code and the combo left after it.
class RejectedCombos : public MatchScene, public ::testing::WithParamInterface<std::pair<std::uint8_t, int>> {};

TEST_P(RejectedCombos, ResetExceptForAWrongLength)
{
    OpenRoom(2);
    StartMatchOf(2);
    // Two accepted words raise the combo from 1 to 3. Verdicts 1 and 2 put it back to 1, verdict 3
    // leaves it, and MaxCombo keeps the 3 in each case.
    Verdict(2, 0, "KALEMLER");
    Verdict(2, 0, "KALEMLER");
    Verdict(2, GetParam().first, "KALEMLER");
    EXPECT_EQ(InGame(2)->Combo(), GetParam().second);
    EXPECT_EQ(InGame(2)->MaxCombo, 3);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, RejectedCombos,
                         ::testing::Values(std::pair<std::uint8_t, int>{1, 1}, std::pair<std::uint8_t, int>{2, 1},
                                           std::pair<std::uint8_t, int>{3, 3}));

TEST_F(MatchScene, ComboEffectShowsFromFive)
{
    OpenRoom(2);
    StartMatchOf(2);
    PlayerUIView* seat = game->Seat(2);
    // Three accepted words make 1 + 3 = 4, one short of the effect; the fourth brings it, and a
    // wrong word takes it away with the combo.
    for (int i = 0; i < 3; ++i) {
        Verdict(2, 0, "KALEMLER");
    }
    EXPECT_EQ(seat->ComboText->GetText(), "4x");
    EXPECT_FALSE(seat->ComboEffect->ActiveSelf());
    Verdict(2, 0, "KALEMLER");
    EXPECT_TRUE(seat->ComboEffect->ActiveSelf());
    Verdict(2, 1, "KALEMLERX");
    EXPECT_FALSE(seat->ComboEffect->ActiveSelf());
}

TEST_F(MatchScene, LoadingLineCountsUntilEverybodyIsIn)
{
    OpenRoom(4);
    Responses::PlayerLoadedResponse loaded;
    loaded.LoadedPlayerCount = 3;
    loaded.TotalPlayer = 4;
    Deliver(loaded);
    EXPECT_TRUE(harness.Get("WaitingForPlayerText").ActiveSelf());
    EXPECT_EQ(TextOf("WaitingForPlayerText"), Language::Get("WAITING_FOR_PLAYERS", {3, 4}));
    loaded.LoadedPlayerCount = 4;
    Deliver(loaded);
    EXPECT_FALSE(harness.Get("WaitingForPlayerText").ActiveSelf());
}

TEST_F(MatchScene, TheLoadingLineGoesWhenTheMatchStartsWithASeatStillLoading)
{
    OpenRoom(6);
    Responses::PlayerLoadedResponse loaded;
    loaded.LoadedPlayerCount = 5;
    loaded.TotalPlayer = 6;
    Deliver(loaded);
    harness.RunFrames(1);
    // The line has to be seen first, or its absence after the start would prove nothing.
    ASSERT_TRUE(harness.Get("WaitingForPlayerText").ActiveSelf());
    StartMatchOf(6);
    EXPECT_FALSE(harness.Get("WaitingForPlayerText").ActiveSelf());
    // A late count during the match does not bring it back.
    Deliver(loaded);
    harness.RunFrames(1);
    EXPECT_FALSE(harness.Get("WaitingForPlayerText").ActiveSelf());
}

// The seconds to count down, and whether the countdown sound is expected with them.
struct CountdownCase {
    int countdown;
    bool sound;
};

class Countdowns : public MatchScene, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdowns, CountToTheFirstTurnWithTheSoundAtThree)
{
    OpenRoom(2);
    Responses::StartCountdownResponse start;
    start.Countdown = GetParam().countdown;
    start.FirstWordPart = "AR";
    start.Timer = 10;
    // Player 2 comes first here, so the local player's screen must end in somebody else's turn.
    start.OrderOfPlayers = {2, 1};
    Deliver(start);
    // The seats come at once, the turn only at zero.
    EXPECT_NE(game->Seat(1), nullptr);
    EXPECT_NE(game->Seat(2), nullptr);
    // A countdown of zero starts the match while the message is handled, before any time is run
    // here.
    EXPECT_EQ(game->IsGameStarted(), GetParam().countdown == 0);
    if (GetParam().countdown > 0) {
        EXPECT_EQ(TextOf("TimerText"), std::to_string(GetParam().countdown));
        // Stops half a second before zero, when the text must read 1: for a countdown of 5 that is
        // at 4.5 seconds. The full second run after it then crosses zero.
        harness.Run(GetParam().countdown - 0.5);
        EXPECT_FALSE(game->IsGameStarted());
        EXPECT_EQ(TextOf("TimerText"), "1");
    }
    harness.Run(1.0);
    EXPECT_TRUE(game->IsGameStarted());
    EXPECT_FALSE(harness.Get("CountDown").ActiveSelf());
    EXPECT_EQ(PlaysOf("countdown") > 0, GetParam().sound);
    // The local player is second: no first-player panel, and the turn is the other player's.
    EXPECT_FALSE(harness.Get("FirstPlayerPanel").ActiveSelf());
    EXPECT_FALSE(TurnController::IsMyTurn());
    EXPECT_EQ(TextOf("RoundText"), Language::Get("ROUND", {1}));
    EXPECT_EQ(TextOf("CurrentWordLabel"), "AR");
}

// 2 and 3 lie on either side of the limit for the sound, and 0 covers a start without any
// countdown.
INSTANTIATE_TEST_SUITE_P(Counts, Countdowns,
                         ::testing::Values(CountdownCase{0, false}, CountdownCase{2, false}, CountdownCase{3, true},
                                           CountdownCase{5, true}));

TEST_F(MatchScene, InGameListFollowsTheServersOrderAndSkipsStrangers)
{
    OpenRoom(3);
    // Id 9 is not in the room of three. It must be passed over without leaving a gap, so the list
    // becomes 3, 1, 2.
    StartMatch({3, 9, 1, 2});
    const auto& players = MatchmakingService::CurrentRoom->InGamePlayers;
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0]->Id, 3);
    EXPECT_EQ(players[1]->Id, 1);
    EXPECT_EQ(players[2]->Id, 2);
    // The start value counts the ids the server sent, the stranger included: 4 + 2 = 6.
    EXPECT_EQ(players[0]->EliminationOrder, 6);
    EXPECT_EQ(players[0]->Combo(), 1);
}

TEST_F(MatchScene, ModeLineNamesTheModeAndKeepsItsTextForModeThree)
{
    OpenRoom(2, 2);
    StartMatchOf(2);
    EXPECT_EQ(TextOf("ModeInfoText"), Language::Get("MODINFO_COUNT"));
    // The match is started again with mode 3, for which the line is not rewritten, so the text of
    // mode 2 stays.
    MatchmakingService::CurrentRoom->Mode = 3;
    StartMatchOf(2);
    EXPECT_EQ(TextOf("ModeInfoText"), Language::Get("MODINFO_COUNT"));
}

TEST_F(MatchScene, FirstTurnGoesToTheLocalPlayerWhenFirstWithThePanel)
{
    OpenRoom(3);
    // The local player is first in the order, so the turn, the border and the panel must all be
    // there at the start.
    StartMatch({1, 2, 3}, 1);
    EXPECT_TRUE(harness.Get("FirstPlayerPanel").ActiveSelf());
    EXPECT_TRUE(TurnController::IsMyTurn());
    EXPECT_EQ(TextOf("TurnInfoText"), Language::Get("YOUR_TURN"));
    EXPECT_TRUE(harness.Get("TurnBorder").ActiveSelf());
}

TEST_F(MatchScene, TurnBeforeTheCountdownEndsIsShownWhenItEnds)
{
    OpenRoom(3);
    Responses::StartCountdownResponse start;
    start.Countdown = 3;
    start.FirstWordPart = "AR";
    start.Timer = 10;
    start.OrderOfPlayers = {1, 2, 3};
    Deliver(start);
    // This turn arrives while the countdown still runs. It must not start the match early, but it
    // has to be kept: player 3, round 2 and the group LE replace what the start message announced.
    Turn(3, 2, 7, 2, "LE");
    EXPECT_FALSE(game->IsGameStarted());
    harness.Run(3.1);
    // The server's newer turn, not the start's first one.
    EXPECT_FALSE(TurnController::IsMyTurn());
    EXPECT_EQ(TurnController::Round(), 2);
    EXPECT_EQ(TextOf("CurrentWordLabel"), "LE");
    EXPECT_EQ(TextOf("TurnInfoText"), Language::Get("USERNAME_IS_PLAYING", {"p3"}));
}

TEST_F(MatchScene, TurnOfSomebodyUnknownKeepsTheBannerLineAndStopsTyping)
{
    OpenRoom(2);
    StartMatchOf(2);
    Turn(2, 1);
    // Saved while it names player 2. Id 42 belongs to nobody in the room, so there is no name to
    // show and the line must stay as it was.
    const std::string before = TextOf("TurnInfoText");
    Turn(42, 5);
    EXPECT_EQ(TextOf("TurnInfoText"), before);
    EXPECT_FALSE(keys->IsMyTurn());
}

TEST_F(MatchScene, HealthLossesTakeOneHeartEachAndNoneWhenNoneIsLeft)
{
    OpenRoom(2);
    StartMatchOf(2);
    harness.Run(0.5);
    PlayerUIView* seat = game->Seat(2);
    EXPECT_EQ(seat->HeartCount(), 2);
    Responses::PlayerDecreaseHealthResponse loss;
    loss.Id = 2;
    // The third loss finds no heart left, and the count must stay at 0 and not go below.
    for (int expected : {1, 0, 0}) {
        Deliver(loss);
        // Gives a lost heart time to leave the panel, as its children are counted below along with
        // the seat's own count.
        harness.Run(0.7);
        EXPECT_EQ(seat->HeartCount(), expected);
        EXPECT_EQ(seat->HeartPanel->ChildCount(), static_cast<std::size_t>(expected));
    }
    // The shakes leave the seat at its own size.
    EXPECT_FLOAT_EQ(seat->GetNode().LocalScale().x, 1.0f);
    // A loss for an id without a seat must not take a heart from the local player.
    loss.Id = 77;
    Deliver(loss);
    EXPECT_EQ(game->Seat(1)->HeartCount(), 2);
}

TEST_F(MatchScene, WinnerEndsTheMatchOnceAndReturnsToTheRoom)
{
    OpenRoom(3);
    StartMatchOf(3);
    // The word and the 8 coins give player 2 the records that the win screen's statistics are
    // checked for.
    Verdict(2, 0, "KALEMLER");
    Responses::UpdateUserData award;
    award.Id = 2;
    award.Coin = 8;
    Deliver(award);
    Eliminate(3);
    Eliminate(1);
    Winner(2, 4);
    // A second winner message must change nothing: one screen, still with p2, and no crown for
    // player 1.
    Winner(1, 4);
    ASSERT_EQ(WinScreenCount(), 1u);
    const ShownWinScreen screen = ShownWin();
    EXPECT_EQ(screen.FirstPlaceOwner, "p2");
    EXPECT_EQ(screen.FirstPlaceScore, "8");
    ASSERT_EQ(screen.Stats.size(), 3u);
    EXPECT_EQ(screen.Stats[0].Value, "KALEMLER");
    EXPECT_EQ(screen.Stats[0].Owner, "p2");
    EXPECT_EQ(screen.Stats[1].Stat, Language::Get("GAME_HIGHEST_SCORE"));
    EXPECT_EQ(screen.Stats[1].Value, "8");
    EXPECT_EQ(screen.Stats[2].Owner, "p2");
    EXPECT_EQ(InGame(2)->CrownCount, 1);
    EXPECT_EQ(InGame(1)->CrownCount, 0);
    EXPECT_FALSE(harness.Get("ScreenCombo").ActiveSelf());
    EXPECT_FALSE(harness.Get("BombObject").ActiveSelf());
    // The bar fills over the winner's countdown, and then the room comes back.
    harness.Run(3.5);
    // The winner's second argument is a countdown of 4 seconds. After 3.5 the match scene is still
    // there with its bar not yet full; after 4.5 the lobby must have come.
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Game");
    EXPECT_LT(harness.Get<Engine::Image>("DurationBar").FillAmount(), 1.0f);
    harness.Run(1.0);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Lobby");
}

TEST_F(MatchScene, WinnerOutsideTheMatchStillEndsItWithTheRostersRecord)
{
    OpenRoom(3);
    // Player 3 sits in the room but is not in the order, so there is no in-game record and the
    // name has to come from the room's list.
    StartMatch({1, 2});
    Winner(3);
    ASSERT_EQ(WinScreenCount(), 1u);
    EXPECT_EQ(ShownWin().FirstPlaceOwner, "p3");
    EXPECT_EQ(UserData::User().CrownCount, 0);
}

class LeaveQuestion : public MatchScene {
protected:
    // Where in the frame's drawing a text is drawn (its first line, when it wraps), or -1.
    long DrawnAt(std::string_view text)
    {
        // Commands are listed in the order they are drawn, so of two texts the one with the higher
        // index lies on top.
        const auto& commands = ui.Draw().Commands();
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const std::string_view line = commands[i].text;
            // A wrapped text is drawn line by line, so a command may hold only its beginning. Such
            // a part counts only when longer than 8 bytes; otherwise a short text like AR could be
            // taken for the start of a longer one.
            if (commands[i].kind == Engine::DrawKind::Text && !line.empty() && text.starts_with(line) &&
                (line == text || line.size() > 8)) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
    // Base classes are constructed before members, so the harness already exists when the driver
    // is asked for.
    Engine::Headless::UiDriver& ui = harness.Extension<Engine::Headless::UiDriver>();
};

TEST_F(LeaveQuestion, EscapeAsksOverTheBombAndEscapeAgainSaysNo)
{
    OpenRoom(2);
    StartMatchOf(2);
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    auto question = ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("GAME_LEAVE_WARNING"));
    harness.Run(0.5);
    // The question is drawn after the bomb's letter group, so over it.
    ASSERT_GE(DrawnAt("AR"), 0);
    // A text that is not drawn gives -1, so without the check above, any drawn question would pass
    // as lying over the letters.
    EXPECT_GT(DrawnAt(question->Message()), DrawnAt("AR"));
    // Being drawn on top is not enough: a press at the centre of the button must also reach the
    // button and not something above it.
    EXPECT_EQ(ui.HitAt(ui.CentreOf("NoButton")), &harness.Get("NoButton"));

    // The second Escape answers the open question with no, so the popup closes and the match scene
    // stays.
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Game");
    // And the next Escape asks again, once.
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    EXPECT_EQ(PopupManager::Instance()->ShownPopups().size(), 1u);
}

TEST_F(LeaveQuestion, TheEndOfTheMatchTakesItAway)
{
    OpenRoom(2);
    StartMatchOf(2);
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    // Makes sure that the question is open, as the empty list checked after the winner would
    // otherwise prove nothing.
    ASSERT_NE(ShownPopup<QuestionPopup>(), nullptr);
    Winner(2);
    harness.RunFrames(2);
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());
    EXPECT_EQ(WinScreenCount(), 1u);
}

TEST_F(LeaveQuestion, ClosingTheWindowMidMatchAsksAndYesQuits)
{
    OpenRoom(2);
    StartMatchOf(2);
    // Two requests in a row must lead to one question, not two, and must not quit before it is
    // answered.
    harness.App().RequestClose();
    harness.App().RequestClose();
    harness.RunFrames(2);
    EXPECT_FALSE(harness.App().QuitRequested());
    ASSERT_EQ(PopupManager::Instance()->ShownPopups().size(), 1u);
    harness.Click("NoButton");
    harness.Run(0.5); // the closed question's panel is gone
    EXPECT_FALSE(harness.App().QuitRequested());
    // The refusal does not last: a new request asks again, and only the yes to it ends the
    // program.
    harness.App().RequestClose();
    harness.RunFrames(2);
    harness.Click("YesButton");
    harness.RunFrames(2);
    EXPECT_TRUE(harness.App().QuitRequested());
}

TEST_F(LeaveQuestion, AfterTheMatchTheWindowClosesAtOnce)
{
    OpenRoom(2);
    StartMatchOf(2);
    Winner(1);
    harness.App().RequestClose();
    // No frame is run between the request and this check, so the quit has to be granted within the
    // call, with no question asked.
    EXPECT_TRUE(harness.App().QuitRequested());
}

} // namespace
} // namespace Tazmerin::Testing
