// The server's bots on a manual clock and the fixture word list: a bot finds a valid word for
// the group and types it letter by letter at a person's pace, corrects a wrong key, avoids the
// words used already, tries again after a refusal, and with a fixed seed fails now and then,
// more often when the timer is short; it sends a refused word first and makes false starts when
// it gives up, as often as its difficulty says, the same way each time for the same seed.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/bots/bot_vocabulary.h"
#include "server/bots/server_bot.h"
#include "support/match_fixture.h"
#include "words/word_fit.h"
#include "words/word_folding.h"

namespace {

using namespace Tazmerin::Server;
using namespace std::chrono_literals;
using Kind = ServerBot::Action::Kind;

struct TimedAction {
    ServerBot::TimePoint At;
    ServerBot::Action Do;
};

class ServerBotTest : public ::testing::Test {
protected:
    ServerBotTest()
        : dictionary(Tazmerin::Words::Dictionary::FromLists(
              Tazmerin::Words::WordLanguage::English,
              {Tazmerin::Words::WordList::FromWords(Tazmerin::Testing::FixtureWords()),
               Tazmerin::Words::WordList::FromWords(Tazmerin::Testing::FixtureWords())})),
          vocabulary(*dictionary)
    {
    }

    TurnView Turn(std::string part, int seconds = 15)
    {
        start += 1min; // a new turn each time
        return TurnView{kBot, TurnRule{false, std::move(part), 0}, 1, seconds, start, start + std::chrono::seconds(seconds)};
    }

    // Runs the bot through one turn in 10 ms steps until it submits or the timer runs out.
    std::vector<TimedAction> Play(ServerBot& bot, const TurnView& turn, const std::set<std::string>& used = {})
    {
        std::vector<TimedAction> actions;
        for (auto now = turn.Started; now < turn.Deadline; now += 10ms) {
            for (ServerBot::Action& action : bot.Update(now, turn, used, vocabulary)) {
                actions.push_back({now, std::move(action)});
            }
            if (!actions.empty() && actions.back().Do.What == Kind::Submit) {
                break;
            }
        }
        return actions;
    }

    static bool Submitted(const std::vector<TimedAction>& actions)
    {
        return !actions.empty() && actions.back().Do.What == Kind::Submit;
    }

    static BotStyle Sure(BotStyle style = {})
    {
        style.Blank = 0;
        style.PressureBlank = 0;
        style.Mistypes = 0;
        style.RefusedTries = 0;
        return style;
    }

    static constexpr std::int32_t kBot = 7;
    ServerBot::TimePoint start{std::chrono::hours(5)};
    std::unique_ptr<Tazmerin::Words::Dictionary> dictionary;
    BotVocabulary vocabulary;
};

TEST_F(ServerBotTest, FindsAValidWordAndTypesItLetterByLetterBeforeSubmitting)
{
    ServerBot bot(kBot, Sure(), 3u);
    const TurnView turn = Turn("AT");
    const auto actions = Play(bot, turn);
    ASSERT_TRUE(Submitted(actions));
    const std::string word = actions.back().Do.Text;
    EXPECT_NE(word.find("AT"), std::string::npos) << word;
    EXPECT_TRUE(dictionary->IsWord(word)) << word;
    // Every letter is shown as it is typed, and the word is complete before it goes.
    ASSERT_EQ(actions.size(), word.size() + 1);
    for (std::size_t index = 0; index < word.size(); ++index) {
        EXPECT_EQ(actions[index].Do.What, Kind::Type);
        EXPECT_EQ(actions[index].Do.Text, word.substr(0, index + 1));
    }
    // It thinks first, then types no faster than a quick person.
    EXPECT_GE(actions.front().At - turn.Started, 800ms);
    for (std::size_t index = 1; index < actions.size(); ++index) {
        EXPECT_GE(actions[index].At - actions[index - 1].At, 110ms) << index;
    }
    EXPECT_LT(actions.back().At, turn.Deadline);
}

TEST_F(ServerBotTest, NeverTypesFasterThanAQuickHumanWhateverItsStyle)
{
    BotStyle hasty = Sure();
    hasty.Think = 0ms;
    hasty.PerLetter = 10ms;
    ServerBot bot(kBot, hasty, 5u);
    const auto actions = Play(bot, Turn("ST"));
    ASSERT_TRUE(Submitted(actions));
    for (std::size_t index = 1; index + 1 < actions.size(); ++index) {
        EXPECT_GE(actions[index].At - actions[index - 1].At, ServerBot::kFastestLetter - 10ms) << index;
    }
}

TEST_F(ServerBotTest, AWrongKeyIsCorrectedBeforeTheWordGoesOut)
{
    BotStyle clumsy = Sure();
    clumsy.Mistypes = 1.0;
    ServerBot bot(kBot, clumsy, 9u);
    const auto actions = Play(bot, Turn("EA"));
    ASSERT_TRUE(Submitted(actions));
    const std::string word = actions.back().Do.Text;
    const auto wrong = std::find_if(actions.begin(), actions.end(), [&](const TimedAction& action) {
        return action.Do.What == Kind::Type && word.rfind(action.Do.Text, 0) != 0;
    });
    ASSERT_NE(wrong, actions.end()) << "no wrong key";
    ASSERT_NE(wrong + 1, actions.end());
    EXPECT_EQ((wrong + 1)->Do.Text, wrong->Do.Text.substr(0, wrong->Do.Text.size() - 1)) << "taken back";
    EXPECT_TRUE(dictionary->IsWord(word));
}

TEST_F(ServerBotTest, WordsUsedAlreadyAreAvoidedAndWithoutAnyLeftTheTurnRunsOut)
{
    // Of the fixture words, only CATTLE and BATTLE hold "TTL".
    ServerBot bot(kBot, Sure(), 1u);
    const auto actions = Play(bot, Turn("TTL"), {"BATTLE"});
    ASSERT_TRUE(Submitted(actions));
    EXPECT_EQ(actions.back().Do.Text, "CATTLE");
    EXPECT_FALSE(Submitted(Play(bot, Turn("TTL"), {"BATTLE", "CATTLE"})));
}

TEST_F(ServerBotTest, ARefusedWordIsFollowedByAnotherOnTheSameTurn)
{
    ServerBot bot(kBot, Sure(), 2u);
    const TurnView turn = Turn("AS");
    const auto first = Play(bot, turn);
    ASSERT_TRUE(Submitted(first));
    // The server refused it (the turn is still the bot's): it tries again, with another word
    // once the first counts as used.
    std::vector<ServerBot::Action> again;
    for (auto now = first.back().At; now < turn.Deadline && (again.empty() || again.back().What != Kind::Submit);
         now += 10ms) {
        for (ServerBot::Action& action : bot.Update(now, turn, {first.back().Do.Text}, vocabulary)) {
            again.push_back(std::move(action));
        }
    }
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back().What, Kind::Submit);
    EXPECT_NE(again.back().Text, first.back().Do.Text);
}

