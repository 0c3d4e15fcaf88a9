/*
 * Builds the settings the server runs with from built-in defaults, an optional JSON config file
 * and the command line, later sources winning. ParseServerCommandLine drives it: it parses the
 * flags into a separate ServerSettings, applies the config file to a fresh one, copies over the
 * flags that were given, then calls ValidateSettings on the merged result. Config keys are looked
 * up in one static table that pairs a name with a reader, and the same table supplies the key list
 * in the help text. Bad values travel as SettingsError and end up as error text and an exit code.
 * Small helpers derive file locations and the directory password from finished settings.
 */
#include "server/server_settings.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

#include "net/transport/connection_key.h"
#include "protocol/requests.h"
#include "protocol/utf8.h"
#include "server/accounts/account_rules.h"
#include "server/accounts/database_address.h"
#include "server/cluster/redis_connection.h"
#include "shipped/shipped_data.h"
#include "server/server_log.h"
#include "words/word_library.h"

#ifndef TAZMERIN_VERSION
// Used when the build defines no version. The macro has to expand to a string literal, because the
// --version text joins it to the literal next to it.
#define TAZMERIN_VERSION "0.0"
#endif

namespace Tazmerin::Server {

namespace {

// A room has eight seats, so at most seven bots keep a person company.
constexpr int kMaxBots = 7;

using nlohmann::json;

// Port 0 is accepted and means that a free port is picked. The value is checked as a 64-bit number
// before the cast, since casting first would wrap: 65536 would become 0 and pass as a free port.
std::uint16_t ReadPort(const json& value, const std::string& key)
{
    // is_number_integer also holds for unsigned JSON numbers too big for int64; these convert to
    // negative values and so fail the lower bound. A number written as 80.0 is a float to the
    // parser and is refused too.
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

// For settings that have no upper limit of their own. The check against the largest int keeps the
// cast from changing the value.
int ReadPositive(const json& value, const std::string& key)
{
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 ||
        value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
        throw SettingsError("\"" + key + "\" must be a whole number of at least 1");
    }
    return static_cast<int>(value.get<std::int64_t>());
}

// Both ends are allowed: "seat_hold" with 0 to 3600 takes 3600 and refuses 3601. The limits go
// into the message, so the text follows the arguments. A number above the int64 range converts to
// a negative one, which is caught because the callers here pass a low of 0 or more.
int ReadInRange(const json& value, const std::string& key, int low, int high)
{
    if (!value.is_number_integer() || value.get<std::int64_t>() < low || value.get<std::int64_t>() > high) {
        throw SettingsError("\"" + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high));
    }
    return static_cast<int>(value.get<std::int64_t>());
}

// Turns one entry of "codes" into a PromotionalCode. Amounts that are left out keep the struct's
// default of 0, so an empty object is a valid entry that gives nothing. The upper limits are those
// of the award message: 255 for coins and emeralds, 32767 for experience.
PromotionalCode ReadCode(const std::string& code, const json& value)
{
    // The client sends codes of this length only; a longer one could never be entered.
    constexpr auto kCodeLength = TazmerinServer::Common::Packets::Request::CheatCodeRequest::CodeRange;
    // The dotted path lets a nested error point at its place: 256 coins for a code ABC are
    // reported as "codes.ABC.coins".
    const std::string where = "codes." + code;
    if (!TazmerinServer::Common::InRange(code, kCodeLength)) {
        throw SettingsError("a promotional code must have " + std::to_string(kCodeLength.Min) + " to " +
                            std::to_string(kCodeLength.Max) + " characters");
    }
    if (!value.is_object()) {
        throw SettingsError("\"" + where + "\" must be an object of \"coins\", \"emeralds\" and \"experience\"");
    }
    PromotionalCode result{code};
    for (const auto& [name, amount] : value.items()) {
        if (name == "coins") {
            result.Coins = ReadInRange(amount, where + ".coins", 0, 255);
        } else if (name == "emeralds") {
            result.Emeralds = ReadInRange(amount, where + ".emeralds", 0, 255);
        } else if (name == "experience") {
            result.Experience = ReadInRange(amount, where + ".experience", 0, 32767);
        } else {
            // An unknown name inside a reward is refused just as at the top level, so a misspelt
            // "coin" does not quietly become a reward of 0 coins.
            throw SettingsError("unknown setting \"" + where + "." + name + "\"");
        }
    }
    return result;
}

// Builds a complete new list, which the table's "codes" entry assigns over the old one; codes set
// earlier are replaced, not merged. The first bad entry throws and no list is returned.
std::vector<PromotionalCode> ReadCodes(const json& value, const std::string& key)
{
    if (!value.is_object()) {
        throw SettingsError("\"" + key + "\" must be an object from code to reward");
    }
    std::vector<PromotionalCode> codes;
    std::vector<std::string> keys;
    for (const auto& [code, reward] : value.items()) {
        // Codes are compared by their folded key but stored as written. The JSON object has
        // already reduced exactly equal keys to one entry, so what this catches is spellings that
        // differ and fold to the same key, such as "Gift" and "gift".
        const std::string folded = NameKey(code);
        if (std::find(keys.begin(), keys.end(), folded) != keys.end()) {
            throw SettingsError("the promotional code \"" + code + "\" is listed twice (codes ignore case)");
        }
        keys.push_back(folded);
        codes.push_back(ReadCode(code, reward));
    }
    return codes;
}

// "bots": true (the default count), false (none) or how many.
int ReadBots(const json& value, const std::string& key)
{
    // true gives the built-in default, read from a newly built ServerSettings so that the number
    // is kept in one place; with the current default that is 3. It does not mean "leave the count
    // as it is": true after an earlier 5 sets 3.
    if (value.is_boolean()) {
        return value.get<bool>() ? ServerSettings().Bots : 0;
    }
    return ReadInRange(value, key, 0, kMaxBots);
}

// Checks the word but keeps it as text. LogLevel is a string in the settings, and ValidateSettings
// parses it again for values that did not come through here.
std::string ReadLogLevel(const json& value, const std::string& key)
{
    if (!value.is_string() || !ServerLog::ParseLevel(value.get<std::string>())) {
        throw SettingsError("\"" + key + "\" must be \"debug\", \"info\" or \"error\"");
    }
    return value.get<std::string>();
}

using KeyReader = std::function<void(ServerSettings&, const json&, const std::string&)>;

// The single list of what a config file may hold. A reader gets the settings to change, the JSON
// value and the key's own name, which it needs for its error message. ApplySettingsJson searches
// the list, and ConfigKeyNames reports it in this order.
const std::vector<std::pair<std::string, KeyReader>>& ConfigKeys()
{
    // Built on the first call and then shared, so it does not depend on the order in which globals
    // are initialised. Adding a setting takes an entry here and, unless it is to be file-only like
    // "codes", a flag in ParseServerCommandLine. The ranges are written in both places and have to
    // be changed together, or a value would be accepted from one source and refused from the
    // other.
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
        {"db_password_file",
         [](ServerSettings& s, const json& v, const std::string& k) { s.DatabasePasswordFile = ReadString(v, k); }},
        {"db_password_env",
         [](ServerSettings& s, const json& v, const std::string& k) { s.DatabasePasswordVariable = ReadString(v, k); }},
        {"db_pool_size",
         [](ServerSettings& s, const json& v, const std::string& k) { s.DatabasePoolSize = ReadPositive(v, k); }},
        {"max_bad_messages",
         [](ServerSettings& s, const json& v, const std::string& k) { s.MaxBadMessages = ReadPositive(v, k); }},
        {"pepper_file", [](ServerSettings& s, const json& v, const std::string& k) { s.PepperFile = ReadString(v, k); }},
        {"directory", [](ServerSettings& s, const json& v, const std::string& k) { s.Directory = ReadString(v, k); }},
        {"node_id", [](ServerSettings& s, const json& v, const std::string& k) { s.NodeId = ReadString(v, k); }},
        {"directory_password_file",
         [](ServerSettings& s, const json& v, const std::string& k) { s.DirectoryPasswordFile = ReadString(v, k); }},
        {"assets", [](ServerSettings& s, const json& v, const std::string& k) { s.AssetsDirectory = ReadString(v, k); }},
        {"request_rate", [](ServerSettings& s, const json& v, const std::string& k) { s.RequestRate = ReadPositive(v, k); }},
        {"request_burst",
         [](ServerSettings& s, const json& v, const std::string& k) { s.RequestBurst = ReadPositive(v, k); }},
        {"login_failures_per_name_and_source",
         [](ServerSettings& s, const json& v, const std::string& k) { s.LoginFailuresPerNameAndSource = ReadPositive(v, k); }},
        {"login_failures_per_name",
         [](ServerSettings& s, const json& v, const std::string& k) { s.LoginFailuresPerName = ReadPositive(v, k); }},
        {"login_failures_per_connection",
         [](ServerSettings& s, const json& v, const std::string& k) { s.LoginFailuresPerConnection = ReadPositive(v, k); }},
        {"login_failure_window",
         [](ServerSettings& s, const json& v, const std::string& k) { s.LoginFailureWindowSeconds = ReadPositive(v, k); }},
        {"hash_threads",
         [](ServerSettings& s, const json& v, const std::string& k) { s.HashThreads = ReadInRange(v, k, 1, 64); }},
        {"hash_worker_program",
         [](ServerSettings& s, const json& v, const std::string& k) { s.HashWorkerProgram = ReadString(v, k); }},
        {"daily_suggestions",
         [](ServerSettings& s, const json& v, const std::string& k) { s.DailySuggestions = ReadPositive(v, k); }},
        {"seat_hold",
         [](ServerSettings& s, const json& v, const std::string& k) { s.SeatHoldSeconds = ReadInRange(v, k, 0, 3600); }},
        {"registrations_per_address_per_hour",
         [](ServerSettings& s, const json& v, const std::string& k) {
             s.RegistrationsPerAddressPerHour = ReadInRange(v, k, 1, 100000);
         }},
        {"password_work_per_address",
         [](ServerSettings& s, const json& v, const std::string& k) {
             s.PasswordWorkPerAddress = ReadInRange(v, k, 1, 4096);
         }},
        {"max_connections",
         [](ServerSettings& s, const json& v, const std::string& k) { s.MaxConnections = ReadInRange(v, k, 1, 4095); }},
        {"max_connections_per_address",
         [](ServerSettings& s, const json& v, const std::string& k) {
             s.MaxConnectionsPerAddress = ReadInRange(v, k, 1, 4095);
         }},
        {"handshake_time",
         [](ServerSettings& s, const json& v, const std::string& k) { s.HandshakeSeconds = ReadInRange(v, k, 1, 60); }},
        {"sign_in_time",
         [](ServerSettings& s, const json& v, const std::string& k) { s.SignInSeconds = ReadInRange(v, k, 1, 86400); }},
        {"min_free_disk_megabytes",
         [](ServerSettings& s, const json& v, const std::string& k) {
             s.MinFreeDiskMegabytes = ReadInRange(v, k, 0, 1048576);
         }},
        {"unsigned_share_percent",
         [](ServerSettings& s, const json& v, const std::string& k) { s.UnsignedSharePercent = ReadInRange(v, k, 1, 100); }},
        {"unsigned_per_address",
         [](ServerSettings& s, const json& v, const std::string& k) { s.UnsignedPerAddress = ReadInRange(v, k, 1, 4095); }},
        {"quiet_sign_in_time",
         [](ServerSettings& s, const json& v, const std::string& k) { s.QuietSignInSeconds = ReadInRange(v, k, 1, 86400); }},
        {"words", [](ServerSettings& s, const json& v, const std::string& k) { s.WordsDirectory = ReadString(v, k); }},
        {"bots", [](ServerSettings& s, const json& v, const std::string& k) { s.Bots = ReadBots(v, k); }},
        {"bot_wait",
         [](ServerSettings& s, const json& v, const std::string& k) { s.BotWaitSeconds = ReadInRange(v, k, 0, 3600); }},
        {"bot_difficulty",
         [](ServerSettings& s, const json& v, const std::string& k) { s.BotDifficulty = ReadInRange(v, k, 0, 2); }},
        {"countdown",
         [](ServerSettings& s, const json& v, const std::string& k) { s.CountdownSeconds = ReadInRange(v, k, 1, 30); }},
        {"turn_seconds",
         [](ServerSettings& s, const json& v, const std::string& k) { s.TurnSeconds = ReadInRange(v, k, 0, 60); }},
        {"codes", [](ServerSettings& s, const json& v, const std::string& k) { s.Codes = ReadCodes(v, k); }},
        {"server_key_file",
         [](ServerSettings& s, const json& v, const std::string& k) { s.ServerKeyFile = ReadString(v, k); }},
        {"log_file", [](ServerSettings& s, const json& v, const std::string& k) { s.LogFile = ReadString(v, k); }},
        {"log_level", [](ServerSettings& s, const json& v, const std::string& k) { s.LogLevel = ReadLogLevel(v, k); }},
    };
    return keys;
}

