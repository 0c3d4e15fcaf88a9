// The bot's room commands against the built server: a room created by one bot and joined by
// code by another, whose chat (with Turkish letters) and departure the first prints as event
// lines; the room list shows public rooms only; a refusal prints its key and exits 4.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/child_process.h"
#include "support/running_server.h"

namespace {

using namespace std::chrono_literals;
using Tazmerin::Testing::ChildProcess;
using Tazmerin::Testing::ProgramRun;
using Tazmerin::Testing::RunBot;
using Tazmerin::Testing::RunningServer;

// Bounds each wait for a line, so a bot that stays silent fails the test instead of hanging it.
constexpr auto kLineLimit = 15s;

class BotRooms : public ::testing::Test {
protected:
    // The password goes through the environment, not the arguments, so it has to be set before a
    // bot starts. Every bot shares it; only the user names differ.
    BotRooms() { setenv("TAZMERIN_BOT_PASSWORD", "room-secret", 1); }
    ~BotRooms() override { unsetenv("TAZMERIN_BOT_PASSWORD"); }

    // Builds the full command line for RunBot, with address and key spelled out; Staying leaves
    // those two to server.BotCommand.
    std::vector<std::string> Arguments(const std::string& user, std::vector<std::string> command) const
    {
        std::vector<std::string> arguments = {"--server", server.Address(), "--key", Tazmerin::Testing::kServerKey,
                                              "--user", user, "room"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        return arguments;
    }

    // A bot that stays in the room it enters until the test ends.
    std::unique_ptr<ChildProcess> Staying(const std::string& user, std::vector<std::string> command) const
    {
        std::vector<std::string> arguments = {"--user", user, "room"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        // Sixty seconds outlasts several line waits of 15 seconds, so the room still has its
        // occupant while other bots run.
        arguments.insert(arguments.end(), {"--for", "60"});
        return std::make_unique<ChildProcess>(server.BotCommand(std::move(arguments)));
    }

    // The code a creating bot prints first.
    static std::string CodeOf(ChildProcess& bot)
    {
        // This takes the line from the output, so call it once per bot and before reading any
        // event line.
        const auto line = bot.ReadLine(kLineLimit);
        if (!line || line->rfind("code ", 0) != 0) {
            ADD_FAILURE() << "no code line; stdout: " << bot.Stdout() << " stderr: " << bot.Stderr();
            // ADD_FAILURE does not stop the test, so callers must check for the empty code
            // themselves.
            return {};
        }
        return line->substr(5);
    }

    // Members are built before the constructor body runs, so the server is already constructed
    // when the password is set.
    RunningServer server;
};

TEST_F(BotRooms, TheHostPrintsTheJoinTheChatAndTheLeaveOfABotThatJoinedByCode)
{
    const auto host = Staying("Aylin", {"create", "--language", "1"});
    const std::string code = CodeOf(*host);
    ASSERT_EQ(code.size(), 5u);

    const std::string text = "Çağrı, şöyle güzel bir oyun! İğne ÖÜ";
    std::string lower = code;
    for (char& character : lower) {
        // std::tolower is undefined for negative values, hence the detour through unsigned char.
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    // RunBot returns only once the guest has exited, so its join, chat and leave are all behind it
    // when the host's lines are read.
    const ProgramRun guest = RunBot(Arguments("Baran", {"join", lower, "--say", text, "--for", "1"}));
    ASSERT_EQ(guest.exitCode, 0) << guest.out << guest.err;

    const auto joined = host->ReadLine(kLineLimit);
    ASSERT_TRUE(joined);
    ASSERT_EQ(joined->rfind("joined ", 0), 0u) << *joined;
    // For "joined 12 Baran" the second space is at 9, so 9 - 7 = 2 characters from position 7 give
    // "12".
    const std::string id = joined->substr(7, joined->find(' ', 7) - 7);
    EXPECT_EQ(*joined, "joined " + id + " Baran");
    // A timed-out read yields an empty optional, which compares unequal to the text and fails
    // here.
    EXPECT_EQ(host->ReadLine(kLineLimit), "chat " + id + " " + text);
    EXPECT_EQ(host->ReadLine(kLineLimit), "left " + id);
}

TEST_F(BotRooms, TheRoomListShowsAPublicRoomAndNotAPrivateOne)
{
    const auto open = Staying("Deniz", {"create", "--type", "1", "--language", "2"});
    const auto hidden = Staying("Ece", {"create", "--private"});
    const std::string openCode = CodeOf(*open);
    // Waiting for this code proves the private room exists before the listing; otherwise its
    // absence would show nothing.
    const std::string hiddenCode = CodeOf(*hidden);
    ASSERT_FALSE(openCode.empty());
    ASSERT_FALSE(hiddenCode.empty());

    const ProgramRun list = RunBot(Arguments("Furkan", {"list"}));
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // Comparing the whole output also rules out a second line for the private room.
    EXPECT_EQ(list.out, openCode + " 1/8 2 0 1\n");

    const ProgramRun quick = RunBot(Arguments("Gizem", {"quick", "--language", "2", "--for", "0"}));
    EXPECT_EQ(quick.exitCode, 0) << quick.err;
    EXPECT_EQ(quick.out, "code " + openCode + "\n");
    const ProgramRun none = RunBot(Arguments("Gizem", {"quick", "--language", "4", "--for", "0"}));
    EXPECT_EQ(none.out, "none\n");
}

TEST_F(BotRooms, ARefusalPrintsItsKeyAndExitsFour)
{
    const ProgramRun missing = RunBot(Arguments("Hakan", {"join", "ZZZZZ", "--for", "0"}));
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_EQ(missing.out, "ROOM_NOT_FOUND\n");

    const auto host = Staying("Irmak", {"create"});
    const std::string code = CodeOf(*host);
    // Hakan enters a room Irmak created, so the kick comes from a player who is not its host.
    const ProgramRun kick = RunBot(Arguments("Hakan", {"join", code, "--kick", "1", "--for", "5"}));
    EXPECT_EQ(kick.exitCode, 4);
    EXPECT_EQ(kick.out, "NOT_HOST\n");

    // Signing in again with another password is refused as a failed sign-in, not registered.
    setenv("TAZMERIN_BOT_PASSWORD", "not-the-password", 1);
    // The name must be Hakan again: the earlier runs signed in under it with the first password.
    const ProgramRun wrong = RunBot(Arguments("Hakan", {"list"}));
    EXPECT_EQ(wrong.exitCode, 4);
    EXPECT_EQ(wrong.out, "LOGIN_FAILED\n");
}

} // namespace
