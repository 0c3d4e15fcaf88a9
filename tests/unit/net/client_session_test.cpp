// The client session: every name of a shared fact reads the one state in use, a session the
// program builds is the one in use while it lives, and the reset leaves no subscriber on any of
// the connection manager's events.
#include "net/client_session.h"

#include <gtest/gtest.h>

#include <memory>

#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"
#include "support/client_state.h"
#include "support/recording_channel.h"

namespace Tazmerin::Testing {
namespace {

using Tovik::Tazmerin::Session::GameSetup;

// Adds nothing to ClientStateTest and only gives these tests a suite name of their own.
class ClientSessionTest : public ClientStateTest {};

TEST_F(ClientSessionTest, EveryNameOfASharedFactReadsTheOneState)
{
    // Held by reference, so the checks below see what is written later through the other names.
    SessionState& state = ClientSession::Current().State();
    const auto room = std::make_shared<Lobby>();

    MatchmakingService::CurrentRoom = room;
    EXPECT_EQ(NetworkRoomEventListener::CurrentRoom, room);
    EXPECT_EQ(state.CurrentRoom, room);
    // Clearing goes through the other name, which shows that both can write as well as read.
    NetworkRoomEventListener::CurrentRoom = nullptr;
    EXPECT_EQ(MatchmakingService::CurrentRoom, nullptr);
    EXPECT_EQ(state.CurrentRoom, nullptr);

    GameSetup::LocalPlayerId = 12;
    EXPECT_EQ(state.LocalPlayerId, 12);
    UserData::LoggedIn = true;
    // User() has to hand out the session's own profile. On a copy this assignment would be lost
    // and the check of state.Profile below would fail.
    UserData::User().DisplayName = "ayse";
    EXPECT_TRUE(state.LoggedIn);
    EXPECT_EQ(state.Profile.DisplayName, "ayse");
    MatchmakingService::MatchRoomCode = "K7QMZ";
    EXPECT_EQ(state.MatchRoomCode, "K7QMZ");
}

TEST_F(ClientSessionTest, ASessionBuiltIsTheOneInUseUntilItGoes)
{
    const auto outerRoom = std::make_shared<Lobby>();
    MatchmakingService::CurrentRoom = outerRoom;
    GameSetup::LocalPlayerId = 3;
    ClientSession& outer = ClientSession::Current();
    {
        // Building the session puts it in use, and the end of this block puts the outer one back.
        ClientSession session;
        EXPECT_EQ(&ClientSession::Current(), &session);
        EXPECT_EQ(MatchmakingService::CurrentRoom, nullptr) << "a new session starts in no room";
        EXPECT_EQ(GameSetup::LocalPlayerId, -1);
        // The inner session gets a room of its own, so the check after the block would notice if
        // it had overwritten the outer session's room.
        MatchmakingService::CurrentRoom = std::make_shared<Lobby>();
        EXPECT_EQ(session.State().CurrentRoom, MatchmakingService::CurrentRoom.Get());
    }
    EXPECT_EQ(&ClientSession::Current(), &outer);
    EXPECT_EQ(MatchmakingService::CurrentRoom, outerRoom);
    EXPECT_EQ(GameSetup::LocalPlayerId, 3);
}

// Each of the eight events gets a subscriber here and is raised again after the reset. An event
// added to the session needs both lines, or a subscriber left on it would go unnoticed.
TEST_F(ClientSessionTest, ResetLeavesNoSubscriberOnAnyEventAndNoListenerPutIn)
{
    ClientSession& session = ClientSession::Current();
    int heard = 0;
    // Lives until the end of the test, so the silence after the reset comes from the reset and not
    // from subscriptions that ended by themselves.
    Engine::SubscriptionSet kept;
    kept += session.OnConnectedToServer.Subscribe([&heard](const ServerPeer&) { ++heard; });
    kept += session.OnDisconnectedFromServer.Subscribe([&heard] { ++heard; });
    kept += session.OnStartupStep.Subscribe([&heard](const std::string&) { ++heard; });
    kept += session.OnInformation.Subscribe([&heard](const std::string&) { ++heard; });
    kept += session.OnMaintenance.Subscribe([&heard](bool) { ++heard; });
    kept += session.OnVersionRejected.Subscribe([&heard] { ++heard; });
    kept += session.OnServerKeyRefused.Subscribe([&heard](const ServerKeyRefusal&) { ++heard; });
    kept += session.OnTampered.Subscribe([&heard] { ++heard; });
    RecordingChannel channel;
    NetworkRoomEventListener listener(channel);
    // The session gets a plain pointer to a local object, so the listener must be taken out again
    // before this test returns.
    session.UseEventListener(&listener);
    ASSERT_EQ(TazmerinNetworkManager::EventListener(), &listener);
    // The connection manager's static names reach the same events.
    TazmerinNetworkManager::OnConnectedToServer.Raise(ServerPeer{});
    TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
    // One for each of the two events raised through the static names, though the subscriptions
    // were made on the session itself.
    EXPECT_EQ(heard, 2);

    // The reference to the session is used again below, so the reset has to clear this same object
    // and not put another in its place.
    ResetClientStatics();
    heard = 0;
    session.OnConnectedToServer.Raise(ServerPeer{});
    session.OnDisconnectedFromServer.Raise();
    session.OnStartupStep.Raise("Services...");
    session.OnInformation.Raise("info");
    session.OnMaintenance.Raise(false);
    session.OnVersionRejected.Raise();
    session.OnServerKeyRefused.Raise(ServerKeyRefusal{});
    session.OnTampered.Raise();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(session.EventListener(), nullptr);
}

} // namespace
} // namespace Tazmerin::Testing
