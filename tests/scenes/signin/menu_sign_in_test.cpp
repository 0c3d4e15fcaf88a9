// The "Menu" scene's sign-in side on the headless harness, with a recording channel in place of
// the connection: automatic sign-in and its suppression after sign-out, registration as a
// guest, the device password, the refused inputs, the two panel modes and a successful sign-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/services/credential_store.h"
#include "engine/services/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "lobby/lobby_manager.h"
#include "net/network_room_event_listener.h"
#include "net/packet_channel.h"
#include "net/password_digest.h"
#include "protocol/requests.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/menu_controller.h"
#include "signin/signin_scenes.h"
#include "support/client_state.h"
#include "support/recording_channel.h"
#include "support/shown_popups.h"
#include "support/temp_dir.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"
#include "ui/theme.h"

namespace {

using namespace Tazmerin;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

// The server's answer to an accepted registration or sign-in of `name`.
Responses::LoginResponse Accepted(const std::string& name)
{
    Responses::LoginResponse response;
    response.UserName = name;
    response.DisplayName = name;
    return response;
}

class MenuSignIn : public ::testing::Test {
protected:
    // Order matters here: the statics are reset first, then the user data gets its stores and the
    // session its listener, and only then can a test load the scene, whose controller may read the
    // stored account as it starts.
    MenuSignIn()
    {
        Testing::ResetClientStatics();
        preferences = std::make_shared<Engine::Preferences>(dir.Path() / "preferences.json");
        UserData::Configure(preferences, credentials, "en-US");
        ClientSession::Current().UseEventListener(&listener);
        harness.Build([](Engine::Node& root) { root.AddChild("Overlay").AddComponent<CanvasUtilities>(); });
        harness.RegisterScene("Menu", [this](Engine::Node& root) {
            BuildMenuScene(root, {"tazmerinadmin", "", nullptr, &listener, &channel});
            // Taken anew on each build of the scene, so after a reload, as signing out causes, the
            // pointer leads to the new controller and not to the one that went with the old scene.
            controller = root.GetComponentInChildren<MenuController>();
        });
    }
    // A destructor's body runs before the members are destroyed, so the statics are reset while
    // the listener and the stores they were given still exist.
    ~MenuSignIn() override { Testing::ResetClientStatics(); }

    // Call it before OpenMenu when the account should be there at the start: with both a name and
    // a password stored, the menu signs in by itself.
    void StoreAccount(const std::string& name, const std::string& password)
    {
        UserData::SetUsername(name);
        UserData::SetPassword(password);
    }

    // Loads the scene and runs one frame, which is enough for the automatic sign-in request to be
    // in the channel when this returns.
    void OpenMenu()
    {
        harness.LoadScene("Menu");
        harness.RunFrames(1);
    }

    Engine::Node& NodeNamed(std::string_view name)
    {
        Engine::Node* node = harness.App().FindNode(name);
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }

