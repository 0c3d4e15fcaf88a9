// The sign-in scenes against the real tazmerin-server: a fresh client registers as a guest,
// and after a restart signs in to the same account by itself.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>

#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/log.h"
#include "engine/services/url_opener.h"
#include "net/password_digest.h"
#include "signin/menu_controller.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"
#include "signin/signin_scenes.h"
#include "support/shown_popups.h"
#include "support/client_state.h"
#include "support/running_server.h"
#include "support/signin_run.h"

namespace {

using namespace Tazmerin;
using Testing::RunningServer;

using ClientRun = Testing::SignInRun;

class GuestAccount : public Testing::ClientStateTest {
protected:
    SignInSceneServices Services()
    {
        return Testing::ServicesFor(server, preferences.get(), &urlOpener);
    }

    // A new run of the program on the same machine: the statics start over and the stores are
    // read back from where the last run left them.
    void Restart()
    {
        Testing::ResetClientStatics();
        preferences = std::make_shared<Engine::Preferences>(PreferencesFile());
        UserData::Configure(preferences, credentials, "en-US");
    }

    RunningServer server;
    Engine::RecordingUrlOpener urlOpener;
};

TEST_F(GuestAccount, RegistersAsAGuestAndSignsInAgainAfterARestart)
{
    std::string guest;
    {
        ClientRun run(Services());
        ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); })) << "never reached the menu";
        EXPECT_FALSE(UserData::LoggedIn);
        run.harness.Extension<Engine::Headless::UiDriver>().Click("RegisterButton");
        ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LoggedIn; })) << "the registration was not answered";
        guest = UserData::User().UserName;
        EXPECT_EQ(guest.rfind("Guest", 0), 0u) << guest;
        EXPECT_TRUE(run.harness.App().FindNode("MenuPanel")->ActiveSelf());
    }
    ASSERT_TRUE(preferences->Save());
    // The password was kept only in the protected store.
    EXPECT_FALSE(preferences->HasKey("Password"));
    EXPECT_TRUE(credentials->Has("Password"));

    Restart();
    ClientRun again(Services());
    ASSERT_TRUE(again.RunUntil([]() -> bool { return UserData::LoggedIn; })) << "no automatic sign-in after the restart";
    EXPECT_EQ(UserData::User().UserName, guest);
}

// The menu's controller in the active scene.
MenuController* Menu(ClientRun& run) { return run.harness.App().SceneRoot().GetComponentInChildren<MenuController>(); }

// Registers `name`, then signs out and waits for the panel again; false if a step went unanswered.
bool RegisterAndSignOut(ClientRun& run, const std::string& name, const std::string& password)
{
    Menu(run)->Register(name, password);
    if (!run.RunUntil([]() -> bool { return UserData::LoggedIn; })) {
        return false;
    }
    Menu(run)->AskToSignOut();
    Testing::ShownPopup<QuestionPopup>()->Submit();
    return run.RunUntil([&] { return UserData::LogOut && run.InMenu(); });
}

TEST_F(GuestAccount, SignOutReloadsAtThePanelAndDeletionRemovesTheAccount)
{
    ClientRun run(Services());
    ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); }));
    Menu(run)->Register("leaver", "leaverpass");
    ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LoggedIn; }));

    Menu(run)->AskToSignOut();
    Testing::ShownPopup<QuestionPopup>()->Submit();
    ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LogOut; }));
    ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); }));
    // Give an automatic sign-in every chance to happen: it must not.
    run.RunUntil([]() -> bool { return UserData::LoggedIn; }, std::chrono::seconds(1));
    EXPECT_FALSE(UserData::LoggedIn);
    EXPECT_TRUE(run.harness.App().FindNode("SignInPanel")->ActiveSelf());
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());

    Menu(run)->Login("leaver", "leaverpass");
    ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LoggedIn; }));
    UserData::User().UserName = "leaver";
    Menu(run)->AskToDeleteAccount();
    Testing::ShownPopup<QuestionPopup>()->Submit();
    EXPECT_FALSE(UserData::LoggedIn);

    // The account is gone: signing in to it again is refused with the server's key, translated.
    run.RunUntil([] { return false; }, std::chrono::seconds(1)); // the deletion reaches the server first
    Menu(run)->Login("leaver", "leaverpass");
    ASSERT_TRUE(run.RunUntil([] { return !Testing::ShownMessages().empty(); }));
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("LOGIN_FAILED")});
    EXPECT_FALSE(UserData::LoggedIn);
}