// An unset variable and an empty one give the same result, so callers test for empty only. The
// null check is needed because a std::string must not be built from a null pointer.
std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The --help text that names every config key, wrapped to the width of the flags' help.
std::string ConfigKeysHelp()
{
    std::string text = "A config file (--config) is a JSON object; // and /* */ comments are allowed. Its keys are\n"
                       "the flags' names with '_' for '-', and \"codes\" (promotional codes, only in a file):\n ";
    // Counts the characters on the current line, starting at 1 for the space that already follows
    // the line break. Adding "port," with its leading space takes it from 1 to 7.
    std::size_t column = 1;
    const std::vector<std::string> names = ConfigKeyNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string entry = names[i] + (i + 1 < names.size() ? "," : "");
        // The 1 stands for the space put before the entry. At column 90 an entry of 5 characters
        // makes exactly 96 and stays; one of 6 would make 97 and starts a new line.
        if (column + entry.size() + 1 > 96) {
            text += "\n ";
            column = 1;
        }
        text += " " + entry;
        column += entry.size() + 1;
    }
    return text + "\nSIGINT and SIGTERM stop the server, telling its players; SIGHUP reopens the log file.";
}

} // namespace

// Sets the defaults that have to be computed; the others are initialisers in the struct.
// DefaultDatabasePath reads the environment, so two objects built under different XDG_DATA_HOME or
// HOME values can differ.
ServerSettings::ServerSettings()
    : ConnectionKey(Net::kDefaultConnectionKey), DatabasePath(DefaultDatabasePath()), AssetsDirectory(Shipped::ShippedDataFolder("assets").string()),
      WordsDirectory(Words::DefaultWordsDirectory())
{
}

