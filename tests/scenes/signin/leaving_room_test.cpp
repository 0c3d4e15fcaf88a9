// Leaving a room on the headless harness, from the room screen to the signed-in menu: every
// name the client has for the current room tells the same story at each step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/services/resources.h"
#include "lobby/lobby_manager.h"
#include "lobby/lobby_scene_layout.h"
#include "net/client_session.h"
#include "net/network_room_event_listener.h"
#include "protocol/responses.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/signin_scenes.h"
#include "support/client_state.h"
#include "support/recording_channel.h"
#include "ui/overlay/canvas_utilities.h"

namespace Tazmerin::Testing {
namespace {

namespace Responses = TazmerinServer::Common::Packets::Response;

// Fixture with one recording channel and one listener shared by the session and both scenes, so
// the room set by a decoded response can be followed from the lobby scene into the menu.
class LeavingRoom : public ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // texts.
        ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
        // The join response carries a list of Player records, so the codec has to know the type
        // before the test encodes one.
        channel.Codec().RegisterRecord<TazmerinServer::Common::Player>();
        ClientSession::Current().UseEventListener(&listener);
        harness.Build([](Engine::Node& root) {
            root.AddChild("Overlay").AddComponent<CanvasUtilities>();
            root.AddChild("LobbyManager").AddComponent<LobbyManager>();
        });
        harness.RegisterScene("Lobby", [this](Engine::Node& root) { BuildLobbyScene(root, {&listener}); });
        harness.RegisterScene("Menu", [this](Engine::Node& root) {
            BuildMenuScene(root, {"tazmerinadmin", "", nullptr, &listener, &channel});
        });
        UserData::LoggedIn = true;
        UserData::User().DisplayName = "ayse";
    }
    // The room every holder names, or a note of the two that disagree.
    static ::testing::AssertionResult ViewsAgreeOn(const std::shared_ptr<Lobby>& expected)
    {
        const std::shared_ptr<Lobby> listenerRoom = NetworkRoomEventListener::CurrentRoom;
        const std::shared_ptr<Lobby> matchmakingRoom = MatchmakingService::CurrentRoom;
        const std::shared_ptr<Lobby> sessionRoom = ClientSession::Current().State().CurrentRoom;
        // The holders are compared by pointer, not by content: a second Lobby with the same room
        // code would count as a disagreement. Passing nullptr asks that nobody holds a room.
        if (listenerRoom == expected && matchmakingRoom == expected && sessionRoom == expected) {
            return ::testing::AssertionSuccess();
        }
        // Null is tested first, so when the expected room is itself null an empty holder still
        // reads "none".
        auto describe = [&expected](const std::shared_ptr<Lobby>& room) -> std::string {
            return room == nullptr ? "none" : room == expected ? "the expected room" : "a room other than expected";
        };
        return ::testing::AssertionFailure() << "the listener holds " << describe(listenerRoom) << ", matchmaking holds "
                                             << describe(matchmakingRoom) << ", the session holds " << describe(sessionRoom);
    }

    // The order matters: the listener is built from the channel, and the harness comes last so
    // that it is destroyed first, while the objects its scenes point to still exist.
    RecordingChannel channel;
    NetworkRoomEventListener listener{channel};
    Engine::Headless::Harness harness;
};

TEST_F(LeavingRoom, EveryViewOfTheCurrentRoomAgreesAtEachStep)
{
    Responses::JoinRoomResponse join;
    join.RoomCode = "K7QMZ";
    join.RoomTitle = "Oda";
    join.HostId = 7;
    TazmerinServer::Common::Player host;
    host.Id = 7;
    host.UserName = "deniz";
    join.Players.push_back(host);
    // The response goes through the codec and back, as one from the server would. The room is read
    // with no frame in between, so decoding alone must set it.
    channel.Codec().Decode(channel.Codec().Encode(join));
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(ViewsAgreeOn(room)) << "in the room";
    harness.RunFrames(2);
    ASSERT_EQ(harness.App().Scenes().ActiveSceneName(), "Lobby");

    LobbyManager::LeaveLobby();
    EXPECT_TRUE(ViewsAgreeOn(nullptr)) << "right after leaving";
    // No frame has run since leaving, so the menu is still only requested; the room must already
    // be gone everywhere.
    ASSERT_TRUE(harness.App().Scenes().LoadPending());
    EXPECT_TRUE(ViewsAgreeOn(nullptr)) << "while the menu loads";

    // Ten frames at most, so a menu that never loads ends in the ASSERT below instead of a hang.
    // The check also covers the frame in which the scene changes.
    for (int frame = 0; frame < 10 && harness.App().Scenes().ActiveSceneName() != "Menu"; ++frame) {
        harness.RunFrames(1);
        EXPECT_TRUE(ViewsAgreeOn(nullptr)) << "frame " << frame << " on the way to the menu";
    }
    ASSERT_EQ(harness.App().Scenes().ActiveSceneName(), "Menu");
    harness.RunFrames(1);
    EXPECT_TRUE(ViewsAgreeOn(nullptr)) << "in the menu";
}

} // namespace
} // namespace Tazmerin::Testing
