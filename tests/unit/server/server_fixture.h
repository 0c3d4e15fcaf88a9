// What the server's request tests share: the names they use, a base fixture with the recording
// outbox, the manual clock and a log that keeps its lines, a room fixture whose connection n
// signs in as player "Player n", and helpers that pick packets out of what a connection was sent.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/failure_keys.h"
#include "server/server_log.h"
#include "support/server_doubles.h"

namespace Tazmerin::Testing::ServerTests {

using namespace Tazmerin::Server;
using namespace std::chrono_literals;
namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
namespace Keys = Server::FailureKeys;
using Net::ConnectionId;
using ManualClock = ManualServerClock;
using Directory = SignedInDirectory;

// The one answer in `answers`, which must be a T; a default T (and a failed expectation) otherwise.
template <class T, class... Packets>
T Only(ConnectionId connection, const std::vector<std::variant<Packets...>>& answers)
{
    EXPECT_EQ(answers.size(), 1u) << "to connection " << connection;
    const T* answer = answers.empty() ? nullptr : std::get_if<T>(&answers.front());
    EXPECT_NE(answer, nullptr) << "to connection " << connection;
    return answer != nullptr ? *answer : T{};
}

// Every packet of type T in `answers`, in order.
template <class T, class... Packets>
std::vector<T> OfType(const std::vector<std::variant<Packets...>>& answers)
{
    std::vector<T> found;
    for (const auto& answer : answers) {
        if (const T* packet = std::get_if<T>(&answer)) {
            found.push_back(*packet);
        }
    }
    return found;
}

// Where in `answers` the first packet of type T is; the size when there is none.
template <class T, class... Packets>
std::size_t IndexOf(const std::vector<std::variant<Packets...>>& answers)
{
    for (std::size_t index = 0; index < answers.size(); ++index) {
        if (std::holds_alternative<T>(answers[index])) {
            return index;
        }
    }
    return answers.size();
}

// The surroundings every server service under test is built on. Public, so that the cases of a
// table can reach them through the fixture.
template <class Outbox>
class ServerFixture : public ::testing::Test {
public:
    Outbox out;
    ManualClock clock;
    std::vector<std::string> logLines;
    ServerLog log{[this](std::string_view line) { logLines.emplace_back(line); }};
};

// What every player of a room test shows besides their name.
struct PlayerLook {
    std::int16_t AvatarId = 0;
    std::int32_t Crowns = 0;
    float Experience = 0.0f;
};

// A room test's players: connection n signs in as account n with player id n + 100, named
// "Player n", and all of them look alike.
template <class Outbox>
class RoomsFixture : public ServerFixture<Outbox> {
public:
    explicit RoomsFixture(PlayerLook look) : _look(look) {}

    void SignIn(ConnectionId connection, AccountId account = 0, std::int32_t playerId = 0)
    {
        players.signedIn[connection] = {.Account = account != 0 ? account : static_cast<AccountId>(connection),
                                        .PlayerId = playerId != 0 ? playerId : Id(connection),
                                        .DisplayName = "Player " + std::to_string(connection),
                                        .AvatarId = _look.AvatarId,
                                        .Crowns = _look.Crowns,
                                        .Experience = _look.Experience};
    }
    static std::int32_t Id(ConnectionId connection) { return static_cast<std::int32_t>(connection) + 100; }

    Directory players;

private:
    PlayerLook _look;
};

} // namespace Tazmerin::Testing::ServerTests