// Changes only the settings the document names; the rest keep what the caller passed in. It checks
// values one at a time and does not call ValidateSettings, so rules such as the connection key's
// shape still have to be checked by the caller afterwards.
void ApplySettingsJson(ServerSettings& settings, const json& document)
{
    if (!document.is_object()) {
        throw SettingsError("the config must be a JSON object");
    }
    // Works on a copy and assigns it at the end. A throw at a later key therefore leaves the
    // caller's settings untouched instead of half changed.
    ServerSettings updated = settings;
    for (const auto& item : document.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        const auto& keys = ConfigKeys();
        const auto reader = std::find_if(keys.begin(), keys.end(), [&](const auto& entry) { return entry.first == key; });
        if (reader == keys.end()) {
            // Also reached by settings that exist only as flags, such as "new_server_key" or
            // "allow_unencrypted", since the table has no entry for them.
            throw SettingsError("unknown setting \"" + key + "\"");
        }
        reader->second(updated, value, key);
    }
    settings = std::move(updated);
}

// Gives the names in table order, not sorted; ConfigKeysHelp prints them in that order.
std::vector<std::string> ConfigKeyNames()
{
    std::vector<std::string> names;
    for (const auto& [name, reader] : ConfigKeys()) {
        names.push_back(name);
    }
    return names;
}

