// The build settings: their defaults and the command-line flags that override them.
#include "net/build_settings.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Parses `arguments` (without the program name) into fresh settings; the error text when the
// parse fails.
struct Parsed {
    // The flags write straight into this object, so after a failed parse it shows what the refused
    // command line left behind.
    BuildSettings settings;
    // Empty means that no CLI::ParseError was thrown, so tests that expect success compare it with
    // "" and the refused ones expect some text.
    std::string error;
};

// The arguments come in as a vector of strings and go to CLI11 in the argc and argv form a real
// program start would give. The app refers to the settings inside the result, so the parse has to
// finish before the result is returned.
Parsed Parse(std::vector<std::string> arguments)
{
    Parsed parsed;
    CLI::App app("test");
    AddBuildSettingFlags(app, parsed.settings);
    // CLI11 skips the first element as the program name. Without it the first flag of each case
    // would be swallowed.
    std::vector<const char*> argv{"tazmerin"};
    for (const auto& argument : arguments) {
        // Only the pointer is stored. The loop has to take each argument by reference, because a
        // copy would be gone before the parse reads it, and the vector may not change until then.
        argv.push_back(argument.c_str());
    }
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
        parsed.error = error.what();
    }
    return parsed;
}

TEST(BuildSettings, DefaultsPointAtTheLocalReferenceServer)
{
    const BuildSettings settings;
    EXPECT_EQ(settings.Connection.Type, ConnectionSettings::ConnectionType::LocalHost);
    EXPECT_EQ(settings.Connection.PORT, 7777);
    EXPECT_EQ(settings.ConnectionKey, "TAZMERIN99");
    EXPECT_TRUE(Tazmerin::Net::IsValidConnectionKey(settings.ConnectionKey));
    EXPECT_EQ(settings.CheckPageUrl, "http://localhost:7778/");
    EXPECT_EQ(settings.ConfigUrl, "http://localhost:7778/config.json");
    EXPECT_FALSE(settings.ProtectedAccountName.empty());
}

TEST(BuildSettings, FlagsOverrideTheirSettings)
{
    const Parsed parsed = Parse({"--server", "game.example.org:9000", "--key", "ABCDEFGH12", "--check-url",
                                 "https://example.org/privacy", "--config-url", "http://127.0.0.1:8080/c.json",
                                 "--store-url", "https://example.org/store", "--community-url",
                                 "https://example.org/chat", "--protected-account", "AdminName", "--picture-url",
                                 "http://127.0.0.1:8080/pictures/"});
    ASSERT_EQ(parsed.error, "");
    const BuildSettings& settings = parsed.settings;
    // No flag names the connection type: giving --server is what moves it from LocalHost to
    // ServerIP. The one value is also split into the host and port checked next.
    EXPECT_EQ(settings.Connection.Type, ConnectionSettings::ConnectionType::ServerIP);
    EXPECT_EQ(settings.Connection.IPAddress, "game.example.org");
    EXPECT_EQ(settings.Connection.PORT, 9000);
    EXPECT_EQ(settings.ConnectionKey, "ABCDEFGH12");
    EXPECT_EQ(settings.CheckPageUrl, "https://example.org/privacy");
    EXPECT_EQ(settings.ConfigUrl, "http://127.0.0.1:8080/c.json");
    EXPECT_EQ(settings.StorePageUrl, "https://example.org/store");
    EXPECT_EQ(settings.CommunityLink, "https://example.org/chat");
    // The name is given as AdminName and kept in lower case.
    EXPECT_EQ(settings.ProtectedAccountName, "adminname");
    // The closing slash stays in the setting. ImageDownloadController::PictureAddress accepts a
    // base written that way.
    EXPECT_EQ(settings.PictureBaseAddress, "http://127.0.0.1:8080/pictures/");
}

// Where the web addresses point after a command line: those not given follow --server's host
// and --http-port; those given stay as given.
struct WebAddressCase {
    // Becomes the end of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> arguments;
    std::string checkPage;
    std::string config;
    std::string pictures;
};

class BuildSettingsWebAddresses : public ::testing::TestWithParam<WebAddressCase> {};

