// The remote configuration: a JSON object fetched from a configured address, read through typed
// getters. A failed fetch falls back to the values of the last fetch that worked (kept in a file
// of the cache dir), and without those to the defaults; FetchCompleted is raised in every case,
// once the values are in place.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/services/http_client.h"
#include "engine/services/preferences.h"

enum class ConfigOrigin { Default, Cached, Remote };

class RemoteConfig {
public:
    // Where earlier versions kept the copy, in the preferences; removed when met.
    static constexpr std::string_view kOldCacheKey = "RemoteConfigCache";
    // The configuration is a handful of values; anything much larger is not one.
    static constexpr std::size_t kMaxDocumentBytes = 64 * 1024;

    // `cacheFile` empty: no copy is kept.
    RemoteConfig(Tazmerin::Engine::HttpClient& http, Tazmerin::Engine::Preferences& preferences,
                 std::filesystem::path cacheFile);

    Tazmerin::Engine::Event<ConfigOrigin> FetchCompleted;

    // Starts the fetch; its completion runs on the main thread. Nothing happens once `owner`
    // has expired.
    void FetchConfigs(std::string url, std::weak_ptr<const void> owner);

    // A key that is absent or holds another type reads as the default.
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    ConfigOrigin Origin() const { return _origin; }

private:
    void Complete(const Tazmerin::Engine::HttpResponse& response);

    void Keep(const std::string& document) const;
    std::string Kept() const;

    Tazmerin::Engine::HttpClient& _http;
    std::filesystem::path _cacheFile;
    nlohmann::json _values = nlohmann::json::object();
    ConfigOrigin _origin = ConfigOrigin::Default;
};
