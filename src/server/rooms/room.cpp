#include "server/rooms/room.h"

#include <algorithm>

#include "server/failure_keys.h"

namespace Tazmerin::Server {

namespace {

namespace Response = TazmerinServer::Common::Packets::Response;
using TazmerinServer::Common::Player;

} // namespace

Room::Room(std::string code, RoomSettings settings, RoomMember host, std::uint64_t sequence, Outbox& out)
    : _code(std::move(code)), _title(host.Name), _settings(settings), _hostId(host.PlayerId), _sequence(sequence),
      _out(out)
{
    _members.push_back(std::move(host));
}

RoomMember* Room::Find(std::int32_t playerId)
{
    const auto found = std::find_if(_members.begin(), _members.end(),
                                    [&](const RoomMember& member) { return member.PlayerId == playerId; });
    return found == _members.end() ? nullptr : &*found;
}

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
    const std::int32_t playerId = member.PlayerId;
    _members.push_back(std::move(member));
    SendTo(playerId, Describe(playerId));
    SendToAllBut(playerId, Response::PlayerJoinedResponse{.Player = Seat(_members.back())});
}

bool Room::Leave(std::int32_t playerId)
{
    const auto found = std::find_if(_members.begin(), _members.end(),
                                    [&](const RoomMember& member) { return member.PlayerId == playerId; });
    if (found == _members.end()) {
        return false;
    }
    _members.erase(found);
    SendToAll(Response::PlayerLeftResponse{.Id = playerId});
    if (playerId == _hostId && !_members.empty()) {
        _hostId = _members.front().PlayerId;
        SendToAll(Response::RoomHostChangedResponse{.Id = _hostId});
    }
    return true;
}

void Room::Kick(std::int32_t playerId)
{
    const RoomMember* member = Find(playerId);
    if (member == nullptr) {
        return;
    }
    _kicked.insert(member->Account);
    SendToAll(Response::KickPlayerResponse{.Id = playerId});
    Leave(playerId);
}

void Room::ChangeSettings(const RoomSettings& settings)
{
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
    if (RoomMember* member = Find(playerId)) {
        member->Connection = 0;
        member->DroppedAt = now;
    }
}

void Room::Return(std::int32_t playerId, Net::ConnectionId connection)
{
    RoomMember* member = Find(playerId);
    if (member == nullptr) {
        return;
    }
    member->Connection = connection;
    member->DroppedAt.reset();
    SendTo(playerId, Describe(playerId));
}

TazmerinServer::Common::LobbyInfo Room::Info() const
{
    return {.Title = _title,
            .Code = _code,
            .PlayerCount = static_cast<std::int32_t>(_members.size()),
            .Language = _settings.Language,
            .Mode = _settings.Mode,
            .GameType = _settings.GameType};
}

std::optional<std::string_view> Room::Start()
{
    if (_inMatch) {
        return FailureKeys::InvalidRequest;
    }
    if (_settings.Mode == RoomSettings::kUnplayableMode) {
        return FailureKeys::ModeNotAvailable;
    }
    // The match is created here once there is one; _inMatch and each seat's GameLoaded are its
    // state in the room.
    return FailureKeys::FeatureUnavailable;
}

std::optional<std::string_view> Room::OnLoadingComplete(std::int32_t /*playerId*/)
{
    return FailureKeys::FeatureUnavailable;
}

std::optional<std::string_view> Room::OnSubmitWord(std::int32_t /*playerId*/, const std::string& /*word*/)
{
    return FailureKeys::FeatureUnavailable;
}

std::optional<std::string_view> Room::OnWordChange(std::int32_t /*playerId*/, const std::string& /*word*/)
{
    return FailureKeys::FeatureUnavailable;
}

} // namespace Tazmerin::Server
