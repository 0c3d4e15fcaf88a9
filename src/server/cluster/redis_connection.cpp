/*
 * Wraps a blocking hiredis connection to the directory: parse the address, connect, authenticate,
 * then exchange commands. Commands are first queued in hiredis's output buffer, and reading a
 * reply writes that buffer out and waits. Redis answers in the order asked, so replies are matched
 * to commands by position alone. Connection failures are thrown as RedisError, and replies are
 * copied into values that own their data.
 */
#include "server/cluster/redis_connection.h"

#include <sys/socket.h>

#include <charconv>

#include <hiredis/hiredis.h>

namespace Tazmerin::Server {

namespace {

// Copies by length, so text may hold zero bytes, and recurses into nested arrays. Nil and the
// kinds not listed keep the default-constructed reply.
RedisReply Convert(const redisReply& reply)
{
    RedisReply converted;
    switch (reply.type) {
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS:
    case REDIS_REPLY_ERROR:
        converted.Type = reply.type == REDIS_REPLY_STRING   ? RedisReply::Kind::String
                         : reply.type == REDIS_REPLY_STATUS ? RedisReply::Kind::Status
                                                            : RedisReply::Kind::Error;
        converted.Text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_INTEGER:
        converted.Type = RedisReply::Kind::Integer;
        converted.Integer = reply.integer;
        break;
    case REDIS_REPLY_ARRAY:
        converted.Type = RedisReply::Kind::Array;
        for (std::size_t index = 0; index < reply.elements; ++index) {
            converted.Elements.push_back(Convert(*reply.element[index]));
        }
        break;
    default:
        break;
    }
    return converted;
}

// Frees the hiredis reply on every way out of ReadReply, also when converting it throws.
struct ReplyOwner {
    void* Reply = nullptr;
    ~ReplyOwner()
    {
        if (Reply != nullptr) {
            freeReplyObject(Reply);
        }
    }
};

// Splits the time because tv_usec holds less than a second: 1500 ms gives 1 s and 500000 µs.
timeval ToTimeval(std::chrono::milliseconds timeout)
{
    return {.tv_sec = static_cast<time_t>(timeout.count() / 1000),
            .tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
}

} // namespace

std::optional<RedisAddress> RedisAddress::Parse(const std::string& url, std::string& error)
{
    constexpr std::string_view kScheme = "redis://";
    if (url.rfind(kScheme, 0) != 0) {
        error = "the directory must be a redis://host:port URL";
        return std::nullopt;
    }
    std::string rest = url.substr(kScheme.size());
    if (const auto slash = rest.find('/'); slash != std::string::npos) {
        rest.resize(slash);
    }
    if (rest.find('@') != std::string::npos) {
        error = "the directory URL must not hold credentials: give the password in directory_password_file or "
                "TAZMERIN_DIRECTORY_PASSWORD";
        return std::nullopt;
    }
    RedisAddress address;
    const auto colon = rest.rfind(':');
    address.Host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        const auto [end, failure] = std::from_chars(port.data(), port.data() + port.size(), address.Port);
        // Checking `end` refuses "6379x", where parsing stops at the x; an empty port fails to
        // parse at all.
        if (failure != std::errc() || end != port.data() + port.size() || address.Port < 1 || address.Port > 65535) {
            error = "the directory URL's port is not a number from 1 to 65535";
            return std::nullopt;
        }
    }
    if (address.Host.empty()) {
        error = "the directory URL names no host";
        return std::nullopt;
    }
    return address;
}

// The timeout bounds the connect and then each read and write. A constructor that throws never
// runs the destructor, so every failing path frees the context itself.
RedisConnection::RedisConnection(const RedisAddress& address, const std::string& password,
                                 std::chrono::milliseconds timeout)
{
    _context = redisConnectWithTimeout(address.Host.c_str(), address.Port, ToTimeval(timeout));
    if (_context == nullptr) {
        throw RedisError("cannot reach " + address.ToString() + ": out of memory");
    }
    if (_context->err != 0) {
        // Copied first, because errstr lives inside the context about to be freed.
        const std::string reason = _context->errstr;
        redisFree(_context);
        _context = nullptr;
        throw RedisError("cannot reach " + address.ToString() + ": " + reason);
    }
    redisSetTimeout(_context, ToTimeval(timeout));
    if (!password.empty()) {
        try {
            Command({"AUTH", password});
        } catch (const RedisError&) {
            // The reply may quote what was sent; the password never goes into a message.
            redisFree(_context);
            _context = nullptr;
            throw RedisError(address.ToString() + " refused the directory password");
        }
    }
}

RedisConnection::~RedisConnection()
{
    if (_context != nullptr) {
        redisFree(_context);
    }
}

void RedisConnection::Fail(const std::string& what)
{
    throw RedisError(what + ": " + (_context->err != 0 ? std::string(_context->errstr) : std::string("no reply")));
}

// Only queues. hiredis copies the arguments into its buffer, so the pointers need to last just for
// this call.
void RedisConnection::Append(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.data());
        lengths.push_back(argument.size());
    }
    if (redisAppendCommandArgv(_context, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK) {
        Fail("cannot queue a command");
    }
}

// An error reply from Redis is returned as a value; only a failed connection throws here.
RedisReply RedisConnection::ReadReply()
{
    ReplyOwner owner;
    if (redisGetReply(_context, &owner.Reply) != REDIS_OK || owner.Reply == nullptr) {
        Fail("the directory connection failed");
    }
    return Convert(*static_cast<redisReply*>(owner.Reply));
}

// One full round trip. An error reply throws, naming only the command's first word, not its other
// arguments.
RedisReply RedisConnection::Command(const std::vector<std::string>& arguments)
{
    Append(arguments);
    RedisReply reply = ReadReply();
    if (reply.Type == RedisReply::Kind::Error) {
        throw RedisError("the directory refused " + arguments.front() + ": " + reply.Text);
    }
    return reply;
}

// Queues everything before the first read, so three commands share one round trip. Reply i answers
// command i, and an error reply stays in its place, so that the rest are still read.
std::vector<RedisReply> RedisConnection::Pipeline(const std::vector<std::vector<std::string>>& commands)
{
    for (const auto& command : commands) {
        Append(command);
    }
    std::vector<RedisReply> replies;
    replies.reserve(commands.size());
    for (std::size_t index = 0; index < commands.size(); ++index) {
        replies.push_back(ReadReply());
    }
    return replies;
}

// Leaves the reply unread, so the next ReadReply gets it; a Command issued before then would take
// it for its own.
void RedisConnection::Send(const std::vector<std::string>& arguments)
{
    Append(arguments);
    int done = 0;
    // One write may take only part of the buffer; `done` turns 1 once it is empty.
    while (done == 0) {
        if (redisBufferWrite(_context, &done) != REDIS_OK) {
            Fail("cannot send to the directory");
        }
    }
}

// A zero timeout makes the socket block until data arrives or the connection ends.
void RedisConnection::WaitWithoutTimeout() { redisSetTimeout(_context, timeval{.tv_sec = 0, .tv_usec = 0}); }

// Ends a read blocked on the socket, which then fails in ReadReply. The descriptor stays open
// until the destructor frees the context.
void RedisConnection::Shutdown()
{
    if (_context != nullptr && _context->fd >= 0) {
        ::shutdown(_context->fd, SHUT_RDWR);
    }
}

} // namespace Tazmerin::Server
