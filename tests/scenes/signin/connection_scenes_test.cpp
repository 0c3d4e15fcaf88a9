// "Intro" and "Offline" on the headless harness with a stand-in for the connection manager's
// id and reconnect: the identity wait, its one time-out message, the retry question and the
// signed-in flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/harness.h"
#include "engine/services/resources.h"
#include "net/tazmerin_network_manager.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/dont_destroy_on_load.h"
#include "signin/game_setup.h"
#include "signin/offline_scene_controller.h"
#include "support/client_state.h"
#include "support/shown_popups.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

namespace {

using namespace Tazmerin;
using Tovik::Tazmerin::ConnectionSceneController;
using Tovik::Tazmerin::OfflineSceneController;
using Tovik::Tazmerin::Initialization::GameSetup;

// The constructor registers the scenes, and loading "Intro" or "Offline" passes its controller
// through Wire, which replaces the player id and the reconnect with members of this fixture. Tests
// then report connections and drops, either by calling the controller or by raising the static
// events of TazmerinNetworkManager, and move time forward with the harness. Results are read from
// the popups, the loader, the active scene and the reconnect counter. Static client state is reset
// before and after each test, since it would carry over.
class ConnectionScenes : public ::testing::Test {
protected:
    ConnectionScenes()
    {
        Tazmerin::Testing::ResetClientStatics();
        // Here and in `id`, -1 stands for an identity that has not arrived.
        GameSetup::LocalPlayerId = -1;
        // The overlay is built outside the registered scenes because the tests read the loader
        // both in "Intro" and after "Menu" has replaced it.
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        harness.RegisterScene("Intro", [this](Engine::Node& root) { Wire(root.AddChild("GameSetup").AddComponent<GameSetup>(), root); });
        harness.RegisterScene("Offline", [this](Engine::Node& root) {
            Wire(root.AddChild("OfflineSceneController").AddComponent<OfflineSceneController>(), root);
        });
        // This reduced menu has a popup manager but no connection controller, so a popup that
        // appears here must come from something left over.
        harness.RegisterScene("Menu", [](Engine::Node& root) { root.AddChild("PopupManager").AddComponent<PopupManager>(); });
    }
    ~ConnectionScenes() override { Tazmerin::Testing::ResetClientStatics(); }

    // The lambdas read the fixture's members when they are called, so a test can change `id` after
    // the scene has loaded. The stored pointer belongs to the scene loaded last and must not be
    // used once "Menu" has replaced it.
    void Wire(ConnectionSceneController& controller, Engine::Node& root)
    {
        root.AddChild("PopupManager").AddComponent<PopupManager>();
        controller.PlayerId = [this] { return id; };
        controller.Reconnect = [this] { ++reconnects; };
        this->controller = &controller;
    }

    std::string Active() { return harness.App().Scenes().ActiveSceneName(); }

    Engine::Headless::Harness harness;
    ConnectionSceneController* controller = nullptr;
    std::int32_t id = -1;
    int reconnects = 0;
};

TEST_F(ConnectionScenes, IntroShowsTheTimeoutOnceAndALateIdStillLoadsTheMenu)
{
    harness.LoadScene("Intro");
    harness.RunFrames(1);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("CONNECTING"));
    // With `id` still at -1 the connection alone is not enough, and the loader switches to waiting
    // for the identity.
    controller->OnConnected(ServerPeer{});
    harness.RunFrames(1);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), "ID...");
    harness.Run(9.5);
    EXPECT_TRUE(Testing::ShownMessages().empty());
    // Together with the 9.5 seconds before, this brackets the identity time-out: nothing at 9.5,
    // the message by 12.
    harness.Run(2.5); // 12 seconds after connecting
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("CANT_CONNECT_TO_SERVER")});
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    harness.Run(5.0);
    EXPECT_EQ(Testing::ShownMessages().size(), 1u);
    EXPECT_EQ(Active(), "Intro");

    // The message does not end the checking: an id that arrives five seconds later is still picked
    // up.
    id = 42;
    ASSERT_TRUE(harness.RunUntil([&] { return Active() == "Menu"; }, 60));
    EXPECT_EQ(GameSetup::LocalPlayerId, 42);
    harness.RunFrames(1);
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
}

TEST_F(ConnectionScenes, AKnownIdLoadsTheMenuAtTheFirstCheck)
{
    harness.LoadScene("Intro");
    // The id is in place before the connection, so the check made inside OnConnected finds it.
    // Loader text and LocalPlayerId are right before a frame has run; only the scene change needs
    // frames.
    id = 7;
    controller->OnConnected(ServerPeer{});
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("SCENE_LOADING"));
    EXPECT_EQ(GameSetup::LocalPlayerId, 7);
    harness.RunFrames(2);
    EXPECT_EQ(Active(), "Menu");
}

