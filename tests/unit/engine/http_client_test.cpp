/*
 * Runs the HTTP client against a real web server on the loopback interface, so that statuses,
 * redirects, time-outs and hang-ups travel over actual sockets. Blocking requests return their
 * response directly, while asynchronous ones hand a completion to a MainThreadQueue that runs it
 * when the test thread drains the queue. The server, the queue and the client are created in that
 * order, so the client is destroyed first. Routes that would otherwise stay open watch a shared
 * release flag, which the server sets before it stops and joins its thread.
 */
#include "engine/services/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace Tazmerin::Engine {
namespace {

using namespace std::chrono_literals;

// How long a test waits for something that must happen; generous, as only a fault reaches it.
constexpr auto kPatience = 10s;

// A web server on 127.0.0.1 and a free port, running on its own thread for one test.
class LocalWebServer {
public:
    LocalWebServer()
    {
        _server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("merhaba dünya", "text/plain");
        });
        _server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such picture", "text/plain");
        });
        // The body is exactly 65536 bytes, which lets a test place its size cap both below that
        // length and right at it.
        _server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        _server.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/hello");
        });
        // Sends the client from a web address to a local file, to show that the address check also
        // covers redirects.
        _server.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        // Answers only when the test lets it (or ends).
        _server.Get("/held", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(_mutex);
            // The predicate is checked before sleeping, so a release that came earlier is not
            // missed.
            _wake.wait(lock, [this] { return _released; });
            response.set_content("late", "text/plain");
        });
        // Streams until the client goes away, and reports that it went. (Not a text type: the
        // server would compress it and hold the small pieces back.)
        _server.Get("/stream", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream",
                [this](std::size_t offset, httplib::DataSink& sink) {
                    // The offset is zero only until the first piece has been written, so the
                    // promise is fulfilled once. A promise throws when it is set again, so one
                    // server instance can serve just one /stream request.
                    if (offset == 0) {
                        _streamStarted.set_value();
                    }
                    std::unique_lock lock(_mutex);
                    // The wait paces the stream at about one piece every 20 ms, yet ends at once
                    // when the server is released.
                    _wake.wait_for(lock, 20ms, [this] { return _released; });
                    // Returning false ends the stream. That happens on release, or when the write
                    // fails because the client has closed the connection; the callback below then
                    // reports the end.
                    return !_released && sink.write("tick\n", 5);
                },
                [this](bool) { _streamEnded.set_value(); });
        });
        // Binding happens before the thread starts, so the port is already known when Url is first
        // called.
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // stop() does nothing to a server that has not started listening yet.
        while (!_server.is_running()) {
            std::this_thread::yield();
        }
    }

    ~LocalWebServer()
    {
        // Release has to come first: a handler still waiting in /held or /stream would keep the
        // server thread from finishing, and the join would wait for it.
        Release();
        _server.stop();
        _thread.join();
    }

    std::string Url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(_port) + std::string(path); }

    void Release()
    {
        {
            // The flag changes under the mutex, so a handler cannot check it, find it false and
            // then fall asleep after the notification has passed.
            std::lock_guard lock(_mutex);
            _released = true;
        }
        _wake.notify_all();
    }

    // Resolve when a /stream answer began, and when it ended because its client went away.
    std::future<void> StreamStarted() { return _streamStarted.get_future(); }
    // A promise gives out its future once and throws on a second request, so a test calls this,
    // like StreamStarted, a single time per server.
    std::future<void> StreamEnded() { return _streamEnded.get_future(); }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _released = false;
    std::promise<void> _streamStarted;
    std::promise<void> _streamEnded;
};

// A port on which nothing listens: bound once to learn a free one, then closed.
int UnusedPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialising leaves the port at 0, which asks the system to choose a free one;
    // getsockname then reads back the choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    // Runs completions as the frame loop would, until `count` of them have run.
    void DrainUntil(const int& completed, int count)
    {
        // The deadline turns a completion that never arrives into a failed expectation instead of
        // a hang. The counter needs no lock, since completions change it inside Drain, on this
        // same thread.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (completed < count && std::chrono::steady_clock::now() < deadline) {
            _queue.WaitForWork(100ms);
            _queue.Drain();
        }
    }

    // Members are destroyed in reverse order, so the client goes while the queue it refers to and
    // the server it talks to still exist.
    LocalWebServer _server;
    MainThreadQueue _queue;
    HttpClient _client{_queue};
};

TEST_F(HttpClientTest, ABlockingGetReturnsStatusAndBody)
{
    const HttpResponse response = _client.Get(_server.Url("/hello"));
    EXPECT_TRUE(response.Ok()) << response.Error;
    EXPECT_EQ(response.Status, 200);
    EXPECT_EQ(response.Body, "merhaba dünya");
    // /moved answers with a redirect only, so getting the /hello text proves that the client
    // followed it.
    EXPECT_EQ(_client.Get(_server.Url("/moved")).Body, "merhaba dünya");
}

TEST_F(HttpClientTest, AnHttpErrorStatusIsAFailureWithItsBody)
{
    const HttpResponse response = _client.Get(_server.Url("/missing"));
    EXPECT_FALSE(response.Ok());
    EXPECT_EQ(response.Status, 404);
    EXPECT_EQ(response.Error, "HTTP error 404");
    EXPECT_EQ(response.Body, "no such picture");
}

TEST_F(HttpClientTest, ATimeOutEndsTheWait)
{
    // /held answers only once the server is released, which happens at teardown, so nothing but
    // the 200 ms limit can end this call. Status stays 0 because no answer arrived.
    const HttpResponse response = _client.Get(_server.Url("/held"), {.Timeout = 200ms});
    EXPECT_FALSE(response.Ok());
    EXPECT_EQ(response.Status, 0);
    EXPECT_NE(response.Error.find("timed out"), std::string::npos) << response.Error;
}