TEST_P(BuildSettingsWebAddresses, FollowTheServerUnlessGiven)
{
    const Parsed parsed = Parse(GetParam().arguments);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.settings.CheckPageUrl, GetParam().checkPage);
    EXPECT_EQ(parsed.settings.ConfigUrl, GetParam().config);
    EXPECT_EQ(parsed.settings.PictureBaseAddress, GetParam().pictures);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, BuildSettingsWebAddresses,
    ::testing::Values(
        WebAddressCase{"Defaults", {}, "http://localhost:7778/", "http://localhost:7778/config.json",
                       "http://localhost:7778/pictures"},
        WebAddressCase{"ServerHost", {"--server", "192.0.2.7:7777"}, "http://192.0.2.7:7778/",
                       "http://192.0.2.7:7778/config.json", "http://192.0.2.7:7778/pictures"},
        WebAddressCase{"ServerHostAndHttpPort", {"--server", "game.example.org:9000", "--http-port", "8080"},
                       "http://game.example.org:8080/", "http://game.example.org:8080/config.json",
                       "http://game.example.org:8080/pictures"},
        WebAddressCase{"HttpPortOnly", {"--http-port", "9999"}, "http://localhost:9999/",
                       "http://localhost:9999/config.json", "http://localhost:9999/pictures"},
        // An address given wins, before or after --server.
        WebAddressCase{"GivenBeforeTheServer",
                       {"--config-url", "https://example.org/c.json", "--server", "192.0.2.7:7777"},
                       "http://192.0.2.7:7778/", "https://example.org/c.json", "http://192.0.2.7:7778/pictures"},
        WebAddressCase{"GivenAfterTheServer", {"--server", "192.0.2.7:7777", "--check-url", "http://localhost:7778/"},
                       "http://localhost:7778/", "http://192.0.2.7:7778/config.json", "http://192.0.2.7:7778/pictures"}),
    [](const ::testing::TestParamInfo<WebAddressCase>& info) { return std::string(info.param.name); });

// ConfigUrl is changed before the flags are added, while the store and community addresses keep
// their defaults. The parse then moves those two to the server's host and leaves ConfigUrl, so a
// value set in code counts like one given by flag.
TEST(BuildSettings, AddressesTheCallerSetBeforeTheParseStay)
{
    BuildSettings settings;
    settings.ConfigUrl = "http://127.0.0.1:8080/config.json";
    CLI::App app("test");
    AddBuildSettingFlags(app, settings);
    const char* argv[] = {"tazmerin", "--server", "192.0.2.7:7777"};
    // No try block here: a ParseError would leave the test body and fail the test. The 3 counts
    // the program name, the flag and its value.
    app.parse(3, argv);
    EXPECT_EQ(settings.ConfigUrl, "http://127.0.0.1:8080/config.json");
    EXPECT_EQ(settings.StorePageUrl, "http://192.0.2.7:7778/download");
    EXPECT_EQ(settings.CommunityLink, "http://192.0.2.7:7778/community");
}

class BuildSettingsRefused : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BuildSettingsRefused, BadValuesFailTheParseAndChangeNothing)
{
    const Parsed parsed = Parse(GetParam());
    EXPECT_NE(parsed.error, "");
    // LocalHost is the default type, so a refused --server value must not have switched it to
    // ServerIP.
    EXPECT_EQ(parsed.settings.Connection.Type, ConnectionSettings::ConnectionType::LocalHost);
}

// The --server rows are a missing port, the ports just outside 1 to 65535, an empty host, a host
// that itself holds colons, and a port with a letter after its digits. SHORT12 has too few
// letters, and ABCDEFGHIJ has the right length but no digits at the end. The two address rows use
// schemes other than http and https.
INSTANTIATE_TEST_SUITE_P(
    Values, BuildSettingsRefused,
    ::testing::Values(std::vector<std::string>{"--server", "example.org"},
                      std::vector<std::string>{"--server", "example.org:0"},
                      std::vector<std::string>{"--server", "example.org:65536"},
                      std::vector<std::string>{"--server", ":7777"},
                      std::vector<std::string>{"--server", "::1:7777"},
                      std::vector<std::string>{"--server", "example.org:77x"},
                      std::vector<std::string>{"--http-port", "0"},
                      std::vector<std::string>{"--http-port", "65536"},
                      std::vector<std::string>{"--key", "SHORT12"},
                      std::vector<std::string>{"--key", "ABCDEFGHIJ"},
                      std::vector<std::string>{"--config-url", "file:///etc/passwd"},
                      std::vector<std::string>{"--store-url", "javascript:alert(1)"},
                      std::vector<std::string>{"--protected-account", ""}));

} // namespace
