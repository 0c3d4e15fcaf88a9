// The progression panels against the real server core, run in this process on a manual clock:
// emeralds from a promotional code draw an avatar from a box, which can then be chosen; the
// daily bonus advances from one day to the next on the server's clock; the leaderboard lists
// the accounts by coins with their wins.
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/headless/harness.h"
#include "engine/services/url_opener.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/popup_avatar_selection.h"
#include "progression/avatars/select_avatar_popup.h"
#include "progression/daily_bonus/player_stats_manager.h"
#include "progression/leaderboard/leaderboard_controller.h"
#include "progression/roulette/roulette_behaviour.h"
#include "server/game_server.h"
#include "server/http_listener.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/signin_scenes.h"
#include "support/client_state.h"
#include "support/running_server.h"
#include "support/shown_popups.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;

// Runs a client in a headless harness against a game server and an HTTP listener in one process,
// and plays through the menu as a user would. The fixture builds the server side first, then
// points the client's settings at the ports it was given. Client and game server share the test's
// thread and advance together in RunUntil, so a request is answered once that loop runs. Outcomes
// are mostly read from UserData, static state that carries over from one account to the next,
// which is why the sign-in helpers clear its flag first.
constexpr const char* kEmeraldCode = "GEMS50";
constexpr int kCodeEmeralds = 50;

// The server's two clocks, moved on by the test.
class ManualClock final : public Server::ServerClock {
public:
    std::chrono::steady_clock::time_point Steady() const override { return steady; }
    std::chrono::system_clock::time_point Wall() const override { return wall; }
    // Both clocks move by the same amount, so elapsed time and calendar date stay in step for the
    // server.
    void Advance(std::chrono::seconds by)
    {
        steady += by;
        wall += by;
    }

    std::chrono::steady_clock::time_point steady{1000s};
    // Noon UTC on 10 March 2025. Starting in the middle of a day means an advance of 24 hours
    // lands at noon on 11 March, exactly one date later and far from midnight.
    std::chrono::system_clock::time_point wall{std::chrono::sys_days(std::chrono::year(2025) / 3 / 10) + 12h};
};

class Progression : public Testing::ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        // The throttle belongs to the class and not to one controller, so without this an earlier
        // test in the same process could hold back this one's leaderboard request.
        LeaderboardController::ResetThrottle();
        // Port 0 lets the system pick free ports; StartClient reads the real numbers back through
        // Port(). The settings must be complete before the objects below are built from them.
        settings.UdpPort = 0;
        settings.HttpPort = 0;
        settings.ConnectionKey = Testing::kServerKey;
        settings.DatabasePath = data / "accounts.db";
        settings.AssetsDirectory = TAZMERIN_ASSETS_DIR;
        // The second value is coins and the third emeralds: COINS200 adds 200 to TotalLetters,
        // GEMS50 adds 50 to EmeraldCount.
        settings.Codes = {{kEmeraldCode, 0, kCodeEmeralds, 0}, {"COINS200", 200, 0, 0}, {"COINS100", 100, 0, 0}};
        accounts = std::make_unique<Server::AccountResources>(settings, log);
        server = std::make_unique<Server::GameServer>(settings, log, *accounts, &clock);
        http = std::make_unique<Server::HttpListener>(settings, log);
        // Comes last because it needs the ports of both servers. A fatal failure in here also
        // keeps the test body from running.
        StartClient();
    }
    void TearDown() override
    {
        // The client goes first, while the servers, the services it was given and the base class's
        // state still exist.
        harness.reset();
        ClientStateTest::TearDown();
    }

    void StartClient()
    {
        harness.reset();
        services.Settings.CheckPageUrl = "http://127.0.0.1:" + std::to_string(http->Port()) + "/";
        services.Settings.ConfigUrl = "http://127.0.0.1:" + std::to_string(http->Port()) + "/config.json";
        services.Settings.ConnectionKey = Testing::kServerKey;
        services.Settings.Connection.PORT = server->Port();
        // The services hold plain pointers here; the fixture and its base keep ownership and must
        // outlive the harness.
        services.Preferences = preferences.get();
        services.UrlOpener = &urls;
        harness = std::make_unique<Engine::Headless::Harness>();
        RegisterSignInScenes(harness->App().Scenes(), services);
        harness->LoadScene("Intro");
        // The other helpers use Menu() without a null check, so setup ends only when the menu is
        // really there.
        ASSERT_TRUE(RunUntil([this] { return harness->App().FindNode("RegisterButton") != nullptr && Menu() != nullptr; }));
    }

    // Client frames on the manual clock with the server served between them.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            harness->RunFrames(1);
            server->RunOnce(std::chrono::milliseconds(1));
            if (done()) {
                return true;
            }
        }
        return false;
    }

    // Looked up afresh on each call, so no pointer is kept across a change of scene.
    MenuController* Menu() { return harness->App().SceneRoot().GetComponentInChildren<MenuController>(); }
    PlayerStatsManager* Bonus() { return harness->App().SceneRoot().GetComponentInChildren<PlayerStatsManager>(); }

    // The flag is cleared first, or the wait would end at once on the previous account's sign-in.
    // The password is derived from the name ("drawer" gives "drawer-password"), so SignInAs can
    // repeat it.
    void RegisterAs(const std::string& name)
    {
        UserData::LoggedIn = false;
        Menu()->Register(name, name + "-password");
        ASSERT_TRUE(RunUntil([]() -> bool { return UserData::LoggedIn; })) << "the registration of " << name << " was not answered";
    }
    void SignInAs(const std::string& name)
    {
        UserData::LoggedIn = false;
        Menu()->Login(name, name + "-password");
        ASSERT_TRUE(RunUntil([]() -> bool { return UserData::LoggedIn; })) << "the sign-in of " << name << " was not answered";
    }
    // The daily bonus panels shown, with the number of tiles marked on each.
    std::vector<std::size_t> MarkedTiles()
    {
        std::vector<std::size_t> marked;
        for (DailyBonusView* panel : Bonus()->Panels()) {
            const auto count = std::count_if(panel->Days.begin(), panel->Days.end(), [](const auto& tile) {
                // A tile counts as marked when its colour is exactly opaque white.
                return tile->Color() == Engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
            });
            marked.push_back(static_cast<std::size_t>(count));
        }
        return marked;
    }

    // Declared before the accounts and the server, so the folder holding their database is
    // destroyed after them.
    Testing::TempDir data;
    Server::ServerLog log{[](std::string_view) {}};
    Server::ServerSettings settings;
    ManualClock clock;
    std::unique_ptr<Server::AccountResources> accounts;
    std::unique_ptr<Server::GameServer> server;
    std::unique_ptr<Server::HttpListener> http;
    Engine::RecordingUrlOpener urls;
    SignInSceneServices services;
    std::unique_ptr<Engine::Headless::Harness> harness;
};

