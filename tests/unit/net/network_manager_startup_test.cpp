// The connection manager's start-up against a local configuration host: the loader texts and
// popups for each combination of the information message and the maintenance switch, the
// information message in the interface language, a failed fetch falling back to the last
// fetched values and then to the defaults, no network at all, and a second manager.
#include "net/tazmerin_network_manager.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "session/localization/available_locales.h"
#include "support/client_scenes.h"
#include "support/client_state.h"
#include "support/config_web_server.h"
#include "support/silent_port.h"

namespace {

using Tazmerin::Testing::ClientScenes;
using Tazmerin::Testing::ConfigWebServer;

const std::string kInfoTr = "Yeni sezon başladı!";
const std::string kInfoEn = "A new season has begun!";
// The loader texts of a run that gets past the network check, in the order shown. A failed fetch
// shows the same three, and a closed server adds the maintenance text as a fourth.
const std::vector<std::string> kFetchTexts = {"Services...", "Authenticated...", "Remote Config Loaded..."};

std::string TableText(std::string_view locale, std::string_view key)
{
    // Static, so the CSV is read from the source tree once, on the first call, and then shared by
    // the parameterised cases.
    static const LocalizationTable table =
        LocalizationTable::LoadFile(std::string(TAZMERIN_SOURCE_DIR) + "/assets/localization/Localization.csv");
    return table.Get(locale, key);
}

// Builds the body the host serves. The cache test also parses it as the expected content, so both
// sides come from one place.
std::string ConfigDocument(bool showInfo, bool closed, const std::string& infoEn = kInfoEn)
{
    return nlohmann::json{{"show_info", showInfo},
                          {"info_message_tr", kInfoTr},
                          {"info_message_en", infoEn},
                          {"is_server_closed", closed}}
        .dump();
}

// Holds the two local servers a start-up talks to. A test sets the answer on web first, then calls
// StartIntro and runs frames until the fetch is over.
class StartupTest : public Tazmerin::Testing::ClientStateTest {
protected:
    BuildSettings Settings() const
    {
        BuildSettings settings;
        // The check page and the configuration have separate addresses, so a test can take one
        // away and leave the other answering.
        settings.CheckPageUrl = web.Url("/");
        settings.ConfigUrl = web.Url("/config.json");
        settings.RemoteConfigCacheFile = CacheFile().string();
        // A server that never answers: the attempt neither connects nor is rejected here.
        settings.Connection.Type = ConnectionSettings::ConnectionType::ServerIP;
        settings.Connection.IPAddress = "127.0.0.1";
        settings.Connection.PORT = silent.Port();
        return settings;
    }

    // Takes the settings by value, so a test can alter one address in its own copy before passing
    // it. The scenes work on the fixture's preferences, which is how a stored language or an old
    // value reaches the run.
    std::unique_ptr<ClientScenes> StartIntro(BuildSettings settings)
    {
        auto scenes = std::make_unique<ClientScenes>(std::move(settings), *preferences);
        scenes->harness.LoadScene("Intro");
        return scenes;
    }

    std::filesystem::path CacheFile() const { return directory / "cache" / "tazmerin" / "remote_config.json"; }

    // The last loader text of the fetch marks its end whether the host answered properly or not,
    // so the failure tests wait on it too. The result has to be asserted, because a run that never
    // shows the text would make the later checks meaningless.
    static bool RunUntilFetched(ClientScenes& scenes)
    {
        return scenes.RunUntil([&] { return scenes.LoaderShowed("Remote Config Loaded..."); });
    }

    ConfigWebServer web;
    Tazmerin::Testing::SilentUdpPort silent;
};

struct RemoteCase {
    bool showInfo;
    bool closed;
    // Index into AvailableLocales. The test expects the Turkish message for 1 and the English one
    // for the other values, 2 included.
    std::uint8_t uiLanguage;
    // "info" or "maintenance", in the order shown
    std::vector<std::string> popups;
};

class StartupRemoteConfig : public StartupTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(StartupRemoteConfig, ShowsOnePopupAtMostAndConnectsOnlyWhenTheServerIsOpen)
{
    const RemoteCase& given = GetParam();
    // Set before the scene loads, because the start-up picks the message and the maintenance text
    // by this language.
    UserData::SetUILanguage(given.uiLanguage);
    web.Answer(200, ConfigDocument(given.showInfo, given.closed));
    const std::string locale(AvailableLocales::At(given.uiLanguage));
    const std::string maintenance = TableText(locale, "SERVER_MAINTENANCE");

    auto scenes = StartIntro(Settings());
    ASSERT_TRUE(RunUntilFetched(*scenes));
    // Popups and the connection attempt may follow the last fetch text, so two more frames run
    // before anything is counted.
    scenes->harness.RunFrames(2);