// Applies the file completely or not at all, since both parsing and ApplySettingsJson throw before
// the settings are assigned. An empty file is a parse error; a file that changes nothing has to
// hold {}.
void ApplySettingsFile(ServerSettings& settings, const std::string& path)
{
    std::ifstream file(path);
    if (!file) {
        throw SettingsError("cannot read the config file " + path);
    }
    json document;
    try {
        // An operator's file explains itself: comments are allowed (server.example.json has them).
        document = json::parse(file, nullptr, true, true);
    } catch (const json::parse_error& error) {
        throw SettingsError("the config file " + path + " is not valid JSON: " + error.what());
    }
    // ApplySettingsJson does not know where its document came from, so the file's path is put in
    // front of its message here.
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
    if (settings.WordsDirectory.empty()) {
        throw SettingsError("the words folder must not be empty");
    }
    if (settings.DatabasePath.empty()) {
        throw SettingsError("the database path must not be empty");
    }
    // The password test applies to PostgreSQL addresses only; an SQLite path is not examined for
    // one.
    if (IsPostgresAddress(settings.DatabasePath) && AddressHoldsPassword(settings.DatabasePath)) {
        // The address is shown in the log and on command lines: it is not repeated here.
        throw SettingsError("the database address must not hold a password: put it in the file named by "
                            "db_password_file, or in the environment (PGPASSWORD, or the variable named by "
                            "db_password_env)");
    }
    if (!ServerLog::ParseLevel(settings.LogLevel)) {
        throw SettingsError("the log level must be \"debug\", \"info\" or \"error\"");
    }
    // An empty directory means the server runs on its own, so there is no address to parse.
    // Otherwise Parse supplies the reason for a refusal in error.
    if (!settings.Directory.empty()) {
        std::string error;
        if (!RedisAddress::Parse(settings.Directory, error)) {
            throw SettingsError(error);
        }
    }
    // An empty node id passes, because all_of is true for an empty range; the default name is
    // chosen elsewhere. The cast to unsigned char is needed because isalnum is undefined for
    // negative char values, which bytes outside ASCII can be.
    const bool printable = std::all_of(settings.NodeId.begin(), settings.NodeId.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
    });
    if (!printable || settings.NodeId.size() > 64) {
        throw SettingsError("the node id must be at most 64 letters, digits, '-', '_' or '.'");
    }
}