TEST_F(ConnectionScenes, DecliningTheRetryAsksAgainThenQuitsWithCodeFourAndConfirmingReconnects)
{
    harness.LoadScene("Intro");
    controller->OnConnected(ServerPeer{});
    // The loader is put up by hand so that the check further down can show the question taking it
    // away.
    CanvasUtilities::Toggle(true, Language::Get("CONNECTING"));
    TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
    std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("CANT_CONNECT_TO_SERVER_RETRY"));
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible()); // the question is not hidden behind it
    question->Submit();
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("CONNECTING"));
    EXPECT_FALSE(harness.App().QuitRequested());

    TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
    // Fetched again after each answer, because every answer that leads to another question shows a
    // new popup. The shared pointer keeps the old one alive while it is being answered.
    question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    question->Cancel();
    // "No" asks once more; "No" again brings the retry question back.
    EXPECT_FALSE(harness.App().QuitRequested());
    question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("QUIT_GAME_QUESTION"));
    question->Cancel();
    question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_NE(question->Message(), Language::Get("QUIT_GAME_QUESTION"));
    question->Cancel();
    question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    // This answers the quit question, the one place in this sequence where confirming ends the
    // program instead of reconnecting.
    question->Submit();
    EXPECT_TRUE(harness.App().QuitRequested());
    EXPECT_EQ(harness.App().ExitCode(), 4);
}

// No network or no server at the first start: nothing reports a drop, so the wait ends by the
// connect time-out, with a question that does not speak of a lost connection.
TEST_F(ConnectionScenes, WithoutAServerAtStartTheIntroAsksAfterTheTimeOut)
{
    harness.LoadScene("Intro");
    harness.RunFrames(1);
    // The two runs, 9.5 and then 1.0 seconds, bracket the connect time-out: still loading at 9.5,
    // asking by 10.5.
    harness.Run(9.5);
    EXPECT_EQ(Testing::ShownPopup<QuestionPopup>(), nullptr);
    EXPECT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
    harness.Run(1.0);
    std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("SERVER_UNREACHABLE_RETRY"));
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    // Asked once, however long it stays open (it keeps connecting behind the question).
    harness.Run(30.0);
    EXPECT_EQ(PopupManager::Instance()->ShownPopups().size(), 1u);

    // Attempts made behind the question during the 30 seconds have already raised the counter, so
    // the click is measured against its present value.
    const int before = reconnects;
    question->Submit();
    EXPECT_EQ(reconnects, before + 1);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("CONNECTING"));
    // Confirming starts a fresh wait, which runs out in the same way and asks again.
    harness.Run(10.5);
    question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("SERVER_UNREACHABLE_RETRY"));

    // A connection that comes in time ends the wait without a question.
    question->Submit();
    // Five seconds are within the time-out. The id is set only after the connection, so a later
    // check has to find it.
    harness.Run(5.0);
    controller->OnConnected(ServerPeer{});
    id = 5;
    ASSERT_TRUE(harness.RunUntil([&] { return Active() == "Menu"; }, 60));
}

// Runs without the fixture, so it loads the text table itself and resets the language at the end.
TEST(UnreachableServerTexts, DoNotSpeakOfALostConnection)
{
    ASSERT_TRUE(Language::Initialize(Engine::Resources::DefaultRoot() / "localization" / "Localization.csv").empty());
    for (std::size_t locale : {0u, 2u}) {
        Language::SelectLocale(locale);
        const std::string text = Language::Get("SERVER_UNREACHABLE_RETRY");
        // A text equal to its own key would mean that the locale has no entry for it.
        EXPECT_NE(text, "SERVER_UNREACHABLE_RETRY");
        EXPECT_NE(text, Language::Get("CANT_CONNECT_TO_SERVER_RETRY"));
        EXPECT_EQ(text.find("lost"), std::string::npos) << text;
        EXPECT_EQ(text.find("koptu"), std::string::npos) << text;
        EXPECT_NE(Language::Get("QUIT_GAME_QUESTION"), "QUIT_GAME_QUESTION");
    }
    Language::Reset();
}

TEST_F(ConnectionScenes, OfflineSignsOutReconnectsAndTimesOutWithItsOwnCode)
{
    // Set to true first, so that the scene has something to clear.
    UserData::LoggedIn = true;
    harness.LoadScene("Offline");
    harness.RunFrames(1);
    EXPECT_FALSE(UserData::LoggedIn);
    // "Offline" reconnects by itself as soon as it starts, so the counter stands at 1 before any
    // question is asked.
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("CONNECTING"));

    // Raising the event instead of calling OnConnected also checks that the controller is
    // subscribed. The id stays at -1, so the identity wait runs out.
    TazmerinNetworkManager::OnConnectedToServer.Raise(ServerPeer{});
    harness.Run(10.5);
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{"ERROR#2929"});

    TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
    std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("CANT_CONNECT_TO_SERVER"));
}

