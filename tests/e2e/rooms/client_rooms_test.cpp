// Two players' clients, each the real scenes in a headless program of its own, against the
// built server: Aylin creates a room, Baran joins it by its code and again through the room
// browser, they chat both ways, Aylin kicks Baran, who cannot come back; when the host leaves,
// the other player becomes host. A client whose connection is cut (through a relay that drops
// everything) comes back into its room by itself, under the same id, and the others see no leave.
// A client closed normally has left its room, and started again it is in none; one that was
// killed comes back into its room when started again.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/running_server.h"
#include "support/udp_relay.h"

namespace {

using namespace std::chrono_literals;
using Tazmerin::Testing::ChildProcess;
using Tazmerin::Testing::RunningServer;
using Tazmerin::Testing::TempDir;
using Tazmerin::Testing::UdpRelay;

constexpr auto kStepLimit = 20s;
// A cut is noticed by the time-outs of both ends (seconds), then the client reconnects, signs
// in and is put back: well within the seat hold of the server below.
constexpr auto kReturnLimit = 40s;

// One player's client; every line it printed is kept.
class Client {
public:
    // `directory` keeps the player's settings and passwords; by default a folder of its own.
    Client(const RunningServer& server, std::uint16_t udpPort, const std::string& name,
           const std::filesystem::path& directory = {})
        : _name(name),
          _process({TAZMERIN_TEST_CLIENT_PROGRAM, "--port", std::to_string(udpPort), "--http-port",
                    std::to_string(server.httpPort), "--key", Tazmerin::Testing::kServerKey, "--name", name, "--dir",
                    (directory.empty() ? _directory.Path() : directory).string()},
                   true)
    {
    }
    ~Client() { _process.CloseInput(); }

    // Closes the program as a player does, and waits until it has ended.
    void Quit()
    {
        Do("quit");
        EXPECT_EQ(_process.Wait(kStepLimit), 0) << _name << " did not end by itself";
    }
    // Ends the program at once, as a crash does.
    void Kill()
    {
        _process.Signal(SIGKILL);
        EXPECT_TRUE(_process.Wait(kStepLimit).has_value()) << _name;
    }

    void Do(const std::string& command) { ASSERT_TRUE(_process.WriteLine(command)) << _name << ": " << command; }

    // Reads lines until one matches `pattern` (whole line): the line and its groups, or nothing
    // (a failure) after the time limit.
    std::vector<std::string> Await(const std::string& pattern, std::chrono::milliseconds limit = kStepLimit)
    {
        const std::regex wanted(pattern);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::smatch match;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const std::optional<std::string> line = _process.ReadLine(left);
            if (!line) {
                break;
            }
            lines.push_back(*line);
            if (std::regex_match(lines.back(), match, wanted)) {
                return {match.begin(), match.end()};
            }
        }
        ADD_FAILURE() << _name << " never printed /" << pattern << "/; it printed:\n"
                      << Joined() << "stderr:\n"
                      << _process.Stderr();
        return {};
    }

    // The lines read since index `from` that start with `prefix`.
    std::vector<std::string> Since(std::size_t from, const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (std::size_t index = from; index < lines.size(); ++index) {
            if (lines[index].rfind(prefix, 0) == 0) {
                found.push_back(lines[index]);
            }
        }
        return found;
    }

    std::vector<std::string> lines;

private:
    std::string Joined() const
    {
        std::string text;
        for (const std::string& line : lines) {
            text += "  " + line + "\n";
        }
        return text;
    }

    std::string _name;
    TempDir _directory;
    ChildProcess _process;
};

class ClientRooms : public ::testing::Test {
protected:
    ClientRooms() { std::signal(SIGPIPE, SIG_IGN); }

    // Waits until both clients are signed in.
    void SignInBoth(Client& aylin, Client& baran)
    {
        aylin.Await("signed-in Aylin");
        baran.Await("signed-in Baran");
    }

    static std::string IdOf(Client& client)
    {
        for (auto line = client.lines.rbegin(); line != client.lines.rend(); ++line) {
            if (line->rfind("id ", 0) == 0) {
                return line->substr(3);
            }
        }
        return {};
    }

    // Aylin creates a room; its code.
    static std::string Create(Client& aylin, const std::string& aylinId)
    {
        aylin.Do("create");
        const std::vector<std::string> room = aylin.Await("room ([A-Z0-9]{5}) host " + aylinId + " players " + aylinId);
        return room.size() == 2 ? room[1] : std::string();
    }

    RunningServer server{{"--seat-hold", "50"}};
};

