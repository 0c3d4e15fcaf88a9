// `tazmerin-bot play` against the built server and its bots: in each of the five word languages
// and both game types a short, fast match (one-second countdown, two-second turns) is played to
// its winner, and every line the player prints is one of the match events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "support/child_process.h"
#include "support/running_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Tazmerin::Testing::ChildProcess;
using Tazmerin::Testing::RunningServer;

// These tests run the server and the player as child processes and judge them by exit code and
// printed lines alone. Each play test starts a RunningServer first, because its BotCommand builds
// the player's command, then waits for the player to exit and counts the lines it wrote. The
// PlayMatch fixture runs one such match for each entry of kCases, while the missing-folder test
// launches the server program directly, since that start has to fail.
constexpr auto kMatchLimit = 50s;

struct PlayCase {
    const char* Language;
    const char* Type;
};

class PlayMatch : public ::testing::TestWithParam<PlayCase> {
protected:
    // The password is in this process's environment before the test body starts a child, and the
    // destructor removes it so that no later test inherits it.
    PlayMatch() { setenv("TAZMERIN_BOT_PASSWORD", "match-secret", 1); }
    ~PlayMatch() override { unsetenv("TAZMERIN_BOT_PASSWORD"); }
};

TEST_P(PlayMatch, PlaysAWholeMatchAgainstThreeServerBotsAndExitsAfterTheWinner)
{
    RunningServer server({"--countdown", "1", "--turn-seconds", "2", "--bots", "3"});
    ChildProcess player(server.BotCommand({"--user", "Player", "play", "--language", GetParam().Language, "--type",
                                           GetParam().Type, "--speed", "2"}));
    const std::optional<int> exit = player.Wait(kMatchLimit);
    ASSERT_EQ(exit, std::optional<int>(0)) << "stdout:\n" << player.Stdout() << "stderr:\n" << player.Stderr();

    // regex_match needs the whole line to fit, so trailing text fails it too: "word 2 PLANE 3"
    // passes, while "word 2 PLANE 4" and "health 1 10" do not.
    static const std::regex kEvent(
        "code [A-Z0-9]{5}|turn \\d+ \\S+|word \\d+ \\S+ [0-3]|health \\d+ [0-9]|eliminated \\d+|winner \\d+ .+");
    std::istringstream lines(player.Stdout());
    std::string line;
    std::string last;
    int turns = 0;
    int eliminated = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, kEvent)) << line;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        turns += line.rfind("turn ", 0) == 0 ? 1 : 0;
        eliminated += line.rfind("eliminated ", 0) == 0 ? 1 : 0;
        last = line;
    }
    EXPECT_GE(turns, 3);
    // Four players: three are out when the winner is named, and that is the last line.
    EXPECT_EQ(eliminated, 3);
    EXPECT_EQ(last.rfind("winner ", 0), 0u) << last;
}

TEST(ServerWords, AMissingWordFolderStopsTheStartWithAnErrorNamingIt)
{
    Tazmerin::Testing::TempDir data;
    const std::string missing = (data / "no-words-here").string();
    ChildProcess server({TAZMERIN_SERVER_PROGRAM, "--port", "0", "--http-port", "0", "--key",
                         Tazmerin::Testing::kServerKey, "--db", (data / "accounts.db").string(), "--words", missing});
    const std::optional<int> exit = server.Wait(Tazmerin::Testing::kProcessExitLimit);
    ASSERT_TRUE(exit.has_value());
    EXPECT_NE(*exit, 0);
    EXPECT_EQ(server.Stdout().find("listening"), std::string::npos);
    EXPECT_NE(server.Stderr().find("cannot load the word data from " + missing), std::string::npos) << server.Stderr();
}

TEST(PlayWaiting, WithBotsItWaitsInAPublicRoomUntilTheServersBotsHaveJoined)
{
    setenv("TAZMERIN_BOT_PASSWORD", "match-secret", 1);
    RunningServer server({"--countdown", "1", "--turn-seconds", "2", "--bots", "2", "--bot-wait", "1"});
    ChildProcess player(server.BotCommand({"--user", "Waiting", "play", "--bots", "2", "--speed", "2"}));
    const std::optional<int> exit = player.Wait(kMatchLimit);
    // Removed before the ASSERT below, which returns from the test when it fails and would leave
    // the variable set for later tests.
    unsetenv("TAZMERIN_BOT_PASSWORD");
    ASSERT_EQ(exit, std::optional<int>(0)) << "stdout:\n" << player.Stdout() << "stderr:\n" << player.Stderr();
    // Three players: two are eliminated before the winner.
    std::istringstream lines(player.Stdout());
    std::string line;
    int eliminated = 0;
    while (std::getline(lines, line)) {
        eliminated += line.rfind("eliminated ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(eliminated, 2) << player.Stdout();
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of PlayCase.
void PrintTo(const PlayCase& playCase, std::ostream* out) { *out << "language " << playCase.Language << " type " << playCase.Type; }

const PlayCase kCases[] = {{"0", "0"}, {"1", "0"}, {"2", "0"}, {"3", "0"}, {"4", "0"},
                           {"0", "1"}, {"1", "1"}, {"2", "1"}, {"3", "1"}, {"4", "1"}};

std::string CaseName(const ::testing::TestParamInfo<PlayCase>& info)
{
    // Indexed by the language digit: {"3", "1"} takes entry 3 and gives "PortugueseWheel".
    // Languages must stay single digits, as only the first character is read.
    static const char* const kLanguages[] = {"English", "Turkish", "French", "Portuguese", "Spanish"};
    return std::string(kLanguages[info.param.Language[0] - '0']) + (info.param.Type[0] == '1' ? "Wheel" : "Typed");
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndType, PlayMatch, ::testing::ValuesIn(kCases), CaseName);

} // namespace
