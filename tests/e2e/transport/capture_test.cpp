// What an observer on the path sees: a relay on 127.0.0.1 between the bot and a real server
// records every datagram of a registration. Sealed, the capture holds neither the user name,
// the password's digest nor the connection key; unsealed (both ends started for debugging)
// it does, which shows that the relay really sees the traffic.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot_client.h"
#include "support/running_server.h"
#include "support/temp_dir.h"

namespace {

using Tazmerin::Testing::ProgramRun;
using Tazmerin::Testing::RunBot;
using Tazmerin::Testing::RunningServer;
using Tazmerin::Testing::TempDir;

// A UDP relay on a free port of 127.0.0.1 for one client: datagrams from the client go to the
// server's port and the server's answers back to the client; it records both directions and
// stops with the object.
class LoopbackRelay {
public:
    explicit LoopbackRelay(std::uint16_t serverPort)
    {
        _socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (_socket < 0) {
            throw std::runtime_error("no socket for the relay");
        }
        sockaddr_in local = Loopback(0);
        socklen_t length = sizeof local;
        if (::bind(_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::getsockname(_socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
            ::close(_socket);
            throw std::runtime_error("cannot bind the relay");
        }
        _port = ntohs(local.sin_port);
        _server = Loopback(serverPort);
        _thread = std::thread([this] { Run(); });
    }
    ~LoopbackRelay()
    {
        _stop = true;
        _thread.join();
        ::close(_socket);
    }
    LoopbackRelay(const LoopbackRelay&) = delete;
    LoopbackRelay& operator=(const LoopbackRelay&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(_port); }

    std::string Captured()
    {
        std::lock_guard lock(_mutex);
        return _captured;
    }

private:
    static sockaddr_in Loopback(std::uint16_t port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void Run()
    {
        std::vector<char> buffer(70 * 1024);
        while (!_stop) {
            pollfd ready{_socket, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) {
                continue;
            }
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t size =
                ::recvfrom(_socket, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (size <= 0 || from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) {
                continue;
            }
            {
                std::lock_guard lock(_mutex);
                _captured.append(buffer.data(), static_cast<std::size_t>(size));
            }
            const bool fromServer = from.sin_port == _server.sin_port;
            if (!fromServer) {
                _client = from;
                _haveClient = true;
            }
            if (fromServer && !_haveClient) {
                continue;
            }
            const sockaddr_in& to = fromServer ? _client : _server;
            ::sendto(_socket, buffer.data(), static_cast<std::size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to);
        }
    }

    int _socket = -1;
    std::uint16_t _port = 0;
    sockaddr_in _server{};
    sockaddr_in _client{};
    bool _haveClient = false;
    std::atomic<bool> _stop{false};
    std::mutex _mutex;
    std::string _captured;
    std::thread _thread;
};

struct Capture {
    ProgramRun run;
    std::string bytes;
};

constexpr const char* kUser = "Yildizbakan";
constexpr const char* kPassword = "correct horse battery";

Capture RegisterThroughRelay(const RunningServer& server, std::vector<std::string> botFlags)
{
    LoopbackRelay relay(server.udpPort);
    TempDir secrets;
    const std::string passwordFile = secrets / "password";
    std::ofstream(passwordFile) << kPassword << "\n";
    std::vector<std::string> arguments = {"--server", relay.Address(), "--key", Tazmerin::Testing::kServerKey,
                                          "--user",   kUser,           "--password-file", passwordFile};
    arguments.insert(arguments.end(), botFlags.begin(), botFlags.end());
    arguments.push_back("register");
    Capture capture;
    capture.run = RunBot(arguments);
    capture.bytes = relay.Captured();
    return capture;
}

bool Contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

TEST(WireCapture, ASealedRegistrationShowsNeitherTheNameNorTheDigestNorTheConnectionKey)
{
    RunningServer server;
    const Capture capture = RegisterThroughRelay(server, {"--server-key", server.serverKey});
    ASSERT_EQ(capture.run.exitCode, 0) << capture.run.out << capture.run.err;
    EXPECT_TRUE(Contains(capture.run.out, std::string("UserName=") + kUser)) << capture.run.out;
    EXPECT_GT(capture.bytes.size(), 200u);
    EXPECT_FALSE(Contains(capture.bytes, kUser));
    EXPECT_FALSE(Contains(capture.bytes, Tazmerin::Bot::PasswordDigest(kPassword)));
    EXPECT_FALSE(Contains(capture.bytes, Tazmerin::Testing::kServerKey));
}

TEST(WireCapture, AnUnencryptedRegistrationNeedsBothEndsStartedForItAndIsReadable)
{
    RunningServer strict;
    const Capture refused = RegisterThroughRelay(strict, {"--unencrypted"});
    EXPECT_NE(refused.run.exitCode, 0) << refused.run.out;
    EXPECT_FALSE(Contains(refused.bytes, kUser));

    RunningServer lenient({"--allow-unencrypted"});
    const Capture capture = RegisterThroughRelay(lenient, {"--unencrypted"});
    ASSERT_EQ(capture.run.exitCode, 0) << capture.run.out << capture.run.err;
    EXPECT_TRUE(Contains(capture.bytes, kUser));
    EXPECT_TRUE(Contains(capture.bytes, Tazmerin::Bot::PasswordDigest(kPassword)));
}

TEST(WireCapture, TheBotRefusesAServerWhoseKeyIsNotTheOneGiven)
{
    RunningServer server;
    RunningServer other;
    const ProgramRun run = RunBot({"--server", server.Address(), "--server-key", other.serverKey, "--key",
                                   Tazmerin::Testing::kServerKey, "probe"});
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.out, "server key mismatch\n");
    EXPECT_TRUE(Contains(run.err, "refusing to connect")) << run.err;
    EXPECT_TRUE(Contains(run.err, server.serverKey)) << run.err;
    EXPECT_TRUE(Contains(run.err, other.serverKey)) << run.err;
}

// A key remembered for the address that the server no longer has: the bot names the file that
// remembers it, keeps it, and does not sign in.
TEST(WireCapture, TheBotRefusesAServerWhoseKeyChangedSinceItWasFirstSeen)
{
    RunningServer server;
    RunningServer other;
    TempDir store;
    const std::string knownServers = (store / "known_servers").string();
    std::ofstream(store / "password") << kPassword << "\n";
    const std::string remembered = server.Address() + " " + other.serverKey + "\n";
    std::ofstream(knownServers) << remembered;

    const ProgramRun run = RunBot({"--server", server.Address(), "--known-servers", knownServers, "--key",
                                   Tazmerin::Testing::kServerKey, "--user", kUser, "--password-file",
                                   (store / "password").string(), "register"});
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    EXPECT_EQ(run.out, "server key mismatch\n");
    EXPECT_TRUE(Contains(run.err, knownServers)) << run.err;
    EXPECT_TRUE(Contains(run.err, server.serverKey)) << run.err;
    std::ifstream file(knownServers);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), remembered);
}

} // namespace
