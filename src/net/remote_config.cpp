/*
 * Downloads a JSON object of settings and answers typed lookups from it. FetchConfigs starts the
 * request; Complete takes the values from the response, else from the copy cached in the
 * preferences, else an empty object, and then raises FetchCompleted with their origin.
 */
#include "net/remote_config.h"

#include <chrono>

#include "engine/services/log.h"

namespace {

using Tazmerin::Engine::Log;

constexpr std::chrono::milliseconds kFetchTimeout{10000};

// The document as an object, or nothing when it is not JSON or not an object.
std::optional<nlohmann::json> ParseObject(std::string_view text)
{
    // The last argument turns exceptions off, so bad text gives a discarded value, tested below.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    return document;
}

} // namespace

RemoteConfig::RemoteConfig(Tazmerin::Engine::HttpClient& http, Tazmerin::Engine::Preferences& preferences)
    : _http(http), _preferences(preferences)
{
}

void RemoteConfig::FetchConfigs(std::string url, std::weak_ptr<const void> owner)
{
    Tazmerin::Engine::HttpRequestOptions options;
    options.Timeout = kFetchTimeout;
    options.MaxBodyBytes = kMaxDocumentBytes;
    // The callback uses this object, which must still exist when it runs.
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

    // Only a fetched object is written to the cache, so a failed fetch leaves the last good copy
    // for later runs.
    if (fetched) {
        _values = *std::move(fetched);
        _origin = ConfigOrigin::Remote;
        _preferences.SetString(kCacheKey, _values.dump());
        _preferences.Save();
    } else if (auto cached = ParseObject(_preferences.GetString(kCacheKey, ""))) {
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
    // A value of another type counts as missing: the number 1 gives the default, not true.
    const auto found = _values.find(key);
    return found != _values.end() && found->is_boolean() ? found->get<bool>() : defaultValue;
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view defaultValue) const
{
    const auto found = _values.find(key);
    return found != _values.end() && found->is_string() ? found->get<std::string>() : std::string(defaultValue);
}
