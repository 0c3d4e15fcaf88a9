// The room screen on the headless harness with a recording channel in place of the connection:
// the overlay and the run's lobby manager above the scenes, a room of any size built the way
// the listener builds one, and server messages delivered through the listener's own codec.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/services/clipboard.h"
#include "engine/services/resources.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_context.h"
#include "lobby/lobby_controller.h"
#include "lobby/lobby_manager.h"
#include "lobby/lobby_scene_layout.h"
#include "net/network_room_event_listener.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "support/client_state.h"
#include "support/recording_channel.h"
#include "support/shown_popups.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"

namespace Tazmerin::Testing {

class LobbyScene : public ClientStateTest {
protected:
public:
    static constexpr int kLocalId = 1;

protected:

    void SetUp() override
    {
        ClientStateTest::SetUp();
        ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
        // The records server messages carry, as the connection manager registers them.
        channel.Codec().RegisterRecord<TazmerinServer::Common::Player>();
        channel.Codec().RegisterRecord<TazmerinServer::Common::LobbyInfo>();
        ClientSession::Current().UseEventListener(&listener);
        Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = kLocalId;
        Engine::UiContext::Of(harness.App()).SetClipboard(&clipboard);
        harness.Build([](Engine::Node& root) {
            root.AddChild("Overlay").AddComponent<CanvasUtilities>();
            root.AddChild("LobbyManager").AddComponent<LobbyManager>();
        });
        harness.RegisterScene("Lobby", [this](Engine::Node& root) {
            BuildLobbyScene(root, {&listener});
            controller = root.GetComponentInChildren<LobbyController>();
        });
        for (const char* name : {"Menu", "Game"}) {
            harness.RegisterScene(name, [](Engine::Node& root) { root.AddChild("PopupManager").AddComponent<PopupManager>(); });
        }
    }
    static std::shared_ptr<TazmerinServer::Common::Player> MakePlayer(int id)
    {
        auto player = std::make_shared<TazmerinServer::Common::Player>();
        player->Id = id;
        player->UserName = "Oyuncu " + std::to_string(id);
        player->AvatarId = static_cast<std::int16_t>(id % 6);
        return player;
    }

    // A room with players 1..count (1 is the local player) hosted by `hostId`, as current room.
    std::shared_ptr<Lobby> MakeRoom(int count, int hostId = kLocalId)
    {
        auto room = std::make_shared<Lobby>();
        room->Code = "K7QMZ";
        room->HostId = hostId;
        for (int id = 1; id <= count; ++id) {
            room->Players.push_back(MakePlayer(id));
        }
        NetworkRoomEventListener::CurrentRoom = room;
        MatchmakingService::CurrentRoom = room;
        return room;
    }

    void OpenRoom(int count, int hostId = kLocalId)
    {
        room = MakeRoom(count, hostId);
        harness.LoadScene("Lobby");
        harness.RunFrames(1);
    }

    // Delivers a server message as the connection would.
    template <class Response> void Deliver(const Response& response)
    {
        const std::vector<std::uint8_t> message = channel.Codec().Encode(response);
        channel.Codec().Decode(message);
    }

    // The active nodes directly under the seat container with this name.
    int CountSeats(std::string_view name)
    {
        int count = 0;
        for (const Engine::Node& child : harness.Get("ViewContent").Children()) {
            count += child.ActiveSelf() && child.Name() == name ? 1 : 0;
        }
        return count;
    }

    std::string ScreenText(std::string_view node) { return harness.Get<Engine::Text>(node).GetText(); }

    RecordingChannel channel;
    NetworkRoomEventListener listener{channel};
    Engine::MemoryClipboard clipboard;
    Engine::Headless::Harness harness;
    LobbyController* controller = nullptr;
    std::shared_ptr<Lobby> room;
};

} // namespace Tazmerin::Testing
