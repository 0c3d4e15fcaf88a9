// The player id the connection manager keeps: the first PlayerConnectionResponse of a
// connection is left to the identity wait, and a later one on the same connection (the server
// giving a returning player back the id their room knows them by) becomes the local player id at
// once, before the room that follows it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "net/tazmerin_network_manager.h"
#include "protocol/packet_codec.h"
#include "protocol/responses.h"
#include "session/game_setup.h"
#include "support/client_scenes.h"
#include "support/client_state.h"
#include "support/config_web_server.h"
#include "support/silent_port.h"

namespace {

using Tazmerin::Testing::ClientScenes;
using Tovik::Tazmerin::Session::GameSetup;
namespace Common = TazmerinServer::Common;

class ManagerPlayerId : public Tazmerin::Testing::ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        web.Answer(200, nlohmann::json{{"show_info", false}, {"is_server_closed", false}}.dump());
        BuildSettings settings;
        settings.CheckPageUrl = web.Url("/");
        settings.ConfigUrl = web.Url("/config.json");
        settings.Connection.Type = ConnectionSettings::ConnectionType::ServerIP;
        settings.Connection.IPAddress = "127.0.0.1";
        settings.Connection.PORT = silent.Port();
        scenes = std::make_unique<ClientScenes>(std::move(settings), *preferences);
        scenes->harness.LoadScene("Intro");
        ASSERT_TRUE(scenes->RunUntil([&] { return scenes->Manager().ClientStarted(); }));
    }

    // The manager decodes the response as if it had come from the server.
    void Receive(std::int32_t id)
    {
        Common::PacketCodec server;
        scenes->Manager().Codec().Decode(server.Encode(Common::PlayerConnectionResponse{.Id = id}));
    }

    Tazmerin::Testing::ConfigWebServer web;
    Tazmerin::Testing::SilentUdpPort silent;
    std::unique_ptr<ClientScenes> scenes;
};

TEST_F(ManagerPlayerId, TheFirstIdWaitsForTheIdentityWaitAndALaterOneIsTakenAtOnce)
{
    GameSetup::LocalPlayerId = 4; // from an earlier connection
    Receive(9);
    EXPECT_EQ(scenes->Manager().Id(), 9);
    EXPECT_EQ(GameSetup::LocalPlayerId, 4);

    GameSetup::LocalPlayerId = 9; // the identity wait ran
    Receive(2);
    EXPECT_EQ(scenes->Manager().Id(), 2);
    EXPECT_EQ(GameSetup::LocalPlayerId, 2);
}

} // namespace
