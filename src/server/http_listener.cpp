#include "server/http_listener.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <atomic>
#include <stdexcept>

namespace Tazmerin::Server {

namespace {

constexpr std::size_t kWorkerThreads = 2;
constexpr std::size_t kMaxRequestBody = 1024;
constexpr int kIoTimeoutSeconds = 5;
// How long a new connection may stay silent before its first request.
constexpr int kFirstRequestWaitSeconds = 1;

constexpr const char* kPage = R"(<!DOCTYPE html>
<html lang="en">
<head><meta charset="utf-8"><title>Tazmerin server</title></head>
<body>
<h1>Tazmerin server</h1>
<p>This game server is running and reachable.</p>
<h2>Privacy</h2>
<p>To let you play, the server keeps your account name, your display name, your chosen avatar and
your game progress (coins, emeralds, crowns, experience and wins), and the words you suggest.
Your password is never sent in readable form, and what the server receives in its place is
stored only as a salted, slow hash. The server's log records the network address of each connection and when it
came and went, so that faults and abuse can be traced. Nothing is sold or shared. Deleting your
account from the game's settings removes what is stored about it.</p>
</body>
</html>
)";

} // namespace

nlohmann::json RemoteConfigJson(const ServerSettings& settings, const std::string& serverKey)
{
    nlohmann::json config = {
        {"show_info", settings.ShowInfo},
        {"info_message_tr", settings.InfoMessageTr},
        {"info_message_en", settings.InfoMessageEn},
        {"is_server_closed", settings.Maintenance},
    };
    if (!serverKey.empty()) {
        config["server_key"] = serverKey;
    }
    return config;
}

std::string ReachabilityPage() { return kPage; }

HttpListener::HttpListener(const ServerSettings& settings, ServerLog& log, const std::string& serverKey)
    : _server(std::make_unique<httplib::Server>())
{
    // The configuration cannot change while the server runs, so it is rendered once.
    const std::string config = RemoteConfigJson(settings, serverKey).dump();
    // The library's default also sets SO_REUSEPORT, which would let a second server share the
    // port silently; a restart only needs SO_REUSEADDR.
    _server->set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    _server->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // One request per connection, and a short wait for it: the listener serves two small
    // documents, and an idle keep-alive connection would hold up the shutdown while its worker
    // waits for a next request that the library does not interrupt.
    _server->set_keep_alive_max_count(1);
    _server->set_keep_alive_timeout(kFirstRequestWaitSeconds);
    _server->set_payload_max_length(kMaxRequestBody);
    _server->set_read_timeout(kIoTimeoutSeconds, 0);
    _server->set_write_timeout(kIoTimeoutSeconds, 0);
    _server->Get("/config.json", [config](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        response.set_content(config, "application/json");
    });
    _server->Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(kPage, "text/html; charset=utf-8");
    });
    _server->set_logger([&log](const httplib::Request& request, const httplib::Response& response) {
        log.Info("http " + request.method + " " + ServerLog::Printable(request.path) + " " + std::to_string(response.status) + " from " +
                 request.remote_addr);
    });

    const int port = settings.HttpPort == 0 ? _server->bind_to_any_port(settings.BindAddress)
                                            : (_server->bind_to_port(settings.BindAddress, settings.HttpPort)
                                                   ? settings.HttpPort
                                                   : -1);
    if (port < 0) {
        throw std::runtime_error("cannot bind the HTTP listener to " + settings.BindAddress + ":" +
                                 std::to_string(settings.HttpPort));
    }
    _port = static_cast<std::uint16_t>(port);

    _thread = std::thread([this] {
        _server->listen_after_bind();
        _listenEnded = true;
    });
    // stop() is a no-op until the accept loop runs, so the destructor must not race ahead of it.
    while (!_server->is_running() && !_listenEnded) {
        std::this_thread::yield();
    }
}

HttpListener::~HttpListener()
{
    _server->stop();
    _thread.join();
}

} // namespace Tazmerin::Server
