// Garbage on the game port: 10,000 datagrams too large for the protocol, sent on loopback to a
// real server. It keeps serving, and its log gets a line or two naming the true cause instead
// of thousands of misleading ones.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/running_server.h"

namespace {

using Tazmerin::Testing::RunBot;
using Tazmerin::Testing::RunningServer;

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(GarbageDatagrams, AFloodIsLoggedOnceWithItsCauseAndTheServerGoesOn)
{
    RunningServer server;
    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sender, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(server.udpPort);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<char> garbage(6000, '\x42');
    for (int i = 0; i < 10000; ++i) {
        ::sendto(sender, garbage.data(), garbage.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }
    ::close(sender);

    // The server still answers, which also means it has been through the flood.
    const auto probe = RunBot({"--server", server.Address(), "--key", Tazmerin::Testing::kServerKey, "probe"});
    EXPECT_EQ(probe.exitCode, 0) << probe.out << probe.err;
    server.RequestStop();
    ASSERT_TRUE(server.WaitForExit());
    const std::string log = server.process->Stderr();
    const std::size_t errors = CountOf(log, "network error");
    EXPECT_GE(errors, 1u) << log.substr(0, 2000);
    EXPECT_LE(errors, 3u) << log.substr(0, 2000);
    EXPECT_NE(log.find("larger than the protocol allows"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("Resource temporarily unavailable"), std::string::npos) << log.substr(0, 2000);
}

} // namespace
