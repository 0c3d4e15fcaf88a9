/*
 * Fetches URLs with libcurl, either blocking the caller or on one worker thread shared by a
 * client's asynchronous requests. Both ways use the same transfer class, so limits, redirects and
 * error texts agree. An asynchronous request passes through a mutex-guarded list to the worker,
 * runs in its multi handle, and has its callback posted to the main-thread queue. The worker
 * starts with the first such request and ends with the client; transfers still running then get no
 * callback. The queue is held by reference and must outlive the client.
 */
#include "engine/services/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Tazmerin::Engine {
namespace {

constexpr const char* kUserAgent = "Tazmerin/0.99";
constexpr int kMaxRedirects = 5;
constexpr int kPollMilliseconds = 100;

void InitialiseCurl()
{
    static std::once_flag once;
    // Several clients may be created, but the global setup runs once and is complete before a
    // constructor returns.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer's easy handle and what it collects; used by both the blocking and the
// asynchronous paths so that they set up and read transfers the same way.
class Transfer {
public:
    Transfer(const std::string& url, const HttpRequestOptions& options)
        : _handle(curl_easy_init()), _maxBytes(options.MaxBodyBytes)
    {
        // The object then has no handle; callers test Handle() and answer with NoHandle() instead
        // of calling Finish.
        if (_handle == nullptr) {
            return;
        }
        // libcurl does not fill this buffer for every error, so Finish relies on it starting
        // empty.
        _error[0] = '\0';
        // libcurl copies string options, so the URL need not outlive the constructor.
        curl_easy_setopt(_handle, CURLOPT_URL, url.c_str());
        // Limits the first address, and with the next option the redirect targets, to HTTP and
        // HTTPS; libcurl can support other schemes such as file.
        curl_easy_setopt(_handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(_handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(_handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(_handle, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
        // Covers the whole transfer, redirects included; libcurl reads 0 as no limit.
        curl_easy_setopt(_handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.Timeout.count()));
        curl_easy_setopt(_handle, CURLOPT_NOSIGNAL, 1L); // signals cannot reach the right thread
        curl_easy_setopt(_handle, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(_handle, CURLOPT_ACCEPT_ENCODING, "");
        // Ends the transfer early when the server announces a larger size. Collect enforces the
        // limit when no size is announced.
        curl_easy_setopt(_handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_maxBytes));
        curl_easy_setopt(_handle, CURLOPT_ERRORBUFFER, _error);
        curl_easy_setopt(_handle, CURLOPT_WRITEFUNCTION, &Transfer::Collect);
        curl_easy_setopt(_handle, CURLOPT_WRITEDATA, this);
    }
    ~Transfer()
    {
        if (_handle != nullptr) {
            curl_easy_cleanup(_handle);
        }
    }
    // libcurl keeps pointers to this object and its error buffer, so its address must not change;
    // deleting the copies rules out moves too.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    CURL* Handle() const { return _handle; }

    // Call it once, after the transfer has ended, because it moves the body out.
    HttpResponse Finish(CURLcode result)
    {
        HttpResponse response;
        curl_easy_getinfo(_handle, CURLINFO_RESPONSE_CODE, &response.Status);
        response.Body = std::move(_body);
        // Tested first, because a stop made by Collect reaches this point as a plain write error
        // that would hide the real cause.
        if (_tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.Error = "the answer is larger than " + std::to_string(_maxBytes) + " bytes";
        } else if (result != CURLE_OK) {
            response.Error = _error[0] != '\0' ? _error : curl_easy_strerror(result);
        } else if (response.Status >= 400) {
            // libcurl treats a 404 as a successful transfer, so the status is turned into an error
            // here; the body is still returned.
            response.Error = "HTTP error " + std::to_string(response.Status);
        }
        return response;
    }

private:
    static std::size_t Collect(char* data, std::size_t size, std::size_t count, void* self)
    {
        auto& transfer = *static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        // With a limit of 1000 and 900 bytes held, a block of 100 fits exactly, while one of 101
        // is refused whole.
        if (transfer._body.size() + bytes > transfer._maxBytes) {
            transfer._tooLarge = true;
            return 0; // makes libcurl stop with a write error
        }
        transfer._body.append(data, bytes);
        return bytes;
    }

    CURL* _handle;
    std::size_t _maxBytes;
    std::string _body;
    bool _tooLarge = false;
    char _error[CURL_ERROR_SIZE];
};

HttpResponse NoHandle()
{
    HttpResponse response;
    response.Error = "the HTTP library could not start a transfer";
    return response;
}

} // namespace

struct HttpClient::Request {
    std::string Url;
    std::optional<std::weak_ptr<const void>> Owner; // none: nobody can go away
    Completion OnComplete;
    HttpRequestOptions Options;

    bool Abandoned() const { return Owner && Owner->expired(); }
};

// Runs every asynchronous transfer on one thread with a curl multi handle.
class HttpClient::Worker {
public:
    explicit Worker(MainThreadQueue& completions) : _completions(completions), _multi(curl_multi_init())
    {
        // Started in the constructor body, when all members exist, since Run uses them at once.
        _thread = std::thread([this] { Run(); });
    }

    ~Worker()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        // Cuts the worker's poll short so that it sees _stopping. The multi handle is freed only
        // after the join, as the thread uses it until then.
        curl_multi_wakeup(_multi);
        _thread.join();
        curl_multi_cleanup(_multi);
    }

    void Add(Request request)
    {
        {
            std::lock_guard lock(_mutex);
            _incoming.push_back(std::move(request));
        }
        // curl_multi_wakeup may be called from another thread while the worker polls, so a new
        // request need not wait for the poll to time out.
        curl_multi_wakeup(_multi);
    }

private:
    struct Active {
        HttpClient::Request Request;
        std::unique_ptr<Engine::Transfer> Transfer;
    };

    void Run()
    {
        while (TakeIncoming()) {
            int running = 0;
            curl_multi_perform(_multi, &running);
            CollectFinished();
            DropAbandoned();
            // Sleeps until there is network activity, a wakeup or 100 ms have passed. The time
            // limit matters because an owner that goes away wakes nobody, and DropAbandoned must
            // still notice it.
            curl_multi_poll(_multi, nullptr, 0, kPollMilliseconds, nullptr);
        }
        // A handle has to leave the multi handle before it is cleaned up, which clearing the list
        // does.
        for (auto& active : _active) {
            curl_multi_remove_handle(_multi, active.Transfer->Handle());
        }
        _active.clear();
    }

    // Starts what was added since the last round; false once the client is going away.
    bool TakeIncoming()
    {
        std::vector<Request> incoming;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) {
                return false;
            }
            // Swapping keeps the lock short: Add is not held up while transfers are set up.
            incoming.swap(_incoming);
        }
        for (auto& request : incoming) {
            auto transfer = std::make_unique<Transfer>(request.Url, request.Options);
            if (transfer->Handle() == nullptr || curl_multi_add_handle(_multi, transfer->Handle()) != CURLM_OK) {
                // A failed start is reported through the queue as well, so the callback still does
                // not run on the worker thread.
                Complete(std::move(request), NoHandle());
                continue;
            }
            _active.push_back({std::move(request), std::move(transfer)});
        }
        return true;
    }

    void CollectFinished()
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            const auto found = std::find_if(_active.begin(), _active.end(), [&](const Active& active) {
                return active.Transfer->Handle() == message->easy_handle;
            });
            if (found == _active.end()) {
                continue;
            }
            // Copied out first, because the message is no longer valid once its handle has been
            // removed.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(_multi, found->Transfer->Handle());
            Complete(std::move(found->Request), found->Transfer->Finish(result));
            _active.erase(found);
        }
    }

    // Cancels transfers whose owner has expired, without a callback, instead of letting them run
    // to the end.
    void DropAbandoned()
    {
        _active.remove_if([this](Active& active) {
            if (!active.Request.Abandoned()) {
                return false;
            }
            curl_multi_remove_handle(_multi, active.Transfer->Handle());
            return true;
        });
    }

    void Complete(Request request, HttpResponse response)
    {
        // Spares the queue a callback whose owner is already gone.
        if (request.Abandoned()) {
            return;
        }
        // The owner is checked again on the main thread: it may go away before the queue drains.
        _completions.Post([owner = std::move(request.Owner), onComplete = std::move(request.OnComplete),
                           response = std::move(response)]() mutable {
            if (owner && owner->expired()) {
                return;
            }
            onComplete(std::move(response));
        });
    }

    MainThreadQueue& _completions;
    CURLM* _multi;
    std::mutex _mutex;
    std::vector<Request> _incoming;
    bool _stopping = false;
    std::list<Active> _active; // worker thread only
    std::thread _thread;
};