TEST_F(GuestAccount, AWrongPasswordShowsTheServersKeyTranslatedAndTheClientStaysUsable)
{
    ClientRun run(Services());
    ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); }));
    ASSERT_TRUE(RegisterAndSignOut(run, "owner1", "rightpass"));

    Menu(run)->Login("owner1", "wrongpass");
    ASSERT_TRUE(run.RunUntil([] { return !Testing::ShownMessages().empty(); }));
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("LOGIN_FAILED")});
    EXPECT_NE(Language::Get("LOGIN_FAILED"), "LOGIN_FAILED");
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    EXPECT_FALSE(UserData::LoggedIn);

    // The message closes and the right password still gets in.
    Testing::ShownPopup<MessagePopup>()->Submit();
    ASSERT_TRUE(run.RunUntil([] { return Testing::ShownMessages().empty(); }));
    Menu(run)->Login("owner1", "rightpass");
    ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LoggedIn; }));
    EXPECT_TRUE(run.harness.App().FindNode("MenuPanel")->ActiveSelf());
}

// Registering a name someone else owns is refused; the stored account stays the one that was
// accepted, and the next start signs in with it rather than with the refused values.
TEST_F(GuestAccount, ARegistrationRefusedAsTakenKeepsTheStoredAccountForTheNextStart)
{
    {
        ClientRun run(Services());
        ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); }));
        // The name's owner, on what is another device for the server's purposes.
        ASSERT_TRUE(RegisterAndSignOut(run, "taken1", "ownerpass"));
        ASSERT_TRUE(RegisterAndSignOut(run, "mine1", "mypass1"));
        ASSERT_EQ(UserData::Username(), "mine1");

        Menu(run)->Register("taken1", "otherpass");
        ASSERT_TRUE(run.RunUntil([] { return !Testing::ShownMessages().empty(); }));
        EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("USERNAME_TAKEN")});
        EXPECT_FALSE(UserData::LoggedIn);
        EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
        EXPECT_EQ(UserData::Username(), "mine1");
        EXPECT_EQ(UserData::Password(), "mypass1");
    }
    ASSERT_TRUE(preferences->Save());

    Restart();
    ClientRun again(Services());
    ASSERT_TRUE(again.RunUntil([] { return UserData::LoggedIn || !Testing::ShownMessages().empty(); }));
    EXPECT_TRUE(Testing::ShownMessages().empty()) << Testing::ShownMessages().front();
    EXPECT_TRUE(UserData::LoggedIn);
    EXPECT_EQ(UserData::User().UserName, "mine1");
    EXPECT_EQ(UserData::Username(), "mine1");
}

TEST_F(GuestAccount, APasswordAndItsDigestAppearInNoLogAndNotInThePreferences)
{
    const std::string password = "Kn0wnSecret!";
    const std::string digest = PasswordDigest(password);
    Engine::ScopedLogCapture clientLog;
    {
        ClientRun run(Services());
        ASSERT_TRUE(run.RunUntil([&] { return run.InMenu(); }));
        MenuController* menu = run.harness.App().SceneRoot().GetComponentInChildren<MenuController>();
        ASSERT_NE(menu, nullptr);
        menu->Register("secretkeeper", password);
        ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LoggedIn; }));
        UserData::LoggedIn = false;
        menu->Login("secretkeeper", password);
        ASSERT_TRUE(run.RunUntil([]() -> bool { return UserData::LoggedIn; }));
    }
    ASSERT_TRUE(preferences->Save());
    server.RequestStop();
    ASSERT_EQ(server.WaitForExit(), 0);

    std::string everything = server.process->Stdout() + server.process->Stderr();
    for (const auto& line : clientLog.Lines()) {
        everything += line.Text + "\n";
    }
    std::ifstream stored(PreferencesFile());
    everything += std::string(std::istreambuf_iterator<char>(stored), {});
    EXPECT_NE(everything.find("secretkeeper"), std::string::npos); // the name is there, so the texts were read
    EXPECT_EQ(everything.find(password), std::string::npos);
    EXPECT_EQ(everything.find(digest), std::string::npos);
}

} // namespace
