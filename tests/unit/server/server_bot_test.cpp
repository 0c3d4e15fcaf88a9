// The server's bots on a manual clock and the fixture word list: a bot finds a valid word for
// the group and types it letter by letter at a person's pace, corrects a wrong key, avoids the
// words used already, tries again after a refusal, and with a fixed seed fails now and then,
// more often when the timer is short.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/bots/bot_vocabulary.h"
#include "server/bots/server_bot.h"
#include "support/match_fixture.h"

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

TEST_F(ServerBotTest, NotOnTurnTheBotDoesNothing)
{
    ServerBot bot(kBot, Sure(), 4u);
    TurnView turn = Turn("AT");
    turn.Player = kBot + 1;
    EXPECT_TRUE(Play(bot, turn).empty());
    EXPECT_FALSE(bot.NextAction().has_value());
}

} // namespace
