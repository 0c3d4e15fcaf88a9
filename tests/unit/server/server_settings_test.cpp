// The server's settings: defaults, the config file, flags over the file, and clear errors.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "net/transport/connection_key.h"
#include "server/accounts/database_address.h"
#include "server/server_settings.h"
#include "words/word_library.h"
#include "support/temp_dir.h"

namespace {

using namespace Tazmerin::Server;
using nlohmann::json;

// Checks how the server's settings are built from two sources. Command lines go through this
// helper, whose result carries either filled-in settings or an exit code with text for the user.
// JSON documents are applied straight onto a settings object, and a bad one is reported by
// throwing. Tables of bad documents and bad command lines feed the parameterized tests, which look
// for a fragment of the message rather than its full wording. The tests share one folder of config
// files and the process environment, so a change to the environment is undone at the end of its
// scope.
CommandLineResult Parse(std::vector<std::string> arguments)
{
    // By convention the first entry of argv is the program's name, so the real arguments start at
    // index 1. The insert may move the strings, so it has to come before any pointer to them is
    // taken.
    arguments.insert(arguments.begin(), "tazmerin-server");
    std::vector<const char*> argv;
    // Taken by reference, because argv keeps pointers into these very strings. A copy made per
    // round would die at the end of the round and leave its pointer dangling.
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return ParseServerCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The config files of this test program, in one folder removed when it ends.
std::string WriteConfig(const std::string& name, const std::string& text)
{
    // Built on the first call and kept until the program exits, so a returned path stays usable
    // after this function ends. Callers share the folder, so each needs its own file name.
    static const Tazmerin::Testing::TempDir folder;
    const std::string path = folder / name;
    Tazmerin::Testing::TempDir::Write(path, text);
    return path;
}

TEST(ServerSettings, DefaultsWithoutArguments)
{
    const auto result = Parse({});
    // An ASSERT, since the next line dereferences the optional. A failure stops here and prints
    // the parser's message.
    ASSERT_TRUE(result.Settings) << result.Errors;
    const ServerSettings& settings = *result.Settings;
    EXPECT_EQ(settings.UdpPort, 7777);
    EXPECT_EQ(settings.HttpPort, 7778);
    EXPECT_EQ(settings.BindAddress, "127.0.0.1");
    EXPECT_EQ(settings.ConnectionKey, Tazmerin::Net::kDefaultConnectionKey);
    EXPECT_FALSE(settings.Maintenance);
    EXPECT_FALSE(settings.ShowInfo);
    EXPECT_EQ(settings.InfoMessageEn, "");
    EXPECT_EQ(settings.InfoMessageTr, "");
    // Compared with the function's own answer, because the path depends on the environment of
    // whoever runs the test. The last test pins the actual paths.
    EXPECT_EQ(settings.DatabasePath, DefaultDatabasePath());
    EXPECT_EQ(settings.WordsDirectory, Tazmerin::Words::DefaultWordsDirectory());
    EXPECT_EQ(settings.Bots, 3);
    EXPECT_EQ(settings.CountdownSeconds, 5);
    EXPECT_EQ(settings.TurnSeconds, 0);
}

TEST(ServerSettings, MatchAndBotSettingsComeFromFlagsAndTheFile)
{
    const auto flags = Parse({"--words", "/srv/words", "--bots", "5", "--bot-wait", "0", "--bot-difficulty", "2",
                              "--countdown", "1", "--turn-seconds", "2"});
    ASSERT_TRUE(flags.Settings) << flags.Errors;
    EXPECT_EQ(flags.Settings->WordsDirectory, "/srv/words");
    EXPECT_EQ(flags.Settings->Bots, 5);
    EXPECT_EQ(flags.Settings->BotWaitSeconds, 0);
    EXPECT_EQ(flags.Settings->BotDifficulty, 2);
    EXPECT_EQ(flags.Settings->CountdownSeconds, 1);
    EXPECT_EQ(flags.Settings->TurnSeconds, 2);

    // "bots" is on or off, or how many.
    ServerSettings settings;
    // The three documents go onto the same object in turn. False first brings the count to 0, so
    // the 3 after true must have been written by that document and can't be a leftover default.
    ApplySettingsJson(settings, json::parse(R"({"bots": false})"));
    EXPECT_EQ(settings.Bots, 0);
    ApplySettingsJson(settings, json::parse(R"({"bots": true})"));
    EXPECT_EQ(settings.Bots, 3);
    // 7 is the highest count accepted; the tables below have 8 refused, both in a document and as
    // a flag.
    ApplySettingsJson(settings, json::parse(R"({"bots": 7, "words": "/data/words"})"));
    EXPECT_EQ(settings.Bots, 7);
    EXPECT_EQ(settings.WordsDirectory, "/data/words");
}

TEST(ServerSettings, FlagsSetEveryValue)
{
    // The two switches, --maintenance and --show-info, take no value and are followed directly by
    // another flag. Port 0 is accepted, and the message with a space arrives as one argument.
    const auto result = Parse({"--port", "0", "--http-port", "9000", "--bind", "0.0.0.0", "--key", "ABCDEFGH12",
                               "--maintenance", "--show-info", "--info-message-en", "Back soon",
                               "--info-message-tr", "Yakında", "--db", "/tmp/x.db", "--pepper-file", "/tmp/pepper",
                               "--assets", "/srv/assets", "--max-bad-messages", "7", "--request-rate", "5",
                               "--request-burst", "6", "--login-failures-per-name", "8",
                               "--login-failures-per-connection", "3", "--login-failure-window", "60",
                               "--hash-threads", "4", "--daily-suggestions", "9", "--hash-worker-program",
                               "/opt/tazmerin/hash-worker", "--password-work-per-address", "12"});
    ASSERT_TRUE(result.Settings) << result.Errors;
    const ServerSettings& settings = *result.Settings;
    EXPECT_EQ(settings.UdpPort, 0);
    EXPECT_EQ(settings.HttpPort, 9000);
    EXPECT_EQ(settings.BindAddress, "0.0.0.0");
    EXPECT_EQ(settings.ConnectionKey, "ABCDEFGH12");
    EXPECT_TRUE(settings.Maintenance);
    EXPECT_TRUE(settings.ShowInfo);
    EXPECT_EQ(settings.InfoMessageEn, "Back soon");
    EXPECT_EQ(settings.InfoMessageTr, "Yakında");
    EXPECT_EQ(settings.DatabasePath, "/tmp/x.db");
    EXPECT_EQ(settings.PepperFile, "/tmp/pepper");
    EXPECT_EQ(settings.AssetsDirectory, "/srv/assets");
    EXPECT_EQ(settings.MaxBadMessages, 7);
    EXPECT_EQ(settings.RequestRate, 5);
    EXPECT_EQ(settings.RequestBurst, 6);
    EXPECT_EQ(settings.LoginFailuresPerName, 8);
    EXPECT_EQ(settings.LoginFailuresPerConnection, 3);
    EXPECT_EQ(settings.LoginFailureWindowSeconds, 60);
    EXPECT_EQ(settings.HashThreads, 4);
    EXPECT_EQ(settings.DailySuggestions, 9);
    EXPECT_EQ(settings.HashWorkerProgram, "/opt/tazmerin/hash-worker");
    EXPECT_EQ(settings.PasswordWorkPerAddress, 12);
}

TEST(ServerSettings, HashingSettingsComeFromTheConfigFile)
{
    ServerSettings settings;
    // The defaults are checked first, so that the values after the document are known to come from
    // it.
    EXPECT_EQ(settings.HashWorkerProgram, "") << "the server's main() puts the worker beside itself";
    EXPECT_EQ(settings.PasswordWorkPerAddress, 4);
    ApplySettingsJson(settings, json::parse(R"({"hash_worker_program": "/srv/worker", "password_work_per_address": 16})"));
    EXPECT_EQ(settings.HashWorkerProgram, "/srv/worker");
    EXPECT_EQ(settings.PasswordWorkPerAddress, 16);
}

TEST(ServerSettings, PromotionalCodesComeFromTheConfigFile)
{
    ServerSettings settings;
    ApplySettingsJson(settings, json::parse(R"({"codes": {"WELCOME": {"coins": 100, "emeralds": 5},
                                                          "Bayram2024": {"experience": 250}}})"));
    // The order matters in this comparison: the JSON library keeps object keys sorted, so
    // "Bayram2024" comes before "WELCOME" although the document lists it second. Rewards left out
    // count as 0, which gives {100, 5, 0} for WELCOME and {0, 0, 250} for the other, and the codes
    // keep their upper and lower case.
    EXPECT_EQ(settings.Codes, (std::vector<PromotionalCode>{{"Bayram2024", 0, 0, 250}, {"WELCOME", 100, 5, 0}}));
}

TEST(ServerSettings, FlagsOverrideTheFileAndTheFileOverridesDefaults)
{
    const std::string path = WriteConfig("settings-precedence.json", R"({
        "port": 8000, "http_port": 8001, "key": "FILEKEYS11", "maintenance": true,
        "info_message_en": "from the file", "info_message_tr": "dosyadan", "max_bad_messages": 9})");
    // The HTTP port is 8001 in the file and 8101 here, so the flag wins, while port 8000 has no
    // flag and beats the default 7777. The "=false" form lets a flag switch off what the file
    // switched on. The bind address is in neither place and keeps its default.
    const auto result = Parse({"--config", path, "--http-port", "8101", "--maintenance=false", "--info-message-en", "from a flag"});
    ASSERT_TRUE(result.Settings) << result.Errors;
    const ServerSettings& settings = *result.Settings;
    EXPECT_EQ(settings.UdpPort, 8000);
    EXPECT_EQ(settings.HttpPort, 8101);
    EXPECT_EQ(settings.ConnectionKey, "FILEKEYS11");
    EXPECT_FALSE(settings.Maintenance);
    EXPECT_EQ(settings.InfoMessageEn, "from a flag");
    EXPECT_EQ(settings.InfoMessageTr, "dosyadan");
    EXPECT_EQ(settings.MaxBadMessages, 9);
    EXPECT_EQ(settings.BindAddress, "127.0.0.1");
}

