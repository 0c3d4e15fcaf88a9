// The server's small HTTP listener, on a thread of its own: GET /config.json serves the remote
// configuration that clients read at start-up, GET / a short page that proves the server is
// reachable and says what it keeps about players, and GET /status and /metrics are put to the
// game loop, which answers them (503 when it does not within the answer time). One thread serves every connection without
// blocking on any, so slow or silent clients cannot hold it up: a request must arrive whole,
// within a size cap, in a short time, and one address may hold only a few connections.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json_fwd.hpp>

#include "server/loop_questions.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace Tazmerin::Server {

// The four keys clients read: "show_info", "info_message_tr", "info_message_en" and
// "is_server_closed"; and "server_key", the game host's public key, when one is given.
nlohmann::json RemoteConfigJson(const ServerSettings& settings, const std::string& serverKey = {});

// The page served at "/".
std::string ReachabilityPage();

class HttpListener {
public:
    // How long a question to the game loop may wait for its answer.
    static constexpr std::chrono::milliseconds kLoopAnswerTime{2000};

    // Binds to the settings' address and HTTP port (0 picks a free one) and starts serving;
    // throws std::runtime_error when the port cannot be bound.
    // `serverKey` (hexadecimal) is served in /config.json.
    // Without `questions`, /status and /metrics are not served (404).
    HttpListener(const ServerSettings& settings, ServerLog& log, const std::string& serverKey = {},
                 LoopQuestions* questions = nullptr, std::chrono::milliseconds answerTime = kLoopAnswerTime);
    // Stops serving and joins the thread.
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    std::uint16_t Port() const { return _port; }

private:
    class Loop;

    std::unique_ptr<Loop> _loop;
    std::uint16_t _port = 0;
    std::thread _thread;
};

} // namespace Tazmerin::Server
