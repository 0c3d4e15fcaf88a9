// The menu's sign-in side: automatic sign-in with the stored account, the panel's registration
// and sign-in modes, the two requests, and what a successful sign-in, a sign-out, a lost
// connection or a refused request changes.
#include "signin/menu_controller.h"

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "net/network_room_event_listener.h"
#include "net/packet_channel.h"
#include "protocol/requests.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"
#include "signin/menu_parts.h"
#include "session/user_validator.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;
using namespace MenuParts;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

namespace {

// Splits at every ",", keeping empty pieces.
std::vector<std::string> SplitAvatars(const std::string& text)
{
    // With no comma the whole text is one piece, so an empty text gives a single empty piece, not
    // an empty list. "3,7," gives "3", "7" and "": after the last comma begin equals the text's
    // length, which substr still accepts.
    std::vector<std::string> pieces;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = text.find(',', begin);
        pieces.push_back(text.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin));
        if (comma == std::string::npos) {
            return pieces;
        }
        begin = comma + 1;
    }
}

} // namespace

// Takes one of two ways. A user who is signed in already gets the menu at once. Otherwise the
// sign-in panel is set up, even while an automatic sign-in is under way, so the form is ready if
// that request is refused; OnLogin swaps the panels if it succeeds.
void MenuController::Start()
{
    MatchmakingService::CurrentRoom.reset();
    if (UserData::LoggedIn) {
        SetUpSignedInMenu();
        return;
    }
    // OnLogout sets LogOut before it loads "Menu" again; without this check the player would be
    // signed straight back in with the account just left.
    if (!UserData::LogOut && !UserData::Username().empty() && UserData::HasPassword()) {
        const std::string digest = DigestPassword(UserData::Password());
        if (PacketChannel* channel = SendChannel(); channel != nullptr && !digest.empty()) {
            CanvasUtilities::Toggle(true, Language::Get("SIGNING_IN"));
            // No pending account is kept here, since the name and password come from the store
            // itself; OnLogin then leaves the stored pair as it is.
            SendSignIn(*channel, Requests::LoginRequest{UserData::Username(), digest});
        }
    }
    if (Text* label = LoginRegisterText.Get()) {
        label->SetText(Language::Get("Menu_OrLogin"));
    }
    SetupSignInUICallbacks();
    if (Node* panel = SignInPanel.Get()) {
        panel->SetActive(true);
    }
    if (Node* panel = MenuPanel.Get()) {
        panel->SetActive(false);
    }
}

void MenuController::SetupSignInUICallbacks()
{
    // The stored account waits in the sign-in mode's fields; the registration form starts empty,
    // since registering the stored name again could only be refused.
    if (UserData::HasPassword()) {
        // Filled without a notification, as the player has not typed anything.
        if (InputField* password = PasswordInputField.Get()) {
            password->SetTextWithoutNotify(UserData::Password());
        }
    }
    ShowStoredName(login);
    // Cleared first, so that running this again replaces the handlers instead of adding a second
    // set that would send a request twice for one click.
    _buttonHandlers.clear();
    if (Button* button = RegisterButton.Get()) {
        _buttonHandlers.push_back(button->OnClick.Subscribe([this] { Register(); }));
    }
    if (Button* button = LoginButton.Get()) {
        _buttonHandlers.push_back(button->OnClick.Subscribe([this] { Login(); }));
    }
    ShowChosenAvatar();
    if (Button* button = AnnymousChangeProfilePictureButton.Get()) {
        _buttonHandlers.push_back(button->OnClick.Subscribe([this] { ChooseAvatar(); }));
    }
}

// Fills or empties the name field without touching what the player typed. With "Ada" stored, the
// sign-in mode puts "Ada" into an empty field only, and the registration mode clears the field
// only while it still reads "Ada"; a typed "Bob" survives both. Without a stored password nothing
// changes.
void MenuController::ShowStoredName(bool loginMode)
{
    InputField* name = LoginAnonymousUserNameInputField.Get();
    if (name == nullptr || !UserData::HasPassword()) {
        return;
    }
    const std::string stored = UserData::Username();
    if (loginMode && name->GetText().empty()) {
        name->SetTextWithoutNotify(stored);
    } else if (!loginMode && name->GetText() == stored) {
        name->SetTextWithoutNotify("");
    }
}

void MenuController::ShowChosenAvatar() { ShowAvatarIn(AnonymousProfilePicture.Get()); }