    Testing::TempDir dir;
    std::shared_ptr<Engine::Preferences> preferences;
    std::shared_ptr<Engine::MemoryCredentialStore> credentials = std::make_shared<Engine::MemoryCredentialStore>();
    Engine::Headless::Harness harness;
    Testing::RecordingChannel channel;
    // Built from the channel, so it must stay declared after it. Tests raise the server's answers
    // on this object.
    NetworkRoomEventListener listener{channel};
    // Null until the scene has been built, so a test calls OpenMenu before it uses the controller.
    MenuController* controller = nullptr;
};

TEST_F(MenuSignIn, StoredCredentialsSignInAutomaticallyWithTheDigest)
{
    StoreAccount("ayse", "secret1");
    OpenMenu();
    ASSERT_EQ(channel.Sent<Requests::LoginRequest>().size(), 1u);
    EXPECT_EQ(channel.Sent<Requests::LoginRequest>()[0].UserName, "ayse");
    // The password leaves the client only as its digest; the next check makes sure the digest is
    // not simply the plain text.
    EXPECT_EQ(channel.Sent<Requests::LoginRequest>()[0].Password, PasswordDigest("secret1"));
    EXPECT_NE(channel.Sent<Requests::LoginRequest>()[0].Password, "secret1");
    EXPECT_EQ(CanvasUtilities::Instance()->LoaderText(), Language::Get("SIGNING_IN"));
    // No answer has been raised yet, so the sign-in panel must still be up: a request that was
    // merely sent does not open the menu.
    EXPECT_TRUE(NodeNamed("SignInPanel").ActiveSelf());
    EXPECT_FALSE(NodeNamed("MenuPanel").ActiveSelf());
}

TEST_F(MenuSignIn, NothingIsSentWithoutStoredCredentials)
{
    OpenMenu();
    EXPECT_TRUE(channel.Sent<Requests::LoginRequest>().empty());
    EXPECT_TRUE(channel.Sent<Requests::RegisterRequest>().empty());
    // The loader belongs to a request in progress. If it came up with nothing sent, no answer
    // would arrive to take it down.
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
}

TEST_F(MenuSignIn, ASuccessfulSignInFillsTheProfileAndShowsTheMenu)
{
    OpenMenu();
    std::vector<std::string> announced;
    // Listens before OnLogin is called, because an announcement made earlier would be missed. The
    // handler writes to a local, so the subscription is kept in the same scope.
    Engine::Subscription heard = EventBus::OnLogin.Subscribe([&](const Responses::LoginResponse& r) { announced.push_back(r.UserName); });
    Responses::LoginResponse response;
    response.UserName = "ayse";
    response.DisplayName = "Ayşe";
    response.CoinCount = 120;
    response.EmeraldCount = 3;
    response.CrownCount = 2;
    response.AvatarId = 5;
    // The empty entry between the two commas is deliberate: splitting must keep it, so the text
    // gives three entries, "1", "" and "5", not two.
    response.UnlockedAvatars = "1,,5";
    response.ClaimDay = 4;
    controller->OnLogin(response);

    const PlayerData& user = UserData::User();
    EXPECT_EQ(user.DisplayName, "Ayşe");
    // The response's CoinCount ends up in TotalLetters; the two names mean the same amount here,
    // 120.
    EXPECT_EQ(user.TotalLetters, 120);
    EXPECT_EQ(user.EmeraldCount, 3);
    EXPECT_EQ(user.CrownCount, 2);
    EXPECT_EQ(user.AvatarId, 5);
    EXPECT_EQ(user.UnlockedAvatars, (std::vector<std::string>{"1", "", "5"}));
    EXPECT_EQ(user.ClaimDay, 4);
    EXPECT_TRUE(UserData::LoggedIn);
    // Comparing the whole list also proves that the sign-in was announced once and not twice.
    EXPECT_EQ(announced, std::vector<std::string>{"ayse"});
    EXPECT_FALSE(NodeNamed("SignInPanel").ActiveSelf());
    EXPECT_TRUE(NodeNamed("MenuPanel").ActiveSelf());
    EXPECT_EQ(NodeNamed("DisplayNameLabel").GetComponent<Engine::Text>()->GetText(), "Ayşe");
}

TEST_F(MenuSignIn, AfterSignOutTheMenuReloadsAtThePanelWithoutSigningIn)
{
    StoreAccount("ayse", "secret1");
    OpenMenu();
    Responses::LoginResponse response;
    response.UserName = "ayse";
    controller->OnLogin(response);
    // The logout answer is handed straight to the controller. It clears LoggedIn and raises the
    // LogOut flag, and that flag is what keeps the reloaded menu from using the account still in
    // the store.
    controller->OnLogout(Responses::LogoutResponse{});
    EXPECT_FALSE(UserData::LoggedIn);
    EXPECT_TRUE(UserData::LogOut);
    // Gives the scene reload time to happen. The controller and the nodes read below belong to the
    // new scene, which is why they are looked up after this line.
    harness.RunFrames(2);

    EXPECT_EQ(channel.Sent<Requests::LoginRequest>().size(), 1u); // only the first start's
    EXPECT_TRUE(NodeNamed("SignInPanel").ActiveSelf());
    // The registration form does not offer the signed-out name (it could only be refused as
    // taken); the sign-in mode has the stored account ready, and leaving it takes the name away.
    auto* name = NodeNamed("LoginAnonymousUserNameInputField").GetComponent<Engine::InputField>();
    EXPECT_FALSE(controller->IsLoginMode());
    EXPECT_EQ(name->GetText(), "");
    controller->ShowLoginPanel();
    // The form's content changes during the slide between the modes, so the test waits for its
    // full length and a little more before it reads the fields.
    harness.Run(MenuController::kModeSwitchSeconds + 0.05);
    EXPECT_EQ(name->GetText(), "ayse");
    EXPECT_EQ(NodeNamed("PasswordInputField").GetComponent<Engine::InputField>()->GetText(), "secret1");
    // The same call switches in both directions: the first one went to the sign-in mode, this one
    // goes back to registration.
    controller->ShowLoginPanel();
    harness.Run(MenuController::kModeSwitchSeconds + 0.05);
    EXPECT_EQ(name->GetText(), "");
}

TEST_F(MenuSignIn, RegisteringWithAnEmptyNameSendsAGuestNameAndTheDevicePassword)
{
    OpenMenu();
    // Read before registering, so that the digest sent and the password kept afterwards can both
    // be compared with it.
    const std::string device = MenuController::DevicePassword();
    // Dashes at positions 8 and 13 split the 16 characters into groups of 8, 4 and 2: 8 + 1 + 4 +
    // 1 + 2 = 16.
    ASSERT_EQ(device.size(), 16u);
    EXPECT_EQ(device[8], '-');
    EXPECT_EQ(device[13], '-');

    harness.Extension<Engine::Headless::UiDriver>().Click("RegisterButton");
    ASSERT_EQ(channel.Sent<Requests::RegisterRequest>().size(), 1u);
    const std::string name = channel.Sent<Requests::RegisterRequest>()[0].UserName;
    // "Guest" takes five characters and the number five more. The range 10000 to 99998 has five
    // digits at both ends, so the length is 10 for any number in it.
    ASSERT_EQ(name.size(), 10u);
    EXPECT_EQ(name.substr(0, 5), "Guest");
    const int number = std::stoi(name.substr(5));
    EXPECT_GE(number, 10000);
    EXPECT_LE(number, 99998);
    EXPECT_EQ(channel.Sent<Requests::RegisterRequest>()[0].Password, PasswordDigest(device));
    // Stored once the server accepted it.
    EXPECT_TRUE(UserData::Username().empty());
    controller->OnLogin(Accepted(name));
    EXPECT_EQ(UserData::Username(), name);
    EXPECT_EQ(MenuController::DevicePassword(), device); // registering keeps it
    // The password must not turn up in the preferences file under this key, even after the account
    // has been stored.
    EXPECT_FALSE(preferences->HasKey("Password"));
}

// A name taken by someone else, or a mistyped password, is not kept: the next start would try
// it again and again, and wear down the throttle on the owner's name.
TEST_F(MenuSignIn, ARefusedRegistrationOrSignInLeavesTheStoredAccountAsItWas)
{
    StoreAccount("ayse", "secret1");
    // Suppresses the automatic sign-in. Without it the stored account would send a LoginRequest of
    // its own, and the count of one below would be wrong.
    UserData::LogOut = true;
    OpenMenu();
    controller->Register("taken", "devicepass1");
    // The refusal has to make the controller forget the attempt it was waiting for, or a later
    // success would store "taken" and its password.
    listener.OnOperationFail.Raise("USERNAME_TAKEN");
    controller->Login("ayse", "mistyped");
    listener.OnOperationFail.Raise("LOGIN_FAILED");
    EXPECT_EQ(channel.Sent<Requests::RegisterRequest>().size(), 1u);
    EXPECT_EQ(channel.Sent<Requests::LoginRequest>().size(), 1u);
    EXPECT_EQ(UserData::Username(), "ayse");
    EXPECT_EQ(UserData::Password(), "secret1");
    // A late success of an earlier, refused attempt stores nothing either.
    controller->OnLogin(Accepted("ayse"));
    // The name matches the stored one, so only the password can show whether the refused
    // "mistyped" was kept; it must still be "secret1".
    EXPECT_EQ(UserData::Password(), "secret1");
}

// A busy server (too many sign-ins at once) answers SERVER_BUSY: the sign-in goes again after a
// short wait with the loader still up, a few times, and only the last busy answer is shown.
TEST_F(MenuSignIn, ABusyServersSignInIsSentAgainAfterAShortWait)
{
    StoreAccount("ayse", "secret1");
    OpenMenu();
    // Sends the busy answer through the codec as encoded bytes, so it takes the route of a
    // received message instead of being raised on an event. The encoded view is copied into a
    // vector of its own before the same codec decodes it.
    const auto answerBusy = [&] {
        const auto encoded = channel.Codec().EncodeView(Responses::FailedOperationResponse{.Error = "SERVER_BUSY"});
        const std::vector<std::uint8_t> message(encoded.begin(), encoded.end());
        channel.Codec().Decode(message);
    };
    ASSERT_EQ(channel.Sent<Requests::LoginRequest>().size(), 1u);
    // Each round checks both sides of the wait. In round 1 one request is out; 0.1 s before the
    // wait ends there is still one, and 0.2 s later there are two. So round n begins with n
    // requests and ends with n + 1.
    for (int retry = 1; retry <= MenuController::kBusyRetries; ++retry) {
        answerBusy();
        harness.Run(MenuController::kBusyRetrySeconds - 0.1);
        EXPECT_EQ(channel.Sent<Requests::LoginRequest>().size(), static_cast<std::size_t>(retry));
        // A busy answer that will be followed by another try must stay unseen by the player.
        EXPECT_TRUE(Testing::ShownMessages().empty()) << retry;
        harness.Run(0.2);
        ASSERT_EQ(channel.Sent<Requests::LoginRequest>().size(), static_cast<std::size_t>(retry) + 1);
        EXPECT_EQ(channel.Sent<Requests::LoginRequest>().back().UserName, "ayse");
    }
    // The tries are used up now, so this answer is shown as a message instead of starting another
    // wait.
    answerBusy();
    harness.RunFrames(1);
    EXPECT_EQ(Testing::ShownMessages().size(), 1u);
    // Twice the wait is long enough for one more try to show itself. The total stays at the first
    // request plus kBusyRetries.
    harness.Run(MenuController::kBusyRetrySeconds * 2);
    EXPECT_EQ(channel.Sent<Requests::LoginRequest>().size(), static_cast<std::size_t>(MenuController::kBusyRetries) + 1);
}

TEST_F(MenuSignIn, SigningInWithAnotherAccountMakesItsPasswordTheDevicePassword)
{
    OpenMenu();
    const std::string fresh = MenuController::DevicePassword();
    controller->Login("other", "otherpass");
    ASSERT_EQ(channel.Sent<Requests::LoginRequest>().size(), 1u);
    // Sending the request changes nothing yet. The new password replaces the device password only
    // when the answer accepts it, so a refused attempt cannot lose the old one.
    EXPECT_EQ(MenuController::DevicePassword(), fresh);
    controller->OnLogin(Accepted("other"));
    EXPECT_EQ(MenuController::DevicePassword(), "otherpass");
    // Guards the test itself: if the generated password happened to equal the typed one, the
    // checks above would prove nothing.
    EXPECT_NE(fresh, "otherpass");
}

TEST_F(MenuSignIn, ThePasswordFieldSwitchesBetweenMaskedAndPlain)
{
    OpenMenu();
    auto* field = NodeNamed("PasswordInputField").GetComponent<Engine::InputField>();
    ASSERT_EQ(field->ContentType(), Engine::ContentType::Password);
    harness.Extension<Engine::Headless::UiDriver>().Click("ModeSwitch");
    // The password row is hidden in registration mode, so the form must have finished its switch
    // before a click can land on the row's button.
    harness.Run(0.7);
    harness.Extension<Engine::Headless::UiDriver>().Click("ShowPasswordButton");
    EXPECT_EQ(field->ContentType(), Engine::ContentType::Standard);
    // Called directly the second time, to show that the method and the button lead to the same
    // change.
    controller->TogglePasswordInputVisibility();
    EXPECT_EQ(field->ContentType(), Engine::ContentType::Password);
}

TEST_F(MenuSignIn, ThePasswordSwitchNamesWhatItDoesNext)
{
    OpenMenu();
    auto& ui = harness.Extension<Engine::Headless::UiDriver>();
    ui.Click("ModeSwitch");
    harness.Run(0.7);
    // Looks the label up again on each call, so the test reads what the button shows at that
    // moment and not a text kept from before the click.
    const auto label = [this] { return NodeNamed("ShowPasswordButton").GetComponentInChildren<Engine::Text>()->GetText(); };
    EXPECT_EQ(label(), Language::Get("SIGNIN_SHOW_PASSWORD"));
    ui.Click("ShowPasswordButton");
    EXPECT_EQ(label(), Language::Get("SIGNIN_HIDE_PASSWORD"));
    ui.Click("ShowPasswordButton");
    EXPECT_EQ(label(), Language::Get("SIGNIN_SHOW_PASSWORD"));
}

// Return does what the form's visible button does: register, or sign in once switched.
TEST_F(MenuSignIn, ReturnSubmitsTheSignInForm)
{
    OpenMenu();
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(1);
    EXPECT_EQ(channel.Sent<Requests::RegisterRequest>().size(), 1u);
    // Puts a message on top of the form. The next Return must go to that message, so the number of
    // register requests has to stay at one.
    listener.OnOperationFail.Raise("USERNAME_TAKEN");
    harness.PressKey(Engine::Key::Return); // answers the message, and only that
    harness.RunFrames(2);
    EXPECT_TRUE(Testing::ShownMessages().empty());
    EXPECT_EQ(channel.Sent<Requests::RegisterRequest>().size(), 1u);

    controller->ShowLoginPanel();
    // Lets the slide end before the fields are filled, since the switch of modes itself sets or
    // clears the name.
    harness.Run(0.8);
    NodeNamed("LoginAnonymousUserNameInputField").GetComponentInChildren<Engine::InputField>()->SetText("ayse");
    NodeNamed("PasswordInputField").GetComponent<Engine::InputField>()->SetText("secret1");
    harness.PressKey(Engine::Key::Return);
    harness.RunFrames(1);
    // Return has followed the visible button: it now sends a sign-in, where the same key sent a
    // registration before the switch.
    ASSERT_EQ(channel.Sent<Requests::LoginRequest>().size(), 1u);
    EXPECT_EQ(channel.Sent<Requests::LoginRequest>()[0].UserName, "ayse");
}

TEST_F(MenuSignIn, EndTogglesThePauseLabelOnlyWithoutAFocusedField)
{
    OpenMenu();
    // The flag is static and could carry a value over from elsewhere, so it gets a known start
    // here and is put back at the end.
    CanvasUtilities::SimulatePause = false;
    auto* name = NodeNamed("LoginAnonymousUserNameInputField").GetComponentInChildren<Engine::InputField>();
    // With the field focused, End is a text editing key and must not reach the pause switch; once
    // the focus is gone, the same key toggles it.
    name->ActivateInputField();
    harness.PressKey(Engine::Key::End);
    harness.RunFrames(1);
    EXPECT_FALSE(CanvasUtilities::SimulatePause);
    name->DeactivateInputField();
    harness.PressKey(Engine::Key::End);
    harness.RunFrames(1);
    EXPECT_TRUE(CanvasUtilities::SimulatePause);
    CanvasUtilities::SimulatePause = false;
}

// The last field serves two checks: whether the confirmation callback ran, and whether one request
// or none was sent. The two must agree, so one value is enough.
struct QuestionKeyCase {
    const char* name;
    bool deletion;
    Engine::Key key;
    bool sent;
};

class AccountQuestionKeys : public MenuSignIn, public ::testing::WithParamInterface<QuestionKeyCase> {};

TEST_P(AccountQuestionKeys, AnswerReturnAndEscape)
{
    OpenMenu();
    // The deletion cases need a name without the protected one in it. Otherwise the refusal
    // message would come up in place of the question.
    UserData::User().UserName = "ayse";
    bool confirmed = false;
    if (GetParam().deletion) {
        controller->AskToDeleteAccount([&] { confirmed = true; });
    } else {
        controller->AskToSignOut([&] { confirmed = true; });
    }
    harness.RunFrames(1);
    ASSERT_NE(Testing::ShownPopup<QuestionPopup>(), nullptr);
    harness.PressKey(GetParam().key);
    // Lets the key be handled and the popup leave. The question must be gone for either answer;
    // only the callback and the request tell them apart.
    harness.RunFrames(2);
    EXPECT_EQ(Testing::ShownPopup<QuestionPopup>(), nullptr);
    EXPECT_EQ(confirmed, GetParam().sent);
    // Picks the request type that belongs to the question asked, so a confirmed deletion that sent
    // a logout instead would count as 0 and fail.
    const std::size_t sent = GetParam().deletion ? channel.Sent<Requests::RemoveAccountRequest>().size()
                                                 : channel.Sent<Requests::LogoutRequest>().size();
    EXPECT_EQ(sent, GetParam().sent ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, AccountQuestionKeys,
                         ::testing::Values(QuestionKeyCase{"SignOutReturn", false, Engine::Key::Return, true},
                                           QuestionKeyCase{"SignOutEscape", false, Engine::Key::Escape, false},
                                           QuestionKeyCase{"DeleteEnter", true, Engine::Key::KeypadEnter, true},
                                           QuestionKeyCase{"DeleteEscape", true, Engine::Key::Escape, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuestName, StaysWithinItsRange)
{
    // A fixed seed repeats the same 2000 draws on each run, so a failure here can be reproduced.
    Tazmerin::Engine::Random random(1234);
    for (int i = 0; i < 2000; ++i) {
        // Skips the five letters of "Guest" and reads the rest as a number; stoi throws if no
        // digits follow.
        const int number = std::stoi(MenuController::GuestName(random).substr(5));
        ASSERT_GE(number, 10000);
        ASSERT_LE(number, 99998);
    }
}

TEST_F(MenuSignIn, RefusedInputsSendNothing)
{
    OpenMenu();
    // The name is fine and the password has only three characters, so the message must be about
    // the password's length.
    controller->Login("ayse", "abc");
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("PASSWORD_LENGTH_ERROR")});
    controller->Login("a.b", "secret1"); // an invalid name at sign-in: silently nothing
    // Still the one message from the short password: the refused name added none.
    EXPECT_EQ(Testing::ShownMessages().size(), 1u);
    controller->Register("x", "secret1");
    EXPECT_EQ(Testing::ShownMessages().back(), Language::Get("USERNAME_LENGTH_ERROR"));
    // The refusals happen before anything is sent or stored, so the channel and the user data must
    // both be untouched after all three attempts.
    EXPECT_TRUE(channel.Sent<Requests::LoginRequest>().empty());
    EXPECT_TRUE(channel.Sent<Requests::RegisterRequest>().empty());
    EXPECT_TRUE(UserData::Username().empty());
}

TEST_F(MenuSignIn, TheModeSwitchShowsTheSignInFormAndBack)
{
    OpenMenu();
    Engine::Node& form = NodeNamed("LoginRegisterPanel");
    harness.Extension<Engine::Headless::UiDriver>().Click("ModeSwitch");
    // The mode changes at once with the click, before the slide has run. The rows follow later, so
    // code that asks for the mode during the slide already gets the new one.
    EXPECT_TRUE(controller->IsLoginMode());
    // By this point of the slide the rows have been exchanged, although the form has not yet come
    // to rest.
    harness.Run(0.35);
    EXPECT_TRUE(NodeNamed("LoginButton").ActiveSelf());
    EXPECT_FALSE(NodeNamed("RegisterButton").ActiveSelf());
    EXPECT_TRUE(NodeNamed("PasswordInputField").ActiveSelf());
    EXPECT_FALSE(NodeNamed("AvatarSelectionPanel").ActiveSelf());
    EXPECT_EQ(NodeNamed("LoginRegisterText").GetComponent<Engine::Text>()->GetText(), Language::Get("Menu_OrRegister"));
    // Reads the placeholder through the field on each call, because its text differs between the
    // modes and is checked in both.
    const auto nameHint = [this] {
        return NodeNamed("LoginAnonymousUserNameInputField").GetComponentInChildren<Engine::InputField>()->Placeholder();
    };
    EXPECT_EQ(dynamic_cast<Engine::Text*>(nameHint())->GetText(), Language::Get("SIGNIN_NAME_HINT"));
    // This line of text exists only in sign-in mode. It is looked up without NodeNamed because a
    // missing node is the expected result further down.
    Engine::Node* info = harness.App().FindNode("LoginRegisterText Info");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetComponent<Engine::Text>()->FontSize(),
              NodeNamed("LoginRegisterText").GetComponent<Engine::Text>()->FontSize() - 6);
    harness.Run(0.35);
    // After 0.7 s in all, the form must be back at its resting place and not left shifted by the
    // slide.
    EXPECT_FLOAT_EQ(form.AnchoredPosition().x, 0.0f);

    controller->ShowLoginPanel();
    harness.Run(0.8);
    EXPECT_FALSE(controller->IsLoginMode());
    EXPECT_TRUE(NodeNamed("RegisterButton").ActiveSelf());
    EXPECT_FALSE(NodeNamed("PasswordInputField").ActiveSelf());
    EXPECT_EQ(harness.App().FindNode("LoginRegisterText Info"), nullptr);
    EXPECT_EQ(dynamic_cast<Engine::Text*>(nameHint())->GetText(), Language::Get("SIGNIN_GUEST_HINT"));
}

TEST_F(MenuSignIn, ARefusedRequestHidesTheLoaderAndShowsTheTranslatedKeyOnce)
{
    StoreAccount("ayse", "secret1");
    OpenMenu();
    // The automatic sign-in has put the loader up. Without this check, finding it hidden
    // afterwards would not show that the refusal took it down.
    ASSERT_TRUE(CanvasUtilities::Instance()->LoaderVisible());
    listener.OnOperationFail.Raise("LOGIN_FAILED");
    EXPECT_FALSE(CanvasUtilities::Instance()->LoaderVisible());
    // Compares the full list, so a message shown twice for one refusal fails as well as a wrong
    // text.
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("LOGIN_FAILED")});
}

