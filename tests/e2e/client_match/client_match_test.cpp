// The client's own scenes, headless, against the built server and its bots: a player signs in,
// creates a room, starts it alone, plays a word of its own on its first turn (typed key by key,
// or dragged over the letter wheel), then watches the match to its winner, the win screen and
// back to the room. A player who leaves mid-match is back in the menu while the others play on.
// Frames follow real time while the server's clock matters, since both count the same turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bot/match_player.h"
#include "engine/core/event.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/services/url_opener.h"
#include "lobby/lobby_manager.h"
#include "lobby/lobby_scene_layout.h"
#include "match/game_scene.h"
#include "match/player_ui_view.h"
#include "match/radial_input_controller.h"
#include "match/radial_letter_view.h"
#include "match/turn_controller.h"
#include "match/win_screen_ui_controller.h"
#include "net/tazmerin_network_manager.h"
#include "session/game_setup.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/signin_scenes.h"
#include "support/child_process.h"
#include "support/client_state.h"
#include "support/running_server.h"
#include "support/signin_run.h"
#include "support/shown_popups.h"
#include "ui/popups/question_popup.h"
#include "words/word_folding.h"
#include "words/word_library.h"

namespace {

using namespace std::chrono_literals;
using namespace Tazmerin;
using Response = TazmerinServer::Common::Packets::Response::SubmitWordResponse;
using Tovik::Tazmerin::Session::GameSetup;

constexpr auto kMatchLimit = 45s;

// The word data the server plays with, loaded once for every test.
const Words::WordLibrary& Library()
{
    static const Words::WordLibrary library = Words::WordLibrary::Load(TAZMERIN_WORDS_DIR);
    return library;
}

class ClientMatch : public Testing::ClientStateTest {
protected:
    void SetUp() override
    {
        Testing::ClientStateTest::SetUp();
        ResetMatchStatics();
        services = Testing::ServicesFor(server, preferences.get(), &urlOpener);
        harness = std::make_unique<Engine::Headless::Harness>();
        RegisterSignInScenes(harness->App().Scenes(), services);
        RegisterLobbyScenes(harness->App().Scenes(), ClientSession::Current());
        RegisterGameScene(harness->App().Scenes(), gameOptions);
        harness->LoadScene("Intro");
    }

    void TearDown() override
    {
        _events.Clear();
        harness.reset();
        ResetMatchStatics();
        Testing::ClientStateTest::TearDown();
    }

    std::string Scene() { return harness->App().Scenes().ActiveSceneName(); }

