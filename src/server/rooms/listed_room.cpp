/*
 * Picks the room for a quick game and builds the list of rooms to join, both by reading a span of
 * rooms that stays unchanged. Both keep to rooms that are neither private nor full and share one
 * age order, as the last tie-break or as the sort key. What they return is copied, so it outlives
 * the span.
 */
#include "server/rooms/listed_room.h"

#include <algorithm>
#include <tuple>

namespace Tazmerin::Server {

namespace {

// Sequence counts within one server, so rooms of two servers can share both the millisecond and
// the sequence; the code then settles the order.
bool Older(const ListedRoom& a, const ListedRoom& b)
{
    return std::tie(a.CreatedMs, a.Sequence, a.Info.Code) < std::tie(b.CreatedMs, b.Sequence, b.Info.Code);
}

bool Open(const ListedRoom& room) { return !room.IsPrivate && !room.IsFull; }

} // namespace

std::optional<std::string> ChooseQuickGame(std::span<const ListedRoom> rooms, std::uint8_t language,
                                           const std::string& current)
{
    const ListedRoom* best = nullptr;
    // A waiting room with 2 players beats a room in a match with 7, since the player count is
    // compared only when both wait or both play.
    const auto better = [](const ListedRoom& candidate, const ListedRoom& chosen) {
        if (candidate.InMatch != chosen.InMatch) {
            return !candidate.InMatch;
        }
        if (candidate.Info.PlayerCount != chosen.Info.PlayerCount) {
            return candidate.Info.PlayerCount > chosen.Info.PlayerCount;
        }
        return Older(candidate, chosen);
    };
    for (const ListedRoom& room : rooms) {
        const bool eligible = Open(room) && room.Info.Language == language && room.Info.Code != current;
        if (eligible && (best == nullptr || better(room, *best))) {
            best = &room;
        }
    }
    return best != nullptr ? std::optional<std::string>(best->Info.Code) : std::nullopt;
}

std::vector<TazmerinServer::Common::LobbyInfo> OpenRooms(std::span<const ListedRoom> rooms, std::size_t limit)
{
    // Sorting pointers spares moving the rooms' strings about; only the first `limit` rooms are
    // copied.
    std::vector<const ListedRoom*> open;
    for (const ListedRoom& room : rooms) {
        if (Open(room)) {
            open.push_back(&room);
        }
    }
    std::sort(open.begin(), open.end(), [](const ListedRoom* a, const ListedRoom* b) { return Older(*a, *b); });
    std::vector<TazmerinServer::Common::LobbyInfo> listed;
    for (std::size_t index = 0; index < open.size() && index < limit; ++index) {
        listed.push_back(open[index]->Info);
    }
    return listed;
}

} // namespace Tazmerin::Server
