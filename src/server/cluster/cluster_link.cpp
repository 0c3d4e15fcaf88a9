#include "server/cluster/cluster_link.h"

#include <algorithm>

namespace Tazmerin::Server {

namespace {

constexpr std::chrono::milliseconds kFirstPause{100};
constexpr std::chrono::milliseconds kLongestPause{2000};

} // namespace

ClusterLink::ClusterLink(Options options, ServerLog& log, std::function<void()> wake)
    : _options(std::move(options)), _log(log), _wake(std::move(wake))
{
    _worker = std::thread([this] { Work(); });
    if (!_options.Channels.empty()) {
        _listener = std::thread([this] { Listen(); });
    }
}

ClusterLink::~ClusterLink() { Stop(); }

void ClusterLink::Stop()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queued.clear();
    }
    _ready.notify_all();
    {
        std::lock_guard lock(_listenerMutex);
        if (_listening != nullptr) {
            _listening->Shutdown();
        }
    }
    if (_worker.joinable()) {
        _worker.join();
    }
    if (_listener.joinable()) {
        _listener.join();
    }
}

bool ClusterLink::Enqueue(Item item)
{
    {
        std::lock_guard lock(_mutex);
        if (_stopping || _queued.size() >= _options.MaxQueued) {
            return false;
        }
        _queued.push_back(std::move(item));
    }
    _ready.notify_one();
    return true;
}

bool ClusterLink::Post(Job job, Continuation onFailure)
{
    return Enqueue(Task{std::move(job), std::move(onFailure)});
}

bool ClusterLink::Publish(std::string channel, std::string payload)
{
    return Enqueue(Message{std::move(channel), std::move(payload)});
}

std::size_t ClusterLink::Backlog() const
{
    std::lock_guard lock(_mutex);
    return _queued.size();
}

void ClusterLink::Complete(Continuation continuation)
{
    if (!continuation) {
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _completed.push_back(std::move(continuation));
    }
    _wake();
}

void ClusterLink::RunCompleted()
{
    std::vector<Continuation> completed;
    {
        std::lock_guard lock(_mutex);
        completed.swap(_completed);
    }
    for (Continuation& continuation : completed) {
        continuation();
    }
}

std::vector<std::string> ClusterLink::TakeMessages()
{
    std::vector<std::string> received;
    std::lock_guard lock(_mutex);
    received.swap(_received);
    return received;
}

std::unique_ptr<RedisConnection> ClusterLink::Connect(const char* who, bool& reported)
{
    try {
        auto connection = std::make_unique<RedisConnection>(_options.Address, _options.Password, _options.Timeout);
        if (reported) {
            _log.Info(std::string("directory: the ") + who + " is connected to " + _options.Address.ToString() +
                      " again");
        }
        reported = false;
        return connection;
    } catch (const RedisError& error) {
        if (!reported) {
            _log.Error(std::string("directory: the ") + who + " cannot reach Redis (" + error.what() +
                       "); trying again, cluster requests fail meanwhile");
        }
        reported = true;
        return nullptr;
    }
}

void ClusterLink::Pause(std::chrono::milliseconds& pause)
{
    std::unique_lock lock(_mutex);
    _ready.wait_for(lock, pause, [this] { return _stopping; });
    pause = std::min(pause * 2, kLongestPause);
}

void ClusterLink::Work()
{
    std::unique_ptr<RedisConnection> connection;
    bool reported = false;
    std::chrono::milliseconds pause = kFirstPause;
    for (;;) {
        std::deque<Item> batch;
        {
            std::unique_lock lock(_mutex);
            _ready.wait(lock, [this] { return _stopping || !_queued.empty(); });
            if (_stopping) {
                return;
            }
            batch.swap(_queued);
        }
        if (connection == nullptr) {
            connection = Connect("worker", reported);
        }
        if (connection == nullptr) {
            for (Item& item : batch) {
                if (Task* task = std::get_if<Task>(&item)) {
                    Complete(std::move(task->OnFailure));
                }
            }
            Pause(pause);
            continue;
        }
        pause = kFirstPause;
        try {
            RunBatch(batch, *connection);
        } catch (const RedisError& error) {
            _log.Error(std::string("directory: lost the connection to Redis: ") + error.what());
            connection.reset();
            reported = true;
            for (Item& item : batch) {
                if (Task* task = std::get_if<Task>(&item)) {
                    Complete(std::move(task->OnFailure));
                }
            }
        }
    }
}

// Runs the batch in order, popping each item as it is done, so that a failure leaves only the
// items not yet run in `batch`.
void ClusterLink::RunBatch(std::deque<Item>& batch, RedisConnection& connection)
{
    while (!batch.empty()) {
        if (Task* task = std::get_if<Task>(&batch.front())) {
            Continuation next;
            try {
                next = task->Run(connection);
            } catch (const RedisError&) {
                throw;
            }
            batch.pop_front();
            Complete(std::move(next));
            continue;
        }
        std::vector<std::vector<std::string>> publishes;
        while (!batch.empty() && std::holds_alternative<Message>(batch.front())) {
            Message& message = std::get<Message>(batch.front());
            publishes.push_back({"PUBLISH", std::move(message.Channel), std::move(message.Payload)});
            batch.pop_front();
        }
        connection.Pipeline(publishes);
    }
}

void ClusterLink::Listen()
{
    bool reported = false;
    std::chrono::milliseconds pause = kFirstPause;
    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                return;
            }
        }
        std::unique_ptr<RedisConnection> connection = Connect("subscriber", reported);
        if (connection == nullptr) {
            Pause(pause);
            continue;
        }
        {
            std::lock_guard lock(_listenerMutex);
            std::lock_guard stopLock(_mutex);
            if (_stopping) {
                return;
            }
            _listening = connection.get();
        }
        try {
            connection->WaitWithoutTimeout();
            std::vector<std::string> subscribe = {"SUBSCRIBE"};
            subscribe.insert(subscribe.end(), _options.Channels.begin(), _options.Channels.end());
            connection->Send(subscribe);
            pause = kFirstPause;
            for (;;) {
                RedisReply reply = connection->ReadReply();
                if (reply.Type != RedisReply::Kind::Array || reply.Elements.size() != 3) {
                    continue;
                }
                if (reply.Elements[0].Text == "subscribe") {
                    _subscribed = true;
                    _wake();
                } else if (reply.Elements[0].Text == "message") {
                    {
                        std::lock_guard lock(_mutex);
                        _received.push_back(std::move(reply.Elements[2].Text));
                    }
                    _wake();
                }
            }
        } catch (const RedisError& error) {
            _subscribed = false;
            std::lock_guard lock(_listenerMutex);
            _listening = nullptr;
            std::lock_guard stopLock(_mutex);
            if (_stopping) {
                return;
            }
            _log.Error(std::string("directory: the subscriber lost Redis (") + error.what() +
                       "); messages from other nodes are lost until it is back");
            reported = true;
        }
        Pause(pause);
    }
}

} // namespace Tazmerin::Server
