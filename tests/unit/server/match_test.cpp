// The match loop with scripted players on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "support/match_fixture.h"
#include "server/match/turn_timer.h"

namespace Tazmerin::Server {
namespace {

using Testing::MatchFixture;
using Testing::StoredAward;

// Game type 0 shows letter groups and 1 the wheel; mode 1 is continuous and 2 sets a word length.
// The other settings keep their defaults, under which the first turn lasts 15 s.
MatchSettings Settings(int gameType, int mode)
{
    MatchSettings settings;
    settings.GameType = gameType;
    settings.Mode = mode;
    return settings;
}
using namespace std::chrono_literals;
namespace R = TazmerinServer::Common::Packets::Response;

struct TimerCase {
    int Speed;
    int Round;
    int Seconds;
};

class SpeedTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SpeedTable, ShrinksEachRoundDownToItsMinimum)
{
    EXPECT_EQ(TurnTimer::Seconds(GetParam().Speed, GetParam().Round), GetParam().Seconds);
}

// A turn loses one second for each round after the first: at speed 0, round 13 gives 20 - 12 = 8,
// the minimum, and round 40 stays there. Speed 1 goes from 15 to 6 and speed 2 from 10 to 4. The
// last two cases are out of range: speed 9 counts as speed 1, and round 0 as round 1.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedTable,
                         ::testing::Values(TimerCase{0, 1, 20}, TimerCase{0, 2, 19}, TimerCase{0, 13, 8},
                                           TimerCase{0, 40, 8}, TimerCase{1, 1, 15}, TimerCase{1, 10, 6},
                                           TimerCase{1, 11, 6}, TimerCase{2, 1, 10}, TimerCase{2, 7, 4},
                                           TimerCase{2, 99, 4}, TimerCase{9, 1, 15}, TimerCase{0, 0, 20}));

TEST(MatchLoading, CountsLoadedPlayersThenCountsDown)
{
    MatchFixture fixture({}, 3);
    fixture.match->Start();
    ASSERT_EQ(fixture.channel.All<R::GameStartResponse>().size(), 1u);
    fixture.match->OnLoadingComplete(2);
    fixture.match->OnLoadingComplete(2); // a second report changes nothing
    fixture.match->OnLoadingComplete(9); // nor does a stranger's
    // Three reports but one message: only a player's first report is counted and announced.
    ASSERT_EQ(fixture.channel.All<R::PlayerLoadedResponse>().size(), 1u);
    EXPECT_EQ(fixture.channel.Last<R::PlayerLoadedResponse>()->LoadedPlayerCount, 1);
    EXPECT_EQ(fixture.channel.Last<R::PlayerLoadedResponse>()->TotalPlayer, 3);
    EXPECT_FALSE(fixture.channel.Last<R::StartCountdownResponse>());
    fixture.match->OnLoadingComplete(1);
    fixture.match->OnLoadingComplete(3);
    const auto countdown = fixture.channel.Last<R::StartCountdownResponse>();
    ASSERT_TRUE(countdown);
    EXPECT_EQ(countdown->Countdown, 5);
    // The countdown already carries the first turn's group and time, as no turn message follows
    // for it. A target length of 0 means that any length will do.
    EXPECT_EQ(countdown->Timer, 15);
    EXPECT_EQ(countdown->TargetLength, 0);
    // Accepts two or three letters: a size of 3 is compared with 2 + 1, and any other size with 2,
    // so 4 fails.
    EXPECT_EQ(countdown->FirstWordPart.size(), 2u + (countdown->FirstWordPart.size() == 3 ? 1 : 0));
    std::vector<std::int32_t> order(countdown->OrderOfPlayers.begin(), countdown->OrderOfPlayers.end());
    // The playing order is not tied to the ids, so it is sorted before checking that each player
    // appears exactly once.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(fixture.log.front(), "match started room=ABCDE players=3 type=0 language=en");
}