std::string Lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST_F(ClientRooms, JoinByCodeAndBrowserChatKickAndHostHandOver)
{
    Client aylin(server, server.udpPort, "Aylin");
    Client baran(server, server.udpPort, "Baran");
    SignInBoth(aylin, baran);
    const std::string a = IdOf(aylin);
    const std::string b = IdOf(baran);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    const std::string code = Create(aylin, a);
    ASSERT_FALSE(code.empty());

    // By its code, typed in any case.
    baran.Do("join " + Lower(code));
    baran.Await("scene Lobby");
    baran.Await("room " + code + " host " + a + " players " + a + "," + b);
    aylin.Await("room " + code + " host " + a + " players " + a + "," + b);

    aylin.Do("say Merhaba Baran, nasılsın?");
    baran.Await("shown Aylin: Merhaba Baran, nasılsın\\?");
    aylin.Await("shown Aylin: Merhaba Baran, nasılsın\\?");
    baran.Do("say İyiyim, ya sen? <b>çok</b> güzel");
    aylin.Await("shown Baran: İyiyim, ya sen\\? <b>çok</b> güzel");

    // Out, and back in through the browser.
    baran.Do("leave");
    baran.Await("scene Menu");
    aylin.Await("room " + code + " host " + a + " players " + a);
    baran.Do("browse " + code);
    baran.Await("scene Lobby");
    aylin.Await("room " + code + " host " + a + " players " + a + "," + b);

    // Kicked, and refused at the door afterwards.
    aylin.Do("kick " + b);
    baran.Await("kicked " + b);
    baran.Await("scene Menu");
    aylin.Await("room " + code + " host " + a + " players " + a);
    baran.Do("join " + code);
    baran.Await("failed KICKED_FROM_ROOM");

    // A second room: the host leaves and the other player takes over.
    aylin.Do("leave");
    aylin.Await("scene Menu");
    const std::string second = Create(aylin, a);
    ASSERT_FALSE(second.empty());
    baran.Do("join " + second);
    baran.Await("room " + second + " host " + a + " players " + a + "," + b);
    aylin.Do("leave");
    baran.Await("room " + second + " host " + b + " players " + b);
}

TEST_F(ClientRooms, AClientClosedNormallyHasLeftItsRoomAndAKilledOneComesBack)
{
    TempDir baranFolder;
    Client aylin(server, server.udpPort, "Aylin");
    std::string b;
    std::string code;
    const auto seatedLine = [&] {
        return "room " + code + " host " + IdOf(aylin) + " players " + IdOf(aylin) + "," + b;
    };
    {
        Client baran(server, server.udpPort, "Baran", baranFolder.Path());
        SignInBoth(aylin, baran);
        b = IdOf(baran);
        code = Create(aylin, IdOf(aylin));
        ASSERT_FALSE(code.empty());
        baran.Do("join " + code);
        baran.Await(seatedLine());
        aylin.Await(seatedLine());
        baran.Quit();
    }
    // The host sees the leave at once, not after the seat hold.
    aylin.Await("room " + code + " host " + IdOf(aylin) + " players " + IdOf(aylin));
    {
        Client baran(server, server.udpPort, "Baran", baranFolder.Path());
        baran.Await("signed-in Baran");
        // A room of its own proves it was put into no other on signing in.
        baran.Do("create");
        baran.Await("room ([A-Z0-9]{5}) host [0-9]+ players [0-9]+");
        EXPECT_TRUE(baran.Since(0, "room " + code).empty()) << "back in the room it had closed";
        baran.Do("leave");
        baran.Await("room none");
        baran.Do("join " + code);
        b = IdOf(baran);
        baran.Await(seatedLine());
        aylin.Await(seatedLine());
        baran.Kill();
    }
    // Killed, it comes back into the room as soon as it signs in again.
    Client baran(server, server.udpPort, "Baran", baranFolder.Path());
    baran.Await("signed-in Baran");
    baran.Await(seatedLine());
}

TEST_F(ClientRooms, ACutConnectionComesBackIntoItsRoomByItselfUnderTheSameId)
{
    UdpRelay relay(server.udpPort);
    Client aylin(server, server.udpPort, "Aylin");
    Client baran(server, relay.Port(), "Baran");
    SignInBoth(aylin, baran);
    const std::string a = IdOf(aylin);
    const std::string b = IdOf(baran);
    const std::string code = Create(aylin, a);
    ASSERT_FALSE(code.empty());
    baran.Do("join " + code);
    const std::string seated = "room " + code + " host " + a + " players " + a + "," + b;
    baran.Await(seated);
    aylin.Await(seated);
    const std::size_t aylinBefore = aylin.lines.size();

    relay.Cut(true);
    baran.Await("scene Offline", kReturnLimit);
    relay.Cut(false);
    // Signed out on the way, it signs in again and is put back into the room.
    baran.Await("room none", kReturnLimit);
    baran.Await(seated, kReturnLimit);
    EXPECT_GE(baran.Since(0, "signed-in Baran").size(), 2u);
    EXPECT_EQ(IdOf(baran), b);

    // The host saw nobody leave or come; the chat reaches the returned player under the old id.
    aylin.Do("say Tekrar hoş geldin");
    baran.Await("shown Aylin: Tekrar hoş geldin");
    baran.Do("say Teşekkürler");
    aylin.Await("shown Baran: Teşekkürler");
    EXPECT_EQ(aylin.Since(aylinBefore, "room "), std::vector<std::string>{});
}

} // namespace
