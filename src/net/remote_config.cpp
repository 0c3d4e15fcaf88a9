/*
 * Turns one HTTP response into the values that the getters read. FetchConfigs starts the request,
 * and Complete takes the fetched object, else the kept copy, else an empty object, before it tells
 * the subscribers. Fetched and kept text pass through the same ParseObject check, so _values stays
 * a JSON object throughout and the getters need to test only the key and its type.
 */
#include "net/remote_config.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "engine/services/log.h"

namespace {

using Tazmerin::Engine::Log;

constexpr std::chrono::milliseconds kFetchTimeout{10000};

// The document as an object, or nothing when it is not JSON or not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text)
{
    // With exceptions off, malformed text gives a discarded value instead of a throw. The empty
    // string that Kept returns when it has nothing ends the same way.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    return document;
}

} // namespace

RemoteConfig::RemoteConfig(Tazmerin::Engine::HttpClient& http, Tazmerin::Engine::Preferences& preferences,
                           std::filesystem::path cacheFile)
    : _http(http), _cacheFile(std::move(cacheFile))
{
    // A cache, not a setting: the preferences file no longer carries it.
    if (preferences.HasKey(kOldCacheKey)) {
        preferences.DeleteKey(kOldCacheKey);
        preferences.Save();
    }
}

// Written whole to a file beside it, then renamed over it, so that a run that ends half-way
// never leaves half a document to be read next time.
void RemoteConfig::Keep(const std::string& document) const
{
    if (_cacheFile.empty()) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(_cacheFile.parent_path(), error);
    // The suffix is appended to the name ("config.json" becomes "config.json.new"), so both files
    // share a directory and the rename stays on one file system.
    std::filesystem::path partial = _cacheFile;
    partial += ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << document;
        // Flushing here brings out a failed open or a full disk before the rename, so the earlier
        // copy survives. An uncreated directory also shows up here.
        if (!out.flush()) {
            Log::Error("The remote configuration could not be kept in " + _cacheFile.string());
            return;
        }
    }
    std::filesystem::rename(partial, _cacheFile, error);
    if (error) {
        Log::Error("The remote configuration could not be kept in " + _cacheFile.string() + ": " + error.message());
    }
}

std::string RemoteConfig::Kept() const
{
    if (_cacheFile.empty()) {
        return {};
    }
    std::ifstream in(_cacheFile, std::ios::binary);
    std::string text;
    // No larger than a fetched one may be.
    text.resize(kMaxDocumentBytes + 1);
    // Room for one byte above the limit tells a full-sized file from a larger one: 65536 bytes are
    // returned, 65537 count as no copy.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text.size() > kMaxDocumentBytes ? std::string() : text;
}

void RemoteConfig::FetchConfigs(std::string url, std::weak_ptr<const void> owner)
{
    Tazmerin::Engine::HttpRequestOptions options;
    options.Timeout = kFetchTimeout;
    options.MaxBodyBytes = kMaxDocumentBytes;
    // The callback holds a bare `this`, so `owner` must expire before this object is destroyed.
    _http.GetAsync(std::move(url), std::move(owner),
                   [this](Tazmerin::Engine::HttpResponse response) { Complete(response); }, options);
}

void RemoteConfig::Complete(const Tazmerin::Engine::HttpResponse& response)
{
    std::optional<nlohmann::json> fetched;
    if (!response.Ok()) {
        Log::Error("The remote configuration could not be fetched: " + response.Error);
    } else if (fetched = ParseObject(response.Body); !fetched) {
        Log::Error("The remote configuration is not a JSON object");
    }

    if (fetched) {
        _values = *std::move(fetched);
        _origin = ConfigOrigin::Remote;
        Keep(_values.dump());
    } else if (auto cached = ParseObject(Kept())) {
        _values = *std::move(cached);
        _origin = ConfigOrigin::Cached;
    } else {
        _values = nlohmann::json::object();
        _origin = ConfigOrigin::Default;
    }
    FetchCompleted.Raise(_origin);
}

bool RemoteConfig::GetBool(std::string_view key, bool defaultValue) const
{
    const auto found = _values.find(key);
    // The type is tested before get, which would throw on a mismatch: a value of 1 reads as the
    // default, not as true.
    return found != _values.end() && found->is_boolean() ? found->get<bool>() : defaultValue;
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) const
{
    const auto found = _values.find(key);
    return found != _values.end() && found->is_string() ? found->get<std::string>() : std::string(defaultValue);
}
