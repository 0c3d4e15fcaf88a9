// A client whose server presents another key than the one configured or remembered for it,
// against the real tazmerin-server: the player is told what happened and what to do, the
// client does not connect, and nothing tries again, neither at once nor after the wait that
// would ask whether to retry a server that does not answer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/log.h"
#include "net/tazmerin_network_manager.h"
#include "signin/connection_scene.h"
#include "support/client_state.h"
#include "support/running_server.h"
#include "support/shown_popups.h"
#include "support/signin_run.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/question_popup.h"

namespace {

using namespace Tazmerin;
using Testing::RunningServer;
using Testing::SignInRun;

// A well-formed key that no test server has.
const std::string kOtherKey(64, 'a');

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ServerKeyRefusal : public Testing::ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        _connects = TazmerinNetworkManager::OnConnectedToServer.Subscribe([this](const ServerPeer&) { ++connects; });
    }

    SignInSceneServices Services(const RunningServer& running)
    {
        SignInSceneServices services;
        services.Settings.CheckPageUrl = running.HttpUrl("/");
        services.Settings.ConfigUrl = running.HttpUrl("/config.json");
        services.Settings.ConnectionKey = Testing::kServerKey;
        services.Settings.Connection.PORT = running.udpPort;
        services.Settings.KnownServersFile = knownServers.string();
        services.Preferences = preferences.get();
        return services;
    }

    // The address the client connects to, as the messages name it.
    static std::string Target(const RunningServer& running) { return "localhost:" + std::to_string(running.udpPort); }

    // Waits for the refusal's popup; then checks that it is the only popup and that nothing
    // covers it, that no retry question comes even after the connect wait has long passed, and
    // that closing it leaves the loader up with the reason the client stays where it is.
    void ExpectRefusal(SignInRun& run, const std::string& scene, const std::string& message)
    {
        ASSERT_TRUE(run.RunUntil([] { return !Testing::ShownMessages().empty(); })) << "no popup";
        ASSERT_EQ(Testing::ShownMessages(), std::vector<std::string>{message});
        const TazmerinNetworkManager* manager = TazmerinNetworkManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->ServerKeyRefused());
        EXPECT_EQ(manager->Id(), -1);
        EXPECT_EQ(manager->ConnectionStatus(), Connection::Disconnected);
        // The loader would cover it.
        EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());

        run.harness.Run(3 * Tovik::Tazmerin::ConnectionSceneController::kConnectTimeoutSeconds);
        EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{message});
        EXPECT_EQ(Testing::ShownPopup<QuestionPopup>(), nullptr);
        EXPECT_EQ(run.harness.App().Scenes().ActiveSceneName(), scene);

        Testing::ShownPopup<MessagePopup>()->Submit();
        run.harness.RunFrames(2);
        EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{});
        EXPECT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
        EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("SERVER_KEY_REFUSED"));
        EXPECT_EQ(run.harness.App().Scenes().ActiveSceneName(), scene);

        // Asked to connect again, the manager does not.
        Engine::ScopedLogCapture log;
        TazmerinNetworkManager::Instance()->Connect();
        EXPECT_NE(log.Text().find("Not connecting: the server's key was refused"), std::string::npos) << log.Text();
    }

    RunningServer server;
    std::filesystem::path knownServers = directory / "known_servers";
    int connects = 0;

private:
    Engine::Subscription _connects;
};

TEST_F(ServerKeyRefusal, AConfiguredKeyThatTheServerDoesNotHaveIsRefusedWithTheAddressNamed)
{
    SignInSceneServices services = Services(server);
    services.Settings.ServerKey = kOtherKey;
    SignInRun run(services);
    ExpectRefusal(run, "Intro", Language::Get("SERVER_KEY_MISMATCH", {Target(server)}));
    EXPECT_EQ(connects, 0);
    EXPECT_NE(Language::Get("SERVER_KEY_MISMATCH", {Target(server)}).find(Target(server)), std::string::npos);
    // With a configured key nothing is remembered.
    EXPECT_FALSE(std::filesystem::exists(knownServers));
}

TEST_F(ServerKeyRefusal, ARememberedKeyThatChangedIsRefusedWithTheFileNamedAndKept)
{
    const std::string remembered = Target(server) + " " + kOtherKey + "\n";
    std::ofstream(knownServers) << remembered;
    SignInRun run(Services(server));
    const std::string message = Language::Get("SERVER_KEY_CHANGED", {Target(server), knownServers.string()});
    ExpectRefusal(run, "Intro", message);
    EXPECT_EQ(connects, 0);
    EXPECT_NE(message.find(knownServers.string()), std::string::npos) << message;
    EXPECT_EQ(ReadFile(knownServers), remembered);
}

TEST_F(ServerKeyRefusal, AServerReinstalledWithANewKeyIsRefusedFromTheOfflineScene)
{
    SignInRun run(Services(server));
    ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); })) << "never reached the menu";
    EXPECT_EQ(ReadFile(knownServers), Target(server) + " " + server.serverKey + "\n");
    ASSERT_EQ(connects, 1);

    // The client hears of the shutdown only when it next polls, after the new server is up.
    const std::uint16_t port = server.udpPort;
    server.RequestStop();
    ASSERT_EQ(server.WaitForExit(), 0);
    RunningServer reinstalled(TAZMERIN_SERVER_PROGRAM, Testing::kServerKey, port);
    ASSERT_NE(reinstalled.serverKey, server.serverKey);

    ExpectRefusal(run, "Offline", Language::Get("SERVER_KEY_CHANGED", {Target(reinstalled), knownServers.string()}));
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(ReadFile(knownServers), Target(server) + " " + server.serverKey + "\n");
}

} // namespace
