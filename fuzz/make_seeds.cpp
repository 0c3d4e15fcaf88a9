// Writes the seed corpus of the client decoder harness: whole packets of several types, messages
// holding several packets, a message cut inside a packet and one with an unknown identifier.
//   make_seeds DIRECTORY
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"

namespace Tazmerin::Fuzz {
namespace {

using namespace TazmerinServer::Common;
using namespace TazmerinServer::Common::Packets::Response;
using Bytes = std::vector<std::uint8_t>;

// Derives the remaining fields from the id, so that the players of one packet differ from each
// other: id 4 gives GameLoaded true, CrownCount 12 and Experience 602, id 5 gives false, 15 and
// 752.5.
Player MakePlayer(std::int32_t id, std::string name, std::int16_t avatar)
{
    Player player;
    player.Id = id;
    player.UserName = std::move(name);
    player.AvatarId = avatar;
    player.GameLoaded = id % 2 == 0;
    player.CrownCount = id * 3;
    player.Experience = 150.5f * static_cast<float>(id);
    return player;
}

// Encodes each packet on its own and joins the results back to back, in argument order, with
// nothing added between them. The fold is over the comma operator, which runs left to right, so
// the byte order is fixed.
template <class... P>
Bytes Message(PacketCodec& codec, const P&... packets)
{
    Bytes message;
    (
        [&] {
            const Bytes bytes = codec.Encode(packets);
            message.insert(message.end(), bytes.begin(), bytes.end());
        }(),
        ...);
    return message;
}

// Only the player and the word part vary between turns; the other values are the same in each seed
// that holds a turn.
TurnChangedResponse MakeTurn(std::int32_t id, std::string part)
{
    TurnChangedResponse turn;
    turn.Id = id;
    turn.Index = 1;
    turn.NewWordPart = std::move(part);
    turn.TargetLength = 5;
    turn.Timer = 12;
    turn.Round = 3;
    return turn;
}

// Seven players with ids 4 to 10. HostId 4 is the first of them, so the host is always found in
// the list; keep the two in step when changing either.
JoinRoomResponse MakeJoinRoom()
{
    JoinRoomResponse join;
    join.RoomCode = "K7QZ";
    join.RoomTitle = "Çılgın Oda";
    join.GameMode = 1;
    join.GameLanguage = 1;
    join.GameSpeed = 2;
    join.HostId = 4;
    const char* names[] = {"Ayşe", "Mehmet", "Gülşen", "Ömer", "İlkay", "Zoë", "Şule"};
    std::int32_t id = 4;
    for (const char* name : names) {
        join.Players.push_back(MakePlayer(id, name, static_cast<std::int16_t>(id % 12)));
        ++id;
    }
    return join;
}

// The numbers fall as the row grows, so no two rows are equal: row 0 holds 90, 5000 and 0, row 5
// holds 85, 4965 and 5. Zero rows give an empty list.
LeaderboardResponse MakeLeaderboard(int rows)
{
    LeaderboardResponse board;
    for (int row = 0; row < rows; ++row) {
        board.LeaderboardData.push_back(
            {"Oyuncu" + std::to_string(row) + "ğ", static_cast<std::int16_t>(90 - row), 5000 - row * 7,
             static_cast<std::int16_t>(row % 9)});
    }
    return board;
}

// Returns pairs of file name and message. The names must be unique, because main writes each one
// into the same directory and a repeated name would replace the earlier seed.
std::vector<std::pair<std::string, Bytes>> Seeds()
{
    PacketCodec codec;
    std::vector<std::pair<std::string, Bytes>> seeds;

    seeds.emplace_back("player_connection", Message(codec, PlayerConnectionResponse{.Id = 17}));
    // A packet with no field set here, so the seed holds its default state.
    seeds.emplace_back("game_start", Message(codec, GameStartResponse{}));
    seeds.emplace_back("turn_changed", Message(codec, MakeTurn(5, "ğı")));
    seeds.emplace_back("join_room_7_players", Message(codec, MakeJoinRoom()));
    seeds.emplace_back("leaderboard_6_rows", Message(codec, MakeLeaderboard(6)));

    LobbiesQueryResponse lobbies;
    // Two records with different values, so the array has more than one element to walk.
    lobbies.Lobbies = {{"Kelime Avı", "AB12", 3, 1, 0, 0}, {"Word wheel", "ZX90", 7, 0, 2, 1}};
    seeds.emplace_back("lobbies_query", Message(codec, lobbies));

    LoginResponse login;
    login.UserName = "guest_5521";
    login.DisplayName = "Ağaç Kakan";
    login.CoinCount = 1200;
    login.EmeraldCount = 35;
    login.CrownCount = 4;
    login.Experience = 1234.5f;
    login.AvatarId = 7;
    login.UnlockedAvatars = "fox,owl,bear";
    login.ClaimDay = 2;
    seeds.emplace_back("login", Message(codec, login));

    StartCountdownResponse countdown;
    countdown.Countdown = 3;
    countdown.FirstWordPart = "ka";
    countdown.Timer = 15;
    countdown.OrderOfPlayers = {4, 9, 2, 7};
    seeds.emplace_back("start_countdown", Message(codec, countdown));

    PlayerJoinedResponse joined;
    joined.Player = MakePlayer(12, "Çağrı", 3);
    seeds.emplace_back("player_joined", Message(codec, joined));

    // This response is declared in the Request namespace, which the using directives above don't
    // open, so it needs the qualified name.
    Packets::Request::UpdateDisplayNameResponse renamed;
    renamed.DisplayName = "Yıldız";
    renamed.EmeraldCount = 20;
    seeds.emplace_back("update_display_name", Message(codec, renamed));

    // Five packets in one message, in the order of a played word: player 5's turn, the typed word,
    // the verdict, the award and then the turn of player 6.
    seeds.emplace_back("turn_word_verdict_award",
                       Message(codec, MakeTurn(5, "ar"), WordUpdateResponse{.Word = "arı"},
                               SubmitWordResponse{.FailType = 0, .Id = 5, .SenderId = 5, .Word = "arılar"},
                               UpdateUserData{.Id = 5, .Coin = 3, .Emerald = 1, .XP = 25}, MakeTurn(6, "şe")));
    // A long list followed by a shorter one of the same type: rows kept from the first packet
    // would show up as more than one row after the second.
    seeds.emplace_back("leaderboard_shrinks", Message(codec, MakeLeaderboard(4), MakeLeaderboard(1)));

    Bytes truncated = Message(codec, ChatMessageResponse{.Id = 3, .Message = "selam"}, MakeJoinRoom());
    // The chat packet stays whole and the cut falls in the join packet, whose seven names alone
    // hold 32 characters, more than the 20 bytes removed. Shortening that packet a lot would move
    // the cut.
    truncated.resize(truncated.size() - 20);
    seeds.emplace_back("truncated_join_room", truncated);

    Bytes cutIdentifier = Message(codec, KickPlayerResponse{.Id = 2});
    // These four bytes follow a complete packet and end the message, so a reader has to stop
    // partway through whatever it starts there.
    cutIdentifier.insert(cutIdentifier.end(), {0x25, 0x23, 0x22, 0x84});
    seeds.emplace_back("cut_identifier", cutIdentifier);

    // The two chat texts differ, so the decoded result tells whether reading went on past the
    // packet between them.
    seeds.emplace_back("unhandled_between",
                       Message(codec, ChatMessageResponse{.Id = 1, .Message = "önce"},
                               CountdownCompleteResponse{.PlayersInLobby = {1, 2}},
                               ChatMessageResponse{.Id = 1, .Message = "sonra"}));
    return seeds;
}

} // namespace
} // namespace Tazmerin::Fuzz

int main(int argc, char** argv)
{
    // Exit codes: 2 for wrong arguments, 1 for a file that can't be written, 0 when all seeds are
    // written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIRECTORY\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::filesystem::create_directories(directory);
    for (const auto& [name, bytes] : Tazmerin::Fuzz::Seeds()) {
        // Binary mode keeps the bytes as encoded on every platform, and truncation lets a rerun
        // replace older seeds of the same name. Files under other names stay in the directory.
        std::ofstream file(directory / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", (directory / name).c_str());
            return 1;
        }
    }
    return 0;
}
