// The server's HTTP listener against slow and oversized clients made on loopback: connections
// that trickle or never finish their request hold up nobody, one address holds only a few, and
// an oversized request head is refused.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <future>
#include <semaphore>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "server/http_listener.h"
#include "server/loop_questions.h"
#include "support/running_server.h"

namespace {

using Tazmerin::Testing::RunningServer;
using Clock = std::chrono::steady_clock;

// A TCP connection to the server's HTTP port from the loopback address `source`.
class Connection {
public:
    Connection(const std::string& source, std::uint16_t port)
    {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = _fd >= 0 && ::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                    ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
    }
    ~Connection()
    {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Send(const std::string& text) { [[maybe_unused]] auto sent = ::send(_fd, text.data(), text.size(), MSG_NOSIGNAL); }

    // Everything the server sends until it closes, or nothing when it did not close by `limit`.
    std::optional<std::string> ReadToClose(std::chrono::milliseconds limit)
    {
        const auto deadline = Clock::now() + limit;
        std::string text;
        while (Clock::now() < deadline) {
            pollfd ready{_fd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (::poll(&ready, 1, static_cast<int>(std::max<long long>(left.count(), 1))) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::recv(_fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return text;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return std::nullopt;
    }

    bool connected = false;

private:
    int _fd = -1;
};

std::string Source(int index) { return "127.0.0." + std::to_string(2 + index); }

TEST(HttpListener, FiftySlowConnectionsDoNotDelayANormalRequest)
{
    RunningServer server;
    std::vector<std::unique_ptr<Connection>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<Connection>(Source(i % 10), server.httpPort));
        ASSERT_TRUE(slow.back()->connected);
        slow.back()->Send("GET / HTTP/1.1\r\nHost: x\r\n"); // and never the end of the head
    }
    Connection normal("127.0.0.1", server.httpPort);
    ASSERT_TRUE(normal.connected);
    normal.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::optional<std::string> page = normal.ReadToClose(std::chrono::seconds(1));
    ASSERT_TRUE(page) << "no answer within 1 s";
    EXPECT_EQ(page->rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << *page;
    EXPECT_NE(page->find("Tazmerin server"), std::string::npos);
}

TEST(HttpListener, ARequestHeadNotFinishedInTimeIsClosed)
{
    RunningServer server;
    Connection trickle("127.0.0.1", server.httpPort);
    ASSERT_TRUE(trickle.connected);
    trickle.Send("GET / HT");
    // Closed by the request time (2 s), well before this bound.
    const std::optional<std::string> answer = trickle.ReadToClose(std::chrono::seconds(10));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->find("200 OK"), std::string::npos);
}

TEST(HttpListener, OneAddressHoldsOnlyAFewConnections)
{
    RunningServer server;
    std::vector<std::unique_ptr<Connection>> held;
    for (int i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<Connection>(Source(0), server.httpPort));
    }
    // The ones beyond the address's share (8) are closed at once, without an answer; the first
    // ones are still open (their request time is 2 s).
    for (std::size_t i = 8; i < held.size(); ++i) {
        const auto answer = held[i]->ReadToClose(std::chrono::seconds(1));
        EXPECT_TRUE(answer && answer->empty()) << "connection " << i;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_FALSE(held[i]->ReadToClose(std::chrono::milliseconds(10))) << "connection " << i;
    }
    Connection other(Source(1), server.httpPort);
    other.Send("GET /config.json HTTP/1.1\r\n\r\n");
    const auto config = other.ReadToClose(std::chrono::seconds(5));
    ASSERT_TRUE(config);
    EXPECT_NE(config->find(server.serverKey), std::string::npos) << *config;
}

TEST(HttpListener, AnOversizedRequestHeadIsRefused)
{
    RunningServer server;
    Connection big("127.0.0.1", server.httpPort);
    big.Send("GET / HTTP/1.1\r\nX-Filler: " + std::string(9000, 'a') + "\r\n\r\n");
    const auto answer = big.ReadToClose(std::chrono::seconds(5));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->rfind("HTTP/1.1 431 ", 0), 0u) << answer->substr(0, 80);
}

} // namespace

namespace {

using Tazmerin::Server::HttpListener;
using Tazmerin::Server::LoopQuestions;

// A listener on a free port of 127.0.0.1 that puts /status and /metrics to `questions`; the
// test's own thread plays the game loop.
struct ListenerWithQuestions {
    explicit ListenerWithQuestions(std::chrono::milliseconds answerTime = HttpListener::kLoopAnswerTime)
        : http(Settings(), log, {}, &questions, answerTime)
    {
        questions.SetWake([this] { woken.release(); });
    }

    static Tazmerin::Server::ServerSettings Settings()
    {
        Tazmerin::Server::ServerSettings settings;
        settings.HttpPort = 0;
        return settings;
    }

    std::future<httplib::Result> Get(const std::string& path)
    {
        return std::async(std::launch::async, [port = http.Port(), path] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(10);
            return client.Get(path);
        });
    }

    Tazmerin::Server::ServerLog log{[](std::string_view) {}};
    LoopQuestions questions;
    std::counting_semaphore<> woken{0};
    HttpListener http;
};

TEST(HttpListenerQuestions, StatusAndMetricsAreAnsweredByTheLoopOnItsOwnThread)
{
    ListenerWithQuestions listener;
    for (const std::string path : {"/status", "/metrics"}) {
        auto answer = listener.Get(path);
        ASSERT_TRUE(listener.woken.try_acquire_for(std::chrono::seconds(10))) << "the loop was not woken for " << path;
        std::thread::id answeredOn;
        listener.questions.AnswerAll([&](const std::string& asked) {
            answeredOn = std::this_thread::get_id();
            return LoopQuestions::Answer{200, "text/plain", "the loop's answer to " + asked};
        });
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
        const httplib::Result result = answer.get();
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, "the loop's answer to " + path);
        EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
    }
}

// A stuck loop: the asker gets 503, with how long ago the loop last went round, and the answer
// that comes after all goes nowhere.
TEST(HttpListenerQuestions, ALoopThatDoesNotAnswerInTimeGives503WithTheAgeOfItsLastRound)
{
    ListenerWithQuestions listener(std::chrono::milliseconds(200));
    listener.questions.NoteRound(std::chrono::steady_clock::now() - std::chrono::seconds(30));
    const httplib::Result result = listener.Get("/status").get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 503);
    const auto body = nlohmann::json::parse(result->body);
    EXPECT_GE(body.at("last_tick_age_ms").get<long long>(), 30000);
    EXPECT_NE(body.at("error").get<std::string>().find("did not answer"), std::string::npos);
    ASSERT_TRUE(listener.woken.try_acquire_for(std::chrono::seconds(10))) << "the loop was asked";
    listener.questions.AnswerAll([](const std::string&) { return LoopQuestions::Answer{200, "text/plain", "late"}; });
    // The late answer went nowhere, and the listener still serves.
    httplib::Client client("127.0.0.1", listener.http.Port());
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
}

TEST(HttpListenerQuestions, WithoutALoopStatusIsNotServed)
{
    Tazmerin::Server::ServerLog log{[](std::string_view) {}};
    HttpListener http(ListenerWithQuestions::Settings(), log);
    httplib::Client client("127.0.0.1", http.Port());
    EXPECT_EQ(client.Get("/status")->status, 404);
}

} // namespace