// The avatar a new account starts with.
void MenuController::ChooseAvatar()
{
    // The choice is kept in the user data, from where Register takes the avatar it sends. A later
    // OnLogin overwrites it with the avatar in the server's answer.
    ShowAvatarChoice([](MenuController& controller, int avatarId) {
        UserData::User().AvatarId = static_cast<std::int16_t>(avatarId);
        controller.ShowChosenAvatar();
    });
}

// Registers with the device password, not the password field, which FinishModeSwitch hides in this
// mode. A missing name field counts as an empty name and so leads to a guest name.
void MenuController::Register()
{
    const InputField* name = LoginAnonymousUserNameInputField.Get();
    Register(name != nullptr ? name->GetText() : std::string(), DevicePassword());
}

// Checks everything before it changes anything: a refused password or name, a missing channel or
// an empty digest returns with no loader shown, no account pending and nothing sent.
void MenuController::Register(std::string name, const std::string& password)
{
    // Replaced before the checks, so a guest name passes through the same name rule as a typed
    // one.
    if (name.empty()) {
        name = GuestName(_random);
    }
    if (!UserValidator::IsValidPassword(password)) {
        PopupManager::Show(Language::Get("PASSWORD_LENGTH_ERROR"));
        return;
    }
    const std::string digest = DigestPassword(password);
    if (!UserValidator::IsValidName(name)) {
        PopupManager::Show(Language::Get(std::string(UserValidator::NameRefusal(name))));
        return;
    }
    PacketChannel* channel = SendChannel();
    // Tested before the loader goes up; with nothing sent, no answer would come to take it down
    // again.
    if (channel == nullptr || digest.empty()) {
        return;
    }
    CanvasUtilities::Toggle(true, Language::Get("SIGNING_IN"));
    // Kept before sending, because OnLogin stores whatever is pending when the answer arrives.
    KeepPendingAccount(name, password);
    SendSignIn(*channel, Requests::RegisterRequest{name, digest, UserData::User().AvatarId});
}

void MenuController::Login()
{
    const InputField* name = LoginAnonymousUserNameInputField.Get();
    const InputField* password = PasswordInputField.Get();
    Login(name != nullptr ? name->GetText() : std::string(), password != nullptr ? password->GetText() : std::string());
}

// Signs in with an existing account. Unlike Register it makes up no guest name, and it takes the
// password as given. The account becomes the stored one in OnLogin, not here.
void MenuController::Login(const std::string& name, const std::string& password)
{
    if (password.empty() || !UserValidator::IsValidPassword(password)) {
        PopupManager::Show(Language::Get("PASSWORD_LENGTH_ERROR"));
        return;
    }
    const std::string digest = DigestPassword(password);
    if (!UserValidator::IsValidName(name)) {
        return;
    }
    PacketChannel* channel = SendChannel();
    if (channel == nullptr || digest.empty()) {
        return;
    }
    KeepPendingAccount(name, password);
    CanvasUtilities::Toggle(true, Language::Get("SIGNING_IN"));
    SendSignIn(*channel, Requests::LoginRequest{name, digest});
}

// Common way out for registration and sign-in. Retries of an earlier request are stopped first, as
// they could otherwise send that one after this. The request is moved into _busySignIn only after
// it was sent, and both it and the counter must be set before RetryWhenBusy, which returns at once
// without them.
void MenuController::SendSignIn(PacketChannel& channel, SignInRequest request)
{
    StopBusyRetries();
    std::visit([&](const auto& packet) { channel.SendPacket(packet); }, request);
    _busySignIn = std::move(request);
    _busyRetriesLeft = kBusyRetries;
    RetryWhenBusy();
}

// The loader stays up meanwhile; the last busy answer reaches the player as any refusal does.
void MenuController::RetryWhenBusy()
{
    NetworkRoomEventListener* listener = RoomListener();
    if (listener == nullptr || !_busySignIn || _busyRetriesLeft <= 0) {
        return;
    }
    // One interception covers one failure, so it is set again after each send. With 3 retries
    // allowed, the first send and two resends are covered; the counter is then 0 after the third
    // busy answer, the fourth send goes out uncovered, and its busy answer ends in
    // OnOperationFail.
    listener->InterceptNextFailure("SERVER_BUSY", [this] {
        --_busyRetriesLeft;
        _busyRetry = StartCoroutine(SendAgainAfterBusy());
    });
}

