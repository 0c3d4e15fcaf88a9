// A web server on 127.0.0.1 and a free port standing in for the configuration host: "/" is the
// reachability page, "/config.json" answers what the test sets, and requests are counted.
#pragma once

#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace Tazmerin::Testing {

class ConfigWebServer {
public:
    ConfigWebServer()
    {
        _server.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<p>Tazmerin</p>", "text/html");
        });
        _server.Get("/config.json", [this](const httplib::Request&, httplib::Response& response) {
            _configRequests.fetch_add(1);
            std::lock_guard lock(_mutex);
            response.status = _status;
            response.set_content(_body, "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() does nothing to a server that has not started listening yet.
        while (!_server.is_running()) {
            std::this_thread::yield();
        }
    }

    ~ConfigWebServer()
    {
        _server.stop();
        _thread.join();
    }

    ConfigWebServer(const ConfigWebServer&) = delete;
    ConfigWebServer& operator=(const ConfigWebServer&) = delete;

    void Answer(int status, std::string body)
    {
        std::lock_guard lock(_mutex);
        _status = status;
        _body = std::move(body);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int Port() const { return _port; }
    int ConfigRequests() const { return _configRequests.load(); }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    int _status = 200;
    std::string _body = "{}";
    std::atomic<int> _configRequests{0};
};

} // namespace Tazmerin::Testing