TEST(MatchLoading, StopsWaitingAfterTenSeconds)
{
    MatchFixture fixture;
    fixture.match->Start();
    fixture.match->OnLoadingComplete(1);
    // Player 2 never reports. One millisecond short of ten seconds the match still waits, and at
    // exactly ten it goes on with the countdown.
    fixture.Advance(9999ms);
    EXPECT_FALSE(fixture.channel.Last<R::StartCountdownResponse>());
    fixture.Advance(1ms);
    EXPECT_TRUE(fixture.channel.Last<R::StartCountdownResponse>());
}

TEST(MatchTurns, FirstTurnStartsWhenTheCountdownEnds)
{
    MatchFixture fixture;
    fixture.match->Start();
    fixture.match->OnLoadingComplete(1);
    fixture.match->OnLoadingComplete(2);
    // The five-second countdown is tested on both sides of its end; until then there is no current
    // turn, even though the order is known.
    fixture.Advance(4999ms);
    EXPECT_FALSE(fixture.match->CurrentTurn());
    fixture.Advance(1ms);
    ASSERT_TRUE(fixture.match->CurrentTurn());
    EXPECT_EQ(fixture.OnTurn(), fixture.match->Order()[0]);
    EXPECT_TRUE(fixture.channel.All<R::TurnChangedResponse>().empty()); // the client starts the first turn itself
}

TEST(MatchTurns, TimerExpiryCostsHeartsUntilEliminationAndAWinner)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    // Order() is the turn order, so index 0 is the player who starts. Both ids are read up front
    // because every later check depends on who lost the heart.
    const std::int32_t first = fixture.match->Order()[0];
    const std::int32_t second = fixture.match->Order()[1];
    // Round 1 lasts 15 s at the default speed. The expiry takes one of two hearts, leaving 1, and
    // passes the turn on.
    fixture.Advance(15s);
    ASSERT_EQ(fixture.channel.All<R::PlayerDecreaseHealthResponse>().size(), 1u);
    EXPECT_EQ(fixture.channel.Last<R::PlayerDecreaseHealthResponse>()->Id, first);
    EXPECT_EQ(fixture.channel.Last<R::PlayerDecreaseHealthResponse>()->NewHealth, 1);
    const auto turn = fixture.channel.Last<R::TurnChangedResponse>();
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->Id, second);
    // The place in the order, counted from 0, not a player id.
    EXPECT_EQ(turn->Index, 1);
    EXPECT_EQ(turn->Round, 1);

    fixture.match->OnSubmitWord(second, fixture.Solution());
    EXPECT_EQ(fixture.channel.Last<R::TurnChangedResponse>()->Round, 2); // wrapped past the order's end
    // Round 2 is one second shorter: 15 - 1 = 14.
    EXPECT_EQ(fixture.channel.Last<R::TurnChangedResponse>()->Timer, 14);
    // The first player's second expiry takes the last heart. Elimination and victory follow in the
    // same step, since only one player is left.
    fixture.Advance(14s);
    EXPECT_EQ(fixture.channel.Last<R::PlayerDecreaseHealthResponse>()->NewHealth, 0);
    const auto eliminated = fixture.channel.Last<R::EliminatePlayerResponse>();
    ASSERT_TRUE(eliminated);
    EXPECT_EQ(eliminated->Id, first);
    // Reason 0 is running out of hearts; a player who leaves is reported with 1.
    EXPECT_EQ(eliminated->Reason, 0);
    const auto winner = fixture.channel.Last<R::MatchWinnerResponse>();
    ASSERT_TRUE(winner);
    EXPECT_EQ(winner->Id, second);
    EXPECT_EQ(winner->Countdown, 10);
    EXPECT_TRUE(fixture.match->Finished());
    EXPECT_EQ(fixture.log.back(), "match ended room=ABCDE winner=" + std::to_string(second) + " rounds=2");
}

