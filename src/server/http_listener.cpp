/*
 * Answers a handful of HTTP GET and HEAD requests from one thread, which polls non-blocking
 * sockets and gives each connection a single answer before closing it. A client's bytes gather
 * until the head is whole, then Route either answers from text fixed at startup or, for /status
 * and /metrics, puts a question to the game loop. That answer comes back through a mailbox whose
 * eventfd wakes the poll, and it is matched to its client by serial number. The client list and
 * the per-address counts belong to the polling thread and have no lock. The listener binds before
 * its thread starts, and its destructor stops and joins the thread before the sockets are closed.
 */
#include "server/http_listener.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <stdexcept>
#include <vector>

namespace Tazmerin::Server {

namespace {

using Clock = std::chrono::steady_clock;

// A request's head (request line and headers) must arrive whole within this time and size, and
// the answer must be taken within the write time; the connection is closed otherwise.
constexpr std::chrono::milliseconds kRequestTime{2000};
// Covers the whole answer: Respond sets the deadline once and a partial send does not extend it,
// so a peer that takes a few bytes at a time is still cut off.
constexpr std::chrono::milliseconds kWriteTime{5000};
// Compared with the bytes received so far, which arrive in reads of at most 4096. Two full reads
// make 8192, which is not over the limit, so a head still unfinished then is refused only when a
// further read arrives.
constexpr std::size_t kMaxRequestHead = 8 * 1024;
// Connections served at once, in all and from one address.
constexpr std::size_t kMaxConnections = 256;
// With 256 places in all, it takes at least 32 addresses holding 8 connections each to fill the
// table.
constexpr std::size_t kMaxConnectionsPerAddress = 8;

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

// Builds the document served at /config.json. The listener calls it once and keeps the dumped
// text, so a later change to the settings would not show.
nlohmann::json RemoteConfigJson(const ServerSettings& settings, const std::string& serverKey)
{
    nlohmann::json config = {
        {"show_info", settings.ShowInfo},
        {"info_message_tr", settings.InfoMessageTr},
        {"info_message_en", settings.InfoMessageEn},
        {"is_server_closed", settings.Maintenance},
    };
    // Without a key the field is absent rather than empty, so a reader can test for its presence.
    if (!serverKey.empty()) {
        config["server_key"] = serverKey;
    }
    return config;
}

std::string ReachabilityPage() { return kPage; }

namespace {

// One response before it is turned into text. Content-Length and Connection are added by Render
// and do not belong in Headers.
struct Answer {
    int Status = 200;
    std::string Reason = "OK";
    std::string ContentType;
    std::string Body;
    std::vector<std::pair<std::string, std::string>> Headers;
};

// Turns an answer into the bytes to send. Header names and values are written as they are, so they
// must not contain line breaks.
std::string Render(const Answer& answer, bool withBody)
{
    std::string text = "HTTP/1.1 " + std::to_string(answer.Status) + " " + answer.Reason + "\r\n";
    if (!answer.ContentType.empty()) {
        text += "Content-Type: " + answer.ContentType + "\r\n";
    }
    for (const auto& [name, value] : answer.Headers) {
        text += name + ": " + value + "\r\n";
    }
    // The length is that of the full body even when the body is left out, as a HEAD answer must
    // describe what GET would send. For a plain 404 the body is "Not Found" and a newline, so both
    // methods report 10.
    text += "Content-Length: " + std::to_string(answer.Body.size()) + "\r\nConnection: close\r\n\r\n";
    if (withBody) {
        text += answer.Body;
    }
    return text;
}

Answer Plain(int status, std::string reason)
{
    Answer answer{status, reason, "text/plain; charset=utf-8", reason + "\n", {}};
    return answer;
}

// Gives the numeric address without the port, so that all connections of one host share one key in
// the per-address count. A family other than IPv4 or IPv6 gives an empty text.
std::string PeerText(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    }
    return text;
}

// Tries the resolved addresses in order and keeps the first that can be both bound and listened
// on. Returns -1 when the host does not resolve or no address works; otherwise the caller owns the
// descriptor.
int BindListener(const std::string& host, std::uint16_t port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    int listener = -1;
    for (addrinfo* entry = found; entry != nullptr && listener < 0; entry = entry->ai_next) {
        // Non-blocking mode is what lets Accept take connections until none is left without
        // hanging the thread.
        listener = ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol);
        if (listener < 0) {
            continue;
        }
        // A restart needs SO_REUSEADDR; SO_REUSEPORT would let a second server share the port.
        const int yes = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(listener, entry->ai_addr, entry->ai_addrlen) != 0 || ::listen(listener, 128) != 0) {
            ::close(listener);
            // Back to -1 so that the loop goes on to the next address, and so that the caller sees
            // a failure if this was the last.
            listener = -1;
        }
    }
    freeaddrinfo(found);
    return listener;
}