// What a server loop that sleeps until the next deadline needs: a turn not planned for yet, and a
// refused word to follow, are due at once; otherwise the next keystroke is; another player's turn
// asks for nothing.
TEST_F(ServerBotTest, ItsNextUpdateIsAtOnceForANewTurnAndAfterARefusal)
{
    ServerBot bot(kBot, Sure(), 2u);
    const TurnView turn = Turn("AS");
    ASSERT_EQ(bot.NextUpdate(turn), turn.Started);
    EXPECT_TRUE(bot.Update(turn.Started, turn, {}, vocabulary).empty()); // it thinks first
    ASSERT_TRUE(bot.NextUpdate(turn).has_value());
    EXPECT_GT(*bot.NextUpdate(turn), turn.Started);
    EXPECT_EQ(bot.NextUpdate(turn), bot.NextAction());
    // Played on its own deadlines only, the bot submits; refused, it is due again at once.
    std::string submitted;
    for (int step = 0; step < 100 && submitted.empty(); ++step) {
        const auto due = bot.NextUpdate(turn);
        ASSERT_TRUE(due.has_value());
        for (const ServerBot::Action& action : bot.Update(*due, turn, {}, vocabulary)) {
            if (action.What == Kind::Submit) {
                submitted = action.Text;
            }
        }
    }
    ASSERT_FALSE(submitted.empty());
    EXPECT_EQ(bot.NextUpdate(turn), turn.Started);
    // The turn moved on: nothing to do until its next one.
    TurnView other = turn;
    other.Player = kBot + 1;
    bot.Update(turn.Started + 5s, other, {}, vocabulary);
    EXPECT_FALSE(bot.NextUpdate(other).has_value());
    EXPECT_FALSE(bot.NextUpdate(std::nullopt).has_value());
}

TEST_F(ServerBotTest, WithAFixedSeedABotFailsSometimesAndMoreOftenWhenTheTimerIsShort)
{
    const auto failures = [&](int seconds) {
        ServerBot bot(kBot, BotStyle::For(BotDifficulty::Normal), 42u);
        int failed = 0;
        for (int turn = 0; turn < 200; ++turn) {
            failed += Submitted(Play(bot, Turn(turn % 2 == 0 ? "AT" : "ST", seconds))) ? 0 : 1;
        }
        return failed;
    };
    const int relaxed = failures(20);
    const int rushed = failures(4);
    EXPECT_GT(relaxed, 0);
    EXPECT_LT(relaxed, 60) << "a normal bot finds a word most of the time";
    EXPECT_GT(rushed, relaxed);
}

