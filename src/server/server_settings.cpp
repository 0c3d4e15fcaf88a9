#include "server/server_settings.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "net/transport/connection_key.h"

#ifndef TAZMERIN_VERSION
#define TAZMERIN_VERSION "0.0"
#endif

namespace Tazmerin::Server {

namespace {

using nlohmann::json;

std::uint16_t ReadPort(const json& value, const std::string& key)
{
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 65535) {
        throw SettingsError("\"" + key + "\" must be a port number from 0 to 65535");
    }
    return static_cast<std::uint16_t>(value.get<std::int64_t>());
}

std::string ReadString(const json& value, const std::string& key)
{
    if (!value.is_string()) {
        throw SettingsError("\"" + key + "\" must be a string");
    }
    return value.get<std::string>();
}

bool ReadBool(const json& value, const std::string& key)
{
    if (!value.is_boolean()) {
        throw SettingsError("\"" + key + "\" must be true or false");
    }
    return value.get<bool>();
}

int ReadPositive(const json& value, const std::string& key)
{
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
        value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
        throw SettingsError("\"" + key + "\" must be a whole number of at least 1");
    }
    return static_cast<int>(value.get<std::int64_t>());
}

using KeyReader = std::function<void(ServerSettings&, const json&, const std::string&)>;

const std::vector<std::pair<std::string, KeyReader>>& ConfigKeys()
{
    static const std::vector<std::pair<std::string, KeyReader>> keys = {
        {"port", [](ServerSettings& s, const json& v, const std::string& k) { s.UdpPort = ReadPort(v, k); }},
        {"http_port", [](ServerSettings& s, const json& v, const std::string& k) { s.HttpPort = ReadPort(v, k); }},
        {"bind", [](ServerSettings& s, const json& v, const std::string& k) { s.BindAddress = ReadString(v, k); }},
        {"key", [](ServerSettings& s, const json& v, const std::string& k) { s.ConnectionKey = ReadString(v, k); }},
        {"maintenance", [](ServerSettings& s, const json& v, const std::string& k) { s.Maintenance = ReadBool(v, k); }},
        {"show_info", [](ServerSettings& s, const json& v, const std::string& k) { s.ShowInfo = ReadBool(v, k); }},
        {"info_message_en",
         [](ServerSettings& s, const json& v, const std::string& k) { s.InfoMessageEn = ReadString(v, k); }},
        {"info_message_tr",
         [](ServerSettings& s, const json& v, const std::string& k) { s.InfoMessageTr = ReadString(v, k); }},
        {"db", [](ServerSettings& s, const json& v, const std::string& k) { s.DatabasePath = ReadString(v, k); }},
        {"max_bad_messages",
         [](ServerSettings& s, const json& v, const std::string& k) { s.MaxBadMessages = ReadPositive(v, k); }},
    };
    return keys;
}

std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

ServerSettings::ServerSettings() : ConnectionKey(Net::kDefaultConnectionKey), DatabasePath(DefaultDatabasePath()) {}

void ApplySettingsJson(ServerSettings& settings, const json& document)
{
    if (!document.is_object()) {
        throw SettingsError("the config must be a JSON object");
    }
    ServerSettings updated = settings;
    for (const auto& [key, value] : document.items()) {
        const auto& keys = ConfigKeys();
        const auto reader = std::find_if(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; });
        if (reader == keys.end()) {
            throw SettingsError("unknown setting \"" + key + "\"");
        }
        reader->second(updated, value, key);
    }
    settings = std::move(updated);
}

void ApplySettingsFile(ServerSettings& settings, const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw SettingsError("cannot read the config file " + path);
    }
    json document;
    try {
        document = json::parse(file);
    } catch (const json::parse_error& error) {
        throw SettingsError("the config file " + path + " is not valid JSON: " + error.what());
    }
    try {
        ApplySettingsJson(settings, document);
    } catch (const SettingsError& error) {
        throw SettingsError(path + ": " + error.what());
    }
}

void ValidateSettings(const ServerSettings& settings)
{
    if (!Net::IsValidConnectionKey(settings.ConnectionKey)) {
        throw SettingsError("the connection key must be 10 characters: 8 ASCII letters, then 2 digits");
    }
    if (settings.BindAddress.empty()) {
        throw SettingsError("the bind address must not be empty");
    }
}

std::string DefaultDatabasePath()
{
    std::string base = EnvironmentValue("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = EnvironmentValue("HOME");
        base = (home.empty() ? std::string(".") : home) + "/.local/share";
    }
    return base + "/tazmerin/server.db";
}

CommandLineResult ParseServerCommandLine(int argc, const char* const* argv)
{
    CLI::App app{"Tazmerin reference game server: the ENet host for game clients and a small HTTP "
                 "listener for the remote configuration.",
                 "tazmerin-server"};
    app.set_version_flag("--version", "tazmerin-server " TAZMERIN_VERSION);

    ServerSettings flags;
    std::string configPath;
    app.add_option("--config", configPath, "JSON config file; flags override its values");
    auto* port = app.add_option("--port", flags.UdpPort, "UDP port of the game host (0 picks a free one)")
                     ->default_val(flags.UdpPort);
    auto* httpPort = app.add_option("--http-port", flags.HttpPort, "TCP port of the HTTP listener (0 picks a free one)")
                         ->default_val(flags.HttpPort);
    auto* bind = app.add_option("--bind", flags.BindAddress, "address both listeners bind to")
                     ->default_val(flags.BindAddress);
    auto* key = app.add_option("--key", flags.ConnectionKey, "connection key clients must present (8 letters, 2 digits)")
                    ->default_val(flags.ConnectionKey);
    auto* maintenance = app.add_flag("--maintenance", flags.Maintenance, "tell clients the server is closed");
    auto* showInfo = app.add_flag("--show-info", flags.ShowInfo, "tell clients to show the information message");
    auto* infoEn = app.add_option("--info-message-en", flags.InfoMessageEn, "information message for English and other interfaces");
    auto* infoTr = app.add_option("--info-message-tr", flags.InfoMessageTr, "information message for the Turkish interface");
    auto* db = app.add_option("--db", flags.DatabasePath, "account database file")->default_val(flags.DatabasePath);

    CommandLineResult result;
    std::ostringstream out;
    std::ostringstream err;
    try {
        app.parse(argc, argv);
        ServerSettings settings;
        if (!configPath.empty()) {
            ApplySettingsFile(settings, configPath);
        }
        const auto given = [](const CLI::Option* option) { return option->count() > 0; };
        if (given(port)) settings.UdpPort = flags.UdpPort;
        if (given(httpPort)) settings.HttpPort = flags.HttpPort;
        if (given(bind)) settings.BindAddress = flags.BindAddress;
        if (given(key)) settings.ConnectionKey = flags.ConnectionKey;
        if (given(maintenance)) settings.Maintenance = flags.Maintenance;
        if (given(showInfo)) settings.ShowInfo = flags.ShowInfo;
        if (given(infoEn)) settings.InfoMessageEn = flags.InfoMessageEn;
        if (given(infoTr)) settings.InfoMessageTr = flags.InfoMessageTr;
        if (given(db)) settings.DatabasePath = flags.DatabasePath;
        ValidateSettings(settings);
        result.Settings = std::move(settings);
    } catch (const CLI::ParseError& error) {
        result.ExitCode = app.exit(error, out, err);
    } catch (const SettingsError& error) {
        err << "tazmerin-server: " << error.what() << "\n";
        result.ExitCode = 2;
    }
    result.Output = out.str();
    result.Errors = err.str();
    return result;
}

} // namespace Tazmerin::Server