// One refused document: the name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores, and the error is a fragment the message must contain.
struct BadDocument {
    const char* name;
    const char* json;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const BadDocument& document, std::ostream* out) { *out << document.name; }

class ServerSettingsDocument : public ::testing::TestWithParam<BadDocument> {};

TEST_P(ServerSettingsDocument, IsRefusedWithAClearErrorAndChangesNothing)
{
    ServerSettings settings;
    // Neither the default nor a port in any of the documents, so a write would show. In the
    // "UnknownKey" case "port" is valid and sorts before "prot", yet its 1 must not be stored once
    // the other key is refused.
    settings.UdpPort = 1234;
    try {
        // The text in the table has to be well-formed JSON: a parse error is not a SettingsError,
        // so it would slip past the catch below and fail the test.
        ApplySettingsJson(settings, json::parse(GetParam().json));
        // Reached only when nothing was thrown. FAIL also returns from the test, so the check of
        // the port is then skipped.
        FAIL() << "accepted " << GetParam().json;
    } catch (const SettingsError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().error), std::string::npos) << error.what();
    }
    EXPECT_EQ(settings.UdpPort, 1234);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ServerSettingsDocument,
    ::testing::Values(BadDocument{"UnknownKey", R"({"port": 1, "prot": 2})", "unknown setting \"prot\""},
                      BadDocument{"UnknownLogLevel", R"({"log_level": "loud"})", "\"log_level\" must be"},
                      BadDocument{"PortAsText", R"({"port": "7777"})", "\"port\" must be a port number"},
                      BadDocument{"PortTooLarge", R"({"http_port": 65536})", "\"http_port\" must be a port number"},
                      BadDocument{"NegativePort", R"({"port": -1})", "\"port\" must be a port number"},
                      BadDocument{"FractionalPort", R"({"port": 77.5})", "\"port\" must be a port number"},
                      BadDocument{"BoolAsText", R"({"maintenance": "yes"})", "\"maintenance\" must be true or false"},
                      BadDocument{"KeyAsNumber", R"({"key": 12})", "\"key\" must be a string"},
                      BadDocument{"NoBadMessagesAllowed", R"({"max_bad_messages": 0})", "\"max_bad_messages\""},
                      BadDocument{"NotAnObject", R"([1, 2])", "must be a JSON object"},
                      BadDocument{"CodesAsList", R"({"codes": ["A"]})", "\"codes\" must be an object"},
                      BadDocument{"CodeRewardTooLarge", R"({"codes": {"A": {"coins": 256}}})", "\"codes.A.coins\""},
                      BadDocument{"CodeRewardUnknown", R"({"codes": {"A": {"gold": 1}}})", "\"codes.A.gold\""},
                      BadDocument{"CodeTwiceInOtherCase", R"({"codes": {"Gift": {}, "GIFT": {}}})", "listed twice"},
                      BadDocument{"CodeTooLong", R"({"codes": {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA": {}}})",
                                  "1 to 49 characters"},
                      BadDocument{"NoHashThreads", R"({"hash_threads": 0})", "\"hash_threads\""},
                      BadDocument{"NoPasswordWork", R"({"password_work_per_address": 0})",
                                  "\"password_work_per_address\""},
                      BadDocument{"WorkerProgramAsNumber", R"({"hash_worker_program": 1})",
                                  "\"hash_worker_program\" must be a string"},
                      BadDocument{"MoreBotsThanSeats", R"({"bots": 8})", "\"bots\""},
                      BadDocument{"NoCountdown", R"({"countdown": 0})", "\"countdown\""},
                      BadDocument{"UnknownDifficulty", R"({"bot_difficulty": 3})", "\"bot_difficulty\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The arguments leave out the program's name, which Parse puts in front.
struct BadCommandLine {
    const char* name;
    std::vector<std::string> arguments;
    const char* error;
};

void PrintTo(const BadCommandLine& line, std::ostream* out) { *out << line.name; }

class ServerCommandLineErrors : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(ServerCommandLineErrors, ExitNonZeroWithAMessage)
{
    // A copy, because the parameter is const and the placeholder below has to be replaced.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        // The table can't spell out the path of a file that is only written at run time, so
        // "@broken" holds its place.
        if (argument == "@broken") {
            // The text stops before the value, so the file can be read but not parsed, which sets
            // this case apart from "MissingFile".
            argument = WriteConfig("settings-broken.json", "{\"port\": ");
        }
    }
    const auto result = Parse(arguments);
    EXPECT_FALSE(result.Settings);
    EXPECT_NE(result.ExitCode, 0);
    EXPECT_NE(result.Errors.find(GetParam().error), std::string::npos) << result.Errors;
}