// What one whole turn of a bot looked like to the others, with the server's verdicts played
// back: each submitted word is refused when it was used, does not answer the turn or is no word.
struct TurnRecord {
    ServerBot::TimePoint Deadline;
    std::vector<TimedAction> Actions;
    int Refused = 0;
    bool Accepted = false;
};

class BotTurns : public ServerBotTest {
protected:
    TurnRecord PlayOut(ServerBot& bot, const TurnView& turn, std::set<std::string> used)
    {
        TurnRecord record;
        record.Deadline = turn.Deadline;
        const Tazmerin::Words::TurnAsk ask{turn.Rule.Wheel, turn.Rule.Part, turn.Rule.TargetLength};
        for (auto now = turn.Started; now < turn.Deadline && !record.Accepted; now += 10ms) {
            for (ServerBot::Action& action : bot.Update(now, turn, used, vocabulary)) {
                if (action.What == Kind::Submit) {
                    const std::string& word = action.Text;
                    const bool fits = Tazmerin::Words::Fits(word, Tazmerin::Words::LetterCount(word), ask);
                    record.Accepted = fits && dictionary->IsWord(word) && !used.contains(word);
                    record.Refused += record.Accepted ? 0 : 1;
                }
                record.Actions.push_back({now, std::move(action)});
            }
        }
        return record;
    }

    // Plays `turns` turns of 15 s on two groups, with a few words used already.
    std::vector<TurnRecord> Season(BotStyle style, std::uint32_t seed, int turns = 400)
    {
        ServerBot bot(kBot, style, seed);
        std::vector<TurnRecord> records;
        for (int turn = 0; turn < turns; ++turn) {
            records.push_back(PlayOut(bot, Turn(turn % 2 == 0 ? "AT" : "ST"), {"STATE", "CATS"}));
        }
        return records;
    }

    static bool FalseStart(const TurnRecord& record)
    {
        return !record.Actions.empty() && record.Refused == 0 && !record.Accepted;
    }
    static double Share(const std::vector<TurnRecord>& records, bool (*counts)(const TurnRecord&),
                        bool (*among)(const TurnRecord&) = nullptr)
    {
        int counted = 0;
        int total = 0;
        for (const TurnRecord& record : records) {
            if (among == nullptr || among(record)) {
                ++total;
                counted += counts(record) ? 1 : 0;
            }
        }
        return total == 0 ? 0.0 : static_cast<double>(counted) / total;
    }
    static bool RefusedFirst(const TurnRecord& record) { return record.Refused > 0; }
    static bool GaveUp(const TurnRecord& record) { return record.Refused == 0 && !record.Accepted; }
    static bool AnyTurn(const TurnRecord&) { return true; }
};

struct RateCase {
    const char* Name;
    BotDifficulty Difficulty;
};

class BotRates : public BotTurns, public ::testing::WithParamInterface<RateCase> {};

