// The client's connection layer in a headless application against the real tazmerin-server on
// 127.0.0.1: the player id and its loss at a disconnect, reconnecting on the same transport,
// the version error of a rejected key, and which scene a lost connection leads to.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "engine/ui/canvas_group.h"
#include "support/client_scenes.h"
#include "support/client_state.h"
#include "support/running_server.h"

namespace {

using Tazmerin::Testing::ClientScenes;
using Tazmerin::Testing::RunningServer;

// The server and, by default, the client both use this key; a test that wants a rejection passes
// another one to SettingsFor.
constexpr const char* kKey = "NETTESTS42";

// Every connection event the manager raised, with the manager's id at that moment.
class ConnectionEvents {
public:
    // Takes a reference to the pointer, not its value: the fixture creates this object while
    // manager is still null and sets it later. The handlers read it when an event arrives, so it
    // has to be set by then. They also capture this, so the object must stay where it was built.
    explicit ConnectionEvents(const TazmerinNetworkManager*& manager)
    {
        _connected = TazmerinNetworkManager::OnConnectedToServer.Subscribe(
            [this, &manager](const ServerPeer&) { IdsAtConnect.push_back(manager->Id()); });
        _disconnected = TazmerinNetworkManager::OnDisconnectedFromServer.Subscribe(
            [this, &manager] { IdsAtDisconnect.push_back(manager->Id()); });
    }
    std::vector<int> IdsAtConnect;
    std::vector<int> IdsAtDisconnect;

private:
    // Declared after the vectors that the handlers fill, so the subscriptions are destroyed before
    // them.
    Tazmerin::Engine::Subscription _connected;
    Tazmerin::Engine::Subscription _disconnected;
};

// Runs a server process and a client for each test. The order matters: SetUp subscribes to the
// events, then the test starts the client and sets manager, and only then stops servers or changes
// scenes.
class ClientConnectionTest : public Tazmerin::Testing::ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp(); // clears the connection events first
        // Built in place before a client exists, so that not even the first connection is missed.
        events.emplace(manager);
    }

    // The key is a parameter so that a test can give the client one that the server does not
    // accept; the ports and page addresses come from the running server.
    BuildSettings SettingsFor(const RunningServer& running, std::string key = kKey) const
    {
        BuildSettings settings;
        settings.CheckPageUrl = running.HttpUrl("/");
        settings.ConfigUrl = running.HttpUrl("/config.json");
        settings.StorePageUrl = "https://store.example.org/tazmerin";
        settings.ConnectionKey = std::move(key);
        // LocalHost reaches "localhost" whatever the address says.
        settings.Connection.Type = ConnectionSettings::ConnectionType::LocalHost;
        // An address from a range reserved for documentation. A client that used it in spite of
        // LocalHost would not reach the server.
        settings.Connection.IPAddress = "203.0.113.9";
        settings.Connection.PORT = running.udpPort;
        return settings;
    }

    // Starts the client in "Intro" and waits for its player id.
    std::unique_ptr<ClientScenes> StartAndIdentify(const RunningServer& running)
    {
        auto scenes = std::make_unique<ClientScenes>(SettingsFor(running), *preferences);
        scenes->harness.LoadScene("Intro");
        // Set before the wait, because the event handlers read the id through this pointer once
        // the connection comes up.
        manager = &scenes->Manager();
        EXPECT_TRUE(scenes->RunUntil([this] { return manager->Id() != -1; })) << "no player id";
        return scenes;
    }

    RunningServer server{TAZMERIN_SERVER_PROGRAM, kKey};
    const TazmerinNetworkManager* manager = nullptr;
    std::optional<ConnectionEvents> events;
};

TEST_F(ClientConnectionTest, TheIdIsLostAtADisconnectUntilTheNextOneArrivesOnTheSameTransport)
{
    auto scenes = StartAndIdentify(server);
    // GoogleTest builds a new fixture, and so a new server, for each test; this client is its
    // first player and gets id 1.
    EXPECT_EQ(manager->Id(), 1);
    EXPECT_EQ(manager->ConnectionStatus(), Connection::Connected);
    ASSERT_TRUE(manager->Server().has_value());
    EXPECT_EQ(manager->Server()->Address.Host, "127.0.0.1");
    // The connection event comes before the player id, so a handler of it still sees -1.
    EXPECT_EQ(events->IdsAtConnect, std::vector<int>{-1});
    const Tazmerin::Net::ClientTransport* transport = manager->Transport();

    // The client's settings hold this port, so the restarted server has to take it over for the
    // client to find it.
    const std::uint16_t port = server.udpPort;
    server.RequestStop();
    ASSERT_TRUE(scenes->RunUntil([&] { return !events->IdsAtDisconnect.empty(); }));
    ASSERT_EQ(server.WaitForExit(), 0);
    // The id was 1 before the stop. Seeing -1 here shows that the manager clears it before it
    // raises the event, not after.
    EXPECT_EQ(events->IdsAtDisconnect, std::vector<int>{-1});
    EXPECT_EQ(manager->Id(), -1);
    EXPECT_EQ(manager->ConnectionStatus(), Connection::Disconnected);
    // The server's entry outlives the connection, so its presence does not tell whether the client
    // is connected.
    EXPECT_TRUE(manager->Server().has_value());

    RunningServer restarted(TAZMERIN_SERVER_PROGRAM, kKey, port);
    TazmerinNetworkManager::Instance()->Connect();
    ASSERT_TRUE(scenes->RunUntil([&] { return manager->Id() != -1; }));
    // The second -1 shows that the old id did not come back with the new connection. The restarted
    // server counts from 1 again, so the id alone could not tell the two sessions apart.
    EXPECT_EQ(events->IdsAtConnect, (std::vector<int>{-1, -1}));
    EXPECT_EQ(manager->Id(), 1);
    // Reconnecting keeps the same transport object.
    EXPECT_EQ(manager->Transport(), transport);
    EXPECT_EQ(events->IdsAtDisconnect.size(), 1u);
}