HttpClient::HttpClient(MainThreadQueue& completions) : _completions(completions) { InitialiseCurl(); }

HttpClient::~HttpClient() = default;

// Blocks the calling thread until the transfer ends or times out, and does not involve the worker.
HttpResponse HttpClient::Get(std::string_view url, HttpRequestOptions options) const
{
    Transfer transfer{std::string(url), options};
    if (transfer.Handle() == nullptr) {
        return NoHandle();
    }
    return transfer.Finish(curl_easy_perform(transfer.Handle()));
}

// Without an owner nothing cancels the callback, so whatever it captures must stay valid until the
// queue has run it.
void HttpClient::GetAsync(std::string url, Completion onComplete, HttpRequestOptions options)
{
    Start({std::move(url), std::nullopt, std::move(onComplete), options});
}

void HttpClient::GetAsync(std::string url, std::weak_ptr<const void> owner, Completion onComplete,
                          HttpRequestOptions options)
{
    Start({std::move(url), std::move(owner), std::move(onComplete), options});
}

void HttpClient::Start(Request request)
{
    // Created on first use, so a client that makes only blocking calls has no extra thread. The
    // test takes no lock: asynchronous requests must not be started from two threads at once.
    if (!_worker) {
        _worker = std::make_unique<Worker>(_completions);
    }
    _worker->Add(std::move(request));
}

} // namespace Tazmerin::Engine
