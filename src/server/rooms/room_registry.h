// Every open room, in memory: creating, joining by code, quick games, the room list, leaving,
// kicking, settings, chat, gifts, avatar changes and starts, with the checks of who may do
// what. A signed-in player whose connection drops keeps their seat for a while; signing in
// again within it puts them back under the player id the room knows them by, so that the others
// see no change. Network thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/limits.h"
#include "protocol/requests.h"
#include "server/outbox.h"
#include "server/match/match_awards.h"
#include "server/rooms/listed_room.h"
#include "server/rooms/match_services.h"
#include "server/rooms/player_directory.h"
#include "server/rooms/room.h"
#include "server/rooms/room_codes.h"
#include "server/rooms/seat_watcher.h"
#include "server/server_clock.h"
#include "server/server_log.h"
#include "words/word_library.h"

namespace Tazmerin::Server {

class RoomRegistry final : private MatchServices {
public:
    static constexpr std::size_t kListedRooms = 50;
    static constexpr std::size_t kChatUnits = TazmerinServer::Common::Limits::kChatUnits;

    struct Limits {
        // How long a dropped player's seat is kept for their return.
        std::chrono::seconds SeatHold{60};
        // At most one chat message per connection in this time; faster ones are dropped.
        std::chrono::milliseconds ChatInterval{2000};
        MatchOptions Matches;
        BotOptions Bots;
    };

    struct Dependencies {
        Outbox& Out;
        ServerLog& Log;
        const ServerClock& Clock;
        PlayerDirectory& Players;
        // The word data matches are played with; without it no match starts.
        const Words::WordLibrary* Words = nullptr;
        // Where awards are stored; without it they are only announced.
        AwardSink* Awards = nullptr;
        // Ids for bots from the same count as the connections'; without it, ids from 1000000 up.
        std::function<std::int32_t()> NextPlayerId = {};
        // Told of every live seat taken and lost; none: nobody is.
        SeatWatcher* Seats = nullptr;
    };

    RoomRegistry(Dependencies dependencies, Limits limits, std::uint32_t seed = std::random_device{}());

    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::CreateRoomRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::JoinRoomRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::QuickGameRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::GetLobbiesRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::LeaveRoomRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::KickPlayerRequest& request);
    void Handle(Net::ConnectionId connection,
                const TazmerinServer::Common::Packets::Request::ChangeRoomSettingRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::ChatMessageRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::GiftPlayerRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::GameStartRequest& request);
    void Handle(Net::ConnectionId connection,
                const TazmerinServer::Common::Packets::Request::LoadingCompleteRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::SubmitWordRequest& request);
    void Handle(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::WordChangeRequest& request);

    // A room created under `code`, which the caller has made sure no other server holds; as a
    // CreateRoomRequest otherwise.
    void CreateWithCode(Net::ConnectionId connection,
                        const TazmerinServer::Common::Packets::Request::CreateRoomRequest& request, std::string code);
    // Every room as quick game and the room list see it.
    std::vector<ListedRoom> Listed() const;
    // The code of the room `connection` has a live seat in; empty when none.
    std::string CodeOf(Net::ConnectionId connection) const;
    // Whether a seat (live or held) in one of these rooms belongs to `account`.
    bool HasSeatOf(AccountId account) const;
    // A live seat of `account` is held as if its connection had dropped, so that a sign-in
    // elsewhere can take it back.
    void HoldLiveSeatOf(AccountId account);

    // The player on `connection` now shows this avatar (the accounts accepted it).
    void OnAvatarChanged(Net::ConnectionId connection, std::int16_t avatarId);
    // A sign-in on `connection`: a seat held for that account gets its player back. The
    // connection takes over the seat's player id and is told so (PlayerConnectionResponse)
    // before it gets the room.
    void OnSignedIn(Net::ConnectionId connection);
    // The session on `connection` ended. Signing out leaves the room; an account taken over by
    // a newer sign-in keeps its seat for that sign-in.
    void OnSignedOut(Net::ConnectionId connection, bool takenOver);
    // The connection is gone: its player's seat is held.
    void OnDisconnected(Net::ConnectionId connection);
    // Seats held longer than the limit are given up as an ordinary leave.
    void ExpireHeldSeats();
    // Moves the matches and bots of the rooms that are due (or were touched by a request) on by
    // the clock, and gives up expired seats.
    void Tick();
    // When Tick() next has something to do, for a server loop that sleeps until then.
    std::optional<std::chrono::steady_clock::time_point> NextDeadline() const;

