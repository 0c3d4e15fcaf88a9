/*
 * Turns player requests into changes on rooms and keeps the indexes that lead from a connection to
 * its room. A live seat is found in two steps, connection to player id in `_seated`, then player
 * id to room in `_seats`; a held seat moves from `_seated` to `_held` and stays in `_seats`.
 * Handlers check sign-in, seat or host role first, then let the room act and send a failure key
 * when it refuses. Requests that may move a room's deadline mark it touched, and Tick() visits the
 * touched and due rooms and files their next deadlines.
 */
#include "server/rooms/room_registry.h"

#include <algorithm>
#include <vector>

#include "protocol/chat_text.h"
#include "protocol/responses.h"
#include "protocol/utf8.h"
#include "server/failure_keys.h"

namespace Tazmerin::Server {

namespace {

namespace Request = TazmerinServer::Common::Packets::Request;
namespace Response = TazmerinServer::Common::Packets::Response;
namespace Keys = FailureKeys;
using Net::ConnectionId;

// `Bot` is not named here and so keeps its default, false: a member made from a profile is always
// a person with a connection.
RoomMember MemberOf(ConnectionId connection, const RoomProfile& profile)
{
    return {.PlayerId = profile.PlayerId,
            .Account = profile.Account,
            .Name = profile.DisplayName,
            .AvatarId = profile.AvatarId,
            .Crowns = profile.Crowns,
            .Experience = profile.Experience,
            .GameLoaded = false,
            .Connection = connection,
            .DroppedAt = std::nullopt};
}

} // namespace

// Room codes and match seeds draw from two generators whose starting values differ but both come
// from `seed`, so a fixed seed repeats both sequences. The references in `dependencies` are kept,
// so what they refer to must outlive the registry.
RoomRegistry::RoomRegistry(Dependencies dependencies, Limits limits, std::uint32_t seed)
    : _out(dependencies.Out), _log(dependencies.Log), _clock(dependencies.Clock), _players(dependencies.Players),
      _limits(limits), _codes(seed), _words(dependencies.Words), _awards(dependencies.Awards),
      _seatWatcher(dependencies.Seats),
      _nextPlayerId(std::move(dependencies.NextPlayerId)), _seeds(seed ^ 0x9e3779b9u)
{
    // The bots' words are indexed now rather than in the pass where a language is first played,
    // which would hold up every room due in it.
    for (std::uint8_t language = 0; _limits.Bots.Enabled && language < RoomSettings::kLanguages; ++language) {
        // A language without a dictionary is passed over here.
        if (const Words::Dictionary* dictionary = DictionaryFor(language)) {
            VocabularyFor(*dictionary);
        }
    }
}

const Words::Dictionary* RoomRegistry::DictionaryFor(std::uint8_t language) const
{
    // The range is checked before the cast, so that a number outside the known languages never
    // becomes a WordLanguage.
    if (_words == nullptr || language >= RoomSettings::kLanguages) {
        return nullptr;
    }
    return _words->Find(static_cast<Words::WordLanguage>(language));
}

// Built on first use and kept per dictionary, by address, so a dictionary must stay where it is
// while the registry lives. The reference handed out stays valid as others are added, since each
// vocabulary is owned through a pointer.
const BotVocabulary& RoomRegistry::VocabularyFor(const Words::Dictionary& dictionary)
{
    std::unique_ptr<BotVocabulary>& vocabulary = _vocabularies[&dictionary];
    if (vocabulary == nullptr) {
        // A difficulty beyond the table falls back to its last entry: with a table of N levels, a
        // difficulty of N or more uses level N - 1.
        const auto level = std::min<std::size_t>(static_cast<std::size_t>(Bots().Difficulty),
                                                 BotVocabulary::kKnownWords.size() - 1);
        vocabulary = std::make_unique<BotVocabulary>(dictionary, BotVocabulary::kKnownWords[level]);
    }
    return *vocabulary;
}

AwardSink& RoomRegistry::Awards()
{
    // Without a store the awards are only announced.
    class Unstored final : public AwardSink {
    public:
        void Store(std::int32_t, std::optional<std::int64_t>, const MatchAward&, Announce announce) override
        {
            // Runs before Store() returns, so without a store the announcement is made inside the
            // caller's own call.
            announce();
        }
    };
    // One instance serves every registry, which works because it holds no state.
    static Unstored unstored;
    return _awards != nullptr ? *_awards : unstored;
}

// Rooms look members up by id alone, so a bot's id must not match that of anyone else in its room.
std::int32_t RoomRegistry::NextPlayerId() { return _nextPlayerId ? _nextPlayerId() : _nextBotId++; }

// Only the rooms that are due, or that a request or a change touched since the last pass, are
// visited: a room between its deadlines has nothing to do.
void RoomRegistry::Tick()
{
    const auto now = _clock.Steady();
    std::vector<std::uint64_t> visit;
    // Swapping leaves `_touched` empty, so a room touched during this pass is queued for the next
    // one instead of growing the list being walked.
    visit.swap(_touched);
    while (!_due.empty() && _due.begin()->first <= now) {
        const std::uint64_t sequence = _due.begin()->second;
        _due.erase(_due.begin());
        // A room's entry leaves `_due` before it leaves `_schedule` (see Remove), so at() finds
        // it. Clearing `At` here keeps it in step with the entry just erased.
        _schedule.at(sequence).At.reset();
        // No room is visited twice: Touch() takes a room out of `_due` as it enters `_touched`,
        // and its flag keeps it from entering again.
        visit.push_back(sequence);
    }
    for (const std::uint64_t sequence : visit) {
        const auto found = _schedule.find(sequence);
        if (found == _schedule.end()) {
            continue; // removed since it was touched
        }
        found->second.Touched = false;
        found->second.In->Tick(now);
        // The deadline is read after the room's own Tick(), which may have moved it.
        Schedule(sequence, found->second);
    }
    // Last, since giving up a seat touches its room again; that room is then visited by the next
    // pass.
    ExpireHeldSeats();
}

// The earliest of three sources: the head of `_due`, the touched rooms, and the end of each held
// seat's time.
std::optional<std::chrono::steady_clock::time_point> RoomRegistry::NextDeadline() const
{
    std::optional<std::chrono::steady_clock::time_point> next;
    const auto consider = [&](std::optional<std::chrono::steady_clock::time_point> at) {
        if (at && (!next || *at < *next)) {
            next = at;
        }
    };
    if (!_due.empty()) {
        consider(_due.begin()->first);
    }
    // Touched rooms are missing from `_due`, so they are asked directly. Sequences of rooms
    // removed since are skipped; as sequences are not reused, they cannot lead to another room.
    for (const std::uint64_t sequence : _touched) {
        if (const auto found = _schedule.find(sequence); found != _schedule.end()) {
            consider(found->second.In->NextDeadline());
        }
    }
    for (const auto& [account, playerId] : _held) {
        const RoomMember* member = _seats.at(playerId)->Find(playerId);
        if (member != nullptr && member->DroppedAt) {
            // The same moment at which ExpireHeldSeats() lets go, so a loop that wakes exactly
            // then finds the seat expired.
            consider(*member->DroppedAt + _limits.SeatHold);
        }
    }
    return next;
}

// Moves the room from `_due` to `_touched`; a second touch before the next Tick() changes nothing.
void RoomRegistry::Touch(Room& room)
{
    const auto found = _schedule.find(room.Sequence());
    if (found == _schedule.end() || found->second.Touched) {
        return;
    }
    Unschedule(found->first, found->second);
    found->second.Touched = true;
    _touched.push_back(found->first);
}

void RoomRegistry::Schedule(std::uint64_t sequence, Scheduled& entry)
{
    // The old pair has to go while `At` still holds its time. If a deadline moved from 12 s to 9 s
    // without this, the pair for 12 s would stay in `_due` with nothing pointing to it.
    Unschedule(sequence, entry);
    entry.At = entry.In->NextDeadline();
    if (entry.At) {
        _due.emplace(*entry.At, sequence);
    }
}

void RoomRegistry::Unschedule(std::uint64_t sequence, Scheduled& entry)
{
    if (entry.At) {
        // The set is keyed by time and sequence together, so rooms that share a deadline keep
        // separate entries and only this one goes.
        _due.erase({*entry.At, sequence});
        entry.At.reset();
    }
}

// Matches the code exactly as given; unlike a join request, it is not normalized first.
const Room* RoomRegistry::Find(std::string_view code) const
{
    const auto found = _rooms.find(std::string(code));
    return found == _rooms.end() ? nullptr : found->second.get();
}

// Finds live seats only: a held seat has no connection to look up. The room pointer is good until
// the room is removed, which any leave may cause.
std::optional<RoomRegistry::Seat> RoomRegistry::SeatOf(ConnectionId connection) const
{
    const auto seated = _seated.find(connection);
    if (seated == _seated.end()) {
        return std::nullopt;
    }
    return Seat{_seats.at(seated->second), seated->second};
}

std::optional<RoomRegistry::Seat> RoomRegistry::RequireSeat(ConnectionId connection)
{
    const std::optional<Seat> seat = SeatOf(connection);
    if (!seat) {
        _out.Fail(connection, Keys::NotInRoom);
    } else {
        Touch(*seat->In); // whatever the request changes, the room's deadline is looked at again
    }
    return seat;
}

// A player refused here has still had the room touched by RequireSeat(), which costs no more than
// one extra visit.
std::optional<RoomRegistry::Seat> RoomRegistry::RequireHost(ConnectionId connection)
{
    const std::optional<Seat> seat = RequireSeat(connection);
    if (seat && seat->In->HostId() != seat->PlayerId) {
        _out.Fail(connection, Keys::NotHost);
        return std::nullopt;
    }
    return seat;
}

std::optional<RoomProfile> RoomRegistry::RequireProfile(ConnectionId connection)
{
    std::optional<RoomProfile> profile = _players.SignedIn(connection);
    if (!profile) {
        _out.Fail(connection, Keys::NotLoggedIn);
    }
    return profile;
}

void RoomRegistry::Log(const Room& room, const std::string& event) { _log.Info("room " + room.Code() + ": " + event); }

void RoomRegistry::TellSeated(ConnectionId connection, const Room& room)
{
    if (_seatWatcher != nullptr) {
        _seatWatcher->OnSeated(connection, room.Code());
    }
}

void RoomRegistry::TellUnseated(ConnectionId connection)
{
    if (_seatWatcher != nullptr) {
        _seatWatcher->OnUnseated(connection);
    }
}

// The connection must have given up any earlier seat. Otherwise `_seated` would be overwritten
// while the old player entry stayed in `_seats` and in its room.
void RoomRegistry::SitDown(ConnectionId connection, const RoomProfile& profile, Room& room)
{
    _seated[connection] = profile.PlayerId;
    _seats[profile.PlayerId] = &room;
    TellSeated(connection, room);
    room.Join(MemberOf(connection, profile));
    Touch(room);
    Log(room, "player " + std::to_string(profile.PlayerId) + " joined");
}

// After this call `room` may be destroyed, so callers must not use it again unless they know
// someone is left in it.
void RoomRegistry::Remove(Room& room, std::int32_t playerId, std::string_view event)
{
    const RoomMember* member = room.Find(playerId);
    if (member == nullptr) {
        return;
    }
    // Done before Leave(), while the member record with its connection and account can still be
    // read.
    Unindex(*member);
    // Remembered so that a change of host caused by the leave can be noticed and logged below.
    const std::int32_t host = room.HostId();
    room.Leave(playerId);
    Log(room, "player " + std::to_string(playerId) + " " + std::string(event));
    if (room.IsEmpty()) {
        Log(room, "removed");
        if (const auto found = _schedule.find(room.Sequence()); found != _schedule.end()) {
            // The deadline is taken out first, as its time is known only from the schedule entry
            // erased next. A sequence still in `_touched` is harmless, since Tick() skips it.
            Unschedule(found->first, found->second);
            _schedule.erase(found);
        }
        _rooms.erase(room.Code());
        return;
    }
    Touch(room);
    if (room.HostId() != host) {
        Log(room, "player " + std::to_string(room.HostId()) + " is the host");
    }
}

void RoomRegistry::Unindex(const RoomMember& member)
{
    if (member.Bot) {
        return; // bots are the room's own
    }
    // Connection 0 marks a held seat. It is in `_held` instead of `_seated`, and the watcher
    // already heard of its loss when the hold began.
    if (member.Connection != 0) {
        _seated.erase(member.Connection);
        TellUnseated(member.Connection);
    } else {
        _held.erase(member.Account);
    }
    _seats.erase(member.PlayerId);
}

void RoomRegistry::LeaveCurrent(ConnectionId connection)
{
    if (const std::optional<Seat> seat = SeatOf(connection)) {
        Remove(*seat->In, seat->PlayerId, "left");
    }
}

void RoomRegistry::Handle(ConnectionId connection, const Request::CreateRoomRequest& request)
{
    Create(connection, request, std::nullopt);
}

void RoomRegistry::CreateWithCode(ConnectionId connection, const Request::CreateRoomRequest& request, std::string code)
{
    Create(connection, request, std::move(code));
}

// Everything that can be refused is checked before the current seat is given up, so a failed
// request leaves the player where they were.
void RoomRegistry::Create(ConnectionId connection, const Request::CreateRoomRequest& request,
                          std::optional<std::string> reserved)
{
    const std::optional<RoomProfile> profile = RequireProfile(connection);
    if (!profile) {
        return;
    }
    const RoomSettings settings{.GameType = request.GameType,
                                .Mode = request.GameMode,
                                .Language = request.GameLanguage,
                                .Speed = request.GameSpeed,
                                .IsPrivate = request.IsPrivate};
    // The ranges the request's properties are declared with.
    if (!request.FieldOutOfRange().empty()) {
        return _out.Fail(connection, Keys::InvalidRoomSettings);
    }
    LeaveCurrent(connection);
    // Looked up after the leave, so a reserved code freed by the player's own old room can be
    // used. One still taken here gives way to a fresh code. A reserved code is stored as given and
    // must be in canonical form, because joining looks up the normalized code.
    const std::string code = reserved && !_rooms.contains(*reserved)
                                 ? *reserved
                                 : _codes.Next([this](const std::string& candidate) { return _rooms.contains(candidate); });
    // MatchServices is a private base, so the conversion has to be written here; inside
    // make_unique it would not be accessible.
    auto room = std::make_unique<Room>(code, settings, MemberOf(connection, *profile), _nextSequence++, _out,
                                       static_cast<MatchServices*>(this));
    Room& created = *room;
    _rooms.emplace(code, std::move(room));
    // Wall time, for the room's age in listings; deadlines use the steady clock.
    const auto createdMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(_clock.Wall().time_since_epoch()).count();
    _schedule.emplace(created.Sequence(),
                      Scheduled{.In = &created, .At = std::nullopt, .Touched = false, .CreatedMs = createdMs});
    // Has an effect only once the room is in `_schedule`. The first Tick() after this reads its
    // first deadline.
    Touch(created);
    // The indexes are filled by hand instead of through SitDown(), because the room was built with
    // its creator already seated and Join() would add them again.
    _seated[connection] = profile->PlayerId;
    _seats[profile->PlayerId] = &created;
    TellSeated(connection, created);
    Log(created, "created by player " + std::to_string(profile->PlayerId) + (settings.IsPrivate ? " (private)" : ""));
    _out.Send(connection, Response::CreateRoomResponse{.RoomTitle = created.Title(),
                                                       .GameMode = settings.Mode,
                                                       .GameType = settings.GameType,
                                                       .GameLanguage = settings.Language,
                                                       .GameSpeed = settings.Speed,
                                                       .IsPrivate = settings.IsPrivate,
                                                       .RoomCode = code});
}

// All refusals come before LeaveCurrent(), so a player who cannot enter the new room keeps the old
// seat.
void RoomRegistry::Handle(ConnectionId connection, const Request::JoinRoomRequest& request)
{
    const std::optional<RoomProfile> profile = RequireProfile(connection);
    if (!profile) {
        return;
    }
    const std::optional<std::string> code = RoomCodes::Normalize(request.RoomCode);
    // Text that cannot be a code gets the same answer as a code no room has.
    const auto found = code ? _rooms.find(*code) : _rooms.end();
    if (found == _rooms.end()) {
        return _out.Fail(connection, Keys::RoomNotFound);
    }
    Room& room = *found->second;
    // Asked before the full check: a member of a full room who types its code hears that they are
    // already in it, not that it is full.
    if (const std::optional<Seat> seat = SeatOf(connection); seat && seat->In == &room) {
        return _out.Fail(connection, Keys::AlreadyInRoom);
    }
    // Kicks are matched by account, so coming back on a new connection with another player id does
    // not get around them.
    if (room.IsKicked(profile->Account)) {
        return _out.Fail(connection, Keys::KickedFromRoom);
    }
    if (room.IsFull()) {
        return _out.Fail(connection, Keys::RoomFull);
    }
    // Cannot remove `room`, as the check above ruled out that it is the player's current one.
    LeaveCurrent(connection);
    SitDown(connection, *profile, room);
}

// Only names a room and seats nobody; an empty code means none was chosen. Neither a sign-in nor a
// seat is required.
void RoomRegistry::Handle(ConnectionId connection, const Request::QuickGameRequest& request)
{
    const std::vector<ListedRoom> rooms = Listed();
    const std::optional<std::string> chosen = ChooseQuickGame(rooms, request.Language, CodeOf(connection));
    _out.Send(connection, Response::QuickGameResponse{.RoomCode = chosen.value_or(std::string())});
}

void RoomRegistry::Handle(ConnectionId connection, const Request::GetLobbiesRequest&)
{
    const std::vector<ListedRoom> rooms = Listed();
    _out.Send(connection, Response::LobbiesQueryResponse{.Lobbies = OpenRooms(rooms, kListedRooms)});
}

// Private, full and playing rooms are included with their flags, so choosing among them is left to
// the caller. The order is that of a hash map and means nothing.
std::vector<ListedRoom> RoomRegistry::Listed() const
{
    std::vector<ListedRoom> listed;
    listed.reserve(_rooms.size());
    for (const auto& [code, room] : _rooms) {
        const auto scheduled = _schedule.find(room->Sequence());
        listed.push_back({.Info = room->Info(),
                          .IsPrivate = room->Settings().IsPrivate,
                          .IsFull = room->IsFull(),
                          .InMatch = room->InMatch(),
                          .CreatedMs = scheduled != _schedule.end() ? scheduled->second.CreatedMs : 0,
                          .Sequence = room->Sequence()});
    }
    return listed;
}

std::string RoomRegistry::CodeOf(ConnectionId connection) const
{
    const std::optional<Seat> seat = SeatOf(connection);
    return seat ? seat->In->Code() : std::string();
}

bool RoomRegistry::HasSeatOf(AccountId account) const
{
    if (_held.contains(account)) {
        return true;
    }
    // Live seats have no index by account, so each one is looked at.
    return std::any_of(_seated.begin(), _seated.end(), [&](const auto& entry) {
        const RoomMember* member = _seats.at(entry.second)->Find(entry.second);
        return member != nullptr && member->Account == account;
    });
}

void RoomRegistry::HoldLiveSeatOf(AccountId account)
{
    for (const auto& [connection, playerId] : _seated) {
        const RoomMember* member = _seats.at(playerId)->Find(playerId);
        if (member != nullptr && member->Account == account) {
            const ConnectionId holder = connection; // Hold() erases the entry
            // Returns at once: the entry the loop stands on has been erased, so the loop cannot go
            // on.
            return Hold(holder);
        }
    }
}

// The client leaves without waiting for an answer, so a leave outside a room is not refused.
void RoomRegistry::Handle(ConnectionId connection, const Request::LeaveRoomRequest&) { LeaveCurrent(connection); }

void RoomRegistry::Handle(ConnectionId connection, const Request::KickPlayerRequest& request)
{
    const std::optional<Seat> seat = RequireHost(connection);
    if (!seat) {
        return;
    }
    // The host cannot kick themselves, and the id must belong to this same room.
    if (request.Id == seat->PlayerId || seat->In->Find(request.Id) == nullptr) {
        return _out.Fail(connection, Keys::InvalidRequest);
    }
    Room& room = *seat->In;
    // Unindexed first, since the member's connection and account are needed for it and the record
    // may be gone after the kick. Remove() is not needed, because the host stays and the room
    // cannot become empty.
    Unindex(*room.Find(request.Id));
    room.Kick(request.Id);
    Log(room, "player " + std::to_string(request.Id) + " kicked");
}

void RoomRegistry::Handle(ConnectionId connection, const Request::ChangeRoomSettingRequest& request)
{
    const std::optional<Seat> seat = RequireHost(connection);
    if (!seat) {
        return;
    }
    // Starts from the current settings so that the game type, which this request does not set, is
    // kept.
    RoomSettings settings = seat->In->Settings();
    settings.Mode = request.Mode;
    settings.Language = request.Language;
    settings.Speed = request.Speed;
    settings.IsPrivate = request.IsPrivate;
    if (!request.FieldOutOfRange().empty()) {
        return _out.Fail(connection, Keys::InvalidRoomSettings);
    }
    seat->In->ChangeSettings(settings);
}

void RoomRegistry::Handle(ConnectionId connection, const Request::ChatMessageRequest& request)
{
    const std::optional<Seat> seat = RequireSeat(connection);
    if (!seat) {
        return;
    }
    // The sender's client has shown the message already; one sent too soon is dropped quietly
    // rather than answered with a popup.
    const auto now = _clock.Steady();
    // With the default 2000 ms, after a message at 10.0 s one at 11.9 s is dropped and one at 12.0
    // s passes. The time is kept per connection, so changing rooms does not reset it.
    if (const auto last = _lastChat.find(connection); last != _lastChat.end() && now - last->second < _limits.ChatInterval) {
        return;
    }
    // Cleaned before the cut, so that breaks take no room, and after it, since the cut may
    // leave an isolate open.
    const std::string text =
        TazmerinServer::Common::CleanChatText(TazmerinServer::Common::TruncateToUtf16Units(TazmerinServer::Common::CleanChatText(request.Message), kChatUnits));
    if (text.empty()) {
        return;
    }
    // Set only for messages that go out, so dropped or empty ones do not lengthen the wait.
    _lastChat[connection] = now;
    seat->In->Chat(seat->PlayerId, text);
}

void RoomRegistry::Handle(ConnectionId connection, const Request::GiftPlayerRequest& request)
{
    const std::optional<Seat> seat = RequireSeat(connection);
    if (!seat) {
        return;
    }
    if (seat->In->Find(request.TargetId) == nullptr) {
        return _out.Fail(connection, Keys::InvalidRequest);
    }
    seat->In->Gift(seat->PlayerId, request.TargetId);
}

void RoomRegistry::Handle(ConnectionId connection, const Request::GameStartRequest&)
{
    const std::optional<Seat> seat = RequireHost(connection);
    if (!seat) {
        return;
    }
    // Start() gives back a failure key when it refuses and nothing otherwise; only the host is
    // told of a refusal.
    if (const std::optional<std::string_view> failure = seat->In->Start()) {
        _out.Fail(connection, *failure);
    }
}

void RoomRegistry::Handle(ConnectionId connection, const Request::LoadingCompleteRequest&)
{
    // Any seated player may send this, not only the host. The room decides whether it fits the
    // state of the match.
    if (const std::optional<Seat> seat = RequireSeat(connection)) {
        if (const std::optional<std::string_view> failure = seat->In->OnLoadingComplete(seat->PlayerId)) {
            _out.Fail(connection, *failure);
        }
    }
}

void RoomRegistry::Handle(ConnectionId connection, const Request::SubmitWordRequest& request)
{
    if (const std::optional<Seat> seat = RequireSeat(connection)) {
        if (const std::optional<std::string_view> failure = seat->In->OnSubmitWord(seat->PlayerId, request.Word)) {
            _out.Fail(connection, *failure);
        }
    }
}

void RoomRegistry::Handle(ConnectionId connection, const Request::WordChangeRequest& request)
{
    if (const std::optional<Seat> seat = RequireSeat(connection)) {
        if (const std::optional<std::string_view> failure = seat->In->OnWordChange(seat->PlayerId, request.Word)) {
            _out.Fail(connection, *failure);
        }
    }
}

// Uses SeatOf() because changing an avatar outside a room is normal and must not be answered with
// a failure.
void RoomRegistry::OnAvatarChanged(ConnectionId connection, std::int16_t avatarId)
{
    if (const std::optional<Seat> seat = SeatOf(connection)) {
        seat->In->ChangeAvatar(seat->PlayerId, avatarId);
    }
}

void RoomRegistry::OnSignedIn(ConnectionId connection)
{
    const std::optional<RoomProfile> profile = _players.SignedIn(connection);
    if (!profile) {
        return;
    }
    const auto held = _held.find(profile->Account);
    if (held == _held.end()) {
        return;
    }
    // Copied, because the entry it comes from is erased below.
    const std::int32_t playerId = held->second;
    Room& room = *_seats.at(playerId);
    _held.erase(held);
    // A connection that had a seat of its own gives it up first.
    LeaveCurrent(connection);
    // If the connection came in as player 57 and the seat is held as 12, the directory and the
    // client both switch to 12, the id the room still uses. `_seats` needs no change, since it
    // kept 12 throughout the hold.
    _players.Renumber(connection, playerId);
    _out.Send(connection, TazmerinServer::Common::PlayerConnectionResponse{.Id = playerId});
    // Must follow LeaveCurrent(): written earlier, it would make that call take the player out of
    // the seat being returned.
    _seated[connection] = playerId;
    TellSeated(connection, room);
    room.Return(playerId, connection);
    Touch(room);
    Log(room, "player " + std::to_string(playerId) + " returned");
}

void RoomRegistry::OnSignedOut(ConnectionId connection, bool takenOver)
{
    if (takenOver) {
        Hold(connection);
    } else {
        LeaveCurrent(connection);
    }
}

void RoomRegistry::OnDisconnected(ConnectionId connection)
{
    // Without this, `_lastChat` would keep an entry for every closed connection that had chatted.
    _lastChat.erase(connection);
    Hold(connection);
}

void RoomRegistry::Hold(ConnectionId connection)
{
    const std::optional<Seat> seat = SeatOf(connection);
    if (!seat) {
        return;
    }
    // A limit of zero or less turns holding off, and a dropped connection then counts as an
    // ordinary leave.
    if (_limits.SeatHold.count() <= 0) {
        return Remove(*seat->In, seat->PlayerId, "left");
    }
    const RoomMember& member = *seat->In->Find(seat->PlayerId);
    // `_seats` keeps its entry, through which OnSignedIn() and ExpireHeldSeats() find the room
    // again.
    _held[member.Account] = seat->PlayerId;
    _seated.erase(connection);
    TellUnseated(connection);
    seat->In->Hold(seat->PlayerId, _clock.Steady());
    Touch(*seat->In);
    Log(*seat->In, "player " + std::to_string(seat->PlayerId) + " dropped; the seat is held");
}

void RoomRegistry::ExpireHeldSeats()
{
    if (_held.empty()) {
        return;
    }
    const auto now = _clock.Steady();
    // Collected first, because Remove() erases from `_held`, which must not happen while it is
    // being walked.
    std::vector<std::int32_t> expired;
    for (const auto& [account, playerId] : _held) {
        const RoomMember* member = _seats.at(playerId)->Find(playerId);
        // With the default 60 s, a seat dropped at 100 s is kept at 159 s and given up at 160 s.
        if (member != nullptr && member->DroppedAt && now - *member->DroppedAt >= _limits.SeatHold) {
            expired.push_back(playerId);
        }
    }
    for (const std::int32_t playerId : expired) {
        Remove(*_seats.at(playerId), playerId, "left (did not return)");
    }
}

// Counted afresh from the open rooms at each call, independently of the started and ended totals.
std::size_t RoomRegistry::MatchesRunning() const
{
    return static_cast<std::size_t>(
        std::count_if(_rooms.begin(), _rooms.end(), [](const auto& entry) { return entry.second->InMatch(); }));
}

} // namespace Tazmerin::Server
