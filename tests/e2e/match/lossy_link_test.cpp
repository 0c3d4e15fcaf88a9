// A whole match through a relay that drops 30 % of the datagrams either way and delays and
// reorders the rest: from the sign-in to the winner, the link holds (resends stay close together,
// and the peer is lost only after real silence). The relay's random choices are seeded; the
// limit is generous, for the match's length depends on the bots' words, not on this machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/child_process.h"
#include "support/running_server.h"
#include "support/udp_relay.h"

namespace {

using namespace std::chrono_literals;
using Tazmerin::Testing::ChildProcess;
using Tazmerin::Testing::LinkFaults;
using Tazmerin::Testing::RunningServer;
using Tazmerin::Testing::UdpRelay;

constexpr auto kMatchLimit = 240s;

TEST(LossyLink, AMatchFromTheSignInToTheWinnerCompletesAtThirtyPercentLoss)
{
    setenv("TAZMERIN_BOT_PASSWORD", "lossy-secret", 1);
    // Easy bots miss now and then, so that the match ends in a few rounds.
    RunningServer server({"--countdown", "1", "--turn-seconds", "4", "--bots", "2", "--bot-difficulty", "0"});
    UdpRelay relay(server.udpPort, 30);
    relay.SetFaults(LinkFaults{0.30, 10ms, 20ms});
    std::vector<std::string> command =
        server.BotCommand({"--timeout", "30", "--user", "Lossy", "play", "--speed", "2", "--type", "0"});
    command.at(2) = "127.0.0.1:" + std::to_string(relay.Port()); // after --server
    ChildProcess player(command);
    const std::optional<int> exit = player.Wait(kMatchLimit);
    unsetenv("TAZMERIN_BOT_PASSWORD");
    ASSERT_EQ(exit, std::optional<int>(0)) << "stdout:\n" << player.Stdout() << "stderr:\n" << player.Stderr();
    EXPECT_NE(player.Stdout().find("\nwinner "), std::string::npos) << player.Stdout();
}

} // namespace
