// Writes the seed corpora of the server harnesses: for fuzz_server_requests one message per
// request type (default values), and for fuzz_server_peers a few step sequences in which peers
// register, create and join a room, chat and leave, and play matches of both game types (with
// each other, and alone with the server's bots).
//   make_server_seeds REQUESTS_DIRECTORY PEERS_DIRECTORY
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "protocol/packet_catalog.h"
#include "protocol/packet_codec.h"
#include "protocol/requests.h"

namespace Tazmerin::Fuzz {
namespace {

using namespace TazmerinServer::Common;
namespace Request = TazmerinServer::Common::Packets::Request;
using Bytes = std::vector<std::uint8_t>;

void Write(const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// One step of fuzz_server_peers: peer `peer` sends `message`.
void Step(Bytes& steps, int peer, const Bytes& message)
{
    steps.push_back(static_cast<std::uint8_t>(peer & 0x03));
    steps.push_back(static_cast<std::uint8_t>(message.size() & 0xFF));
    steps.push_back(static_cast<std::uint8_t>(message.size() >> 8));
    steps.insert(steps.end(), message.begin(), message.end());
}

void Wait(Bytes& steps, std::uint8_t tenths)
{
    steps.push_back(0x0C);
    steps.push_back(tenths);
}

int Run(const std::filesystem::path& requests, const std::filesystem::path& peers)
{
    std::filesystem::create_directories(requests);
    std::filesystem::create_directories(peers);
    PacketCodec codec;
    AllRequests::ForEach([&]<class R>() { Write(requests / std::string(R::TypeName), codec.Encode(R{})); });

    const std::string digest(32, 'a');
    Bytes rooms;
    Step(rooms, 0, codec.Encode(Request::RegisterRequest{.UserName = "Birinci", .Password = digest, .AvatarId = 1}));
    Step(rooms, 1, codec.Encode(Request::RegisterRequest{.UserName = "Ikinci", .Password = digest, .AvatarId = 2}));
    Wait(rooms, 5);
    Step(rooms, 0, codec.Encode(Request::CreateRoomRequest{}));
    Wait(rooms, 1);
    Step(rooms, 1, codec.Encode(Request::QuickGameRequest{}));
    Step(rooms, 1, codec.Encode(Request::GetLobbiesRequest{}));
    Wait(rooms, 30);
    Write(peers / "register_room_quick", rooms);

    // Two players in a room play a match to its end: loaded, words typed and sent on their
    // turns, and turns that run out.
    for (const std::uint8_t type : {std::uint8_t{0}, std::uint8_t{1}}) {
        Bytes match;
        Step(match, 0, codec.Encode(Request::RegisterRequest{.UserName = "Birinci", .Password = digest, .AvatarId = 1}));
        Step(match, 1, codec.Encode(Request::RegisterRequest{.UserName = "Ikinci", .Password = digest, .AvatarId = 2}));
        Step(match, 0, codec.Encode(Request::CreateRoomRequest{.GameType = type}));
        Step(match, 1, codec.Encode(Request::QuickGameRequest{}));
        Step(match, 0, codec.Encode(Request::GameStartRequest{}));
        Step(match, 0, codec.Encode(Request::LoadingCompleteRequest{}));
        Step(match, 1, codec.Encode(Request::LoadingCompleteRequest{}));
        Wait(match, 60);
        for (const char* word : {"STATE", "TASTE", "STREET", "TABLE", "WATER", "STARE"}) {
            for (int peer : {0, 1}) {
                Step(match, peer, codec.Encode(Request::WordChangeRequest{.Word = std::string(word).substr(0, 2)}));
                Step(match, peer, codec.Encode(Request::SubmitWordRequest{.Word = word}));
            }
            Wait(match, 40);
        }
        for (int turn = 0; turn < 12; ++turn) {
            Wait(match, 250);
        }
        Write(peers / (type == 0 ? "match_of_two" : "wheel_match_of_two"), match);
    }

    // A host who starts alone plays against the server's bots.
    Bytes bots;
    Step(bots, 0, codec.Encode(Request::RegisterRequest{.UserName = "Birinci", .Password = digest, .AvatarId = 1}));
    Step(bots, 0, codec.Encode(Request::CreateRoomRequest{.GameSpeed = 2}));
    Step(bots, 0, codec.Encode(Request::GameStartRequest{}));
    Step(bots, 0, codec.Encode(Request::LoadingCompleteRequest{}));
    for (int turn = 0; turn < 30; ++turn) {
        Wait(bots, 20);
        Step(bots, 0, codec.Encode(Request::SubmitWordRequest{.Word = "STATES"}));
    }
    Write(peers / "alone_with_bots", bots);

    Bytes signIn;
    Step(signIn, 2, codec.Encode(Request::LoginRequest{.UserName = "Birinci", .Password = digest}));
    Step(signIn, 2, codec.Encode(Request::LogoutRequest{}));
    signIn.push_back(0x0A); // peer 2 leaves and comes back
    Step(signIn, 2, codec.Encode(Request::LeaderboardRequest{}));
    Write(peers / "login_logout_reconnect", signIn);
    return 0;
}

} // namespace
} // namespace Tazmerin::Fuzz

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_server_seeds REQUESTS_DIRECTORY PEERS_DIRECTORY\n");
        return 2;
    }
    return Tazmerin::Fuzz::Run(argv[1], argv[2]);
}