// "ABC12" fails on its length of 5, while "ABCDEFGHIJ" has the required 10 characters but no
// digit. The empty strings are values that were given, so they test the check of the value and not
// a missing argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, ServerCommandLineErrors,
    ::testing::Values(BadCommandLine{"ShortKey", {"--key", "ABC12"}, "connection key must be 10 characters"},
                      BadCommandLine{"KeyWithoutDigits", {"--key", "ABCDEFGHIJ"}, "connection key"},
                      BadCommandLine{"PortOutOfRange", {"--port", "70000"}, "--port"},
                      BadCommandLine{"UnknownFlag", {"--colour", "red"}, "--colour"},
                      BadCommandLine{"MissingFile", {"--config", "/nonexistent/t.json"}, "cannot read the config file"},
                      BadCommandLine{"BrokenJson", {"--config", "@broken"}, "is not valid JSON"},
                      BadCommandLine{"EmptyBind", {"--bind", ""}, "bind address"},
                      BadCommandLine{"EmptyWords", {"--words", ""}, "words folder"},
                      BadCommandLine{"TooManyBots", {"--bots", "8"}, "--bots"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerSettings, HelpAndVersionExitZeroWithText)
{
    const auto help = Parse({"--help"});
    // No settings together with exit code 0 means that only text was asked for. A caller must
    // therefore read the exit code to tell this from an error.
    EXPECT_FALSE(help.Settings);
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* flag : {"--config", "--port", "--http-port", "--bind", "--key", "--maintenance", "--show-info",
                             "--info-message-en", "--info-message-tr", "--db", "--pepper-file", "--assets",
                             "--max-bad-messages", "--request-rate", "--request-burst", "--login-failures-per-name",
                             "--login-failures-per-connection", "--login-failure-window", "--hash-threads",
                             "--daily-suggestions", "TAZMERIN_PEPPER", "--version"}) {
        EXPECT_NE(help.Output.find(flag), std::string::npos) << flag;
    }
    const auto version = Parse({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_NE(version.Output.find("tazmerin-server 0.99"), std::string::npos) << version.Output;
}

std::string ReadSourceFile(const std::string& relative)
{
    std::ifstream file(std::string(TAZMERIN_SOURCE_DIR) + "/" + relative);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The flag a config key goes by: its name with '-' for '_'.
std::string FlagOf(std::string key)
{
    std::replace(key.begin(), key.end(), '_', '-');
    return "--" + key;
}

// A key and its flag have one name, so an operator who knows one knows the other; --help names
// every key (the flags and, in its footer, the keys themselves).
TEST(ServerSettings, EveryConfigKeyIsAFlagOfTheSameNameAndEveryFlagAKey)
{
    const auto help = Parse({"--help"});
    ASSERT_EQ(help.ExitCode, 0);
    const std::vector<std::string> keys = ConfigKeyNames();
    for (const std::string& key : keys) {
        EXPECT_NE(help.Output.find(" " + key), std::string::npos) << key << " is not named in --help";
        if (key != "codes") {
            EXPECT_TRUE(std::regex_search(help.Output, std::regex(FlagOf(key) + "[ ,=\n]"))) << FlagOf(key);
        }
    }
    // Flags that no file holds: what to read, what to print, a debugging switch, an old name, and
    // the one-off answers to a start that was refused (a missing key, an empty database).
    const std::set<std::string> commandLineOnly = {"--config",           "--help",          "--version",
                                                   "--allow-unencrypted", "--registrations-per-address",
                                                   "--new-server-key",    "--fresh-database"};
    const std::regex flag(R"((^|[\s,])(--[a-z][a-z-]*))");
    for (auto match = std::sregex_iterator(help.Output.begin(), help.Output.end(), flag); match != std::sregex_iterator();
         ++match) {
        const std::string name = (*match)[2];
        if (commandLineOnly.contains(name)) {
            continue;
        }
        std::string key = name.substr(2);
        std::replace(key.begin(), key.end(), '-', '_');
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << name << " has no config key " << key;
    }
}

TEST(ServerSettings, TheOldRegistrationsFlagStillWorksBesideTheNewName)
{
    for (const char* flag : {"--registrations-per-address-per-hour", "--registrations-per-address"}) {
        const auto result = Parse({flag, "7"});
        ASSERT_TRUE(result.Settings) << flag << ": " << result.Errors;
        EXPECT_EQ(result.Settings->RegistrationsPerAddressPerHour, 7) << flag;
    }
}

TEST(ServerSettings, ConfigFilesMayHoldComments)
{
    const std::string path = WriteConfig("commented.json", R"(// the game port
        {
            "port": 8100, /* the HTTP one */ "http_port": 8101,
            // "bots": 0,
            "log_level": "error"
        })");
    ServerSettings settings;
    ApplySettingsFile(settings, path);
    EXPECT_EQ(settings.UdpPort, 8100);
    EXPECT_EQ(settings.HttpPort, 8101);
    EXPECT_EQ(settings.Bots, 3);
    EXPECT_EQ(settings.LogLevel, "error");
}

// The example an operator copies is a working config that shows every key, and README lists
// every key too: a key added without its documentation fails here.
TEST(ServerSettings, TheExampleConfigAndTheReadmeShowEveryKey)
{
    const std::string example = ReadSourceFile("server.example.json");
    const std::string readme = ReadSourceFile("README.md");
    ASSERT_FALSE(example.empty());
    ASSERT_FALSE(readme.empty());
    for (const std::string& key : ConfigKeyNames()) {
        EXPECT_NE(example.find("\"" + key + "\":"), std::string::npos) << key << " is not in server.example.json";
        EXPECT_NE(readme.find("`" + key + "`"), std::string::npos) << key << " is not in README.md";
    }
    ServerSettings settings;
    ASSERT_NO_THROW(ApplySettingsFile(settings, std::string(TAZMERIN_SOURCE_DIR) + "/server.example.json"));
    EXPECT_NO_THROW(ValidateSettings(settings));
    EXPECT_EQ(settings.BindAddress, "0.0.0.0");
    EXPECT_EQ(settings.MaxConnections, ServerSettings().MaxConnections);
}

TEST(ServerSettings, TheLogGoesToAFileAtALevel)
{
    const auto flags = Parse({"--log-file", "/var/log/tazmerin/server.log", "--log-level", "error"});
    ASSERT_TRUE(flags.Settings) << flags.Errors;
    EXPECT_EQ(flags.Settings->LogFile, "/var/log/tazmerin/server.log");
    EXPECT_EQ(flags.Settings->LogLevel, "error");
    EXPECT_EQ(ServerSettings().LogFile, "") << "stderr by default";
    EXPECT_EQ(ServerSettings().LogLevel, "info");
    EXPECT_FALSE(Parse({"--log-level", "loud"}).Settings);
}

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    // Only the pointer to the name is kept and the destructor uses it again, so the name must
    // outlive the object; the string literals passed here do.
    ScopedEnvironment(const char* name, const char* value) : _name(name)
    {
        // The old value is copied before setenv runs, as the pointer from getenv may not survive
        // the change. Null means the variable was unset and leaves _old empty, which differs from
        // a variable set to "".
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        // The 1 asks for an existing value to be overwritten; with 0 it would stay.
        setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        // A variable that did not exist before is removed again rather than left behind as an
        // empty string.
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(ServerSettings, TheDatabaseLivesInTheXdgDataDirectory)
{
    // Set for the whole test, so that the fallback path doesn't depend on the real home folder.
    const ScopedEnvironment home("HOME", "/home/player");
    {
        // While this is in scope the data directory wins over HOME. The inner block restores the
        // variable before the empty case sets it again.
        const ScopedEnvironment data("XDG_DATA_HOME", "/data");
        EXPECT_EQ(DefaultDatabasePath(), "/data/tazmerin-server/accounts.db");
    }
    const ScopedEnvironment empty("XDG_DATA_HOME", ""); // empty means unset
    EXPECT_EQ(DefaultDatabasePath(), "/home/player/.local/share/tazmerin-server/accounts.db");
}

struct AddressCase {
    const char* name;
    const char* address;
    bool holdsPassword;
};

class DatabaseAddresses : public ::testing::TestWithParam<AddressCase> {};

// An address with a password is refused, and the error does not repeat it.
TEST_P(DatabaseAddresses, WithAPasswordAreRefusedWithoutShowingIt)
{
    EXPECT_EQ(AddressHoldsPassword(GetParam().address), GetParam().holdsPassword);
    const CommandLineResult parsed = Parse({"--db", GetParam().address});
    if (!GetParam().holdsPassword) {
        EXPECT_TRUE(parsed.Settings);
        return;
    }
    EXPECT_FALSE(parsed.Settings);
    EXPECT_NE(parsed.Errors.find("must not hold a password"), std::string::npos) << parsed.Errors;
    EXPECT_EQ((parsed.Output + parsed.Errors).find("hunter2"), std::string::npos) << parsed.Errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseAddresses,
    ::testing::Values(AddressCase{"Plain", "postgresql://game@db.example:5432/tazmerin", false},
                      AddressCase{"NoUser", "postgres://db.example/tazmerin?sslmode=require", false},
                      AddressCase{"UserAndPassword", "postgresql://game:hunter2@db.example/tazmerin", true},
                      AddressCase{"PasswordOption", "postgresql://db.example/tazmerin?sslmode=require&password=hunter2",
                                  true},
                      AddressCase{"ColonInThePortOnly", "postgresql://game@db.example:5432", false},
                      // A file path is no address, whatever it holds.
                      AddressCase{"SqliteFile", "/var/lib/x:y@z/accounts.db", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatabaseAddress, ThePasswordAndTheTimeoutsAreAddedAsOptions)
{
    EXPECT_EQ(AddressWithPassword("postgresql://game@db/t", ""), "postgresql://game@db/t");
    EXPECT_EQ(AddressWithPassword("postgresql://game@db/t", "p&s=w d%"), "postgresql://game@db/t?password=p%26s%3Dw%20d%25");
    EXPECT_EQ(AddressWithPassword("postgresql://db/t?sslmode=require", "x"), "postgresql://db/t?sslmode=require&password=x");
    EXPECT_EQ(AddressWithTimeouts("postgresql://db/t"), "postgresql://db/t?connect_timeout=5&tcp_user_timeout=10000");
    EXPECT_EQ(AddressWithTimeouts("postgresql://db/t?connect_timeout=30"),
              "postgresql://db/t?connect_timeout=30&tcp_user_timeout=10000"); // the operator's own is kept
}

TEST(DatabaseAddress, ThePasswordComesFromItsFileOrTheNamedVariable)
{
    Tazmerin::Testing::TempDir folder;
    ServerSettings settings;
    EXPECT_EQ(DatabasePassword(settings), ""); // libpq's own PGPASSWORD or ~/.pgpass then

    const ScopedEnvironment variable("TAZMERIN_TEST_DB_PASSWORD", "from-the-environment");
    settings.DatabasePasswordVariable = "TAZMERIN_TEST_DB_PASSWORD";
    EXPECT_EQ(DatabasePassword(settings), "from-the-environment");
    settings.DatabasePasswordVariable = "TAZMERIN_TEST_DB_PASSWORD_UNSET";
    EXPECT_THROW(DatabasePassword(settings), SettingsError);

    settings.DatabasePasswordFile = folder / "password";
    EXPECT_THROW(DatabasePassword(settings), SettingsError); // named but missing
    std::ofstream(folder / "password") << "from-the-file\r\nsecond line\n";
    EXPECT_EQ(DatabasePassword(settings), "from-the-file");
}

TEST(DatabaseAddress, FilesBesideAPostgresDatabaseLiveInTheDataDirectory)
{
    const ScopedEnvironment data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(LocalDataFolder("/srv/game/accounts.db"), "/srv/game");
    EXPECT_EQ(LocalDataFolder("postgresql://game@db/tazmerin"), "/data/tazmerin-server");
    ServerSettings settings;
    settings.DatabasePath = "postgresql://game@db/tazmerin";
    EXPECT_EQ(ServerKeyPath(settings), "/data/tazmerin-server/server.key");
}

} // namespace