TEST(MatchWords, RejectedWordsKeepTheTurnAndTheTimerRunsOn)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    const std::int32_t first = fixture.OnTurn();
    fixture.Advance(10s);
    // This holds the group but is no word, so having the group is not enough. Both kinds of
    // refusal share verdict 1.
    fixture.match->OnSubmitWord(first, "QQQ" + fixture.Rule().Part);
    EXPECT_EQ(fixture.channel.Last<R::SubmitWordResponse>()->FailType, 1);
    fixture.match->OnSubmitWord(first, "ZEBRA"); // a word without the group
    EXPECT_EQ(fixture.channel.Last<R::SubmitWordResponse>()->FailType, 1);
    EXPECT_EQ(fixture.OnTurn(), first);
    fixture.Advance(5s); // 15 s after the turn began, not after the last word
    EXPECT_EQ(fixture.channel.Last<R::PlayerDecreaseHealthResponse>()->Id, first);
}

TEST(MatchWords, AWordUsedBeforeInTheMatchIsVerdictTwoAndKeepsTheTurn)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    std::vector<std::string> used;
    // A repeat cannot be forced because the groups are drawn, so the match is played on until the
    // first fitting word is one already accepted. The list is shared by both players: a word is
    // spent for the whole match, whoever used it. The test passes only through the return below.
    for (int turn = 0; turn < 30; ++turn) {
        const std::string word = fixture.Solution(); // the first fitting word, used or not
        ASSERT_FALSE(word.empty());
        const std::int32_t player = fixture.OnTurn();
        if (std::find(used.begin(), used.end(), word) != used.end()) {
            // Typed in lower case it is folded like anything typed: still the same word.
            std::string lower = word;
            // Shifting by 'a' - 'A' suits words of A to Z only, such as the English ones in this
            // match.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return static_cast<char>(c - 'A' + 'a'); });
            fixture.match->OnSubmitWord(player, lower);
            const auto verdict = fixture.channel.Last<R::SubmitWordResponse>();
            EXPECT_EQ(verdict->FailType, 2);
            // The verdict carries the folded word, not the text as it was typed.
            EXPECT_EQ(verdict->Word, word);
            EXPECT_EQ(fixture.OnTurn(), player);
            return;
        }
        fixture.match->OnSubmitWord(player, word);
        const auto accepted = fixture.channel.Last<R::SubmitWordResponse>();
        ASSERT_EQ(accepted->FailType, 0);
        EXPECT_EQ(accepted->Id, player);
        EXPECT_EQ(accepted->SenderId, player);
        EXPECT_NE(fixture.OnTurn(), player);
        used.push_back(word);
    }
    FAIL() << "no group repeated a used word";
}

TEST(MatchWords, WordsFromPlayersNotOnTurnAreIgnored)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    const std::int32_t waiting = fixture.match->Order()[1];
    // The word itself would be right, so only the sender's turn can be the reason; there is not
    // even a refusal, just silence.
    fixture.match->OnSubmitWord(waiting, fixture.Solution());
    EXPECT_TRUE(fixture.channel.All<R::SubmitWordResponse>().empty());
}

TEST(MatchModes, ContinuousKeepsTheGroupForOneUnsolvedTurnThenReplacesIt)
{
    MatchFixture fixture(Settings(0, 1), 3);
    fixture.StartPlaying();
    const std::string group = fixture.Rule().Part;
    // The first unsolved turn: the next player gets the same group.
    fixture.Advance(15s);
    EXPECT_EQ(fixture.channel.Last<R::TurnChangedResponse>()->NewWordPart, group);
    fixture.Advance(15s);
    // Drawn again after two unsolved turns (with this seed the draw is another group).
    EXPECT_NE(fixture.channel.Last<R::TurnChangedResponse>()->NewWordPart, group);
}

TEST(MatchModes, ContinuousGroupStaysUntilSolved)
{
    MatchFixture fixture(Settings(0, 1), 3);
    fixture.StartPlaying();
    const std::string group = fixture.Rule().Part;
    // A refused word neither solves the group nor counts as an unsolved turn. If it did count, the
    // expiry below would be the second one and the group would be replaced.
    fixture.match->OnSubmitWord(fixture.OnTurn(), "NOTAWORD" + group);
    fixture.Advance(15s);
    EXPECT_EQ(fixture.Rule().Part, group);
}