// Asks the socket rather than the settings, because binding to port 0 makes the system choose a
// free port.
std::uint16_t BoundPort(int listener)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                               : reinterpret_cast<sockaddr_in&>(address).sin_port);
}

} // namespace

// Where the game loop leaves its answers for the HTTP thread, which an eventfd wakes. Shared with
// the questions still waiting, so that an answer that comes late has somewhere to go.
class LoopMailbox {
public:
    LoopMailbox() : _ready(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (_ready < 0) {
            throw std::runtime_error(std::string("cannot start the HTTP listener: ") + std::strerror(errno));
        }
    }
    ~LoopMailbox() { ::close(_ready); }
    LoopMailbox(const LoopMailbox&) = delete;
    LoopMailbox& operator=(const LoopMailbox&) = delete;

    int Fd() const { return _ready; }

    // Called by whichever thread answers the question. The answer is stored before the eventfd is
    // written, so a reader that has been woken finds it in the list.
    void Put(std::uint64_t serial, LoopQuestions::Answer answer)
    {
        {
            std::lock_guard lock(_mutex);
            _answers.emplace_back(serial, std::move(answer));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(_ready, &one, sizeof one);
    }

    // Empties the mailbox. The counter is reset before the list is taken: an answer put in between
    // leaves the counter set and causes one more, perhaps empty, round. In the opposite order its
    // wake-up could be erased and the answer left lying. Two puts before one call make the counter
    // 2, and both answers are returned together.
    std::vector<std::pair<std::uint64_t, LoopQuestions::Answer>> Take()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(_ready, &count, sizeof count);
        std::lock_guard lock(_mutex);
        return std::exchange(_answers, {});
    }

private:
    const int _ready;
    std::mutex _mutex;
    std::vector<std::pair<std::uint64_t, LoopQuestions::Answer>> _answers;
};

// Owns the listening socket, the client sockets and the wake eventfd. Run does all the work on one
// thread; Stop is the one call meant for another thread while it runs.
class HttpListener::Loop {
public:
    Loop(int listener, std::string config, ServerLog& log, LoopQuestions* questions, std::chrono::milliseconds answerTime)
        : _listener(listener), _wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), _config(std::move(config)), _log(log),
          _questions(questions), _answerTime(answerTime)
    {
        // A constructor that throws gets no destructor call, so the listener handed over by the
        // caller is closed here.
        if (_wake < 0) {
            ::close(_listener);
            throw std::runtime_error(std::string("cannot start the HTTP listener: ") + std::strerror(errno));
        }
    }
    ~Loop()
    {
        for (const Client& client : _clients) {
            ::close(client.Fd);
        }
        ::close(_listener);
        ::close(_wake);
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Run never reads this counter back to zero, so a stop requested before the thread first
    // reaches poll is still seen.
    void Stop()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(_wake, &one, sizeof one);
    }

    void Run()
    {
        std::vector<pollfd> polled;
        while (true) {
            polled.clear();
            polled.push_back({_wake, POLLIN, 0});
            polled.push_back({_listener, POLLIN, 0});
            polled.push_back({_mailbox->Fd(), POLLIN, 0});
            // Rebuilt each round so that entry 3 + i belongs to client i. Even with no events
            // asked for, poll still reports errors and hang-ups.
            for (const Client& client : _clients) {
                // A client waiting for the loop's answer is not read meanwhile.
                const short events = client.Waiting ? 0 : client.Out.empty() ? POLLIN : POLLOUT;
                polled.push_back({client.Fd, events, 0});
            }
            const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(WaitTime().count()));
            // After an interrupting signal the revents fields are still zero, so the round merely
            // checks deadlines. Any other failure ends the thread, and the destructor can still
            // join it.
            if (ready < 0 && errno != EINTR) {
                _log.Error(std::string("the HTTP listener stopped: ") + std::strerror(errno));
                return;
            }
            if (polled[0].revents != 0) {
                return;
            }
            // Clients first, by the index they had when polled; new ones join after.
            for (std::size_t i = 0; i < _clients.size(); ++i) {
                if (polled[kFirstClient + i].revents != 0) {
                    Serve(_clients[i]);
                }
            }
            if (polled[2].revents != 0) {
                DeliverAnswers();
            }
            if (polled[1].revents != 0) {
                Accept();
            }
            // Must come before Sweep, which closes whatever is past its deadline: a waiting client
            // first gets its 503 and a new deadline for writing it. It comes after DeliverAnswers
            // so that an answer arriving in the same round as the deadline still wins.
            GiveUpWaiting();
            Sweep();
        }
    }

