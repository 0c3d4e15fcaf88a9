// Stand-ins for the server's surroundings in unit tests: an outbox that decodes what is sent, per
// connection and in order, into a variant of the packet types a test names, a manual clock, and
// a directory of who is signed in on which connection, filled by the test.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/packet_codec.h"
#include "protocol/records.h"
#include "server/background_work.h"
#include "server/outbox.h"
#include "server/rooms/player_directory.h"
#include "server/server_clock.h"

namespace Tazmerin::Testing {

template <class... Packets>
class RecordingOutbox final : public Server::Outbox {
public:
    using Answer = std::variant<Packets...>;

    RecordingOutbox()
    {
        _codec.RegisterRecord<TazmerinServer::Common::Player>();
        _codec.RegisterRecord<TazmerinServer::Common::LobbyInfo>();
        _codec.RegisterRecord<TazmerinServer::Common::LeaderboardData>();
        (Keep<Packets>(), ...);
    }

    // Everything sent to `connection` since the last call.
    std::vector<Answer> Take(Net::ConnectionId connection) { return std::exchange(_sent[connection], {}); }

private:
    template <class T>
    void Keep()
    {
        _codec.Subscribe<T>([this](const T& packet) { _sent[_to].emplace_back(packet); });
    }
    void Deliver(Net::ConnectionId connection, std::span<const std::uint8_t> message) override
    {
        _to = connection;
        _codec.Decode(message);
    }

    TazmerinServer::Common::PacketCodec _codec;
    std::map<Net::ConnectionId, std::vector<Answer>> _sent;
    Net::ConnectionId _to = 0;
};

// Runs each job at once, and its continuation when the test calls RunCompleted(), which goes on
// until the continuations have posted no further work (a sign-in's statements follow its
// password check).
class InlineWork final : public Server::BackgroundWork {
public:
    void Post(Job job) override { _done.push_back(job()); }
    std::size_t Backlog() const override { return _done.size(); }
    std::size_t RunCompleted() override
    {
        std::size_t ran = 0;
        while (!_done.empty()) {
            auto done = std::exchange(_done, {});
            for (auto& continuation : done) {
                if (continuation) {
                    continuation();
                }
            }
            ran += done.size();
        }
        return ran;
    }

private:
    std::vector<Continuation> _done;
};

class ManualServerClock final : public Server::ServerClock {
public:
    std::chrono::steady_clock::time_point Steady() const override { return steady; }
    std::chrono::system_clock::time_point Wall() const override { return wall; }
    void Advance(std::chrono::milliseconds by)
    {
        steady += by;
        wall += by;
    }

    std::chrono::steady_clock::time_point steady{std::chrono::seconds(1000)};
    std::chrono::system_clock::time_point wall{std::chrono::sys_days(std::chrono::year(2025) / 1 / 10) +
                                               std::chrono::hours(12)};
};

class SignedInDirectory final : public Server::PlayerDirectory {
public:
    std::optional<Server::RoomProfile> SignedIn(Net::ConnectionId connection) const override
    {
        const auto found = signedIn.find(connection);
        return found == signedIn.end() ? std::nullopt : std::optional<Server::RoomProfile>(found->second);
    }
    // Records the renumbering and signs the connection's player in under the new id.
    void Renumber(Net::ConnectionId connection, std::int32_t playerId) override
    {
        renumbered.emplace_back(connection, playerId);
        signedIn.at(connection).PlayerId = playerId;
    }
    std::map<Net::ConnectionId, Server::RoomProfile> signedIn;
    std::vector<std::pair<Net::ConnectionId, std::int32_t>> renumbered;
};

} // namespace Tazmerin::Testing
