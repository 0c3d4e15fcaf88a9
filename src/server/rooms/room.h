// One room: its code, title and settings, its seats in the order the players came, the host, the
// accounts kicked from it, its server bots and the running match. It tells its players about
// every change itself; the checks of who may do what are the registry's. Start() creates the
// match from the settings and the seats; the match requests reach it through the On...() calls,
// and Tick() moves it and the bots on by the clock. Network thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records.h"
#include "protocol/responses.h"
#include "server/bots/server_bot.h"
#include "server/match/match.h"
#include "server/outbox.h"
#include "server/rooms/match_services.h"
#include "server/rooms/room_member.h"
#include "server/rooms/room_settings.h"

namespace Tazmerin::Server {

class Room final : private MatchChannel, private AwardSink {
public:
    static constexpr std::size_t kCapacity = 8;

    // A room with its first player, who is its host. Without services no match can start.
    Room(std::string code, RoomSettings settings, RoomMember host, std::uint64_t sequence, Outbox& out,
         MatchServices* services = nullptr);
    ~Room() override;
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    const std::string& Code() const { return _code; }
    // The host's display name at creation.
    const std::string& Title() const { return _title; }
    const RoomSettings& Settings() const { return _settings; }
    std::int32_t HostId() const { return _hostId; }
    const std::vector<RoomMember>& Members() const { return _members; }
    // Creation order, for listing rooms oldest first.
    std::uint64_t Sequence() const { return _sequence; }
    bool IsFull() const { return _members.size() >= kCapacity; }
    // No person is left (bots do not keep a room).
    bool IsEmpty() const { return People() == 0; }
    std::size_t People() const;
    std::size_t BotCount() const { return _bots.size(); }
    bool InMatch() const { return _match != nullptr; }
    const Match* CurrentMatch() const { return _match.get(); }
    bool IsKicked(AccountId account) const { return _kicked.contains(account); }

    RoomMember* Find(std::int32_t playerId);
    const RoomMember* Find(std::int32_t playerId) const;

    // The joiner gets the room with everybody else in it, the others hear of the joiner.
    void Join(RoomMember member);
    // Takes the player's seat out: the rest hear of it, and the earliest remaining player
    // becomes host when the host left. False when the player has no seat here.
    bool Leave(std::int32_t playerId);
    // Everyone, the kicked player included, hears of the kick; then the player leaves and their
    // account may not come back.
    void Kick(std::int32_t playerId);
    void ChangeSettings(const RoomSettings& settings);
    // To everyone but the sender, whose client shows its own message itself.
    void Chat(std::int32_t sender, const std::string& text);
    // To everyone, the sender included.
    void Gift(std::int32_t sender, std::int32_t target);
    // To everyone but the player whose avatar it is.
    void ChangeAvatar(std::int32_t playerId, std::int16_t avatarId);

    // The seat is held: its player is gone for now, and nobody is told.
    void Hold(std::int32_t playerId, std::chrono::steady_clock::time_point now);
    // A held seat's player is back on `connection`, under the same player id: they get the room
    // as a joiner does, and nobody else is told, since nothing changed for them.
    void Return(std::int32_t playerId, Net::ConnectionId connection);

    // What the room browser shows of it.
    TazmerinServer::Common::LobbyInfo Info() const;

    // Starts a match; a failure key when it cannot start. A host alone gets bots first when
    // bots are enabled.
    std::optional<std::string_view> Start();
    // Moves the match and the bots on by the clock; a public room waiting with one person gets
    // bots once it has waited long enough.
    void Tick();
    // The same at `now`, read once by a caller that moves many rooms on.
    void Tick(std::chrono::steady_clock::time_point now);
    // When Tick() next has something to do: nothing changes in the room before then unless one
    // of its players asks for something.
    std::optional<std::chrono::steady_clock::time_point> NextDeadline() const;
    // Joins `count` bots with distinct names ("Bot ...").
    void AddBots(int count);
    // The match requests of one of its players; a failure key when nothing takes them.
    std::optional<std::string_view> OnLoadingComplete(std::int32_t playerId);
    std::optional<std::string_view> OnSubmitWord(std::int32_t playerId, const std::string& word);
    std::optional<std::string_view> OnWordChange(std::int32_t playerId, const std::string& word);

    template <class Packet>
    void SendTo(std::int32_t playerId, const Packet& packet)
    {
        if (const RoomMember* member = Find(playerId); member != nullptr && member->Connection != 0) {
            _out.Send(member->Connection, packet);
        }
    }

    template <class Packet>
    void SendToAll(const Packet& packet)
    {
        SendToAllBut(0, packet);
    }

    // Player ids start at 1, so 0 leaves nobody out.
    template <class Packet>
    void SendToAllBut(std::int32_t playerId, const Packet& packet)
    {
        for (const RoomMember& member : _members) {
            if (member.PlayerId != playerId && member.Connection != 0) {
                _out.Send(member.Connection, packet);
            }
        }
    }

private:
    TazmerinServer::Common::Packets::Response::JoinRoomResponse Describe(std::int32_t forPlayer) const;
    static TazmerinServer::Common::Player Seat(const RoomMember& member);

    // MatchChannel: the match's messages to the connections concerned.
    void Send(const Audience& audience, const MatchMessage& message) override;
    // AwardSink: stored, and shown in the room to those who join later.
    void Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award,
               Announce announce) override;
    // Takes a player out of the running match (eliminated with reason 1 once it is under way).
    void LeaveMatch(std::int32_t playerId);
    // After every call into the match: a finished match is let go and the room waits again.
    void AfterMatchCall();
    void RunBots(std::chrono::steady_clock::time_point now);
    void NoteAlone(std::chrono::steady_clock::time_point now);

    std::string _code;
    std::string _title;
    RoomSettings _settings;
    std::vector<RoomMember> _members;
    std::int32_t _hostId = 0;
    std::set<AccountId> _kicked;
    std::uint64_t _sequence = 0;
    Outbox& _out;
    MatchServices* _services = nullptr;
    std::vector<ServerBot> _bots;
    // Since when one person has waited here alone, for the bots that join such a room.
    std::optional<std::chrono::steady_clock::time_point> _aloneSince;
    std::unique_ptr<Match> _match;
    // Expires with the room: an award stored after the room closed is not announced in it.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

} // namespace Tazmerin::Server