TEST_F(MenuSignIn, SigningOutAsksThenSendsTheRequest)
{
    OpenMenu();
    bool closed = false;
    controller->AskToSignOut([&] { closed = true; });
    std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("RUSURE_LOGOUT"));
    // Asking alone must send nothing; the request belongs to the answer.
    EXPECT_TRUE(channel.Sent<Requests::LogoutRequest>().empty());
    question->Submit();
    EXPECT_EQ(channel.Sent<Requests::LogoutRequest>().size(), 1u);
    EXPECT_TRUE(closed);
}

// Each pair is a user name and a display name. The protected name is found in either of them, in
// any letter case and inside longer text: "xtazmerinadminx" is refused although neither end
// matches.
class ProtectedAccount : public MenuSignIn, public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

TEST_P(ProtectedAccount, CannotBeDeletedWhateverTheCase)
{
    OpenMenu();
    UserData::User().UserName = GetParam().first;
    UserData::User().DisplayName = GetParam().second;
    // Signed in beforehand, so that the check below can show that the refused deletion did not
    // sign the user out.
    UserData::LoggedIn = true;
    controller->AskToDeleteAccount();
    EXPECT_EQ(Testing::ShownPopup<QuestionPopup>(), nullptr);
    EXPECT_EQ(Testing::ShownMessages(), std::vector<std::string>{Language::Get("PROTECTED_ACCOUNT_DELETE")});
    EXPECT_TRUE(UserData::LoggedIn);
    EXPECT_TRUE(channel.Sent<Requests::RemoveAccountRequest>().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, ProtectedAccount,
                         ::testing::Values(std::pair<std::string, std::string>{"TazmerinAdmin", "Someone"},
                                           std::pair<std::string, std::string>{"someone", "the TAZMERINADMIN team"},
                                           std::pair<std::string, std::string>{"xtazmerinadminx", ""}));

TEST_F(MenuSignIn, DeletingAnOrdinaryAccountSignsOutAndSendsTheDevicePasswordDigest)
{
    OpenMenu();
    UserData::User().UserName = "ayse";
    UserData::User().DisplayName = "Ayşe";
    UserData::LoggedIn = true;
    controller->AskToDeleteAccount();
    std::shared_ptr<QuestionPopup> question = Testing::ShownPopup<QuestionPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->Message(), Language::Get("ARE_YOU_SURE_DELETE"));
    question->Submit();
    // No answer from the server is raised in this test: confirming a deletion signs out on the
    // client at once. LogOut is set with it, which keeps the menu from signing in again by itself.
    EXPECT_FALSE(UserData::LoggedIn);
    EXPECT_TRUE(UserData::LogOut);
    const auto removals = channel.Sent<Requests::RemoveAccountRequest>();
    ASSERT_EQ(removals.size(), 1u);
    // The request carries the digest of the device password as proof of the account, not the
    // password itself.
    EXPECT_EQ(removals[0].Password, PasswordDigest(MenuController::DevicePassword()));
}

