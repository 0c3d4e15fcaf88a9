// "Intro" and "Offline" on the headless harness with a stand-in for the connection manager's
// id and reconnect: the identity wait, its one time-out message, the retry question and the
// signed-in flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/harness.h"
#include "net/tazmerin_network_manager.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/dont_destroy_on_load.h"
#include "signin/game_setup.h"
#include "signin/offline_scene_controller.h"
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

class ConnectionScenes : public ::testing::Test {
protected:
    ConnectionScenes()
    {
        UserData::Reset();
        GameSetup::LocalPlayerId = -1;
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        harness.RegisterScene("Intro", [this](Engine::Node& root) { Wire(root.AddChild("GameSetup").AddComponent<GameSetup>(), root); });
        harness.RegisterScene("Offline", [this](Engine::Node& root) {
            Wire(root.AddChild("OfflineSceneController").AddComponent<OfflineSceneController>(), root);
        });
        harness.RegisterScene("Menu", [](Engine::Node& root) { root.AddChild("PopupManager").AddComponent<PopupManager>(); });
    }
    ~ConnectionScenes() override { UserData::Reset(); }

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
    controller->OnConnected(ServerPeer{});
    harness.RunFrames(1);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), "ID...");
    harness.Run(9.5);
    EXPECT_TRUE(Testing::ShownMessages().empty());
    harness.Run(2.5); // 12 seconds after connecting
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("CANT_CONNECT_TO_SERVER")});
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    harness.Run(5.0);
    EXPECT_EQ(Testing::ShownMessages().size(), 1u);
    EXPECT_EQ(Active(), "Intro");

    id = 42;
    ASSERT_TRUE(harness.RunUntil([&] { return Active() == "Menu"; }, 60));
    EXPECT_EQ(GameSetup::LocalPlayerId, 42);
    harness.RunFrames(1);
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
}

TEST_F(ConnectionScenes, AKnownIdLoadsTheMenuAtTheFirstCheck)
{
    harness.LoadScene("Intro");
    id = 7;
    controller->OnConnected(ServerPeer{});
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("SCENE_LOADING"));
    EXPECT_EQ(GameSetup::LocalPlayerId, 7);
    harness.RunFrames(2);
    EXPECT_EQ(Active(), "Menu");
}

TEST_F(ConnectionScenes, DecliningTheRetryQuitsWithCodeFourAndConfirmingReconnects)
{
    harness.LoadScene("Intro");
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
    question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    question->Cancel();
    EXPECT_TRUE(harness.App().QuitRequested());
    EXPECT_EQ(harness.App().ExitCode(), 4);
}

TEST_F(ConnectionScenes, OfflineSignsOutReconnectsAndTimesOutWithItsOwnCode)
{
    UserData::LoggedIn = true;
    harness.LoadScene("Offline");
    harness.RunFrames(1);
    EXPECT_FALSE(UserData::LoggedIn);
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("CONNECTING"));

    TazmerinNetworkManager::OnConnectedToServer.Raise(ServerPeer{});
    harness.Run(10.5);
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{"ERROR#2929"});

    TazmerinNetworkManager::OnDisconnectedFromServer.Raise();
    std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("CANT_CONNECT_TO_SERVER"));
}

TEST_F(ConnectionScenes, TheMenuNoLongerHearsTheConnectionEvents)
{
    id = 3;
    harness.LoadScene("Intro");
    controller->OnConnected(ServerPeer{});
    harness.RunFrames(2);
    ASSERT_EQ(Active(), "Menu");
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