TEST_F(HttpClientTest, ARefusedConnectionIsAFailure)
{
    const HttpResponse response = _client.Get("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
    EXPECT_FALSE(response.Ok());
    EXPECT_EQ(response.Status, 0);
    EXPECT_FALSE(response.Error.empty());
}

TEST_F(HttpClientTest, AnAnswerBeyondTheCapFails)
{
    const HttpResponse response = _client.Get(_server.Url("/big"), {.MaxBodyBytes = 1024});
    EXPECT_FALSE(response.Ok());
    EXPECT_NE(response.Error.find("larger than 1024 bytes"), std::string::npos) << response.Error;
    // The cap is inclusive: a body of 65536 bytes passes a limit of 65536.
    EXPECT_TRUE(_client.Get(_server.Url("/big"), {.MaxBodyBytes = 64 * 1024}).Ok());
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched)
{
    EXPECT_FALSE(_client.Get("file:///etc/passwd").Ok());
    EXPECT_TRUE(_client.Get("file:///etc/passwd").Body.empty());
    const HttpResponse redirected = _client.Get(_server.Url("/to-file"));
    EXPECT_FALSE(redirected.Ok());
    // The body need not be empty here; it must only hold nothing from the file.
    EXPECT_EQ(redirected.Body.find("root:"), std::string::npos);
}

TEST_F(HttpClientTest, AsynchronousCompletionsRunOnTheMainThreadWhenTheQueueDrains)
{
    int completed = 0;
    // Transfers may finish in any order, so each result goes into the slot of its request, and the
    // slots exist before the first one starts.
    std::vector<std::string> outcomes(3);
    std::vector<std::thread::id> threads;
    const char* paths[] = {"/hello", "/missing", "/big"};
    for (int index = 0; index < 3; ++index) {
        _client.GetAsync(_server.Url(paths[index]), [&, index](HttpResponse response) {
            outcomes[index] = response.Ok() ? response.Body.substr(0, 7) : response.Error;
            threads.push_back(std::this_thread::get_id());
            ++completed;
        });
    }
    // WaitForWork reports that a completion is queued without running it, which is why the counter
    // is still 0 on the next line.
    ASSERT_TRUE(_queue.WaitForWork(kPatience));
    EXPECT_EQ(completed, 0); // finished transfers wait for the frame loop
    DrainUntil(completed, 3);
    ASSERT_EQ(completed, 3);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"merhaba", "HTTP error 404", "xxxxxxx"}));
    for (const auto id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
}

TEST_F(HttpClientTest, AsynchronousTimeOutsAndRefusalsComplete)
{
    int completed = 0;
    std::vector<HttpResponse> responses;
    auto keep = [&](HttpResponse response) {
        responses.push_back(std::move(response));
        ++completed;
    };
    _client.GetAsync(_server.Url("/held"), keep, {.Timeout = 200ms});
    _client.GetAsync("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/", keep);
    DrainUntil(completed, 2);
    ASSERT_EQ(responses.size(), 2u);
    for (const auto& response : responses) {
        EXPECT_FALSE(response.Ok());
        EXPECT_EQ(response.Status, 0);
    }
}

TEST_F(HttpClientTest, ACompletionWhoseOwnerIsGoneNeverRuns)
{
    auto owner = std::make_shared<int>(1);
    bool ran = false;
    _client.GetAsync(_server.Url("/hello"), owner, [&](HttpResponse) { ran = true; });
    ASSERT_TRUE(_queue.WaitForWork(kPatience)); // finished, waiting for the frame loop
    owner.reset();
    // Drain still counts the queued entry, although its callback is skipped because the owner is
    // gone.
    EXPECT_EQ(_queue.Drain(), 1u);
    EXPECT_FALSE(ran);
}

TEST_F(HttpClientTest, ATransferIsAbandonedWhenItsOwnerGoes)
{
    auto started = _server.StreamStarted();
    auto ended = _server.StreamEnded();
    auto owner = std::make_shared<int>(1);
    bool ran = false;
    // The 60 s time-out is far longer than the 10 s the test waits, so an end seen in that time
    // comes from losing the owner and not from the time-out.
    _client.GetAsync(_server.Url("/stream"), owner, [&](HttpResponse) { ran = true; }, {.Timeout = 60s});
    // The stream must be running before the owner goes; a request dropped before it reached the
    // server would never report an end.
    ASSERT_EQ(started.wait_for(kPatience), std::future_status::ready);
    owner.reset();
    EXPECT_EQ(ended.wait_for(kPatience), std::future_status::ready); // the client hung up
    _queue.Drain();
    EXPECT_FALSE(ran);
}

TEST(HttpClientLifetime, DestroyingTheClientAbortsTransfersInFlight)
{
    LocalWebServer server;
    MainThreadQueue queue;
    auto started = server.StreamStarted();
    auto ended = server.StreamEnded();
    bool ran = false;
    {
        // The inner scope destroys the client while the server and the queue live on, so both can
        // be examined afterwards.
        HttpClient client(queue);
        client.GetAsync(server.Url("/stream"), [&](HttpResponse) { ran = true; }, {.Timeout = 60s});
        ASSERT_EQ(started.wait_for(kPatience), std::future_status::ready);
    }
    EXPECT_EQ(ended.wait_for(kPatience), std::future_status::ready);
    queue.Drain();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace Tazmerin::Engine