    const Room* Find(std::string_view code) const;
    std::size_t RoomCount() const { return _rooms.size(); }
    std::size_t MatchesRunning() const;
    std::uint64_t MatchesStarted() const { return _matchesStarted; }
    std::uint64_t MatchesEnded() const { return _matchesEnded; }

private:
    // MatchServices, for the rooms.
    const Words::Dictionary* DictionaryFor(std::uint8_t language) const override;
    const BotVocabulary& VocabularyFor(const Words::Dictionary& dictionary) override;
    const ServerClock& Clock() const override { return _clock; }
    AwardSink& Awards() override;
    void LogLine(std::string_view line) override { _log.Info(line); }
    std::uint32_t NextSeed() override { return _seeds(); }
    std::int32_t NextPlayerId() override;
    const MatchOptions& Matches() const override { return _limits.Matches; }
    const BotOptions& Bots() const override { return _limits.Bots; }
    void OnMatchStarted() override { ++_matchesStarted; }
    void OnMatchEnded() override { ++_matchesEnded; }

    struct Seat {
        Room* In = nullptr;
        std::int32_t PlayerId = 0;
    };

    // The room and player id of the connection's live seat; without a seat, the connection is
    // told NOT_IN_ROOM and nothing comes back.
    std::optional<Seat> RequireSeat(Net::ConnectionId connection);
    // As RequireSeat, and the player must be the host (NOT_HOST).
    std::optional<Seat> RequireHost(Net::ConnectionId connection);
    std::optional<Seat> SeatOf(Net::ConnectionId connection) const;
    // The signed-in player; NOT_LOGGED_IN otherwise.
    std::optional<RoomProfile> RequireProfile(Net::ConnectionId connection);

    // Puts the player into `room` (the room tells everyone) and indexes the seat.
    void SitDown(Net::ConnectionId connection, const RoomProfile& profile, Room& room);
    // Takes a seat out of its room (the room tells the rest) and removes a room left empty.
    void Remove(Room& room, std::int32_t playerId, std::string_view event);
    // Forgets the seat in the indexes; the room itself still has it.
    void Unindex(const RoomMember& member);
    void LeaveCurrent(Net::ConnectionId connection);
    void Create(Net::ConnectionId connection, const TazmerinServer::Common::Packets::Request::CreateRoomRequest& request,
                std::optional<std::string> code);
    void TellSeated(Net::ConnectionId connection, const Room& room);
    void TellUnseated(Net::ConnectionId connection);
    void Hold(Net::ConnectionId connection);
    void Log(const Room& room, const std::string& event);

    // A room's place in the deadline queue.
    struct Scheduled {
        Room* In = nullptr;
        // Its deadline in `_due`; none while touched, or when it waits for nothing.
        std::optional<std::chrono::steady_clock::time_point> At;
        // Changed since its deadline was last read: visited by the next Tick().
        bool Touched = false;
        std::int64_t CreatedMs = 0;
    };
    // Something happened in the room: its deadline is read again after the next Tick() visits it.
    void Touch(Room& room);
    void Schedule(std::uint64_t sequence, Scheduled& entry);
    void Unschedule(std::uint64_t sequence, Scheduled& entry);

    Outbox& _out;
    ServerLog& _log;
    const ServerClock& _clock;
    PlayerDirectory& _players;
    Limits _limits;
    RoomCodes _codes;
    std::uint64_t _nextSequence = 1;
    std::unordered_map<std::string, std::unique_ptr<Room>> _rooms;
    // Every room by its sequence, the rooms' deadlines earliest first, and the rooms touched
    // since the last Tick().
    std::unordered_map<std::uint64_t, Scheduled> _schedule;
    std::set<std::pair<std::chrono::steady_clock::time_point, std::uint64_t>> _due;
    std::vector<std::uint64_t> _touched;
    // Live seats by connection, and every seat (live or held) by player id.
    std::unordered_map<Net::ConnectionId, std::int32_t> _seated;
    std::unordered_map<std::int32_t, Room*> _seats;
    // Held seats by account, with the player id they are held under.
    std::unordered_map<AccountId, std::int32_t> _held;
    std::unordered_map<Net::ConnectionId, std::chrono::steady_clock::time_point> _lastChat;
    const Words::WordLibrary* _words = nullptr;
    AwardSink* _awards = nullptr;
    SeatWatcher* _seatWatcher = nullptr;
    std::function<std::int32_t()> _nextPlayerId;
    std::int32_t _nextBotId = 1000000;
    std::uint64_t _matchesStarted = 0;
    std::uint64_t _matchesEnded = 0;
    std::mt19937 _seeds;
    // Built with the registry when bots are enabled (else when a language is first played with bots).
    std::map<const Words::Dictionary*, std::unique_ptr<BotVocabulary>> _vocabularies;
};

} // namespace Tazmerin::Server