    // Frames until `done`, each when real time has caught up with the game clock (or at once
    // when `fast`), with the sockets served between them; false after `limit`.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            harness->RunFrames(1);
            if (eachFrame) {
                eachFrame();
            }
            if (done()) {
                return true;
            }
            const auto frameDue = _start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(harness->Time().UnscaledTime()));
            const auto now = std::chrono::steady_clock::now();
            const auto pause = fast || frameDue <= now ? 1ms : std::chrono::duration_cast<std::chrono::milliseconds>(frameDue - now);
            harness->App().MainThread().WaitForWork(pause);
        }
        return false;
    }

    // Signs in with a new account and creates a room of `type` in the word language `language`,
    // then starts it alone.
    void StartAloneInARoom(std::uint8_t type, std::uint8_t language = 0)
    {
        wordLanguage = language;
        ASSERT_TRUE(RunUntil([&] { return Scene() == "Menu" && Menu() != nullptr; }));
        Menu()->Register("matchplayer", "matchplayer-pass");
        ASSERT_TRUE(RunUntil([]() -> bool { return UserData::LoggedIn; })) << "the registration was not answered";
        _start = std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(harness->Time().UnscaledTime()));
        Listen();
        UserData::SetGameLanguage(language);
        LobbyManager::CreateLobby(type);
        ASSERT_TRUE(RunUntil([&] { return Scene() == "Lobby" && harness->Find("StartGameButton") != nullptr; }));
        harness->Click("StartGameButton");
        // The host is alone: the question whether to start with the server's bots.
        ASSERT_TRUE(RunUntil([] { return Testing::ShownPopup<QuestionPopup>() != nullptr; }));
        Testing::ShownPopup<QuestionPopup>()->Submit();
        ASSERT_TRUE(RunUntil([&] { return Scene() == "Game" && countdowns > 0; })) << "the match did not start";
        ASSERT_NE(MatchmakingService::CurrentRoom, nullptr);
        EXPECT_EQ(MatchmakingService::CurrentRoom->Language, language);
    }

    MenuController* Menu() { return harness->App().SceneRoot().GetComponentInChildren<MenuController>(); }

    // What the room listener hears of the match, kept for the checks.
    void Listen()
    {
        NetworkRoomEventListener* listener = TazmerinNetworkManager::EventListener();
        ASSERT_NE(listener, nullptr);
        _events += listener->OnStartCountdown.Subscribe([this](const auto& start) {
            ++countdowns;
            part = start.FirstWordPart;
            targetLength = start.TargetLength;
        });
        _events += listener->OnTurnChanged.Subscribe([this](const auto& turn) {
            part = turn.NewWordPart;
            targetLength = turn.TargetLength;
        });
        _events += listener->OnSubmitWord.Subscribe([this](const Response& verdict) {
            if (verdict.FailType == 0) {
                used.insert(verdict.Word);
            }
            if (verdict.SenderId == GameSetup::LocalPlayerId) {
                ownVerdicts.push_back(verdict.FailType);
            }
        });
        _events += listener->OnPlayerEliminate.Subscribe([this](const auto& out) { eliminated.push_back(out.Id); });
        _events += listener->OnMatchWinner.Subscribe([this](const auto& end) { winner = end.Id; });
    }

    // A word for the turn now on screen, from the server's own word data, not used yet.
    std::string WordForTheTurn(bool wheel)
    {
        const Words::Dictionary* words = Library().Find(static_cast<Words::WordLanguage>(wordLanguage));
        if (words == nullptr) {
            ADD_FAILURE() << "no data of word language " << int(wordLanguage) << " in " << TAZMERIN_WORDS_DIR;
            return {};
        }
        Bot::WordChooser chooser(*words, 7);
        return chooser.Choose(Words::TurnAsk{wheel, part, targetLength}, used);
    }

    // On the first own turn, types a fitting word key by key (two frames a key) and sends it.
    void TypeAWordOnTheFirstOwnTurn()
    {
        eachFrame = [this, typing = std::string(), letters = std::string(), sent = false, frame = 0]() mutable {
            if (sent || !TurnController::IsMyTurn() || part.empty()) {
                return;
            }
            // A first own turn that ran out on a loaded machine: the next one has another group.
            if (letters != part) {
                letters = part;
                typing.clear();
                frame = 0;
            }
            if (typing.empty()) {
                typing = WordForTheTurn(false);
                ASSERT_FALSE(typing.empty()) << "no word for " << part;
                typed = typing;
            }
            if (++frame % 2 != 0) {
                return;
            }
            const std::size_t next = static_cast<std::size_t>(frame / 2 - 1);
            if (next < typing.size()) {
                harness->PressKey(static_cast<Engine::Key>(static_cast<int>(Engine::Key::A) + (typing[next] - 'A')));
            } else {
                harness->PressKey(Engine::Key::Return);
                sent = true;
            }
        };
    }

    // On the first own turn, drags over the wheel's letters of a fitting word and lets go. The
    // letters grow in from nothing when the turn starts, and take their places on the circle at
    // the end of a frame: the drag starts once every letter has its full size, and each step
    // finds its letter where it stands then (a letter too small to hit would choose nothing).
    void DragAWordOnTheFirstOwnTurn()
    {
        eachFrame = [this, names = std::vector<std::string>(), letters = std::string(), sent = false,
                     frame = 0]() mutable {
            if (sent || !TurnController::IsMyTurn() || part.empty()) {
                return;
            }
            const auto views = harness->App().SceneRoot().GetComponentsInChildren<RadialLetterView>();
            // On a loaded machine the first own turn may run out before the drag is done: the
            // next own turn has other letters, and the word is chosen again for them.
            if (letters != part) {
                letters = part;
                names.clear();
                if (frame > 0) {
                    harness->ReleasePointer();
                }
                frame = 0;
            }
            if (names.empty()) {
                typed = WordForTheTurn(true);
                ASSERT_FALSE(typed.empty()) << "no word on the wheel " << part;
                // Letter by letter, each a whole character (a Turkish word has letters of two
                // bytes), named as the wheel names them.
                std::map<std::string, int> seen;
                for (std::string_view letter : Words::SplitLetters(typed)) {
                    names.push_back(RadialInputController::LetterNodeName(letter, ++seen[std::string(letter)]));
                }
            }
            const bool grown = !views.empty() && std::all_of(views.begin(), views.end(), [](RadialLetterView* view) {
                return view->GetNode().LocalScale().x >= 1.0f;
            });
            if (frame == 0 && !grown) {
                return;
            }
            // Down on the first letter, one letter every other frame, up on the last.
            if (++frame % 2 != 0) {
                return;
            }
            const std::size_t next = static_cast<std::size_t>(frame / 2 - 1);
            if (next < names.size()) {
                Engine::Node* letter = harness->Find(names[next]);
                ASSERT_NE(letter, nullptr) << "no " << names[next] << " of " << typed << " on the wheel";
                harness->MovePointer(letter->WorldCenter());
                if (next == 0) {
                    harness->PressPointer();
                }
            } else {
                harness->ReleasePointer();
                sent = true;
            }
        };
    }

    // Plays the match to its end and back to the room, checking what it showed on the way.
    void PlayToTheRoom()
    {
        ASSERT_TRUE(RunUntil([&] { return !ownVerdicts.empty(); }, kMatchLimit)) << "no verdict on our word " << typed;
        EXPECT_EQ(ownVerdicts.front(), 0) << typed << " for " << part;
        eachFrame = nullptr;
        EXPECT_EQ(harness->App().SceneRoot().GetComponentsInChildren<PlayerUIView>().size(), 4u);

        ASSERT_TRUE(RunUntil([&] { return winner.has_value(); }, kMatchLimit)) << "the match had no winner";
        // Four players: three were out before the winner, who is never among them.
        EXPECT_EQ(eliminated.size(), 3u);
        EXPECT_EQ(std::count(eliminated.begin(), eliminated.end(), *winner), 0);
        ASSERT_TRUE(RunUntil([&] { return harness->App().SceneRoot().GetComponentInChildren<WinScreenUIController>() != nullptr; }));
        // The win screen's countdown is the client's own: no need to wait for it in real time.
        fast = true;
        ASSERT_TRUE(RunUntil([&] { return Scene() == "Lobby" && harness->Find("StartGameButton") != nullptr; }));
        ASSERT_NE(MatchmakingService::CurrentRoom, nullptr);
        EXPECT_EQ(MatchmakingService::CurrentRoom->HostId, GameSetup::LocalPlayerId);
    }

    // Bots join only when a host starts alone: a public room that waits for its players (the
    // leaving test's) must not be filled by bots while a loaded machine signs them in slowly.
    Testing::RunningServer server{
        {"--countdown", "1", "--turn-seconds", "2", "--bots", "3", "--bot-difficulty", "0", "--bot-wait", "600"}};
    Engine::RecordingUrlOpener urlOpener;
    SignInSceneServices services;
    GameSceneOptions gameOptions;
    std::unique_ptr<Engine::Headless::Harness> harness;
    std::function<void()> eachFrame;
    bool fast = false;

    std::uint8_t wordLanguage = 0;
    int countdowns = 0;
    std::string part;
    int targetLength = 0;
    std::string typed;
    std::set<std::string> used; // words accepted so far in the match
    std::vector<int> ownVerdicts;
    std::vector<int> eliminated;
    std::optional<int> winner;

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    Engine::SubscriptionSet _events;
};