Coroutine MenuController::SendAgainAfterBusy()
{
    co_await WaitForSecondsRealtime(kBusyRetrySeconds);
    // Looked up again after the wait, since the connection may have gone meanwhile. The request
    // stays in _busySignIn after sending, so that the next retry can send the same one.
    PacketChannel* channel = SendChannel();
    if (channel == nullptr || !_busySignIn) {
        co_return;
    }
    std::visit([&](const auto& packet) { channel->SendPacket(packet); }, *_busySignIn);
    RetryWhenBusy();
}

// Ends the retries completely: the kept request, the counter, a waiting coroutine and the
// interception. Leaving the interception in place would let it catch the busy answer to some
// later, unrelated request. Called before a new request, after a sign-in and after a refusal.
void MenuController::StopBusyRetries()
{
    _busySignIn.reset();
    _busyRetriesLeft = 0;
    if (_busyRetry) {
        StopCoroutine(_busyRetry);
        _busyRetry = {};
    }
    if (NetworkRoomEventListener* listener = RoomListener()) {
        listener->ClearInterception();
    }
}

// Switches between registration and sign-in in two halves: the form fades and slides out here,
// then FinishModeSwitch changes its contents while it is out of place and slides it back. Without
// a form node the contents change at once.
void MenuController::ShowLoginPanel()
{
    const bool wasLogin = login;
    login = !login;
    Node* form = LoginRegisterPanel.Get();
    if (form == nullptr) {
        FinishModeSwitch(login);
        return;
    }
    if (CanvasGroup* group = form->GetComponent<CanvasGroup>()) {
        group->DOFade(0.0f, kModeSwitchSeconds);
    }
    const bool enteringLogin = !wasLogin;
    // Stops a slide left from an earlier click, so that two of them do not pull the form to
    // different places.
    DOKill(*form);
    // The mode is captured by value, so the second half finishes the switch this click asked for,
    // whatever login holds by then.
    DOAnchorPosX(*form, enteringLogin ? -kFormSlide : kFormSlide, kModeSwitchSeconds).OnComplete([this, enteringLogin] {
        FinishModeSwitch(enteringLogin);
    });
}

// Second half of the switch: brings every part of the form into line with the given mode. The
// parts are handled one by one, so a missing node skips its own step and the others still run.
void MenuController::FinishModeSwitch(bool enteringLogin)
{
    if (Node* form = LoginRegisterPanel.Get()) {
        if (CanvasGroup* group = form->GetComponent<CanvasGroup>()) {
            group->DOFade(1.0f, kModeSwitchSeconds);
        }
        // Placed on the side opposite to the one it left by, so the movement keeps its direction:
        // entering sign-in it leaves towards -kFormSlide, reappears at +kFormSlide and goes on to
        // 0.
        form->SetAnchoredPosition({enteringLogin ? kFormSlide : -kFormSlide, 0.0f});
        DOAnchorPosX(*form, 0.0f, kModeSwitchSeconds);
    }
    if (Node* avatars = AvatarSelectionPanel.Get()) {
        avatars->SetActive(!enteringLogin);
    }
    if (Button* button = LoginButton.Get()) {
        button->GetNode().SetActive(enteringLogin);
    }
    if (Button* button = RegisterButton.Get()) {
        button->GetNode().SetActive(!enteringLogin);
    }
    if (InputField* password = PasswordInputField.Get()) {
        password->GetNode().SetActive(enteringLogin);
    }
    ShowStoredName(enteringLogin);
    // Only a registration can leave the name empty (for a guest name).
    if (InputField* name = LoginAnonymousUserNameInputField.Get()) {
        // The placeholder need not be a text; another kind is left as it is.
        if (auto* hint = dynamic_cast<Text*>(name->Placeholder())) {
            hint->SetText(Language::Get(enteringLogin ? "SIGNIN_NAME_HINT" : "SIGNIN_GUEST_HINT"));
        }
    }
    if (Text* label = PasswordText.Get()) {
        label->GetNode().SetActive(enteringLogin);
    }
    // Removed in both directions: the registration mode has no such line, and entering sign-in
    // makes a new one below, so there is at most one.
    if (Node* information = _informationLabel.Get()) {
        App().Destroy(*information);
        _informationLabel.Reset();
    }
    Text* label = LoginRegisterText.Get();
    if (label == nullptr) {
        return;
    }
    label->SetText(Language::Get(enteringLogin ? "Menu_OrRegister" : "Menu_OrLogin"));
    if (!enteringLogin || label->GetNode().Parent() == nullptr) {
        return;
    }
    // A second, smaller grey line beside the switch explains where the device password is.
    const Node& source = label->GetNode();
    // Added as a sibling of the switch label with the same anchors and pivot, so that both
    // positions are measured from the same point. With a label 40 high at y -100, the line lands
    // at y -140.
    Node& copy = source.Parent()->AddChild(source.Name() + " Info");
    copy.SetAnchors(source.AnchorMin(), source.AnchorMax());
    copy.SetPivot(source.Pivot());
    // Just below the switch, so that neither line covers the other.
    copy.SetAnchoredPosition(source.AnchoredPosition() - Vector2{0.0f, source.Size().y});
    copy.SetSizeDelta(source.SizeDelta());
    copy.SetAsFirstSibling();
    Text& info = copy.AddComponent<Text>();
    info.SetFontSize(label->FontSize() - 6);
    info.SetAlignment(label->Alignment());
    info.SetColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
    info.SetText(Language::Get("TAZMERIN_REGISTERINFO"));
    // Remembered so that the next switch can find and destroy it.
    _informationLabel = copy;
}

