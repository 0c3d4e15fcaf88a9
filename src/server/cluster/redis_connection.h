// One blocking connection to the shared Redis server, for the cluster's own threads (never the
// game loop): commands by argument vector, pipelines, and the replies as plain values. An I/O
// failure throws RedisError and leaves the connection unusable; its owner connects again.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace Tazmerin::Server {

class RedisError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the directory is: "redis://host:port" (port 6379 when left out). Credentials in the URL
// are refused: the password comes from a file or the environment, so that it never shows in a
// process list or a log.
struct RedisAddress {
    std::string Host;
    int Port = 6379;

    // Nothing, with `error` set, when `url` is not of that form.
    static std::optional<RedisAddress> Parse(const std::string& url, std::string& error);
    std::string ToString() const { return "redis://" + Host + ":" + std::to_string(Port); }
};

struct RedisReply {
    enum class Kind { Nil, String, Integer, Array, Status, Error };
    Kind Type = Kind::Nil;
    std::string Text; // string, status or error text
    long long Integer = 0;
    std::vector<RedisReply> Elements;

    bool IsNil() const { return Type == Kind::Nil; }
};

class RedisConnection {
public:
    // Connects and authenticates (an empty password skips AUTH); throws RedisError.
    RedisConnection(const RedisAddress& address, const std::string& password, std::chrono::milliseconds timeout);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    // One command; an error reply throws RedisError too, since every command we send is ours.
    RedisReply Command(const std::vector<std::string>& arguments);
    // Sends every command at once and reads their replies in order; error replies are returned.
    std::vector<RedisReply> Pipeline(const std::vector<std::vector<std::string>>& commands);
    // Sends a command without reading a reply (SUBSCRIBE); then ReadReply() reads what comes.
    void Send(const std::vector<std::string>& arguments);
    RedisReply ReadReply();
    // Reads block until something comes (a subscriber's connection waits for messages).
    void WaitWithoutTimeout();
    // Wakes a thread blocked in ReadReply() from another thread; the connection is done after it.
    void Shutdown();

private:
    void Append(const std::vector<std::string>& arguments);
    [[noreturn]] void Fail(const std::string& what);

    redisContext* _context = nullptr;
};

} // namespace Tazmerin::Server