    std::vector<std::string> popups;
    for (const std::string& kind : given.popups) {
        popups.push_back(kind == "maintenance" ? maintenance : (given.uiLanguage == 1 ? kInfoTr : kInfoEn));
    }
    EXPECT_EQ(scenes->PopupMessages(), popups);
    std::vector<std::string> loader = kFetchTexts;
    // The maintenance text reaches the loader whenever the server is closed, even when the
    // information popup takes the place of the maintenance popup.
    if (given.closed) {
        loader.push_back(maintenance);
    }
    EXPECT_EQ(scenes->loaderTexts, loader);
    // The loader stays up in both outcomes: a closed server starts no client, and an open one
    // starts a client that gets no answer from the silent port.
    EXPECT_TRUE(CanvasUtilities::Instance()->LoaderVisible());

    TazmerinNetworkManager& manager = scenes->Manager();
    EXPECT_EQ(manager.IsServerInMaintenance(), given.closed);
    EXPECT_EQ(manager.ClientStarted(), !given.closed);
    EXPECT_EQ(manager.Transport() != nullptr, !given.closed);
    EXPECT_EQ(TazmerinNetworkManager::EventListener() != nullptr, !given.closed);
    // No server has assigned an id, so it is still -1 even where the client started.
    EXPECT_EQ(manager.Id(), -1);
    EXPECT_EQ(Language::SelectedLocale(), locale);
    EXPECT_EQ(web.ConfigRequests(), 1);
}

// With both flags set only the information popup is expected, and with neither there is none.
// Language 2 is there for the English fallback of the message. The first entry is named
// InfoClosedLanguage0; the names must differ and hold only letters, digits and underscores for
// GoogleTest to accept them.
INSTANTIATE_TEST_SUITE_P(
    Combinations, StartupRemoteConfig,
    ::testing::Values(RemoteCase{true, true, 0, {"info"}}, RemoteCase{true, true, 1, {"info"}},
                      RemoteCase{false, true, 0, {"maintenance"}}, RemoteCase{false, true, 1, {"maintenance"}},
                      RemoteCase{true, false, 1, {"info"}}, RemoteCase{true, false, 0, {"info"}},
                      RemoteCase{true, false, 2, {"info"}}, RemoteCase{false, false, 0, {}}),
    [](const auto& info) {
        return std::string(info.param.showInfo ? "Info" : "NoInfo") + (info.param.closed ? "Closed" : "Open") +
               "Language" + std::to_string(info.param.uiLanguage);
    });

struct FailureCase {
    const char* name;
    int status;
    const char* body;
};

class StartupFetchFailure : public StartupTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFetchFailure, FallsBackToTheLastFetchedValues)
{
    // Both flags are true, the opposite of what the defaults give, so the second run can only pass
    // with the remembered values.
    web.Answer(200, ConfigDocument(true, true, "Remembered notice"));
    {
        // The block ends the first run before the second starts, so two sets of scenes never exist
        // together.
        auto first = StartIntro(Settings());
        ASSERT_TRUE(RunUntilFetched(*first));
    }

    // The next run, with what the first one stored.
    UseStores("en-US");
    web.Answer(GetParam().status, GetParam().body);
    auto scenes = StartIntro(Settings());
    ASSERT_TRUE(RunUntilFetched(*scenes));

    EXPECT_EQ(scenes->PopupMessages(), std::vector<std::string>{"Remembered notice"});
    EXPECT_TRUE(scenes->Manager().IsServerInMaintenance());
    EXPECT_EQ(scenes->Manager().Transport(), nullptr);
}

// The copy is a cache: a file of its own (written whole), no longer a value in the settings,
// where an earlier version's copy is removed.
TEST_F(StartupTest, TheLastFetchedValuesAreKeptInTheCacheFileNotInTheSettings)
{
    // Differs from the served document in its flag and its message, so a start-up that used this
    // value would not pass the comparison below.
    preferences->SetString("RemoteConfigCache", ConfigDocument(true, false, "from an earlier version"));
    web.Answer(200, ConfigDocument(false, false, "Fetched"));
    auto scenes = StartIntro(Settings());
    ASSERT_TRUE(RunUntilFetched(*scenes));

    EXPECT_FALSE(preferences->HasKey("RemoteConfigCache"));
    std::ifstream cached(CacheFile());
    ASSERT_TRUE(cached) << CacheFile();
    // Compares parsed documents, so key order and spacing in the cache file do not matter.
    EXPECT_EQ(nlohmann::json::parse(cached), nlohmann::json::parse(ConfigDocument(false, false, "Fetched")));
    std::filesystem::path partial = CacheFile();
    // Appends to the file name, giving remote_config.json.new. Finding that file would mean the
    // write was not completed by a rename.
    partial += ".new";
    EXPECT_FALSE(std::filesystem::exists(partial));
}