void MenuController::TogglePasswordInputVisibility()
{
    if (InputField* password = PasswordInputField.Get()) {
        const bool wasMasked = password->ContentType() == ContentType::Password;
        password->SetContentType(wasMasked ? ContentType::Standard : ContentType::Password);
        // The same text is set again under the new content type, without a notification because
        // its content has not changed.
        password->SetTextWithoutNotify(password->GetText());
        // The switch names what it does next.
        if (Button* button = PasswordVisibilityButton.Get()) {
            if (Text* label = button->GetNode().GetComponentInChildren<Text>()) {
                label->SetText(Language::Get(wasMasked ? "SIGNIN_HIDE_PASSWORD" : "SIGNIN_SHOW_PASSWORD"));
            }
        }
    }
}

// A name and password become the stored account only once the server accepted them: a name
// taken by someone else, or a mistyped password, must not be tried again at every start.
void MenuController::KeepPendingAccount(const std::string& name, const std::string& password)
{
    _pendingAccount = PendingAccount{name, password};
}

// Takes over an accepted sign-in or registration. The order matters: the user data and flags are
// filled before SetUpSignedInMenu reads them, and the event is raised last, so its handlers find
// the data and the menu ready.
void MenuController::OnLogin(const Responses::LoginResponse& response)
{
    StopBusyRetries();
    // Empty after an automatic sign-in, which used the stored account already.
    if (_pendingAccount) {
        UserData::SetUsername(_pendingAccount->Name);
        UserData::SetPassword(_pendingAccount->Password);
        _pendingAccount.reset();
    }
    PlayerData& user = UserData::User();
    user.UserName = response.UserName;
    user.DisplayName = response.DisplayName;
    user.CrownCount = response.CrownCount;
    user.EmeraldCount = response.EmeraldCount;
    user.AvatarId = response.AvatarId;
    user.Experience = response.Experience;
    // The server's coin count is kept as TotalLetters, which the menu shows as the coins.
    user.TotalLetters = response.CoinCount;
    user.UnlockedAvatars = SplitAvatars(response.UnlockedAvatars);
    user.ClaimDay = response.ClaimDay;
    UserData::LoggedIn = true;
    // Allows the automatic sign-in in Start again after an earlier sign-out.
    UserData::LogOut = false;
    CanvasUtilities::Toggle(false, "");
    SetUpSignedInMenu();
    EventBus::OnLogin.Raise(response);
}

// Returns to the sign-in panel by loading "Menu" afresh. Both flags must be set before that, since
// the new scene's Start reads them to decide against the signed-in menu and the automatic sign-in.
void MenuController::OnLogout(const Responses::LogoutResponse&)
{
    if (_deletionPending) {
        // The banner is the overlay's, so it stays while the menu is built again.
        _deletionPending = false;
        ShowFeedback(Language::Get("ACCOUNT_DELETED"));
    }
    UserData::LoggedIn = false;
    UserData::LogOut = true;
    App().Scenes().LoadScene("Menu");
}

// LogOut stays as it was: a lost connection is not a sign-out, so the next Start may still sign in
// with the stored account.
void MenuController::OnDisconnected() { UserData::LoggedIn = false; }

void MenuController::OnOperationFail(const std::string&)
{
    // A refused registration or sign-in leaves the stored account as it was. The lobby manager
    // hides the loader and shows the refusal itself. A refused code or deletion is over too.
    StopBusyRetries();
    // Dropped so that a later successful sign-in cannot store the refused name and password.
    _pendingAccount.reset();
    _codePending = false;
    _deletionPending = false;
}
