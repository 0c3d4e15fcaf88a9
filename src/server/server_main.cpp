// tazmerin-server: the reference game server. Prints "server-key KEY" (its public key) and then
// "listening udp=PORT http=PORT" once both listeners are bound, serves until SIGINT or SIGTERM, then shuts down cleanly and exits 0.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

#include "net/transport/server_key.h"
#include "server/accounts/account_resources.h"
#include "server/game_server.h"
#include "server/http_listener.h"
#include "server/server_log.h"
#include "server/server_settings.h"
#include "server/signal_watcher.h"

namespace {

using Tazmerin::Server::GameServer;

constexpr std::chrono::milliseconds kIdleWait{1000};

// A shutdown request from the signal thread, and the server it must wake. The lock keeps the
// server alive while it is being woken.
class ShutdownRequest {
public:
    void Request()
    {
        std::lock_guard lock(_mutex);
        _requested = true;
        if (_server != nullptr) {
            _server->Interrupt();
        }
    }

    bool Requested()
    {
        std::lock_guard lock(_mutex);
        return _requested;
    }

    // Lets Request() wake `server` for as long as the returned guard lives.
    auto Watch(GameServer& server)
    {
        SetServer(&server);
        auto release = [this](ShutdownRequest*) { SetServer(nullptr); };
        return std::unique_ptr<ShutdownRequest, decltype(release)>(this, release);
    }

private:
    void SetServer(GameServer* server)
    {
        std::lock_guard lock(_mutex);
        _server = server;
    }

    std::mutex _mutex;
    bool _requested = false;
    GameServer* _server = nullptr;
};

int Serve(const Tazmerin::Server::ServerSettings& settings, ShutdownRequest& shutdown, Tazmerin::Server::ServerLog& log)
{
    Tazmerin::Server::AccountResources accounts(settings, log);
    // Destroyed in reverse: the game server stops first and tells its players at once, then the
    // HTTP listener, then what the accounts run on.
    const std::string serverKey =
        Tazmerin::Net::ToHex(Tazmerin::Net::LoadOrCreateServerKey(Tazmerin::Server::ServerKeyPath(settings)).Public);
    Tazmerin::Server::HttpListener http(settings, log, serverKey);
    GameServer server(settings, log, accounts);
    const auto watching = shutdown.Watch(server);
    log.Info("server key " + serverKey + (settings.AllowUnencrypted ? " (unencrypted clients allowed)" : ""));
    std::printf("server-key %s\n", serverKey.c_str());
    log.Info("listening on " + settings.BindAddress + ": udp " + std::to_string(server.Port()) + ", http " +
             std::to_string(http.Port()) + (settings.Maintenance ? " (maintenance)" : ""));
    std::printf("listening udp=%u http=%u\n", server.Port(), http.Port());
    std::fflush(stdout);

    while (!shutdown.Requested()) {
        server.RunOnce(kIdleWait);
    }
    log.Info("shutting down");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto parsed = Tazmerin::Server::ParseServerCommandLine(argc, argv);
    std::fputs(parsed.Output.c_str(), stdout);
    std::fputs(parsed.Errors.c_str(), stderr);
    if (!parsed.Settings) {
        return parsed.ExitCode;
    }

    // A client that hangs up mid-response must not kill the server.
    std::signal(SIGPIPE, SIG_IGN);
    Tazmerin::Server::ServerLog log;
    ShutdownRequest shutdown;
    // Before any other thread, so that none of them receives the signals.
    Tazmerin::Server::SignalWatcher signals([&](int number) {
        log.Info(std::string("received ") + (number == SIGINT ? "SIGINT" : "SIGTERM"));
        shutdown.Request();
    });

    try {
        return Serve(*parsed.Settings, shutdown, log);
    } catch (const std::exception& error) {
        log.Error(error.what());
        return 1;
    }
}