// A network that comes back needs no click: behind the question the scene connects again after
// 1, 2, 4 ... seconds (a failed attempt asks nothing new), and the connection closes the question.
TEST_F(ConnectionScenes, WhileTheQuestionIsUpItReconnectsWithBackoffAndAConnectionClosesIt)
{
    harness.LoadScene("Offline");
    harness.RunFrames(1);
    ASSERT_EQ(reconnects, 1);
    TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
    const std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("CANT_CONNECT_TO_SERVER"));

    // Each step runs some seconds, expects the total number of reconnects so far, and may then
    // report that the latest attempt failed.
    struct Step {
        double seconds;
        int reconnects;
        bool attemptFails;
    };
    // Attempts at 1, 3 and 7 s, each failing at once: the waits between them double.
    for (const Step step : {Step{0.9, 1, false}, Step{0.2, 2, true}, Step{1.7, 2, false}, Step{0.3, 3, true},
                            Step{3.6, 3, false}, Step{0.5, 4, false}}) {
        // The steps end at 0.9, 1.1, 2.8, 3.1, 6.7 and 7.2 seconds, just before and just after
        // each attempt. The totals 1, 2, 2, 3, 3, 4 start at 1 because of the reconnect on
        // opening.
        harness.Run(step.seconds);
        EXPECT_EQ(reconnects, step.reconnects) << "after " << step.seconds << " s more";
        if (step.attemptFails) {
            TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
        }
        // A failed attempt must not put a second question on top of the first.
        ASSERT_EQ(PopupManager::Instance()->ShownPopups().size(), 1u);
    }

    TazmerinNetworkManager::OnConnectedToServer.Raise(ServerPeer{});
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());
    id = 9;
    ASSERT_TRUE(harness.RunUntil([&] { return Active() == "Menu"; }, 60));
    EXPECT_EQ(GameSetup::LocalPlayerId, 9);
    EXPECT_EQ(reconnects, 4); // no attempt after the connection came
}

// An attempt that reports no end (an unreachable check page) is followed by the next one once
// the connect time-out has passed; the quit question keeps the attempts going too.
TEST_F(ConnectionScenes, BackgroundAttemptsGoOnBehindTheQuitQuestionAndAfterSilentAttempts)
{
    harness.LoadScene("Intro");
    harness.RunFrames(1);
    harness.Run(ConnectionSceneController::kConnectTimeoutSeconds + 0.5);
    std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    question->Cancel();
    question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    ASSERT_EQ(question->Message(), Language::Get("QUIT_GAME_QUESTION"));
    // The first attempt behind the question comes after one second, even though the quit question
    // has replaced the first one. The total of 1 also shows that "Intro", unlike "Offline", did
    // not call Reconnect on opening.
    harness.Run(1.1);
    EXPECT_EQ(reconnects, 1);
    // The next wait (2 s) and then the connect time-out for the attempt that never ended.
    harness.Run(ConnectionSceneController::kConnectTimeoutSeconds);
    EXPECT_EQ(reconnects, 1);
    // The attempt made at 1 second never reports an end, so the next is due after the time-out
    // plus the two-second wait, 3 seconds plus the time-out in all. The check above falls at 1.1
    // plus the time-out and this one at 3.6 plus the time-out.
    harness.Run(2.5);
    EXPECT_EQ(reconnects, 2);
    TazmerinNetworkManager::OnConnectedToServer.Raise(ServerPeer{});
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());
    EXPECT_FALSE(harness.App().QuitRequested());
}

TEST_F(ConnectionScenes, TheMenuNoLongerHearsTheConnectionEvents)
{
    id = 3;
    harness.LoadScene("Intro");
    controller->OnConnected(ServerPeer{});
    harness.RunFrames(2);
    ASSERT_EQ(Active(), "Menu");
    // The controller went away with "Intro". A subscription it had left behind would run on this
    // event and show a question in the menu.
    TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
    EXPECT_TRUE(PopupManager::Instance()->ShownPopups().empty());
}

} // namespace

namespace {

TEST(DontDestroyOnLoadMarker, KeepsItsNodeAcrossSceneLoads)
{
    Tazmerin::Engine::Headless::Harness harness;
    harness.RegisterScene("First", [](Tazmerin::Engine::Node& root) {
        root.AddChild("Kept").AddComponent<Tovik::Tazmerin::Utils::DontDestroyOnLoad>();
        // The plain node is the counterpart: it shows that loading a scene does remove nodes, so
        // "Kept" survives because of its component.
        root.AddChild("Dropped");
    });
    harness.RegisterScene("Second", [](Tazmerin::Engine::Node&) {});
    harness.LoadScene("First");
    harness.LoadScene("Second");
    harness.RunFrames(1);
    EXPECT_NE(harness.App().FindNode("Kept"), nullptr);
    EXPECT_EQ(harness.App().FindNode("Dropped"), nullptr);
}

} // namespace