private:
    // The wake, the listener and the mailbox come before the clients in the polled list.
    static constexpr std::size_t kFirstClient = 3;

    // A connection moves from reading (Out empty) to writing (Out filled), with Waiting in between
    // for questions to the game loop. Deadline always belongs to the current stage and is set anew
    // at each change.
    struct Client {
        int Fd = -1;
        std::string Address;
        std::string In;
        std::string Out;
        std::size_t Sent = 0;
        Clock::time_point Deadline;
        bool Done = false;
        // Names the connection for late answers. A descriptor would not do, since the system hands
        // the same number out again after a close.
        std::uint64_t Serial = 0;
        // Asked the game loop; answered by DeliverAnswers or, once the deadline passes, with 503.
        bool Waiting = false;
        // Kept for questions to the game loop, whose answer is written and logged long after Route
        // has returned.
        std::string Method;
        std::string Target;
    };

    std::chrono::milliseconds WaitTime() const
    {
        std::chrono::milliseconds wait{1000};
        const auto now = Clock::now();
        for (const Client& client : _clients) {
            // Rounded up, because 0.3 ms cut down to 0 would make poll return at once, again and
            // again, until the deadline passed. A deadline already past counts as zero, since a
            // negative timeout would make poll wait without end.
            wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(
                                      std::max(client.Deadline - now, Clock::duration::zero())));
        }
        return wait;
    }

    void Accept()
    {
        while (true) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            // The flags are given again because on Linux an accepted socket does not inherit
            // non-blocking mode from its listener.
            const int fd = ::accept4(_listener, reinterpret_cast<sockaddr*>(&address), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                return; // EAGAIN: none left; anything else: tried again at the next wake
            }
            const std::string peer = PeerText(address);
            // The address is looked up only while the table has room. The lookup may create an
            // entry at zero, but then the connection is accepted and the entry counted up, so no
            // empty entries remain.
            if (_clients.size() >= kMaxConnections || _perAddress[peer] >= kMaxConnectionsPerAddress) {
                ::close(fd); // full: refused at once rather than queued behind the others
                continue;
            }
            ++_perAddress[peer];
            Client client;
            client.Fd = fd;
            client.Address = peer;
            client.Deadline = Clock::now() + kRequestTime;
            client.Serial = ++_serials;
            _clients.push_back(std::move(client));
        }
    }

    // Moves one client on by one step: more of its answer if there is one, else a single read.
    // Bytes left in the socket make the next poll report it again, so one busy client cannot hold
    // the thread.
    void Serve(Client& client)
    {
        if (!client.Out.empty()) {
            Write(client);
            return;
        }
        char buffer[4096];
        const ssize_t got = ::recv(client.Fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            client.Done = true;
            return;
        }
        if (got < 0) {
            return;
        }
        client.In.append(buffer, static_cast<std::size_t>(got));
        // Searched in all the bytes so far, as the blank line may be split between two reads.
        // Whatever follows it is ignored.
        const std::size_t end = client.In.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (client.In.size() > kMaxRequestHead) {
                Respond(client, "-", "-", Plain(431, "Request Header Fields Too Large"), true);
            }
            return;
        }
        // The last read may bring the end of the head and go over the limit at once, which the
        // check above does not see.
        if (end > kMaxRequestHead) {
            Respond(client, "-", "-", Plain(431, "Request Header Fields Too Large"), true);
            return;
        }
        Route(client, client.In.substr(0, client.In.find("\r\n")));
    }

    // Splits the request line at its first two spaces. "GET /status?x=1 HTTP/1.1" has them at 3
    // and 15, so the target is the 11 characters from position 4, and the path, cut at the
    // question mark, is /status.
    void Route(Client& client, const std::string& requestLine)
    {
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        if (firstSpace == std::string::npos || secondSpace == std::string::npos ||
            requestLine.compare(secondSpace + 1, 5, "HTTP/") != 0) {
            // The method is not known here, so the body is sent, and the log gets dashes in place
            // of the method and target.
            Respond(client, "-", "-", Plain(400, "Bad Request"), true);
            return;
        }
        const std::string method = requestLine.substr(0, firstSpace);
        const std::string target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        const std::string path = target.substr(0, target.find('?'));
        if (method != "GET" && method != "HEAD") {
            Answer answer = Plain(405, "Method Not Allowed");
            answer.Headers.emplace_back("Allow", "GET, HEAD");
            Respond(client, method, target, answer, true);
            return;
        }
        Answer answer;
        if (path == "/config.json") {
            answer = {200, "OK", "application/json", _config, {{"Cache-Control", "no-store"}}};
        } else if (path == "/") {
            // Without a source of questions, /status and /metrics fall through to the 404 below.
            answer = {200, "OK", "text/html; charset=utf-8", kPage, {{"X-Content-Type-Options", "nosniff"}}};
        } else if ((path == "/status" || path == "/metrics") && _questions != nullptr) {
            AskTheLoop(client, method, target, path);
            return;
        } else {
            answer = Plain(404, "Not Found");
        }
        Respond(client, method, target, answer, method == "GET");
    }

    // The loop answers on its own thread; the answer comes back through the mailbox, by serial,
    // as the client may be gone (or moved in the list) by then.
    void AskTheLoop(Client& client, const std::string& method, const std::string& target, const std::string& path)
    {
        client.Waiting = true;
        client.Method = method;
        client.Target = target;
        client.Deadline = Clock::now() + _answerTime;
        // The callback holds the mailbox and the serial, not the client or this object. The
        // mailbox's eventfd thus stays open for an answer that comes after the listener is gone.
        _questions->Ask(path, [mailbox = _mailbox, serial = client.Serial](LoopQuestions::Answer answer) {
            mailbox->Put(serial, std::move(answer));
        });
    }

    void DeliverAnswers()
    {
        for (auto& [answered, loopAnswer] : _mailbox->Take()) {
            // A copy: a lambda may not capture a structured binding in every compiler we build with.
            const auto serial = answered;
            const auto client = std::find_if(_clients.begin(), _clients.end(),
                                             [serial](const Client& c) { return c.Serial == serial && c.Waiting; });
            if (client == _clients.end()) {
                continue; // answered late: the client has had its 503 or is gone
            }
            client->Waiting = false;
            Answer answer{loopAnswer.Status, loopAnswer.Status == 200 ? "OK" : "Service Unavailable",
                          loopAnswer.ContentType, std::move(loopAnswer.Body), {{"Cache-Control", "no-store"}}};
            // A monitor asks every few seconds: its answers are logged only at the debug level.
            Respond(*client, client->Method, client->Target, answer, client->Method == "GET", ServerLog::Level::Debug);
        }
    }

    // A loop that does not answer in time is stuck or overloaded: the asker hears so, and how
    // long ago the loop last finished a round.
    void GiveUpWaiting()
    {
        const auto now = Clock::now();
        for (Client& client : _clients) {
            if (!client.Waiting || now < client.Deadline) {
                continue;
            }
            client.Waiting = false;
            // The questions pointer cannot be null here: a client waits only after AskTheLoop,
            // which Route calls only when there is one.
            const nlohmann::json body = {
                {"error", "the game loop did not answer within " + std::to_string(_answerTime.count()) + " ms"},
                {"last_tick_age_ms", _questions->SinceLastRound(now).count()}};
            Answer answer{503, "Service Unavailable", "application/json", body.dump() + "\n", {{"Cache-Control", "no-store"}}};
            _log.Error("http: the game loop did not answer " + ServerLog::Printable(client.Target) + " in time");
            Respond(client, client.Method, client.Target, answer, client.Method == "GET");
        }
    }

    // Logs the request, then puts the client in its writing stage. The first write is tried at
    // once, so an answer that fits the socket's buffer needs no further poll.
    void Respond(Client& client, const std::string& method, const std::string& target, const Answer& answer,
                 bool withBody, ServerLog::Level level = ServerLog::Level::Info)
    {
        _log.Write(level, "http " + ServerLog::Printable(method) + " " + ServerLog::Printable(target) + " " +
                              std::to_string(answer.Status) + " from " + client.Address);
        // Never empty, since it holds at least the status line; Run and Serve tell a writing
        // client by that.
        client.Out = Render(answer, withBody);
        client.Sent = 0;
        client.Deadline = Clock::now() + kWriteTime;
        Write(client);
    }

    static void Write(Client& client)
    {
        while (client.Sent < client.Out.size()) {
            // The socket may take only part of the text, so Sent remembers where the next call
            // goes on. MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE
            // could end the whole server.
            const ssize_t sent =
                ::send(client.Fd, client.Out.data() + client.Sent, client.Out.size() - client.Sent, MSG_NOSIGNAL);
            if (sent < 0) {
                // A full buffer or an interruption leaves the client as it is, and the next poll
                // for POLLOUT brings it back here.
                if (errno != EAGAIN && errno != EINTR) {
                    client.Done = true;
                }
                return;
            }
            client.Sent += static_cast<std::size_t>(sent);
        }
        ::shutdown(client.Fd, SHUT_WR);
        client.Done = true;
    }

    // Closes the connections that are answered, gone or out of time.
    void Sweep()
    {
        const auto now = Clock::now();
        std::erase_if(_clients, [&](const Client& client) {
            if (!client.Done && now < client.Deadline) {
                return false;
            }
            ::close(client.Fd);
            // The count falls with each closed connection and the entry goes at zero, so the map
            // does not grow with every address ever seen.
            if (--_perAddress[client.Address] == 0) {
                _perAddress.erase(client.Address);
            }
            return true;
        });
    }

    const int _listener;
    const int _wake;
    const std::string _config;
    ServerLog& _log;
    LoopQuestions* const _questions;
    const std::chrono::milliseconds _answerTime;
    const std::shared_ptr<LoopMailbox> _mailbox = std::make_shared<LoopMailbox>();
    std::uint64_t _serials = 0;
    std::vector<Client> _clients;
    std::map<std::string, std::size_t> _perAddress;
};

HttpListener::HttpListener(const ServerSettings& settings, ServerLog& log, const std::string& serverKey,
                           LoopQuestions* questions, std::chrono::milliseconds answerTime)
{
    const int listener = BindListener(settings.BindAddress, settings.HttpPort);
    if (listener < 0) {
        throw std::runtime_error("cannot bind the HTTP listener to " + settings.BindAddress + ":" +
                                 std::to_string(settings.HttpPort) + ": " + std::strerror(errno));
    }
    // Read before the loop takes over the descriptor and its thread starts.
    _port = BoundPort(listener);
    // The configuration cannot change while the server runs, so it is rendered once.
    _loop = std::make_unique<Loop>(listener, RemoteConfigJson(settings, serverKey).dump(), log, questions, answerTime);
    _thread = std::thread([this] { _loop->Run(); });
}

HttpListener::~HttpListener()
{
    // The order matters: joining first would wait for a thread that nobody has told to stop. The
    // loop object must also outlive the thread that runs in it.
    _loop->Stop();
    _thread.join();
}

} // namespace Tazmerin::Server
