// One room: its code, title and settings, its seats in the order the players came, the host, the
// accounts kicked from it, and whether a match is running. It tells its players about every change
// itself; the checks of who may do what are the registry's. A match plugs in at Start(): it gets
// the settings, the seats and the three ways of sending below, and the match requests reach it
// through the On...() calls. Network thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records.h"
#include "protocol/responses.h"
#include "server/outbox.h"
#include "server/rooms/room_member.h"
#include "server/rooms/room_settings.h"

namespace Tazmerin::Server {

class Room {
public:
    static constexpr std::size_t kCapacity = 8;

    // A room with its first player, who is its host.
    Room(std::string code, RoomSettings settings, RoomMember host, std::uint64_t sequence, Outbox& out);

    const std::string& Code() const { return _code; }
    // The host's display name at creation.
    const std::string& Title() const { return _title; }
    const RoomSettings& Settings() const { return _settings; }
    std::int32_t HostId() const { return _hostId; }
    const std::vector<RoomMember>& Members() const { return _members; }
    // Creation order, for listing rooms oldest first.
    std::uint64_t Sequence() const { return _sequence; }
    bool IsFull() const { return _members.size() >= kCapacity; }
    bool IsEmpty() const { return _members.empty(); }
    bool InMatch() const { return _inMatch; }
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

    // Starts a match; a failure key when it cannot start. Until matches are played, every
    // start is refused with FEATURE_UNAVAILABLE.
    std::optional<std::string_view> Start();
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

    std::string _code;
    std::string _title;
    RoomSettings _settings;
    std::vector<RoomMember> _members;
    std::int32_t _hostId = 0;
    std::set<AccountId> _kicked;
    bool _inMatch = false;
    std::uint64_t _sequence = 0;
    Outbox& _out;
};

} // namespace Tazmerin::Server