TEST(MatchModes, LengthModeSetsALengthThatWordsMeetAndRefusesOthers)
{
    MatchFixture fixture(Settings(0, 2));
    fixture.StartPlaying();
    const auto countdown = *fixture.channel.Last<R::StartCountdownResponse>();
    EXPECT_GE(countdown.TargetLength, 4);
    EXPECT_LE(countdown.TargetLength, 9);
    // Taken before the wrong-length attempt, so that the same turn can then be solved with it.
    const std::string fits = fixture.Solution();
    ASSERT_FALSE(fits.empty()) << "no fixture word of the target length holds the group";
    for (const std::string& word : Testing::FixtureWords()) {
        // The word has to hold the group, so that its length is the only thing wrong and verdict 3
        // can be told from verdict 1.
        if (word.find(fixture.Rule().Part) != std::string::npos && word.size() != countdown.TargetLength) {
            fixture.match->OnSubmitWord(fixture.OnTurn(), word);
            EXPECT_EQ(fixture.channel.Last<R::SubmitWordResponse>()->FailType, 3) << word;
            break;
        }
    }
    // Verdict 3 keeps the turn, so the same player may still send the fitting word.
    fixture.match->OnSubmitWord(fixture.OnTurn(), fits);
    EXPECT_EQ(fixture.channel.Last<R::SubmitWordResponse>()->FailType, 0);
    const auto next = fixture.channel.Last<R::TurnChangedResponse>();
    EXPECT_GE(next->TargetLength, 4);
    EXPECT_LE(next->TargetLength, 9);
}

struct SpellCase {
    std::string Word;
    std::string Letters;
    bool Spellable;
};

class WheelSpelling : public ::testing::TestWithParam<SpellCase> {};

TEST_P(WheelSpelling, UsesEachLetterAtMostOnce)
{
    EXPECT_EQ(WordJudge::Spellable(GetParam().Word, GetParam().Letters), GetParam().Spellable);
}

INSTANTIATE_TEST_SUITE_P(Letters, WheelSpelling,
                         ::testing::Values(SpellCase{"TEA", "ETAL", true}, SpellCase{"TATE", "ETAL", false},
                                           SpellCase{"TATE", "ETALT", true}, SpellCase{"", "ABC", true},
                                           SpellCase{"KEDİ", "İDEK", true}, SpellCase{"KEDI", "İDEK", false}));

TEST(MatchWheel, DealsAFiveToSevenLetterWordAndJudgesSpelling)
{
    MatchFixture fixture(Settings(1, 0));
    fixture.StartPlaying();
    // In a wheel game the rule's Part holds all the dealt letters, not a group that must appear in
    // the word.
    const std::string letters = fixture.Rule().Part;
    EXPECT_GE(letters.size(), 5u);
    EXPECT_LE(letters.size(), 7u);
    EXPECT_TRUE(fixture.Rule().Wheel);
    const std::string word = fixture.Solution();
    ASSERT_FALSE(word.empty());
    // The first two letters can be spelled from the wheel, so only the minimum length refuses
    // them. The turn is kept, and the whole word is accepted next.
    fixture.match->OnSubmitWord(fixture.OnTurn(), word.substr(0, 2)); // under three letters
    EXPECT_EQ(fixture.channel.Last<R::SubmitWordResponse>()->FailType, 1);
    fixture.match->OnSubmitWord(fixture.OnTurn(), word);
    EXPECT_EQ(fixture.channel.Last<R::SubmitWordResponse>()->FailType, 0);
}