TEST_P(BotRates, RefusedWordsAndFalseStartsComeAsOftenAsTheDifficultySays)
{
    const BotStyle style = BotStyle::For(GetParam().Difficulty);
    const auto records = Season(style, 77u, 800);
    // Refused words are tried only when a word came to mind at all.
    const double found = 1.0 - style.Blank;
    EXPECT_NEAR(Share(records, RefusedFirst, AnyTurn), style.RefusedTries * found, 0.05);
    EXPECT_NEAR(Share(records, FalseStart, GaveUp), style.FalseStarts, 0.2);
    for (const TurnRecord& record : records) {
        if (record.Refused > 0) {
            EXPECT_TRUE(record.Accepted) << "after a refused word the bot still finds the right one";
        }
        if (FalseStart(record)) {
            EXPECT_EQ(record.Actions.back().Do.Text, "") << "the false start is taken back";
            EXPECT_LE(record.Actions.back().At, record.Deadline - 800ms) << "before the bomb goes off";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, BotRates,
                         ::testing::Values(RateCase{"Easy", BotDifficulty::Easy}, RateCase{"Normal", BotDifficulty::Normal},
                                           RateCase{"Hard", BotDifficulty::Hard}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BotTurns, AnEasierBotIsRefusedMoreOftenAndEveryDifficultyIsRefusedSometimes)
{
    const double easy = Share(Season(BotStyle::For(BotDifficulty::Easy), 5u), RefusedFirst, AnyTurn);
    const double normal = Share(Season(BotStyle::For(BotDifficulty::Normal), 5u), RefusedFirst, AnyTurn);
    const double hard = Share(Season(BotStyle::For(BotDifficulty::Hard), 5u), RefusedFirst, AnyTurn);
    EXPECT_GT(easy, normal);
    EXPECT_GT(normal, hard);
    EXPECT_GT(hard, 0.0);
}

TEST_F(BotTurns, ARefusedWordIsOneUsedAlreadyOrTheMeantWordWithTheGroupJumbled)
{
    BotStyle hasty = Sure();
    hasty.RefusedTries = 1.0;
    ServerBot bot(kBot, hasty, 13u);
    const std::set<std::string> used{"STATE", "CATS"};
    int usedTries = 0;
    int jumbled = 0;
    for (int turn = 0; turn < 60; ++turn) {
        const TurnRecord record = PlayOut(bot, Turn("AT"), used);
        ASSERT_EQ(record.Refused, 1) << turn;
        ASSERT_TRUE(record.Accepted) << turn;
        const auto first = std::find_if(record.Actions.begin(), record.Actions.end(),
                                        [](const TimedAction& action) { return action.Do.What == Kind::Submit; });
        const std::string& word = first->Do.Text;
        if (used.contains(word)) {
            ++usedTries;
        } else {
            // Refused for certain: without the group, or (CATTLE's CTATLE) no word at all.
            EXPECT_TRUE(word.find("AT") == std::string::npos || !dictionary->IsWord(word)) << word;
            EXPECT_NE(word.find("TA"), std::string::npos) << word << ": the group's letters, swapped";
            ++jumbled;
        }
        // It was typed letter by letter like any word.
        EXPECT_EQ((first - 1)->Do.Text, word);
    }
    EXPECT_GT(usedTries, 0);
    EXPECT_GT(jumbled, 0);
}

TEST_F(BotTurns, OnTheWheelARefusedWordIsOneUsedAlreadyOrNoWordAtAll)
{
    BotStyle hasty = Sure();
    hasty.RefusedTries = 1.0;
    ServerBot bot(kBot, hasty, 17u);
    const std::set<std::string> used{"STAR"};
    int usedTries = 0;
    int nonWords = 0;
    for (int turn = 0; turn < 40; ++turn) {
        start += 1min;
        const TurnView wheel{kBot, TurnRule{true, "STARE", 0}, 1, 15, start, start + 15s};
        const TurnRecord record = PlayOut(bot, wheel, used);
        ASSERT_EQ(record.Refused, 1) << turn;
        ASSERT_TRUE(record.Accepted) << turn;
        const auto first = std::find_if(record.Actions.begin(), record.Actions.end(),
                                        [](const TimedAction& action) { return action.Do.What == Kind::Submit; });
        if (used.contains(first->Do.Text)) {
            ++usedTries;
        } else {
            EXPECT_FALSE(dictionary->IsWord(first->Do.Text)) << first->Do.Text;
            ++nonWords;
        }
    }
    EXPECT_GT(usedTries, 0);
    EXPECT_GT(nonWords, 0);
}

TEST_F(BotTurns, WithTheSameSeedABotPlaysTheSameTurnsTheSameWay)
{
    const auto first = Season(BotStyle::For(BotDifficulty::Easy), 21u, 60);
    const auto second = Season(BotStyle::For(BotDifficulty::Easy), 21u, 60);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t turn = 0; turn < first.size(); ++turn) {
        ASSERT_EQ(first[turn].Actions.size(), second[turn].Actions.size()) << turn;
        for (std::size_t index = 0; index < first[turn].Actions.size(); ++index) {
            EXPECT_EQ(first[turn].Actions[index].Do.Text, second[turn].Actions[index].Do.Text);
            EXPECT_EQ(first[turn].Actions[index].At - first[turn].Deadline,
                      second[turn].Actions[index].At - second[turn].Deadline);
        }
    }
}

TEST_F(BotTurns, AFalseStartTypesTheGroupAndTakesItBackBeforeTheTimerRunsOut)
{
    BotStyle stuck = Sure();
    stuck.Blank = 1.0;
    stuck.FalseStarts = 1.0;
    ServerBot bot(kBot, stuck, 8u);
    for (const int seconds : {4, 8, 15}) {
        const TurnView turn = Turn("ST", seconds);
        const TurnRecord record = PlayOut(bot, turn, {});
        std::vector<std::string> typed;
        for (const TimedAction& action : record.Actions) {
            EXPECT_EQ(action.Do.What, Kind::Type);
            typed.push_back(action.Do.Text);
        }
        EXPECT_EQ(typed, (std::vector<std::string>{"S", "ST", "S", ""})) << seconds;
        ASSERT_FALSE(record.Actions.empty());
        EXPECT_LT(record.Actions.back().At, turn.Deadline - 500ms) << seconds;
        EXPECT_GE(record.Actions.front().At, turn.Started) << seconds;
    }
}

TEST_F(ServerBotTest, NotOnTurnTheBotDoesNothing)
{
    ServerBot bot(kBot, Sure(), 4u);
    TurnView turn = Turn("AT");
    turn.Player = kBot + 1;
    EXPECT_TRUE(Play(bot, turn).empty());
    EXPECT_FALSE(bot.NextAction().has_value());
}

} // namespace
