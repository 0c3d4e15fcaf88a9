// The main menu's room browser: its refresh timing, answers while open and after closing,
// rows and the no-rooms notice, and joining from a row.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "lobby/lobby_browser.h"
#include "lobby/lobby_browser_layout.h"
#include "lobby/lobby_view.h"
#include "protocol/requests.h"
#include "protocol/responses.h"
#include "scenes/lobby/lobby_scene_fixture.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;
using TazmerinServer::Common::LobbyInfo;

class RoomBrowser : public LobbyScene {
protected:
    void SetUp() override
    {
        LobbyScene::SetUp();
        // The builder runs when the scene is loaded, and that is when browser is set; it is null
        // before. The popup manager is added first, so it is there when the browser is built.
        harness.RegisterScene("Browser", [this](Engine::Node& root) {
            root.AddChild("PopupManager").AddComponent<PopupManager>();
            browser = &BuildLobbyBrowser(root, &listener);
        });
        harness.LoadScene("Browser");
        harness.RunFrames(1);
    }
    // Counts the room queries sent since the test began. The method shares its name with the
    // namespace alias, which works because a name before :: is looked up among namespaces and
    // types, not functions.
    std::size_t Requests() { return channel.Sent<Requests::GetLobbiesRequest>().size(); }
    static Responses::LobbiesQueryResponse Answer(std::vector<LobbyInfo> rooms)
    {
        Responses::LobbiesQueryResponse answer;
        answer.Lobbies = std::move(rooms);
        return answer;
    }
    bool NoticeShown() { return browser->NoLobbiesText->ActiveSelf(); }

    LobbyBrowser* browser = nullptr;
};

TEST_F(RoomBrowser, AsksAtOnceThenEveryTwoSecondsOnlyWhileOpen)
{
    // The browser exists but has not been shown, so three seconds must pass without a query.
    harness.Run(3.0);
    EXPECT_EQ(Requests(), 0u);
    browser->Show();
    // No frame has run since Show, so the first query is sent from within that call.
    EXPECT_EQ(Requests(), 1u);
    // The timer is bracketed: still one query at 1.9 seconds, two at 2.1, three at 4.1.
    harness.Run(1.9);
    EXPECT_EQ(Requests(), 1u);
    harness.Run(0.2);
    EXPECT_EQ(Requests(), 2u);
    harness.Run(2.0);
    EXPECT_EQ(Requests(), 3u);
    harness.PressKey(Engine::Key::Escape);
    harness.RunFrames(2);
    EXPECT_TRUE(browser->IsClosed());
    EXPECT_FALSE(browser->Panel->ActiveSelf());
    // Long enough for two more refreshes had the timer survived closing.
    harness.Run(5.0);
    EXPECT_EQ(Requests(), 3u);
}

TEST_F(RoomBrowser, AsksNothingWhileInARoom)
{
    // The room is there before the browser opens, so both the immediate query and the timed ones
    // have to be held back.
    MakeRoom(2);
    browser->Show();
    harness.Run(5.0);
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(RoomBrowser, EachAnswerReplacesTheRowsAndTheNoticeFollowsEmptiness)
{
    browser->Show();
    Deliver(Answer({}));
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(browser->RowCount(), 0u);
    // The first room has markup in its title, which must show literally. The second has language
    // id 9, beyond the table's five entries, and must still get a row.
    Deliver(Answer({{.Title = "Ayşe <b>", .Code = "K7QMZ", .PlayerCount = 5, .Language = 1, .Mode = 2, .GameType = 0},
                    {.Title = "x", .Code = "P4RTX", .PlayerCount = 1, .Language = 9, .Mode = 0, .GameType = 7}}));
    harness.RunFrames(1);
    EXPECT_FALSE(NoticeShown());
    ASSERT_EQ(browser->RowCount(), 2u);
    // The search returns the first row it finds, which is expected to be the first room of the
    // answer.
    auto* row = harness.SceneRoot().GetComponentInChildren<LobbyView>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->LobbyName->GetText(), "Ayşe <b>");
    EXPECT_FALSE(row->LobbyName->RichText());
    EXPECT_EQ(row->LobbyPlayerCount->GetText(), "5/8");
    EXPECT_EQ(row->LanguageText->GetText(), Language::Get("LANGUAGE_TURKISH"));
    // The arguments are type, then mode, the reverse of the order in which the answer above lists
    // them: type 0, mode 2.
    EXPECT_EQ(row->Mode->GetText(), LobbyManager::GetLobbyModeTitle(0, 2));
    Deliver(Answer({{.Title = "y", .Code = "H2WNE", .PlayerCount = 2}}));
    harness.RunFrames(1);
    // One row and not three: the new answer replaces the old rows instead of adding to them.
    EXPECT_EQ(browser->RowCount(), 1u);
}

TEST_F(RoomBrowser, AnAnswerAfterClosingLeavesTheListEmpty)
{
    browser->Show();
    // Closes between the query and its answer, as happens when the reply is slow.
    browser->Hide();
    Deliver(Answer({{.Title = "late", .Code = "K7QMZ", .PlayerCount = 3}}));
    harness.RunFrames(1);
    EXPECT_EQ(browser->RowCount(), 0u);
    // Searches the scene as well as asking the browser, so a row created but not counted would be
    // noticed.
    EXPECT_EQ(harness.SceneRoot().GetComponentInChildren<LobbyView>(), nullptr);
}

TEST_F(RoomBrowser, ClickingARowAsksToJoinThatRoom)
{
    browser->Show();
    Deliver(Answer({{.Title = "Ayşe", .Code = "K7QMZ", .PlayerCount = 3}}));
    harness.RunFrames(2);
    // The row is found by its node name, so the answer holds a single room to keep the click
    // unambiguous.
    harness.Click("LobbyView");
    harness.RunFrames(3);
    const auto joins = channel.Sent<Requests::JoinRoomRequest>();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].RoomCode, "K7QMZ");
}

