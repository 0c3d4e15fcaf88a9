// The node's two threads to the shared Redis server, so that no Redis I/O ever runs on the game
// loop: a worker that runs queued jobs and publishes queued messages (in order, consecutive
// messages in one pipeline), and a subscriber that receives the messages of the node's channels.
// Results and messages come back to the loop, which calls RunCompleted() and TakeMessages().
// Both threads connect again with a growing pause when Redis goes away; while it is away, jobs
// run their failure continuation and messages are dropped, with a log line for each outage.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "server/cluster/redis_connection.h"
#include "server/server_log.h"

namespace Tazmerin::Server {

class ClusterLink {
public:
    using Continuation = std::function<void()>;
    // Runs on the worker with its connection; what it returns runs on the loop. A RedisError it
    // throws makes its failure continuation run instead.
    using Job = std::function<Continuation(RedisConnection&)>;

    struct Options {
        RedisAddress Address;
        std::string Password;
        std::vector<std::string> Channels; // subscribed by the subscriber thread
        std::size_t MaxQueued = 8192;      // jobs and messages waiting for the worker
        std::chrono::milliseconds Timeout{2000};
    };

    // `wake` is called from the threads when something is ready for the loop (the transport's
    // Interrupt).
    ClusterLink(Options options, ServerLog& log, std::function<void()> wake);
    ~ClusterLink();
    ClusterLink(const ClusterLink&) = delete;
    ClusterLink& operator=(const ClusterLink&) = delete;

    // Queues `job`; false, with nothing queued, when the queue is full (the caller answers as
    // for a failure).
    bool Post(Job job, Continuation onFailure);
    bool Publish(std::string channel, std::string payload);
    // Runs the continuations of finished and failed jobs, in order. Loop thread.
    void RunCompleted();
    // The messages received on the channels since the last call, in order. Loop thread.
    std::vector<std::string> TakeMessages();
    // Whether the subscriber is listening now (set once its SUBSCRIBE was confirmed).
    bool Subscribed() const { return _subscribed.load(); }
    std::size_t Backlog() const;
    // Ends both threads; queued jobs are dropped. Idempotent.
    void Stop();

private:
    struct Message {
        std::string Channel;
        std::string Payload;
    };
    struct Task {
        Job Run;
        Continuation OnFailure;
    };
    using Item = std::variant<Task, Message>;

    void Work();
    void Listen();
    bool Enqueue(Item item);
    void Complete(Continuation continuation);
    std::unique_ptr<RedisConnection> Connect(const char* who, bool& reported);
    void Pause(std::chrono::milliseconds& pause);
    void RunBatch(std::deque<Item>& batch, RedisConnection& connection);

    Options _options;
    ServerLog& _log;
    std::function<void()> _wake;

    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<Item> _queued;
    std::vector<Continuation> _completed;
    std::vector<std::string> _received;
    bool _stopping = false;

    std::mutex _listenerMutex;
    RedisConnection* _listening = nullptr;
    std::atomic<bool> _subscribed{false};

    std::thread _worker;
    std::thread _listener;
};

} // namespace Tazmerin::Server
