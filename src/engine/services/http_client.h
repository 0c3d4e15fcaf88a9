// HTTP GET over libcurl: a blocking form for the start-up check, and an asynchronous form whose
// transfers run together on one worker thread and whose completions run on the main thread,
// through the main-thread queue, when the frame loop drains it.
#pragma once

#include "engine/services/main_thread_queue.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tazmerin::Engine {

struct HttpResponse {
    long Status = 0;   // the HTTP status; 0 when no answer arrived
    std::string Body;
    std::string Error; // empty on success; else the transport's reason or "HTTP error <status>"

    bool Ok() const { return Error.empty(); }
};

struct HttpRequestOptions {
    std::chrono::milliseconds Timeout{10000}; // for the whole transfer, connection included
    std::size_t MaxBodyBytes = 8u << 20;      // a longer answer fails instead of filling memory
};

class HttpClient {
public:
    using Completion = std::function<void(HttpResponse response)>;

    // `completions` must outlive the client.
    explicit HttpClient(MainThreadQueue& completions);
    // Aborts the transfers in flight; their completions never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Blocks the calling thread until the answer, a failure or the time-out. http and https only.
    HttpResponse Get(std::string_view url, HttpRequestOptions options = {}) const;

    // Starts a transfer; `onComplete` runs on the main thread with the outcome.
    void GetAsync(std::string url, Completion onComplete, HttpRequestOptions options = {});
    // The same for an owner that may go away first: once `owner` has expired the transfer is
    // abandoned and `onComplete` never runs, so it may safely use the owner.
    void GetAsync(std::string url, std::weak_ptr<const void> owner, Completion onComplete,
                  HttpRequestOptions options = {});

private:
    struct Request;
    class Worker;

    void Start(Request request);

    MainThreadQueue& _completions;
    std::unique_ptr<Worker> _worker;
};

} // namespace Tazmerin::Engine