TEST(MatchAwards, EveryAcceptedWordIsAwardedAndStoredAtOnce)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    const std::int32_t player = fixture.OnTurn();
    const std::string word = fixture.Solution();
    fixture.match->OnSubmitWord(player, word);
    const auto update = fixture.channel.Last<R::UpdateUserData>();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->Id, player);
    // One coin and two experience points per letter: a word of five letters brings 5 coins and 10
    // points.
    EXPECT_EQ(update->Coin, word.size());
    EXPECT_EQ(update->XP, 2 * static_cast<int>(word.size()));
    EXPECT_EQ(update->Emerald, 0);
    // The award is stored by the time OnSubmitWord returns; nothing waits for the match to end.
    ASSERT_EQ(fixture.awards.Stored.size(), 1u);
    // Awards are stored under the account, which the fixture numbers 100 + player id, so a mix-up
    // of the two ids would show.
    EXPECT_EQ(fixture.awards.Stored[0].Account, std::int64_t{100} + player);
    EXPECT_EQ(fixture.awards.Stored[0].Award.Coins, static_cast<int>(word.size()));
}

// An award the accounts could not take (a full disk) is not announced: nobody is told of coins
// the account does not hold. The match goes on.
TEST(MatchAwards, AnAwardNotStoredIsNotAnnounced)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    fixture.awards.Storing = false;
    const std::int32_t player = fixture.OnTurn();
    fixture.match->OnSubmitWord(player, fixture.Solution());
    EXPECT_EQ(fixture.channel.Last<R::SubmitWordResponse>()->FailType, 0);
    EXPECT_FALSE(fixture.channel.Last<R::UpdateUserData>());
    EXPECT_NE(fixture.OnTurn(), player);
}

TEST(MatchAwards, TheSixthWordInARowEarnsAnEmeraldAndTheWinnerAWin)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    std::vector<std::string> used;
    std::map<std::int32_t, std::vector<int>> emeralds;
    // Twelve words taken in turns give each of the two players six. Solution is passed the used
    // words because a repeat would be refused and keep the turn.
    for (int word = 0; word < 12; ++word) {
        used.push_back(fixture.Solution(used));
        ASSERT_FALSE(used.back().empty());
        const std::int32_t player = fixture.OnTurn();
        fixture.match->OnSubmitWord(player, used.back());
        // Read right after the word, as the next award replaces it as the last message.
        emeralds[player].push_back(fixture.channel.Last<R::UpdateUserData>()->Emerald);
    }
    for (const auto& [player, awards] : emeralds) {
        // The row is counted per player: the opponent's words in between do not break it, and the
        // first five words bring no emerald.
        EXPECT_EQ(awards, (std::vector<int>{0, 0, 0, 0, 0, 1})) << player;
    }
    // Both still have two hearts and now lose them in turn, so the player on turn is the first to
    // reach zero.
    const std::int32_t loser = fixture.OnTurn();
    while (!fixture.match->Finished()) {
        // Longer than any turn, so each pass lets at least one expire. Twelve words have led to
        // round 7, and the third expiry ends the match in round 8.
        fixture.Advance(30s);
    }
    EXPECT_NE(*fixture.match->Winner(), loser);
    // The win is an award of its own, stored after those for the words.
    const StoredAward& last = fixture.awards.Stored.back();
    EXPECT_EQ(last.Player, *fixture.match->Winner());
    EXPECT_EQ(last.Award.Wins, 1);
    EXPECT_EQ(last.Award.Experience, 50);
    EXPECT_EQ(last.Award.Crowns, 0); // the match ended before round 10
    // The message holds the amount just earned, not a total: the winner's six words brought points
    // too, yet it says 50.
    EXPECT_EQ(fixture.channel.Last<R::UpdateUserData>()->XP, 50);
}

TEST(MatchAwards, AWinFromRoundTenBringsACrown)
{
    MatchFixture fixture;
    fixture.StartPlaying();
    std::vector<std::string> used;
    // Both players answer for nine rounds, then the first lets the bomb go off twice.
    while (fixture.match->Round() < 10) {
        // Nine rounds of two players take 18 different words, so each one used is excluded from
        // the next search.
        used.push_back(fixture.Solution(used));
        ASSERT_FALSE(used.back().empty());
        fixture.match->OnSubmitWord(fixture.OnTurn(), used.back());
    }
    while (!fixture.match->Finished()) {
        fixture.Advance(30s);
    }
    EXPECT_EQ(fixture.awards.Stored.back().Award.Crowns, 1);
}