TEST_F(ClientConnectionTest, ARejectedKeyShowsTheVersionErrorAndStaysInTheScene)
{
    // StartAndIdentify is not used here: it waits for a player id, and a client with a rejected
    // key gets none.
    auto scenes = std::make_unique<ClientScenes>(SettingsFor(server, "OUTDATED01"), *preferences);
    scenes->harness.LoadScene("Intro");
    manager = &scenes->Manager();
    // The key is checked after the start-up; by then the user is in the menu.
    scenes->harness.LoadScene("Menu");
    const std::string versionError = Language::Get("VERSION_ERROR");
    ASSERT_TRUE(scenes->RunUntil([&] { return scenes->LoaderShowed(versionError); }));
    scenes->harness.RunFrames(3);

    // If the lookup had returned the key itself, the comparisons below would still agree with each
    // other; this makes sure that a real text is shown.
    ASSERT_NE(versionError, "VERSION_ERROR");
    EXPECT_EQ(scenes->PopupMessages(), std::vector<std::string>{versionError});
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), versionError);
    EXPECT_EQ(scenes->ActiveScene(), "Menu");
    // A rejected client was never connected, so neither event is raised. Code that waits for a
    // disconnect would not notice a rejection.
    EXPECT_TRUE(events->IdsAtDisconnect.empty());
    EXPECT_TRUE(events->IdsAtConnect.empty());
    EXPECT_EQ(manager->Id(), -1);
    EXPECT_EQ(manager->ConnectionStatus(), Connection::Disconnected);
    // The loader, above every scene, gives way to the popup it would cover.
    const Tazmerin::Engine::Node& loader = CanvasUtilities::Instance()->Loader.Group->GetNode();
    EXPECT_FALSE(loader.ActiveInHierarchy());

    // Confirming sends the user to the store; the loader comes back with its text.
    scenes->harness.PressKey(Tazmerin::Engine::Key::Return);
    scenes->harness.RunFrames(3);
    // The address is the StorePageUrl from SettingsFor, and comparing the whole list also checks
    // that it was opened just once.
    EXPECT_EQ(scenes->urlOpener.Opened(), std::vector<std::string>{"https://store.example.org/tazmerin"});
    EXPECT_EQ(scenes->PopupMessages(), std::vector<std::string>{});
    EXPECT_TRUE(loader.ActiveInHierarchy());
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), versionError);
}

// The scene in which the connection is lost, the scene expected afterwards, and whether a scene
// load is expected. The flag is needed because the names cannot show a reload: from "Offline" to
// "Offline" looks the same with or without one.
struct SceneCase {
    const char* active;
    const char* after;
    bool loads;
};

class ClientConnectionLoss : public ClientConnectionTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(ClientConnectionLoss, LeadsToOfflineExceptFromIntroAndOffline)
{
    auto scenes = StartAndIdentify(server);
    // StartAndIdentify has already loaded "Intro", so that case needs no further load.
    if (std::string(GetParam().active) != "Intro") {
        scenes->harness.LoadScene(GetParam().active);
    }
    std::vector<std::string> loaded;
    // Subscribed after the test's own scene loads, so loaded holds just what the lost connection
    // causes; earlier, the "Offline" case would count its own preparation.
    auto loads = scenes->harness.App().Scenes().OnSceneLoaded.Subscribe(
        [&](const std::string& name) { loaded.push_back(name); });
    Tazmerin::Engine::ScopedLogCapture log;
    server.RequestStop();
    ASSERT_TRUE(scenes->RunUntil([&] { return !events->IdsAtDisconnect.empty(); }));
    EXPECT_EQ(server.WaitForExit(), 0);
    // The extra frames give a late scene change, or an unwanted reload or popup, the time to show
    // before the checks.
    scenes->harness.RunFrames(3);

    EXPECT_EQ(scenes->ActiveScene(), GetParam().after);
    // Not even reloaded when it stays.
    EXPECT_EQ(loaded, GetParam().loads ? std::vector<std::string>{"Offline"} : std::vector<std::string>{});
    EXPECT_EQ(events->IdsAtDisconnect, std::vector<int>{-1});
    EXPECT_NE(log.Text().find("Disconnected from server."), std::string::npos);
    EXPECT_EQ(scenes->PopupMessages(), std::vector<std::string>{});
}

// The last argument names the cases FromMenu, FromIntro and FromOffline. GoogleTest needs these
// names to be unique and made of letters, digits or underscores, so two cases cannot share the
// same active scene.
INSTANTIATE_TEST_SUITE_P(Scenes, ClientConnectionLoss,
                         ::testing::Values(SceneCase{"Menu", "Offline", true}, SceneCase{"Intro", "Intro", false},
                                           SceneCase{"Offline", "Offline", false}),
                         [](const auto& info) { return std::string("From") + info.param.active; });

} // namespace
