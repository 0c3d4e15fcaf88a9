// A recorded sign-in sent again: a relay on 127.0.0.1 records every datagram of the bot's
// sign-in to a real server; the messages are read out of the capture and sent again, in a new
// connection, as an attacker on the path would, to the same server, from the recorded address
// and from another one (127.0.0.2), and to the same server after a restart with the same key.
// The server's fresh key for each connection makes every replay fail to open: the connection
// ends as tampered with, the server logs and counts it, and nobody is signed in.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "net/transport/handshake.h"
#include "support/enet_capture.h"
#include "support/raw_enet_host.h"
#include "support/running_server.h"
#include "support/temp_dir.h"
#include "support/transport_recorder.h"
#include "support/udp_relay.h"

namespace {

using namespace Tazmerin;
using Testing::Datagram;
using Testing::EventSource;
using Testing::PumpUntil;
using Testing::RawHost;
using Testing::RunningServer;

constexpr const char* kVictim = "Victim";
constexpr const char* kPassword = "correct horse battery";

std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The victim's account, and the messages of one sign-in to it recorded on the way.
struct RecordedSignIn {
    std::vector<Datagram> messages; // the client hello first, then the sealed ones
};

// The bot's arguments for `server`, without the program (RunBot adds it), to `address`.
std::vector<std::string> BotArguments(const RunningServer& server, const std::string& address,
                                      std::vector<std::string> rest)
{
    std::vector<std::string> arguments = server.BotCommand(std::move(rest));
    arguments.erase(arguments.begin());
    arguments.at(1) = address; // after --server
    return arguments;
}

RecordedSignIn RecordSignIn(const RunningServer& server, const std::string& passwordFile)
{
    const Testing::ProgramRun registered = Testing::RunBot(
        BotArguments(server, server.Address(), {"--user", kVictim, "--password-file", passwordFile, "register"}));
    EXPECT_EQ(registered.exitCode, 0) << registered.out << registered.err;

    Testing::UdpRelay relay(server.udpPort);
    const Testing::ProgramRun signedIn =
        Testing::RunBot(BotArguments(server, "127.0.0.1:" + std::to_string(relay.Port()),
                                     {"--user", kVictim, "--password-file", passwordFile, "login"}));
    EXPECT_EQ(signedIn.exitCode, 0) << signedIn.out << signedIn.err;
    return {Testing::ReliableMessages(relay.FromClient())};
}

// Sends the recorded messages in a new connection from `fromHost`, the hello once the server
// answered the connect and the rest once it answered the hello; true when the server ended the
// connection as tampered with.
bool Replay(const RecordedSignIn& recorded, std::uint16_t serverPort, const char* fromHost)
{
    ENetAddress local{};
    enet_address_set_host(&local, fromHost);
    RawHost attacker(&local);
    attacker.Connect(serverPort, Net::Handshake::kSealedConnectMagic);
    if (!PumpUntil([&] { return attacker.Connected || attacker.DisconnectData; }, {attacker.Source()})) {
        ADD_FAILURE() << "the server did not take the connect";
        return false;
    }
    attacker.Send(recorded.messages.front());
    if (!PumpUntil([&] { return !attacker.Received.empty() || attacker.DisconnectData; }, {attacker.Source()})) {
        ADD_FAILURE() << "the server did not answer the hello";
        return false;
    }
    for (std::size_t i = 1; i < recorded.messages.size(); ++i) {
        attacker.Send(recorded.messages[i]);
    }
    PumpUntil([&] { return attacker.DisconnectData.has_value(); }, {attacker.Source()});
    // Anything more than the server's hello would be an answer to the replayed sign-in.
    EXPECT_EQ(attacker.Received.size(), 1u);
    return attacker.DisconnectData == Net::Handshake::ToWireCode(Net::DisconnectReason::Tampered);
}

TEST(ReplayedSignIn, IsRefusedInTheSameRunFromAnyAddressAndAfterARestartAndEachIsCounted)
{
    Testing::TempDir kept;
    Testing::TempDir secrets;
    const std::string passwordFile = secrets / "password";
    std::ofstream(passwordFile) << kPassword << "\n";

    auto server = std::make_unique<RunningServer>(std::vector<std::string>{}, kept / "accounts.db");
    const RecordedSignIn recorded = RecordSignIn(*server, passwordFile);
    ASSERT_GE(recorded.messages.size(), 3u) << "hello, key message and sign-in expected";
    ASSERT_TRUE(Net::Handshake::DecodeClientHello(recorded.messages.front()));

    EXPECT_TRUE(Replay(recorded, server->udpPort, "127.0.0.1")) << "same run, recorded address";
    EXPECT_TRUE(Replay(recorded, server->udpPort, "127.0.0.2")) << "same run, another address";
    server->RequestStop();
    ASSERT_EQ(server->WaitForExit(), 0);
    const std::string firstLog = server->process->Stderr();
    // The registration and the real login, never a replay.
    EXPECT_EQ(CountOf(firstLog, "signed in as \"Victim\""), 2u) << firstLog;
    EXPECT_EQ(CountOf(firstLog, "tampered with"), 2u) << firstLog;
    EXPECT_NE(firstLog.find("tampered connections in this run: 2"), std::string::npos) << firstLog;

    // The same long-term key after the restart: the recorded keys still do not come back.
    const std::string keyBefore = server->serverKey;
    server = std::make_unique<RunningServer>(std::vector<std::string>{}, kept / "accounts.db");
    ASSERT_EQ(server->serverKey, keyBefore);
    EXPECT_TRUE(Replay(recorded, server->udpPort, "127.0.0.2")) << "after a restart";
    server->RequestStop();
    ASSERT_EQ(server->WaitForExit(), 0);
    const std::string secondLog = server->process->Stderr();
    EXPECT_EQ(CountOf(secondLog, "signed in as"), 0u) << secondLog;
    EXPECT_EQ(CountOf(secondLog, "took back its player id"), 0u) << secondLog;
    EXPECT_NE(secondLog.find("tampered connections in this run: 1"), std::string::npos) << secondLog;
}

} // namespace