TEST_F(ClientMatch, TypedGameOwnWordAcceptedThenTheWinnerTheWinScreenAndBackToTheRoom)
{
    StartAloneInARoom(0);
    TypeAWordOnTheFirstOwnTurn();
    PlayToTheRoom();
}

// The wheel game in English and in Turkish, whose wheels hold letters such as "İ" and "Ş".
class WheelClientMatch : public ClientMatch, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(WheelClientMatch, OwnWordAcceptedThenTheWinnerTheWinScreenAndBackToTheRoom)
{
    StartAloneInARoom(1, GetParam());
    DragAWordOnTheFirstOwnTurn();
    PlayToTheRoom();
}

INSTANTIATE_TEST_SUITE_P(Languages, WheelClientMatch, ::testing::Values(std::uint8_t{0}, std::uint8_t{1}),
                         [](const auto& info) { return info.param == 0 ? "English" : "Turkish"; });

// A room of people (a room left to the server's bots alone is closed): the headless player of
// `tazmerin-bot play` hosts it and starts once two have joined, a bot that never answers and
// this client. The client leaves on the first turn; the match goes on between the other two.
TEST_F(ClientMatch, LeavingMidMatchGoesToTheMenuWhileTheOthersPlayOn)
{
    setenv("TAZMERIN_BOT_PASSWORD", "match-secret", 1);
    Testing::ChildProcess host(server.BotCommand({"--user", "Host", "play", "--bots", "2", "--speed", "2"}));
    const auto codeLine = host.ReadLine(20s);
    ASSERT_TRUE(codeLine && codeLine->rfind("code ", 0) == 0) << host.Stderr();
    const std::string code = codeLine->substr(5);
    Testing::ChildProcess idle(server.BotCommand({"--user", "Idle", "room", "join", code, "--for", "60"}));

    ASSERT_TRUE(RunUntil([&] { return Scene() == "Menu" && Menu() != nullptr; }));
    Menu()->Register("leaver", "leaver-pass");
    ASSERT_TRUE(RunUntil([]() -> bool { return UserData::LoggedIn; }));
    Listen();
    LobbyManager::JoinLobby(code);
    ASSERT_TRUE(RunUntil([&] { return Scene() == "Game" && countdowns > 0 && !part.empty(); }, 30s)) << host.Stdout();
    ASSERT_TRUE(RunUntil([&] { return harness->App().SceneRoot().GetComponentsInChildren<PlayerUIView>().size() == 3; }));
    const int me = GameSetup::LocalPlayerId;

    harness->PressKey(Engine::Key::Escape);
    ASSERT_TRUE(RunUntil([] { return Testing::ShownPopup<QuestionPopup>() != nullptr; }));
    Testing::ShownPopup<QuestionPopup>()->Submit();
    // The menu forgets the room when it starts.
    ASSERT_TRUE(RunUntil([&] { return Scene() == "Menu" && Menu() != nullptr && MatchmakingService::CurrentRoom == nullptr; }));
    EXPECT_TRUE(UserData::LoggedIn);

    // The host saw this client go out, then more turns, then a winner who is not this client.
    const auto exit = host.Wait(kMatchLimit);
    unsetenv("TAZMERIN_BOT_PASSWORD");
    ASSERT_EQ(exit, std::optional<int>(0)) << host.Stdout() << host.Stderr();
    const std::string& lines = host.Stdout();
    const std::size_t out = lines.find("eliminated " + std::to_string(me) + "\n");
    ASSERT_NE(out, std::string::npos) << lines;
    EXPECT_NE(lines.find("\nturn ", out), std::string::npos) << lines;
    const std::size_t won = lines.rfind("winner ");
    ASSERT_NE(won, std::string::npos) << lines;
    EXPECT_GT(won, out);
    EXPECT_NE(lines.substr(won, lines.find(' ', won + 7) - won), "winner " + std::to_string(me)) << lines;
    EXPECT_EQ(Scene(), "Menu");
}

} // namespace
