#include "app/match_showcase.h"

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "session/matchmaking_service.h"
#include "match/game_scene.h"
#include "match/match_listener.h"
#include "session/lobby.h"
#include "net/network_room_event_listener.h"
#include "net/packet_channel.h"
#include "protocol/packet_codec.h"
#include "protocol/responses.h"
#include "session/game_setup.h"

namespace Tazmerin {

namespace {

namespace Responses = TazmerinServer::Common::Packets::Response;

// Requests go nowhere; responses are handed to the listener as the codec would.
class ScriptedServer final : public PacketChannel {
public:
    TazmerinServer::Common::PacketCodec& Codec() override { return _codec; }
    template <class Response> void Deliver(const Response& response) { _codec.Decode(_encoder.Encode(response)); }

protected:
    void SendMessage(std::span<const std::uint8_t>) override {}

private:
    TazmerinServer::Common::PacketCodec _codec;
    TazmerinServer::Common::PacketCodec _encoder;
};

ScriptedServer& Server()
{
    static ScriptedServer server;
    return server;
}

NetworkRoomEventListener& Listener()
{
    static NetworkRoomEventListener listener(Server());
    return listener;
}

// Plays the start of a match of eight and stops in the middle of a turn.
class MatchShowcaseDirector final : public Engine::Behaviour {
protected:
    void Start() override
    {
        ScriptedServer& server = Server();
        Responses::StartCountdownResponse start;
        start.Countdown = 0;
        start.FirstWordPart = "AR";
        start.Timer = 12;
        start.OrderOfPlayers = {1, 2, 3, 4, 5, 6, 7, 8};
        server.Deliver(start);
        for (const auto& [id, coins] : {std::pair{1, 9}, std::pair{2, 6}, std::pair{4, 14}, std::pair{6, 3}}) {
            Responses::UpdateUserData award;
            award.Id = id;
            award.Coin = static_cast<std::uint8_t>(coins);
            server.Deliver(award);
        }
        for (const auto& [id, word] : {std::pair{1, "KALEMLİK"}, std::pair{2, "ARABA"}, std::pair{4, "ÇİÇEKLER"},
                                       std::pair{4, "GÜNEŞLİK"}, std::pair{4, "ŞEMSİYE"}, std::pair{4, "ÖĞRETMEN"},
                                       std::pair{4, "KÜTÜPHANE"}}) {
            Responses::SubmitWordResponse verdict;
            verdict.Id = id;
            verdict.SenderId = id;
            verdict.Word = word;
            server.Deliver(verdict);
        }
        Responses::PlayerDecreaseHealthResponse loss;
        loss.Id = 3;
        server.Deliver(loss);
        Responses::EliminatePlayerResponse out;
        out.Id = 5;
        server.Deliver(out);
        Responses::TurnChangedResponse turn;
        turn.Id = 7;
        turn.Index = 6;
        turn.Timer = 8;
        turn.Round = 4;
        turn.NewWordPart = "LER";
        server.Deliver(turn);
        Responses::SubmitWordResponse wrong;
        wrong.Id = 7;
        wrong.SenderId = 7;
        wrong.FailType = 1;
        wrong.Word = "LERZ";
        server.Deliver(wrong);
        Responses::WordUpdateResponse typing;
        typing.Word = "BİLGİSAYARLER";
        server.Deliver(typing);
    }
};

} // namespace

void BuildMatchShowcase(Engine::Node& root)
{
    auto room = std::make_shared<Lobby>();
    room->Language = 1;
    const char* names[] = {"ayşe", "Mehmet", "zeynep_k", "<b>Deniz</b>", "Ömer", "Çağla", "İlker", "Sophie"};
    for (int id = 1; id <= 8; ++id) {
        auto player = std::make_shared<Lobby::Player>();
        player->Id = id;
        player->UserName = names[id - 1];
        player->AvatarId = static_cast<std::int16_t>(id * 3 % 30);
        room->Players.push_back(player);
    }
    NetworkRoomEventListener::CurrentRoom = room;
    MatchmakingService::CurrentRoom = room;
    Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = 1;
    MatchListener::Use(&Listener());
    static const GameSceneOptions options;
    BuildGameScene(root, options);
    root.AddChild("MatchShowcase").AddComponent<MatchShowcaseDirector>();
}

} // namespace Tazmerin