TEST(MatchLeaving, APlayerLeavingOnTheirTurnIsOutAndTheNextTurnStartsAtOnce)
{
    MatchFixture fixture({}, 3);
    fixture.StartPlaying();
    const std::int32_t leaving = fixture.OnTurn();
    // Part of the turn is used up first, so the full 15 s checked below shows that the next player
    // does not inherit the remaining time.
    fixture.Advance(3s);
    fixture.match->OnPlayerLeft(leaving);
    const auto eliminated = fixture.channel.Last<R::EliminatePlayerResponse>();
    ASSERT_TRUE(eliminated);
    EXPECT_EQ(eliminated->Id, leaving);
    EXPECT_EQ(eliminated->Reason, 1);
    const auto turn = fixture.channel.Last<R::TurnChangedResponse>();
    ASSERT_TRUE(turn);
    // Order() still lists the player who left, so index 1 is the next in line and index 2 the
    // third.
    EXPECT_EQ(turn->Id, fixture.match->Order()[1]);
    EXPECT_EQ(turn->Timer, 15);
    EXPECT_FALSE(fixture.match->Finished());
    fixture.match->OnPlayerLeft(fixture.match->Order()[2]); // not on turn: no new turn
    EXPECT_EQ(fixture.channel.All<R::TurnChangedResponse>().size(), 1u);
    // Two of three have left, so the last one wins at once, without a timer running out.
    EXPECT_EQ(fixture.channel.Last<R::MatchWinnerResponse>()->Id, fixture.match->Order()[1]);
}

TEST(MatchLeaving, APlayerLeavingWhileOthersLoadIsNotWaitedFor)
{
    MatchFixture fixture({}, 3);
    fixture.match->Start();
    fixture.match->OnLoadingComplete(1);
    fixture.match->OnLoadingComplete(2);
    // Two of three have loaded. Leaving has to check again whether everyone still here is ready;
    // the clock does not move in this test, so the ten-second limit cannot start the countdown.
    fixture.match->OnPlayerLeft(3);
    const auto countdown = fixture.channel.Last<R::StartCountdownResponse>();
    ASSERT_TRUE(countdown);
    // The player left before the order was announced and is not in it, unlike one who leaves
    // during play.
    EXPECT_EQ(countdown->OrderOfPlayers.size(), 2u);
}

TEST(MatchTyping, OnlyThePlayerOnTurnIsRelayedAtMostTwentyTimesASecond)
{
    MatchFixture fixture({}, 3);
    fixture.StartPlaying();
    const std::int32_t typing = fixture.OnTurn();
    const std::int32_t other = fixture.match->Order()[1];
    fixture.match->OnWordChange(other, "NOPE");
    EXPECT_TRUE(fixture.channel.All<R::WordUpdateResponse>().empty());
    // No time passes between these three, so only "S" goes out at once. A held text is replaced by
    // the newer one: "ST" is never sent.
    fixture.match->OnWordChange(typing, "S");
    fixture.match->OnWordChange(typing, "ST");
    fixture.match->OnWordChange(typing, "STA");
    ASSERT_EQ(fixture.channel.All<R::WordUpdateResponse>().size(), 1u);
    const Testing::SentMessage& sent = fixture.channel.Messages.back();
    // Everyone but the typing player receives the text.
    EXPECT_EQ(sent.To.To, Audience::Kind::AllBut);
    EXPECT_EQ(sent.To.Player, typing);
    // Twenty times a second is one message per 1000 / 20 = 50 ms. The held text goes out by the
    // clock alone, with no further typing needed.
    fixture.Advance(50ms); // the latest text follows once the interval has passed
    ASSERT_EQ(fixture.channel.All<R::WordUpdateResponse>().size(), 2u);
    EXPECT_EQ(fixture.channel.Last<R::WordUpdateResponse>()->Word, "STA");
}

} // namespace
} // namespace Tazmerin::Server