// Reads the password when called and does not store it in the settings. A named file takes
// precedence, and a failure to read it is an error rather than a reason to fall back to the
// environment.
std::string DirectoryPassword(const ServerSettings& settings)
{
    if (settings.DirectoryPasswordFile.empty()) {
        return EnvironmentValue("TAZMERIN_DIRECTORY_PASSWORD");
    }
    std::ifstream file(settings.DirectoryPasswordFile);
    std::string line;
    // getline also fails on a file of 0 bytes, so that is reported as unreadable. A file whose
    // first line is blank reads successfully and gives an empty password.
    if (!file || !std::getline(file, line)) {
        throw SettingsError("cannot read the directory password file " + settings.DirectoryPasswordFile);
    }
    // getline removes the '\n' but leaves the '\r' of a file with Windows line ends, which would
    // otherwise become part of the password: "abc\r\n" has to give "abc".
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// With XDG_DATA_HOME set to /data the result is /data/tazmerin-server/accounts.db. With neither
// variable set it is ./.local/share/tazmerin-server/accounts.db, relative to the working
// directory. The path is only put together here; no folder is created.
std::string DefaultDatabasePath()
{
    std::string base = EnvironmentValue("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = EnvironmentValue("HOME");
        base = (home.empty() ? std::string(".") : home) + "/.local/share";
    }
    return base + "/tazmerin-server/accounts.db";
}

// Looks at the start of the text alone and is case-sensitive. Whatever does not match is treated
// as a file path, also by LocalDataFolder and ValidateSettings.
bool IsPostgresAddress(std::string_view db)
{
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

// A PostgreSQL address has no folder on this machine, so the default database path stands in for
// it. A bare file name such as "accounts.db" has an empty parent, which makes files beside it
// relative to the working directory.
std::filesystem::path LocalDataFolder(const std::string& db)
{
    return std::filesystem::path(IsPostgresAddress(db) ? DefaultDatabasePath() : db).parent_path();
}

// An explicit ServerKeyFile is returned as given. Otherwise the place follows the database:
// /srv/game/accounts.db gives /srv/game/server.key, so moving the database setting also moves
// where the key is looked for.
std::string ServerKeyPath(const ServerSettings& settings)
{
    if (!settings.ServerKeyFile.empty()) {
        return settings.ServerKeyFile;
    }
    return (LocalDataFolder(settings.DatabasePath) / "server.key").string();
}

// Prints nothing and does not exit the process: text and exit code come back in the result.
// Settings is filled only when parsing, the config file and validation all succeed, so the caller
// has to test it before use.
CommandLineResult ParseServerCommandLine(int argc, const char* const* argv)
{
    CLI::App app{"Tazmerin reference game server: the ENet host for game clients, the accounts, and a small "
                 "HTTP listener for the remote configuration. Promotional codes are set in the config file "
                 "(\"codes\"); the password pepper can also come from the environment (TAZMERIN_PEPPER).",
                 "tazmerin-server"};
    app.set_version_flag("--version", "tazmerin-server " TAZMERIN_VERSION);

    // Receives the flags' values, apart from the settings that are returned. The config path is
    // known only after parsing, so the file is applied later than the flags are read; sharing one
    // object would let the file overwrite the flags. The options refer to this object, so it has
    // to outlive app.parse.
    ServerSettings flags;
    std::string configPath;
    // Not entered in overrides, because it is not a setting itself. The table has no "config" key
    // either, so one config file cannot name another.
    app.add_option("--config", configPath, "JSON config file; flags override its values");

    // Each flag, and how to copy its value over the file's when it was given.
    std::vector<std::pair<CLI::Option*, std::function<void(ServerSettings&)>>> overrides;
    // Registers a flag for a member of any type, shows the member's default in --help and records
    // how to copy it. The option is returned so that callers can add a check or another default
    // text.
    const auto option = [&]<class Value>(const char* name, Value ServerSettings::*member, const char* help) {
        CLI::Option* added = app.add_option(name, flags.*member, help)->default_val(flags.*member);
        // flags is captured by reference because its value is read after parsing. member is
        // captured by value because it is a parameter that is gone when this lambda runs.
        overrides.emplace_back(added, [&flags, member](ServerSettings& to) { to.*member = flags.*member; });
        return added;
    };
    const auto flag = [&](const char* name, bool ServerSettings::*member, const char* help) {
        CLI::Option* added = app.add_flag(name, flags.*member, help);
        overrides.emplace_back(added, [&flags, member](ServerSettings& to) { to.*member = flags.*member; });
    };
    // The ports need no range check of their own: the member is a 16-bit unsigned number, and a
    // value such as 70000 fails to convert to it.
    option("--port", &ServerSettings::UdpPort, "UDP port of the game host (0 picks a free one)");
    option("--http-port", &ServerSettings::HttpPort, "TCP port of the HTTP listener (0 picks a free one)");
    option("--bind", &ServerSettings::BindAddress, "address both listeners bind to");
    option("--key", &ServerSettings::ConnectionKey, "connection key clients must present (8 letters, 2 digits)");
    flag("--maintenance", &ServerSettings::Maintenance, "tell clients the server is closed");
    flag("--show-info", &ServerSettings::ShowInfo, "tell clients to show the information message");
    option("--info-message-en", &ServerSettings::InfoMessageEn, "information message for English and other interfaces");
    option("--info-message-tr", &ServerSettings::InfoMessageTr, "information message for the Turkish interface");
    option("--db", &ServerSettings::DatabasePath,
           "account database: an SQLite file, or a PostgreSQL server as postgresql://USER@HOST:PORT/NAME (no "
           "password in it)");
    option("--db-password-file", &ServerSettings::DatabasePasswordFile,
           "file whose first line is the PostgreSQL password; default: the variable named by --db-password-env, "
           "else libpq's PGPASSWORD or ~/.pgpass");
    option("--db-password-env", &ServerSettings::DatabasePasswordVariable,
           "environment variable holding the PostgreSQL password");
    option("--db-pool-size", &ServerSettings::DatabasePoolSize, "connections to PostgreSQL open at once, at most")
        ->check(CLI::PositiveNumber);
    option("--pepper-file", &ServerSettings::PepperFile,
           "file holding the password pepper; default: $TAZMERIN_PEPPER, else the file \"pepper\" beside the "
           "database, created on first start");
    option("--directory", &ServerSettings::Directory,
           "shared directory of several servers run as one (redis://host:port); none: this server is on its own");
    option("--node-id", &ServerSettings::NodeId,
           "this server's name among those sharing the directory; default: the host name and the game port");
    option("--directory-password-file", &ServerSettings::DirectoryPasswordFile,
           "file holding the directory's password; default: $TAZMERIN_DIRECTORY_PASSWORD, else none");
    option("--server-key-file", &ServerSettings::ServerKeyFile,
           "file holding the server's private key (0600, its public key beside it in FILE.pub); default: "
           "\"server.key\" beside the database, created on first start");
    // This flag, --allow-unencrypted and --fresh-database have no entry in ConfigKeys. They have
    // to be given on the command line, and a config file that names one is refused.
    flag("--new-server-key", &ServerSettings::NewServerKey,
         "make a new server key when its file is missing although the database holds accounts (clients that "
         "met the old key refuse the new one until their players are told it)");
    flag("--allow-unencrypted", &ServerSettings::AllowUnencrypted,
         "debugging only: also accept clients that connect without encryption");
    flag("--fresh-database", &ServerSettings::FreshDatabase,
         "start afresh on an empty (0-byte) database file although a password pepper already exists");
    // The shipped folders' defaults are shown as where they are, not as this machine's paths.
    option("--assets", &ServerSettings::AssetsDirectory, "folder of the content shared with the client (avatars)")
        ->default_str("share/tazmerin/assets above this program's folder");
    option("--max-bad-messages", &ServerSettings::MaxBadMessages,
           "bad or over-the-limit messages a connection may send before it is disconnected")
        ->check(CLI::PositiveNumber);
    option("--request-rate", &ServerSettings::RequestRate, "requests per second a connection may send on average")
        ->check(CLI::PositiveNumber);
    option("--request-burst", &ServerSettings::RequestBurst, "requests a connection may send at once")
        ->check(CLI::PositiveNumber);
    option("--login-failures-per-name-and-source", &ServerSettings::LoginFailuresPerNameAndSource,
           "failed sign-ins to one account name from one address within the window before its attempts wait")
        ->check(CLI::PositiveNumber);
    option("--login-failures-per-name", &ServerSettings::LoginFailuresPerName,
           "failed sign-ins to one account name from all addresses within the window before its attempts wait")
        ->check(CLI::PositiveNumber);
    option("--login-failures-per-connection", &ServerSettings::LoginFailuresPerConnection,
           "failed sign-ins from one connection within the window before its attempts wait")
        ->check(CLI::PositiveNumber);
    option("--login-failure-window", &ServerSettings::LoginFailureWindowSeconds,
           "seconds a failed sign-in counts against its name and connection")
        ->check(CLI::PositiveNumber);
    option("--hash-threads", &ServerSettings::HashThreads, "threads that hash and check passwords")
        ->check(CLI::Range(1, 64));
    option("--hash-worker-program", &ServerSettings::HashWorkerProgram,
           "the password hash worker program; default: tazmerin-hash-worker beside this server");
    option("--daily-suggestions", &ServerSettings::DailySuggestions, "words one account may suggest in 24 hours")
        ->check(CLI::PositiveNumber);
    option("--seat-hold", &ServerSettings::SeatHoldSeconds,
           "seconds a dropped player keeps their seat in a room for signing in again (0: leave at once)")
        ->check(CLI::Range(0, 3600));
    // default_str replaces just the text that --help shows. The folder used without the flag is
    // still the one the ServerSettings constructor computed.
    option("--words", &ServerSettings::WordsDirectory, "folder of the word data (built by the words target)")
        ->default_str("share/tazmerin/words above this program's folder");
    // The flag takes a number only, while the config key also accepts true and false. Both share
    // kMaxBots as their upper limit.
    option("--bots", &ServerSettings::Bots,
           "server bots joined when a host starts alone or a public room waits with one person (0: none)")
        ->check(CLI::Range(0, kMaxBots));
    option("--bot-wait", &ServerSettings::BotWaitSeconds, "seconds a public room waits with one person before bots join")
        ->check(CLI::Range(0, 3600));
    option("--bot-difficulty", &ServerSettings::BotDifficulty, "how well bots play: 0 easy, 1 normal, 2 hard")
        ->check(CLI::Range(0, 2));
    option("--countdown", &ServerSettings::CountdownSeconds, "seconds of the countdown before a match's first turn")
        ->check(CLI::Range(1, 30));
    option("--turn-seconds", &ServerSettings::TurnSeconds,
           "make every turn this many seconds instead of the room speed's time (0: by speed; for quick test matches)")
        ->check(CLI::Range(0, 60));

    // The shorter name is the flag's old one, kept so that existing command lines still work.
    option("--registrations-per-address-per-hour,--registrations-per-address", &ServerSettings::RegistrationsPerAddressPerHour,
           "accounts one network address may create in an hour")
        ->check(CLI::Range(1, 100000));
    option("--password-work-per-address", &ServerSettings::PasswordWorkPerAddress,
           "password checks and hashes one network address may have queued or running at once")
        ->check(CLI::Range(1, 4096));
    option("--max-connections", &ServerSettings::MaxConnections, "connections the game host holds at once")
        ->check(CLI::Range(1, 4095));
    option("--max-connections-per-address", &ServerSettings::MaxConnectionsPerAddress,
           "connections one network address may hold at once, unfinished ones included")
        ->check(CLI::Range(1, 4095));
    option("--handshake-time", &ServerSettings::HandshakeSeconds,
           "seconds a new connection has for the key exchange and its connection key")
        ->check(CLI::Range(1, 60));
    option("--sign-in-time", &ServerSettings::SignInSeconds,
           "seconds a connection has to sign in or register before it is dropped")
        ->check(CLI::Range(1, 86400));
    option("--min-free-disk-megabytes", &ServerSettings::MinFreeDiskMegabytes,
           "free space on the database's disk below which the log warns")
        ->check(CLI::Range(0, 1048576));
    option("--unsigned-share-percent", &ServerSettings::UnsignedSharePercent,
           "percentage of the connection table that connections not signed in may hold; the oldest make room")
        ->check(CLI::Range(1, 100));
    option("--unsigned-per-address", &ServerSettings::UnsignedPerAddress,
           "connections not signed in that one address may hold")
        ->check(CLI::Range(1, 4095));
    option("--quiet-sign-in-time", &ServerSettings::QuietSignInSeconds,
           "seconds a connection that has sent nothing may wait unsigned while such connections crowd the table")
        ->check(CLI::Range(1, 86400));

    option("--log-file", &ServerSettings::LogFile,
           "append the log to FILE instead of stderr; SIGHUP reopens it (for logrotate)");
    option("--log-level", &ServerSettings::LogLevel, "the least important lines logged: debug, info or error")
        ->check(CLI::IsMember({"debug", "info", "error"}));
    // Has to be set before app.parse, because --help is answered from within that call's error
    // path.
    app.footer(ConfigKeysHelp());

    CommandLineResult result;
    std::ostringstream out;
    std::ostringstream err;
    try {
        app.parse(argc, argv);
        ServerSettings settings;
        if (!configPath.empty()) {
            ApplySettingsFile(settings, configPath);
        }
        // Copies only flags that were really given, which count() tells. Copying the others too
        // would put defaults back over the file's values: with "bots": 5 in the file and no
        // --bots, flags.Bots is still 3 and must not be applied.
        for (const auto& [given, apply] : overrides) {
            if (given->count() > 0) {
                apply(settings);
            }
        }
        // Runs after the overrides so that it sees the final values. The settings reach the result
        // only if it does not throw.
        ValidateSettings(settings);
        result.Settings = std::move(settings);
    } catch (const CLI::ParseError& error) {
        // The library reports --help and --version through this exception type as well. exit
        // writes their text to out and returns 0; for a real mistake it writes to err and returns
        // a non-zero code.
        result.ExitCode = app.exit(error, out, err);
    } catch (const SettingsError& error) {
        err << "tazmerin-server: " << error.what() << "\n";
        // Covers both a bad config file and a failed validation. Settings stays empty, and the
        // message is in err.
        result.ExitCode = 2;
    }
    result.Output = out.str();
    result.Errors = err.str();
    return result;
}

} // namespace Tazmerin::Server