TEST_P(StartupFetchFailure, FallsBackToTheDefaultsWithoutEarlierValues)
{
    web.Answer(GetParam().status, GetParam().body);
    auto scenes = StartIntro(Settings());
    ASSERT_TRUE(RunUntilFetched(*scenes));
    scenes->harness.RunFrames(2);

    // The defaults are no message and an open server, so nothing pops up and the client starts.
    EXPECT_EQ(scenes->PopupMessages(), std::vector<std::string>{});
    EXPECT_EQ(scenes->loaderTexts, kFetchTexts);
    EXPECT_FALSE(scenes->Manager().IsServerInMaintenance());
    EXPECT_TRUE(scenes->Manager().ClientStarted());
}

// The 500 answer has a well-formed body with show_info false, so the status alone must make it a
// failure: using the body would suppress the remembered notice. The last body is valid JSON but an
// array, so parsing alone is not enough either.
INSTANTIATE_TEST_SUITE_P(Answers, StartupFetchFailure,
                         ::testing::Values(FailureCase{"ServerError", 500, R"({"show_info": false})"},
                                           FailureCase{"NotJson", 200, "show_info=false"},
                                           FailureCase{"NotAnObject", 200, "[false, false]"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AnUnreachableConfigurationHostCountsAsAFailedFetch)
{
    BuildSettings settings = Settings();
    {
        // Lives only long enough to yield an address. Once the block ends, nothing answers there.
        ConfigWebServer gone;
        settings.ConfigUrl = gone.Url("/config.json");
    }
    auto scenes = StartIntro(settings);
    ASSERT_TRUE(RunUntilFetched(*scenes));
    EXPECT_EQ(scenes->PopupMessages(), std::vector<std::string>{});
    EXPECT_TRUE(scenes->Manager().ClientStarted());
}

TEST_F(StartupTest, WithoutNetworkNothingOfTheStartUpRunsAndNothingIsSent)
{
    BuildSettings settings = Settings();
    {
        ConfigWebServer gone;
        // Only the check page disappears. The configuration host still answers, so the zero
        // requests counted below show that the fetch was not attempted.
        settings.CheckPageUrl = gone.Url("/");
    }
    auto scenes = StartIntro(settings);
    // The condition is never true, so this runs for the full 300 milliseconds and gives a wrongly
    // started fetch time to show itself. The result is of no interest.
    scenes->RunUntil([] { return false; }, std::chrono::milliseconds(300));
    // A static call made while there is no transport; it has to return without creating one.
    TazmerinNetworkManager::SendWordSuggestion("kelime", 1);

    EXPECT_EQ(scenes->loaderTexts, std::vector<std::string>{});
    EXPECT_EQ(scenes->PopupMessages(), std::vector<std::string>{});
    EXPECT_EQ(web.ConfigRequests(), 0);
    TazmerinNetworkManager& manager = scenes->Manager();
    EXPECT_EQ(TazmerinNetworkManager::Instance(), &manager);
    EXPECT_FALSE(manager.ClientStarted());
    EXPECT_EQ(manager.Transport(), nullptr);
    EXPECT_FALSE(manager.Server().has_value());
    EXPECT_EQ(manager.ConnectionStatus(), Connection::Connecting);
}

TEST_F(StartupTest, ASecondManagerFromReenteringTheFirstSceneRemovesItself)
{
    web.Answer(200, ConfigDocument(false, false));
    auto scenes = StartIntro(Settings());
    // Waits for the started client rather than the loader text, since the first manager must be
    // fully running before its scene is left.
    ASSERT_TRUE(scenes->RunUntil([&] { return scenes->Manager().ClientStarted(); }));
    TazmerinNetworkManager& first = scenes->Manager();

    scenes->harness.LoadScene("Menu");
    // Loading the first scene again builds a second manager while the first is still the instance.
    scenes->harness.LoadScene("Intro");
    scenes->harness.RunFrames(2);

    // Both managers were created, yet the instance is the first one and the new scene has no
    // NetworkManager object left. The request count of one shows that the second did not fetch
    // before it went.
    EXPECT_EQ(scenes->managers.size(), 2u);
    EXPECT_EQ(TazmerinNetworkManager::Instance(), &first);
    EXPECT_EQ(scenes->harness.SceneRoot().Find("NetworkManager"), nullptr);
    EXPECT_TRUE(first.ClientStarted());
    EXPECT_NE(first.Transport(), nullptr);
    EXPECT_EQ(web.ConfigRequests(), 1);
}

} // namespace