// The form's rows close up in both modes: no band is left where a row the mode hides would be,
// and while the form slides between the modes it is clipped to an area inside the card.
class MenuSignInForm : public MenuSignIn, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuSignInForm, RowsCloseUpAndTheSlideStaysInTheCard)
{
    OpenMenu();
    if (GetParam()) {
        controller->ShowLoginPanel();
        // Waits twice the length of one switch, so the rows are measured at rest and not halfway
        // through the slide.
        harness.Run(MenuController::kModeSwitchSeconds * 2 + 0.05);
    }
    ASSERT_EQ(controller->IsLoginMode(), GetParam());
    harness.RunFrames(1);
    Engine::Node& form = NodeNamed("LoginRegisterPanel");
    std::vector<Engine::Rect> rows;
    for (std::size_t i = 0; i < form.ChildCount(); ++i) {
        if (form.Child(i).ActiveSelf()) {
            rows.push_back(form.Child(i).WorldRect());
        }
    }
    // Hidden children were left out above, so this counts visible rows: six in sign-in mode and
    // five in registration. A new row in the form changes these numbers.
    ASSERT_EQ(rows.size(), GetParam() ? 6u : 5u);
    // A rectangle's y is its lower edge and grows upwards, so sorting by falling y puts the top
    // row first.
    std::sort(rows.begin(), rows.end(), [](const Engine::Rect& a, const Engine::Rect& b) { return a.y > b.y; });
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The lower edge of the upper row minus the upper edge of the row below it. With an upper
        // row at y 100 and a lower one at y 50 with height 40, the gap is 100 - 90 = 10; a
        // negative gap means they overlap.
        const float gap = rows[i - 1].y - (rows[i].y + rows[i].height);
        EXPECT_GE(gap, 0.0f) << "row " << i << " overlaps the one above";
        // The half unit on top of the spacing allows for rounding in the layout.
        EXPECT_LE(gap, Theme::SpaceSmall + 0.5f) << "an empty band above row " << i;
    }

    const Engine::Rect card = NodeNamed("Card").WorldRect();
    const Engine::Node* clip = form.Parent();
    // Climbs from the form's parent to the nearest ancestor with a Mask. The form itself is not
    // considered, because a mask on it would move along with the slide.
    while (clip != nullptr && clip->GetComponent<Engine::Mask>() == nullptr) {
        clip = clip->Parent();
    }
    ASSERT_NE(clip, nullptr) << "nothing clips the sliding form";
    const Engine::Rect area = clip->WorldRect();
    // All four edges of the clipping area must lie within the card, since the form can be seen as
    // far as that area reaches while it slides.
    EXPECT_GE(area.x, card.x);
    EXPECT_GE(area.y, card.y);
    EXPECT_LE(area.x + area.width, card.x + card.width);
    EXPECT_LE(area.y + area.height, card.y + card.height);
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuSignInForm, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SignIn" : "Registration"); });

} // namespace