TEST_F(Progression, EmeraldsFromACodeDrawAnAvatarWhichCanThenBeChosen)
{
    RegisterAs("drawer");
    Menu()->SubmitCode(kEmeraldCode);
    const int before = UserData::User().EmeraldCount;
    ASSERT_TRUE(RunUntil([&] { return UserData::User().EmeraldCount >= kCodeEmeralds; })) << "the code gave nothing: " << before;
    // Later arithmetic starts from the actual balance, so it holds even if a new account begins
    // with some emeralds.
    const int emeralds = UserData::User().EmeraldCount;

    RouletteBehaviour* roulette = Menu()->OnPickerWheelClicked();
    ASSERT_NE(roulette, nullptr);
    ASSERT_TRUE(RunUntil([&] { return roulette->Selected() != nullptr; }));
    const WheelOfFortuneBoxScriptable& box = roulette->Boxes.front();
    // Taken before the draw, so that growth of the list shows the box was opened; the new avatar
    // is then expected at the end.
    const std::size_t owned = UserData::User().UnlockedAvatars.size();
    roulette->RouletteSkin();
    ASSERT_TRUE(RunUntil([&] { return UserData::User().UnlockedAvatars.size() > owned; })) << "the box was not opened";
    const std::string drawn = UserData::User().UnlockedAvatars.back();
    // Any avatar of the box is accepted, since the test doesn't fix which one is drawn. The price
    // is checked with no further wait, so it must be gone by the time the avatar appears.
    EXPECT_TRUE(std::any_of(box.BoxContainer.begin(), box.BoxContainer.end(), [&](const Avatar& a) { return a.Name == drawn; }));
    EXPECT_EQ(UserData::User().EmeraldCount, emeralds - box.Price);
    EXPECT_NE(harness->App().FindNode("NewAvatarUnlockedPopup"), nullptr);

    // The avatar choice offers it, and choosing it reaches the server.
    Menu()->ChangeAvatar();
    harness->RunFrames(30);
    auto popup = Testing::ShownPopup<SelectAvatarPopup>();
    ASSERT_NE(popup, nullptr);
    const auto items = popup->Selection()->Items();
    // Unlocked avatars are kept by name while the items carry an index into
    // AvatarManager::Avatars(), so the name is found through that index.
    const auto item = std::find_if(items.begin(), items.end(), [&](const auto* i) {
        return AvatarManager::Avatars()[static_cast<std::size_t>(i->AvatarId)].Name == drawn;
    });
    ASSERT_NE(item, items.end()) << drawn << " is not offered";
    const int id = (*item)->AvatarId;
    // SelectedIndex takes the avatar's id, not the item's position in the list.
    popup->Selection()->SelectedIndex = id;
    popup->Submit();
    EXPECT_EQ(UserData::User().AvatarId, id);
    // The client's own value has already changed, which leaves nothing to wait on, so a fixed
    // second is given instead.
    RunUntil([] { return false; }, 1s); // the change reaches the server

    SignInAs("drawer");
    EXPECT_EQ(UserData::User().AvatarId, id);
    EXPECT_NE(std::find(UserData::User().UnlockedAvatars.begin(), UserData::User().UnlockedAvatars.end(), drawn),
              UserData::User().UnlockedAvatars.end());
}