struct TitleCase {
    std::uint8_t type;
    std::uint8_t mode;
    const char* secondLineKey; // null: the name alone
    // Whether the title ends with the closing size tag; compared exactly, as part of the string.
    bool closes;
};

class ModeTitles : public LobbyScene, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(ModeTitles, NameTheGameAndForTheTypedGameItsMode)
{
    const std::string title = LobbyManager::GetLobbyModeTitle(GetParam().type, GetParam().mode);
    const std::string name = Language::Get(CanvasUtilities::Instance()->GameMode(GetParam().type)->Name);
    // For such a game the mode is ignored and the title is the translated name with nothing after
    // it.
    if (GetParam().secondLineKey == nullptr) {
        EXPECT_EQ(title, name);
        return;
    }
    // For type 0 and mode 2 this is the game's name, a line break, the opening size tag, the
    // translated mode and the closing tag. For modes 0 and 1 it ends with the translated mode.
    EXPECT_EQ(title, name + "\n<size=18>" + Language::Get(GetParam().secondLineKey) + (GetParam().closes ? "</size>" : ""));
}

// Modes 2 and 3 share one caption key. The last case gives type 1 a mode of 2 and still expects
// the name alone.
INSTANTIATE_TEST_SUITE_P(Games, ModeTitles,
                         ::testing::Values(TitleCase{0, 0, "GAMEMODE_RANDOM", false}, TitleCase{0, 1, "GAMEMODE_CONTINUOUS", false},
                                           TitleCase{0, 2, "GAMEMODE_LENGTH_LIMITED", true},
                                           TitleCase{0, 3, "GAMEMODE_LENGTH_LIMITED", true}, TitleCase{1, 2, nullptr, false}));

TEST_F(LobbyScene, AnUnknownGameTypeStillGetsACaption)
{
    // With no name to look up, the caption falls back to the general word followed by the type's
    // number.
    EXPECT_EQ(LobbyManager::GetLobbyModeTitle(200, 0), Language::Get("GAMEMODE") + " 200");
}

TEST_F(LobbyScene, TheLanguageTableHasFiveEntriesByIdAndNoneBeyond)
{
    ASSERT_EQ(MatchmakingService::Languages().size(), 5u);
    ASSERT_NE(MatchmakingService::GetLanguage(1), nullptr);
    EXPECT_EQ(MatchmakingService::GetLanguage(1)->CultureInfo, "tr-TR");
    // Ids run from 0 to 4, so 5 is the first one past the end and gives null instead of an entry.
    EXPECT_EQ(MatchmakingService::GetLanguage(5), nullptr);
}

TEST_F(LobbyScene, CreatingUsesTheStoredRoomPreferencesAndEnteringLoadsTheRoom)
{
    // Mode, language, speed and privacy are read from the stored settings, while the game type is
    // CreateLobby's argument. Mode, type, language and speed all have different values, so two
    // swapped fields would show up in the request.
    UserData::SetGameMode(2);
    UserData::SetGameLanguage(4);
    UserData::SetGameSpeed(0);
    UserData::SetGamePrivate(true);
    LobbyManager::CreateLobby(1);
    EXPECT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
    const auto sent = channel.Sent<Requests::CreateRoomRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GameMode, 2);
    EXPECT_EQ(sent[0].GameType, 1);
    EXPECT_EQ(sent[0].GameLanguage, 4);
    EXPECT_EQ(sent[0].GameSpeed, 0);
    EXPECT_TRUE(sent[0].IsPrivate);
    Responses::CreateRoomResponse created;
    created.RoomCode = "K7QMZ";
    Deliver(created);
    // The answer itself takes the loader down; the room's scene becomes active with the frame that
    // follows.
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    harness.RunFrames(1);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Lobby");
}

TEST_F(LobbyScene, ARefusalClosesTheLoaderAndShowsOnce)
{
    harness.LoadScene("Menu");
    harness.RunFrames(1);
    LobbyManager::CreateLobby(0);
    Deliver(Responses::FailedOperationResponse{.Error = "ROOM_FULL"});
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    // Comparing the whole list checks the text and also that it was shown exactly once.
    EXPECT_EQ(ShownMessages(), std::vector<std::string>{Language::Get("ROOM_FULL")});
}

TEST_F(LobbyScene, ASecondManagerRemovesItselfAndDoesNotDoubleTheHandling)
{
    // Adds a manager besides the one the fixture already has. If both stayed subscribed, the
    // single refusal below would be shown twice.
    harness.Build([](Engine::Node& root) { root.AddChild("AnotherManager").AddComponent<LobbyManager>(); });
    harness.LoadScene("Menu");
    harness.RunFrames(2);
    Deliver(Responses::FailedOperationResponse{.Error = "ROOM_FULL"});
    EXPECT_EQ(ShownMessages().size(), 1u);
}

TEST_F(LobbyScene, LeavingKeepsTheLoaderUntilTheMenuHasLoaded)
{
    OpenRoom(2);
    // The request goes out and the current room is cleared within this call, but the scene changes
    // in later frames. The loader covers that gap and may go only once Menu is active.
    LobbyManager::LeaveLobby();
    EXPECT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
    EXPECT_EQ(channel.Sent<Requests::LeaveRoomRequest>().size(), 1u);
    EXPECT_EQ(NetworkRoomEventListener::CurrentRoom, nullptr);
    harness.RunFrames(1);
    harness.RunFrames(2);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Menu");
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
}

} // namespace
} // namespace Tazmerin::Testing
