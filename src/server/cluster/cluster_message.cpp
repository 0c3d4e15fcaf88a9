#include "server/cluster/cluster_message.h"

#include <nlohmann/json.hpp>

namespace Tazmerin::Server {

namespace {

using nlohmann::json;

constexpr std::uint8_t kLastKind = static_cast<std::uint8_t>(ClusterMessage::Kind::Registered);

} // namespace

std::string EncodeClusterMessage(const ClusterMessage& message)
{
    json document = {{"t", static_cast<int>(message.Type)}, {"f", message.From}, {"c", message.Connection}};
    if (!message.Code.empty()) {
        document["r"] = message.Code;
    }
    if (!message.Bytes.empty()) {
        document["b"] = json::binary(message.Bytes);
    }
    if (message.Number != 0) {
        document["n"] = message.Number;
    }
    if (!message.Name.empty()) {
        document["k"] = message.Name;
    }
    if (!message.Source.empty()) {
        document["s"] = message.Source;
    }
    if (message.Profile.Account != 0) {
        const RoomProfile& profile = message.Profile;
        document["p"] = {{"a", profile.Account},   {"i", profile.PlayerId}, {"d", profile.DisplayName},
                         {"v", profile.AvatarId},  {"k", profile.Crowns},   {"x", profile.Experience}};
    }
    const std::vector<std::uint8_t> packed = json::to_msgpack(document);
    return {packed.begin(), packed.end()};
}

std::optional<ClusterMessage> DecodeClusterMessage(std::string_view payload)
{
    try {
        const json document = json::from_msgpack(payload.begin(), payload.end());
        const int type = document.at("t").get<int>();
        if (type < 1 || type > kLastKind) {
            return std::nullopt;
        }
        ClusterMessage message;
        message.Type = static_cast<ClusterMessage::Kind>(type);
        message.From = document.at("f").get<std::string>();
        message.Connection = document.at("c").get<Net::ConnectionId>();
        message.Code = document.value("r", std::string());
        if (const auto bytes = document.find("b"); bytes != document.end()) {
            message.Bytes = bytes->get_binary();
        }
        message.Number = document.value("n", std::int32_t{0});
        message.Name = document.value("k", std::string());
        message.Source = document.value("s", std::string());
        if (const auto profile = document.find("p"); profile != document.end()) {
            message.Profile = {.Account = profile->at("a").get<AccountId>(),
                               .PlayerId = profile->at("i").get<std::int32_t>(),
                               .DisplayName = profile->at("d").get<std::string>(),
                               .AvatarId = profile->at("v").get<std::int16_t>(),
                               .Crowns = profile->at("k").get<std::int32_t>(),
                               .Experience = profile->at("x").get<float>()};
        }
        return message;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

} // namespace Tazmerin::Server

namespace Tazmerin::Server {

std::string EncodeListedRooms(const std::vector<ListedRoom>& rooms)
{
    nlohmann::json list = nlohmann::json::array();
    for (const ListedRoom& room : rooms) {
        list.push_back({room.Info.Title, room.Info.Code, room.Info.PlayerCount, room.Info.Language, room.Info.Mode,
                        room.Info.GameType, room.IsPrivate, room.IsFull, room.InMatch, room.CreatedMs, room.Sequence});
    }
    const std::vector<std::uint8_t> packed = nlohmann::json::to_msgpack(list);
    return {packed.begin(), packed.end()};
}

std::optional<std::vector<ListedRoom>> DecodeListedRooms(std::string_view payload)
{
    try {
        const nlohmann::json list = nlohmann::json::from_msgpack(payload.begin(), payload.end());
        std::vector<ListedRoom> rooms;
        for (const nlohmann::json& entry : list) {
            ListedRoom room;
            room.Info = {.Title = entry.at(0).get<std::string>(),
                         .Code = entry.at(1).get<std::string>(),
                         .PlayerCount = entry.at(2).get<std::int32_t>(),
                         .Language = entry.at(3).get<std::uint8_t>(),
                         .Mode = entry.at(4).get<std::uint8_t>(),
                         .GameType = entry.at(5).get<std::uint8_t>()};
            room.IsPrivate = entry.at(6).get<bool>();
            room.IsFull = entry.at(7).get<bool>();
            room.InMatch = entry.at(8).get<bool>();
            room.CreatedMs = entry.at(9).get<std::int64_t>();
            room.Sequence = entry.at(10).get<std::uint64_t>();
            rooms.push_back(std::move(room));
        }
        return rooms;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace Tazmerin::Server