TEST_F(Progression, TheDailyBonusAdvancesFromOneDayToTheNextOnTheServersClock)
{
    RegisterAs("regular");
    ASSERT_TRUE(RunUntil([this] { return !Bonus()->Panels().empty(); }));
    // One entry per panel: {1} demands a single panel with a single marked tile.
    EXPECT_EQ(MarkedTiles(), std::vector<std::size_t>{1});
    Bonus()->Panels().front()->OnClaimButtonClicked();
    ASSERT_TRUE(RunUntil([this] { return Bonus()->Panels().empty(); }));

    // Again the same day: nothing to show.
    SignInAs("regular");
    // That nothing appears can't be awaited, so a panel gets a full second to show up before the
    // check.
    RunUntil([] { return false; }, 1s);
    EXPECT_TRUE(Bonus()->Panels().empty());

    clock.Advance(24h);
    SignInAs("regular");
    ASSERT_TRUE(RunUntil([this] { return !Bonus()->Panels().empty(); }));
    // Still one panel, now with two tiles marked: the first day's and the second's.
    EXPECT_EQ(MarkedTiles(), std::vector<std::size_t>{2});
}

TEST_F(Progression, TheLeaderboardListsTheAccountsByCoinsWithTheirWins)
{
    // Three accounts: the daily bonus gives each the same coins, codes give two of them more.
    const std::vector<std::pair<std::string, std::vector<std::string>>> players = {
        {"middle", {"COINS100"}}, {"richest", {"COINS200", "COINS100"}}, {"poorest", {}}};
    for (const auto& [name, codes] : players) {
        RegisterAs(name);
        const int coins = UserData::User().TotalLetters;
        // Counted from the balance after registration: "richest" must reach it plus 300, "middle"
        // plus 100, and "poorest" is there already.
        int expected = coins;
        for (const std::string& code : codes) {
            Menu()->SubmitCode(code);
            expected += code == "COINS200" ? 200 : 100;
        }
        // All codes must be credited before the next registration replaces the account in
        // UserData.
        ASSERT_TRUE(RunUntil([&] { return UserData::User().TotalLetters == expected; })) << name;
    }
    // Matches are not played here: the wins are written into the store the server reads.
    {
        // Opened without the create flag, so a wrong path throws instead of making an empty
        // database. The block closes this connection before the leaderboard is requested.
        SQLite::Database store(settings.DatabasePath, SQLite::OPEN_READWRITE);
        store.exec("UPDATE accounts SET wins = 7 WHERE user_name = 'richest'");
        store.exec("UPDATE accounts SET wins = 3 WHERE user_name = 'middle'");
    }

    LeaderboardController* board = Menu()->ShowLeaderboard();
    ASSERT_NE(board, nullptr);
    // Three accounts give two rows, because first place has labels of its own; rows[0] is
    // therefore place 2.
    ASSERT_TRUE(RunUntil([&] { return board->Rows().size() == 2; })) << "no ranking came";
    EXPECT_EQ(board->Parts().FirstPlaceNameLabel->GetText(), "richest");
    EXPECT_EQ(board->Parts().FirstPlaceWinCountLabel->GetText(), "7");
    const auto rows = board->Rows();
    EXPECT_EQ(rows[0]->DisplayNameLabel->GetText(), "middle");
    EXPECT_EQ(rows[0]->WinCountLabel->GetText(), "3");
    EXPECT_EQ(rows[0]->PlaceText->GetText(), "2");
    EXPECT_EQ(rows[1]->DisplayNameLabel->GetText(), "poorest");
    EXPECT_EQ(rows[1]->WinCountLabel->GetText(), "0");
    const int first = std::stoi(board->Parts().FirstPlaceScoreLabel->GetText());
    const int second = std::stoi(rows[0]->CoinCountLabel->GetText());
    const int third = std::stoi(rows[1]->CoinCountLabel->GetText());
    // Differences cancel the coins all three share: with 50 each, the scores would be 350, 150 and
    // 50, giving 200 and 100.
    EXPECT_EQ(first - second, 200);
    EXPECT_EQ(second - third, 100);
}

} // namespace
