/*
 * Keeps one room's seats, tells its players of changes and runs its match. Messages go out through
 * the outbox by seat; a seat with connection 0, which is a bot's or one held for a dropped player,
 * gets none. While a match runs, the room is also its channel and award sink, so calls into the
 * match come back as Send() and Store(). AfterMatchCall() is where a finished match is let go, so
 * _match may be null after it. The time a lone person has waited is noted as seats change, and
 * Tick() and NextDeadline() work from it.
 */
#include "server/rooms/room.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "protocol/chat_text.h"
#include "server/failure_keys.h"

namespace Tazmerin::Server {

namespace {

namespace Response = TazmerinServer::Common::Packets::Response;
using TazmerinServer::Common::Player;

// Bots' names, after "Bot ": short and easy to read in every interface language.
constexpr std::array<std::string_view, 12> kBotNames = {"Ada",  "Baran", "Cleo", "Deniz", "Elif", "Felix",
                                                        "Gaia", "Hugo",  "Iris", "Jonas", "Lina", "Mert"};
constexpr std::int16_t kBotAvatars = 6; // the free avatars 0-5

} // namespace

Room::Room(std::string code, RoomSettings settings, RoomMember host, std::uint64_t sequence, Outbox& out,
           MatchServices* services)
    : _code(std::move(code)), _title(TazmerinServer::Common::CleanChatText(host.Name)), _settings(settings),
      _hostId(host.PlayerId), _sequence(sequence),
      _out(out), _services(services)
{
    // Moved only now, since the title and the host id above are read from it.
    _members.push_back(std::move(host));
    if (_services != nullptr) {
        NoteAlone(_services->Clock().Steady());
    }
}

Room::~Room()
{
    // A room goes when its last person has left; bots may still be playing its match.
    if (_match != nullptr) {
        _match->Abandon();
    }
}

std::size_t Room::People() const
{
    // A held seat still counts as a person, so a room whose last player dropped is not empty until
    // that seat is taken out.
    return static_cast<std::size_t>(
        std::count_if(_members.begin(), _members.end(), [](const RoomMember& member) { return !member.Bot; }));
}

void Room::NoteAlone(std::chrono::steady_clock::time_point now)
{
    // A second seat ends the wait even when it is held or a bot's, and a lone player who has
    // dropped is not waiting either.
    const bool alone = _members.size() == 1 && !_members.front().Bot && _members.front().Connection != 0;
    if (!alone) {
        _aloneSince.reset();
    } else if (!_aloneSince) {
        // Set only when empty, so noting it again does not restart the wait: alone since second 0
        // and noted again at 20, a wait of 30 still ends at 30, not 50.
        _aloneSince = now;
    }
}

RoomMember* Room::Find(std::int32_t playerId)
{
    // The pointer leads into _members, so it must not be kept across a Join() or Leave(), which
    // may move the seats.
    const auto found = std::find_if(_members.begin(), _members.end(),
                                    [&](const RoomMember& member) { return member.PlayerId == playerId; });
    return found == _members.end() ? nullptr : &*found;
}

// The cast is sound because the other Find() changes nothing; the result is const again here.
const RoomMember* Room::Find(std::int32_t playerId) const { return const_cast<Room*>(this)->Find(playerId); }

Player Room::Seat(const RoomMember& member)
{
    Player player;
    player.Id = member.PlayerId;
    player.UserName = member.Name;
    player.AvatarId = member.AvatarId;
    player.GameLoaded = member.GameLoaded;
    player.CrownCount = member.Crowns;
    player.Experience = member.Experience;
    return player;
}

Response::JoinRoomResponse Room::Describe(std::int32_t forPlayer) const
{
    Response::JoinRoomResponse response{.RoomCode = _code,
                                        .RoomTitle = _title,
                                        .GameMode = _settings.Mode,
                                        .GameType = _settings.GameType,
                                        .GameLanguage = _settings.Language,
                                        .GameSpeed = _settings.Speed,
                                        .IsPrivate = _settings.IsPrivate,
                                        .HostId = _hostId,
                                        .Players = {}};
    // The client adds itself after the others.
    for (const RoomMember& member : _members) {
        if (member.PlayerId != forPlayer) {
            response.Players.push_back(Seat(member));
        }
    }
    return response;
}

void Room::Join(RoomMember member)
{
    // Read before the move below. Join() does not look at the capacity, so the caller checks
    // IsFull() first, as AddBots() does.
    const std::int32_t playerId = member.PlayerId;
    _members.push_back(std::move(member));
    SendTo(playerId, Describe(playerId));
    SendToAllBut(playerId, Response::PlayerJoinedResponse{.Player = Seat(_members.back())});
    if (_services != nullptr) {
        NoteAlone(_services->Clock().Steady());
    }
}

bool Room::Leave(std::int32_t playerId)
{
    const auto found = std::find_if(_members.begin(), _members.end(),
                                    [&](const RoomMember& member) { return member.PlayerId == playerId; });
    if (found == _members.end()) {
        return false;
    }
    // Out of the match first, so that everyone still sees whom the elimination is about.
    LeaveMatch(playerId);
    // Searched again instead of using `found`, so that the erase does not rest on an iterator from
    // before the calls into the match. The seat is still there, as LeaveMatch() takes none out.
    _members.erase(std::find_if(_members.begin(), _members.end(),
                                [&](const RoomMember& member) { return member.PlayerId == playerId; }));
    std::erase_if(_bots, [&](const ServerBot& bot) { return bot.Id() == playerId; });
    // Sent once the seat is gone, so the leaver does not get it, and before the news of a new
    // host.
    SendToAll(Response::PlayerLeftResponse{.Id = playerId});
    // The host is the earliest remaining person; bots never hold a room.
    const auto person = std::find_if(_members.begin(), _members.end(), [](const RoomMember& m) { return !m.Bot; });
    // When no person remains, the host id stays as it was; the room then counts as empty.
    if (playerId == _hostId && person != _members.end()) {
        _hostId = person->PlayerId;
        SendToAll(Response::RoomHostChangedResponse{.Id = _hostId});
    }
    if (_services != nullptr) {
        NoteAlone(_services->Clock().Steady());
    }
    return true;
}

void Room::Kick(std::int32_t playerId)
{
    const RoomMember* member = Find(playerId);
    if (member == nullptr) {
        return;
    }
    // Bots have account 0, which stands for no person, so kicking one bars nobody.
    if (!member->Bot) {
        _kicked.insert(member->Account);
    }
    // Must come before Leave(), which removes the seat and with it the connection the kicked
    // player is reached on.
    SendToAll(Response::KickPlayerResponse{.Id = playerId});
    Leave(playerId);
}

void Room::ChangeSettings(const RoomSettings& settings)
{
    // A running match is not touched: Start() reads these settings when it builds the next one.
    _settings = settings;
    SendToAll(Response::RoomSettingsChangedResponse{.NewMode = settings.Mode,
                                                    .NewLanguage = settings.Language,
                                                    .NewSpeed = settings.Speed,
                                                    .NewLobbyIsPrivate = settings.IsPrivate});
}

void Room::Chat(std::int32_t sender, const std::string& text)
{
    SendToAllBut(sender, Response::ChatMessageResponse{.Id = sender, .Message = text});
}

void Room::Gift(std::int32_t sender, std::int32_t target)
{
    SendToAll(Response::GiftPlayerResponse{.Sender = sender, .Target = target});
}

void Room::ChangeAvatar(std::int32_t playerId, std::int16_t avatarId)
{
    RoomMember* member = Find(playerId);
    if (member == nullptr) {
        return;
    }
    member->AvatarId = avatarId;
    SendToAllBut(playerId, Response::UpdatePlayerInfoResponse{.Id = playerId,
                                                              .AvatarId = avatarId,
                                                              .Experience = member->Experience});
}

void Room::Hold(std::int32_t playerId, std::chrono::steady_clock::time_point now)
{
    RoomMember* member = Find(playerId);
    if (member == nullptr) {
        return;
    }
    // From here on sends pass over the seat, and Start() leaves it out of a new match.
    member->Connection = 0;
    member->DroppedAt = now;
    // The match goes on without them; back in time, they wait in the room for the next one.
    member->GameLoaded = false;
    LeaveMatch(playerId);
    // Ends the wait if this was the only seat, so bots do not join a room whose person is away.
    NoteAlone(now);
}

void Room::Return(std::int32_t playerId, Net::ConnectionId connection)
{
    RoomMember* member = Find(playerId);
    if (member == nullptr) {
        return;
    }
    // Set before the room is described, since SendTo() sends nothing to a seat without a
    // connection.
    member->Connection = connection;
    member->DroppedAt.reset();
    SendTo(playerId, Describe(playerId));
    // Hold() cleared the wait, so a person who returns to an otherwise empty room waits the full
    // time again.
    if (_services != nullptr) {
        NoteAlone(_services->Clock().Steady());
    }
}

TazmerinServer::Common::LobbyInfo Room::Info() const
{
    // The count takes in bots and held seats, as these fill the room too; quick game ranks rooms
    // by this number.
    return {.Title = _title,
            .Code = _code,
            .PlayerCount = static_cast<std::int32_t>(_members.size()),
            .Language = _settings.Language,
            .Mode = _settings.Mode,
            .GameType = _settings.GameType};
}

std::optional<std::string_view> Room::Start()
{
    if (_match != nullptr) {
        return FailureKeys::InvalidRequest;
    }
    if (_settings.Mode == RoomSettings::kUnplayableMode) {
        return FailureKeys::ModeNotAvailable;
    }
    // Missing services and a language without words both end as a null dictionary, so one check
    // covers them and _services can be used freely below it.
    const Words::Dictionary* dictionary = _services != nullptr ? _services->DictionaryFor(_settings.Language) : nullptr;
    if (dictionary == nullptr) {
        return FailureKeys::FeatureUnavailable;
    }
    // Bots have connection 0 like held seats, so they have to be told apart by their flag.
    const auto live = [](const RoomMember& member) { return member.Bot || member.Connection != 0; };
    const BotOptions& bots = _services->Bots();
    // Held seats do not count as company: a host beside one held seat still gets bots, and with a
    // count of 3 the room then has five seats taken and four players in the match.
    if (bots.Enabled && _bots.empty() && std::count_if(_members.begin(), _members.end(), live) == 1) {
        AddBots(bots.Count);
    }
    std::vector<MatchPlayer> players;
    for (const RoomMember& member : _members) {
        if (live(member)) {
            players.push_back({member.PlayerId, member.Name,
                               member.Bot ? std::nullopt : std::optional<std::int64_t>(member.Account), member.Bot});
        }
    }
    // Reached when bots are off, or when held seats leave no space for them, as with one live
    // player and seven held seats.
    if (players.size() < 2) {
        return FailureKeys::InvalidRequest;
    }
    const MatchSettings settings{.RoomCode = _code,
                                 .GameType = _settings.GameType,
                                 .Mode = _settings.Mode,
                                 .Speed = _settings.Speed,
                                 .Thresholds = {},
                                 .CountdownSeconds = _services->Matches().CountdownSeconds,
                                 .TurnSeconds = _services->Matches().TurnSeconds};
    // The match is given the room itself as channel and award sink, and the log callback captures
    // `this`, so the room must stay at one address; its deleted copy operations see to that.
    _match = std::make_unique<Match>(
        settings, std::move(players),
        Match::Dependencies{*dictionary, _services->Clock(), *this, *this,
                            [this](std::string_view line) { _services->LogLine(line); }},
        _services->NextSeed());
    for (RoomMember& member : _members) {
        member.GameLoaded = live(member);
    }
    _aloneSince.reset();
    // Counted before the match runs, so that a start precedes its end even if AfterMatchCall()
    // below lets the match go at once.
    _services->OnMatchStarted();
    _match->Start();
    AfterMatchCall();
    return std::nullopt;
}

void Room::AddBots(int count)
{
    if (_services == nullptr) {
        return;
    }
    // Stops when the seats run out: asked for 3 bots with six seats taken, it adds 2.
    for (int added = 0; added < count && !IsFull(); ++added) {
        std::string name;
        // Takes the first name no seat uses, people's included: if a person is called "Bot Ada",
        // the bot becomes "Bot Baran". A room that is not full has at most seven names in use, so
        // one of the twelve is free.
        for (std::string_view candidate : kBotNames) {
            const std::string full = "Bot " + std::string(candidate);
            if (std::none_of(_members.begin(), _members.end(), [&](const RoomMember& m) { return m.Name == full; })) {
                name = full;
                break;
            }
        }
        if (name.empty()) {
            return;
        }
        const std::uint32_t seed = _services->NextSeed();
        const std::int32_t id = _services->NextPlayerId();
        // A bot is kept twice under one id: here as the player that acts, and in _members as its
        // seat. Leave() removes both.
        _bots.emplace_back(id, BotStyle::For(_services->Bots().Difficulty), seed);
        // The remainder keeps the avatar within 0 to 5: a seed of 20 gives 20 % 6 = 2.
        Join(RoomMember{.PlayerId = id,
                        .Account = 0,
                        .Name = std::move(name),
                        .AvatarId = static_cast<std::int16_t>(seed % kBotAvatars),
                        .Crowns = 0,
                        .Experience = 0.0f,
                        .GameLoaded = false,
                        .Bot = true,
                        .Connection = 0,
                        .DroppedAt = std::nullopt});
    }
}

void Room::LeaveMatch(std::int32_t playerId)
{
    if (_match != nullptr) {
        // This may end the match, so callers must not count on _match afterwards.
        _match->OnPlayerLeft(playerId);
        AfterMatchCall();
    }
}

void Room::AfterMatchCall()
{
    // Does nothing without a match or while one still runs, so it can follow a call into the match
    // whatever came of it.
    if (_match == nullptr || !_match->Finished()) {
        return;
    }
    // Done here, after the match's own call has returned: the match calls back into the room, and
    // destroying it from within such a call would free an object whose code is still running.
    _match.reset();
    if (_services != nullptr) {
        _services->OnMatchEnded();
    }
    for (RoomMember& member : _members) {
        member.GameLoaded = false;
    }
    if (_services != nullptr) {
        NoteAlone(_services->Clock().Steady());
    }
}

void Room::Send(const Audience& audience, const MatchMessage& message)
{
    // The visit gives each message its own packet type, which the outbox's template needs to
    // encode it.
    std::visit(
        [&](const auto& packet) {
            for (const RoomMember& member : _members) {
                if (member.Connection != 0 && audience.Includes(member.PlayerId)) {
                    _out.Send(member.Connection, packet);
                }
            }
        },
        message);
}

void Room::Store(std::int32_t playerId, std::optional<std::int64_t> account, const MatchAward& award, Announce announce)
{
    // The callback may run after this call has returned, so it holds copies, a bare pointer to the
    // room, and a weak pointer that tells whether the room still exists.
    _services->Awards().Store(playerId, account, award,
                              [room = this, alive = std::weak_ptr<const bool>(_alive), playerId, award,
                               announce = std::move(announce)] {
                                  // Checked before `room` is touched. The check and the use are
                                  // separate steps, so the callback has to run on the room's own
                                  // thread.
                                  if (alive.expired()) {
                                      return; // the room closed before the award was stored
                                  }
                                  // The seat is looked up afresh, because the player may have left
                                  // or the seats may have moved since. It is updated before the
                                  // announcement, which is made even when the seat is gone.
                                  if (RoomMember* member = room->Find(playerId)) {
                                      member->Experience += static_cast<float>(award.Experience);
                                      member->Crowns += award.Crowns;
                                  }
                                  announce();
                              });
}

void Room::Tick()
{
    if (_services != nullptr) {
        Tick(_services->Clock().Steady());
    }
}

void Room::Tick(std::chrono::steady_clock::time_point now)
{
    if (_services == nullptr) {
        return;
    }
    if (_match != nullptr) {
        // The match moves on before the bots, so they act on the turn as it now stands. If this
        // ends the match, RunBots() finds none and does nothing.
        _match->Tick();
        AfterMatchCall();
        RunBots(now);
        return;
    }
    const BotOptions& bots = _services->Bots();
    // The wait also runs while a room is private, so one made public after 40 seconds alone, with
    // a wait of 30, gets its bots at the next tick.
    if (bots.Enabled && _bots.empty() && !_settings.IsPrivate && _aloneSince && now - *_aloneSince >= bots.JoinWait) {
        // Cleared even if no bot can be added, as with a count of 0; otherwise NextDeadline()
        // would keep naming a moment already past.
        _aloneSince.reset();
        AddBots(bots.Count);
    }
}

void Room::RunBots(std::chrono::steady_clock::time_point now)
{
    for (std::size_t index = 0; index < _bots.size() && _match != nullptr; ++index) {
        const BotVocabulary& vocabulary = _services->VocabularyFor(_match->Dictionary());
        const std::int32_t id = _bots[index].Id();
        // Turn and used words are read anew for each bot, so a bot sees what the one before it has
        // just played.
        for (ServerBot::Action& action : _bots[index].Update(now, _match->CurrentTurn(), _match->UsedWords(), vocabulary)) {
            if (action.What == ServerBot::Action::Kind::Type) {
                _match->OnWordChange(id, action.Text);
            } else {
                _match->OnSubmitWord(id, action.Text);
                AfterMatchCall();
            }
            // A submitted word can finish the match; the remaining actions would then go to a
            // match that is gone.
            if (_match == nullptr) {
                return;
            }
        }
    }
}

std::optional<std::chrono::steady_clock::time_point> Room::NextDeadline() const
{
    std::optional<std::chrono::steady_clock::time_point> next;
    // Keeps the earliest time and passes over empty ones: a match due in 8 seconds, one bot in 3
    // and one with nothing to do give 3.
    const auto consider = [&](std::optional<std::chrono::steady_clock::time_point> at) {
        if (at && (!next || *at < *next)) {
            next = at;
        }
    };
    if (_match != nullptr) {
        consider(_match->NextDeadline());
        const std::optional<TurnView> turn = _match->CurrentTurn();
        for (const ServerBot& bot : _bots) {
            consider(bot.NextUpdate(turn));
        }
    } else if (_services != nullptr && _services->Bots().Enabled && _bots.empty() && !_settings.IsPrivate &&
               _aloneSince) {
        // The conditions for this branch mirror those in Tick() and must change with them, or the
        // caller would wake for nothing or miss the moment the bots are due.
        consider(*_aloneSince + _services->Bots().JoinWait);
    }
    return next;
}

std::optional<std::string_view> Room::OnLoadingComplete(std::int32_t playerId)
{
    if (_match == nullptr) {
        return FailureKeys::InvalidRequest;
    }
    // An empty result means only that a match was there to take the request; what the match made
    // of it is not returned.
    _match->OnLoadingComplete(playerId);
    AfterMatchCall();
    return std::nullopt;
}

std::optional<std::string_view> Room::OnSubmitWord(std::int32_t playerId, const std::string& word)
{
    if (_match == nullptr) {
        return FailureKeys::InvalidRequest;
    }
    // The word may decide the match, so the finished match is let go before returning.
    _match->OnSubmitWord(playerId, word);
    AfterMatchCall();
    return std::nullopt;
}

std::optional<std::string_view> Room::OnWordChange(std::int32_t playerId, const std::string& word)
{
    if (_match == nullptr) {
        return std::nullopt; // typing that arrives just after the match ended is of no interest
    }
    _match->OnWordChange(playerId, word);
    return std::nullopt;
}

} // namespace Tazmerin::Server
