// A player pointed at a server on another machine with nothing but --server: the client asks
// that machine for its check page and configuration too, and registers there. The server runs
// in a network namespace of the test's own on 192.0.2.7, where nothing listens on localhost;
// where no namespace can be made, on 127.0.0.2 with nothing of it on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/client_options.h"
#include "engine/headless/ui_driver.h"
#include "net/transport/connection_key.h"
#include "session/user_data.h"
#include "support/client_state.h"
#include "support/network_namespace.h"
#include "support/running_server.h"
#include "support/signin_run.h"

namespace {

using namespace Tazmerin;
using Testing::RunningServer;

// A friend's machine, in the address range kept for documentation (README's example).
constexpr const char* kFriendsAddress = "192.0.2.7";
constexpr const char* kFallbackAddress = "127.0.0.2";

class RemoteServer : public Testing::ClientStateTest {
protected:
    // The client's options from its command line, as the program parses them.
    BuildSettings Parse(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "tazmerin");
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        ClientOptions options;
        std::ostringstream out, err;
        EXPECT_EQ(ParseClientOptions(static_cast<int>(argv.size()), argv.data(), options, out, err), std::nullopt)
            << err.str();
        return options.Settings;
    }
};

TEST_F(RemoteServer, AClientGivenOnlyTheServerSignsInThere)
{
    const bool ownNamespace = Testing::EnterOwnNetworkNamespace(kFriendsAddress);
    const std::string host = ownNamespace ? kFriendsAddress : kFallbackAddress;
    // In its own namespace the server has the usual ports to itself; beside other tests it takes
    // free ones, and the client is told the HTTP one.
    RunningServer::Place place{.host = host};
    if (ownNamespace) {
        place.udpPort = Net::kDefaultGamePort;
        place.httpPort = Net::kDefaultHttpPort;
    }
    RunningServer server(place, TAZMERIN_SERVER_PROGRAM, std::string(Net::kDefaultConnectionKey));
    std::vector<std::string> arguments = {"--server", server.Address()};
    if (!ownNamespace) {
        arguments.insert(arguments.end(), {"--http-port", std::to_string(server.httpPort)});
    }

    SignInSceneServices services;
    services.Settings = Parse(arguments);
    EXPECT_EQ(services.Settings.CheckPageUrl, server.HttpUrl("/"));
    EXPECT_EQ(services.Settings.ConfigUrl, server.HttpUrl("/config.json"));
    services.Settings.KnownServersFile = (directory / "known_servers").string();
    services.Preferences = preferences.get();
    Testing::SignInRun run(services);
    ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); })) << "never reached the menu; server: "
                                                            << server.process->Stderr();
    run.harness.Extension<Engine::Headless::UiDriver>().Click("RegisterButton");
    ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LoggedIn; })) << "the registration was not answered";
    EXPECT_EQ(UserData::User().UserName.rfind("Guest", 0), 0u) << UserData::User().UserName;
    // The key first seen is remembered under the address the player gave.
    std::ifstream known(directory / "known_servers");
    std::string line;
    std::getline(known, line);
    EXPECT_EQ(line, server.Address() + " " + server.serverKey);
}

} // namespace
