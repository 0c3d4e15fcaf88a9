#include "signin/menu_controller.h"

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "app/event_bus.h"
#include "lobby/matchmaking_service.h"
#include "net/network_room_event_listener.h"
#include "net/password_digest.h"
#include "net/tazmerin_network_manager.h"
#include "net/user_data.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/select_avatar_popup.h"
#include "signin/user_validator.h"
#include "ui/localization/language.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"

using namespace Tazmerin::Engine;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

namespace {

// Splits at every ",", keeping empty pieces.
std::vector<std::string> SplitAvatars(const std::string& text)
{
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

// Lower case for ASCII letters; the protected name is plain ASCII.
std::string ToLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

} // namespace

std::string MenuController::DevicePassword() { return UserData::DevicePassword(); }

std::string MenuController::EncyrptPassword(std::string_view password) { return PasswordDigest(password); }

std::string MenuController::GuestName(Random& random) { return "Guest" + std::to_string(random.Range(10000, 99999)); }

PacketChannel* MenuController::SendChannel() const
{
    return Channel != nullptr ? Channel : static_cast<PacketChannel*>(TazmerinNetworkManager::Instance());
}

void MenuController::Awake()
{
    if (Button* button = ModeSwitchButton.Get()) {
        _panelHandlers.push_back(button->OnClick.Subscribe([this] { ShowLoginPanel(); }));
    }
    if (Button* button = PasswordVisibilityButton.Get()) {
        _panelHandlers.push_back(button->OnClick.Subscribe([this] { TogglePasswordInputVisibility(); }));
    }
}

void MenuController::OnEnable()
{
    NetworkRoomEventListener* listener = Listener != nullptr ? Listener : TazmerinNetworkManager::EventListener();
    if (listener != nullptr) {
        _loginHandler = listener->OnLogin.Subscribe([this](const Responses::LoginResponse& r) { OnLogin(r); });
        _logoutHandler = listener->OnLogout.Subscribe([this](const Responses::LogoutResponse& r) { OnLogout(r); });
        _failureHandler = listener->OnOperationFail.Subscribe([this](const std::string& key) { OnOperationFail(key); });
    }
    _disconnectHandler = TazmerinNetworkManager::OnDisconnectedFromServer.Subscribe([this] { OnDisconnected(); });
}

void MenuController::OnDisable()
{
    _loginHandler = {};
    _logoutHandler = {};
    _disconnectHandler = {};
    _failureHandler = {};
}

void MenuController::Start()
{
    MatchmakingService::CurrentRoom.reset();
    if (UserData::LoggedIn) {
        SetUpSignedInMenu();
        return;
    }
    if (!UserData::LogOut && !UserData::Username().empty() && UserData::HasPassword()) {
        const std::string digest = EncyrptPassword(UserData::Password());
        if (PacketChannel* channel = SendChannel(); channel != nullptr && !digest.empty()) {
            CanvasUtilities::Toggle(true, Language::Get("SIGNING_IN"));
            channel->SendPacket(Requests::LoginRequest{UserData::Username(), digest});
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
    if (UserData::HasPassword()) {
        if (InputField* name = LoginAnonymousUserNameInputField.Get()) {
            name->SetTextWithoutNotify(UserData::Username());
        }
        if (InputField* password = PasswordInputField.Get()) {
            password->SetTextWithoutNotify(UserData::Password());
        }
    }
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

void MenuController::ShowChosenAvatar()
{
    if (Image* picture = AnonymousProfilePicture.Get()) {
        if (auto sprite = AvatarManager::GetAvatar(UserData::User().AvatarId)) {
            picture->SetSprite(std::move(sprite));
            picture->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
        }
    }
}

// The avatar a new account starts with.
void MenuController::ChooseAvatar()
{
    PopupManager* popups = PopupManager::Instance();
    if (popups == nullptr) {
        return;
    }
    auto popup = std::make_shared<SelectAvatarPopup>();
    Weak<MenuController> self(this);
    popup->OnSubmit = [self](int avatarId) {
        UserData::User().AvatarId = static_cast<std::int16_t>(avatarId);
        if (MenuController* controller = self.Get()) {
            controller->ShowChosenAvatar();
        }
    };
    popups->Show(popup);
}

void MenuController::Register()
{
    const InputField* name = LoginAnonymousUserNameInputField.Get();
    Register(name != nullptr ? name->GetText() : std::string(), DevicePassword());
}

void MenuController::Register(std::string name, const std::string& password)
{
    if (name.empty()) {
        name = GuestName(_random);
    }
    if (!UserValidator::IsValidPassword(password)) {
        PopupManager::Show(Language::Get("PASSWORD_LENGTH_ERROR"));
        return;
    }
    const std::string digest = EncyrptPassword(password);
    if (!UserValidator::IsValidName(name)) {
        PopupManager::Show(Language::Get("USERNAME_LENGTH_ERROR"));
        return;
    }
    PacketChannel* channel = SendChannel();
    if (channel == nullptr || digest.empty()) {
        return;
    }
    CanvasUtilities::Toggle(true, Language::Get("SIGNING_IN"));
    UserData::SetUsername(name);
    UserData::SetPassword(password);
    channel->SendPacket(Requests::RegisterRequest{name, digest, UserData::User().AvatarId});
}

void MenuController::Login()
{
    const InputField* name = LoginAnonymousUserNameInputField.Get();
    const InputField* password = PasswordInputField.Get();
    Login(name != nullptr ? name->GetText() : std::string(), password != nullptr ? password->GetText() : std::string());
}

void MenuController::Login(const std::string& name, const std::string& password)
{
    if (password.empty() || !UserValidator::IsValidPassword(password)) {
        PopupManager::Show(Language::Get("PASSWORD_LENGTH_ERROR"));
        return;
    }
    const std::string digest = EncyrptPassword(password);
    if (!UserValidator::IsValidName(name)) {
        return;
    }
    PacketChannel* channel = SendChannel();
    if (channel == nullptr || digest.empty()) {
        return;
    }
    UserData::SetUsername(name);
    UserData::SetPassword(password);
    CanvasUtilities::Toggle(true, Language::Get("SIGNING_IN"));
    channel->SendPacket(Requests::LoginRequest{name, digest});
}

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
    DOKill(*form);
    DOAnchorPosX(*form, enteringLogin ? -kFormSlide : kFormSlide, kModeSwitchSeconds).OnComplete([this, enteringLogin] {
        FinishModeSwitch(enteringLogin);
    });
}

void MenuController::FinishModeSwitch(bool enteringLogin)
{
    if (Node* form = LoginRegisterPanel.Get()) {
        if (CanvasGroup* group = form->GetComponent<CanvasGroup>()) {
            group->DOFade(1.0f, kModeSwitchSeconds);
        }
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
    if (Text* label = PasswordText.Get()) {
        label->GetNode().SetActive(enteringLogin);
    }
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
    _informationLabel = copy;
}

void MenuController::TogglePasswordInputVisibility()
{
    if (InputField* password = PasswordInputField.Get()) {
        password->SetContentType(password->ContentType() == ContentType::Password ? ContentType::Standard
                                                                                  : ContentType::Password);
        password->SetTextWithoutNotify(password->GetText());
    }
}

void MenuController::OnLogin(const Responses::LoginResponse& response)
{
    PlayerData& user = UserData::User();
    user.UserName = response.UserName;
    user.DisplayName = response.DisplayName;
    user.CrownCount = response.CrownCount;
    user.EmeraldCount = response.EmeraldCount;
    user.AvatarId = response.AvatarId;
    user.Experience = response.Experience;
    user.TotalLetters = response.CoinCount;
    user.UnlockedAvatars = SplitAvatars(response.UnlockedAvatars);
    user.ClaimDay = response.ClaimDay;
    UserData::LoggedIn = true;
    UserData::LogOut = false;
    CanvasUtilities::Toggle(false, "");
    SetUpSignedInMenu();
    EventBus::OnLogin.Raise(response);
}

void MenuController::SetUpSignedInMenu()
{
    if (Node* panel = SignInPanel.Get()) {
        panel->SetActive(false);
    }
    if (Node* panel = MenuPanel.Get()) {
        panel->SetActive(true);
    }
    if (Text* name = DisplayNameText.Get()) {
        name->SetText(UserData::User().DisplayName);
    }
}

void MenuController::AskToSignOut(std::function<void()> onConfirmed)
{
    auto question = std::make_shared<QuestionPopup>(Language::Get("RUSURE_LOGOUT"));
    Weak<MenuController> self(this);
    question->OnSubmit = [self, onConfirmed = std::move(onConfirmed)] {
        MenuController* controller = self.Get();
        if (PacketChannel* channel = controller != nullptr ? controller->SendChannel() : nullptr) {
            channel->SendPacket(Requests::LogoutRequest{});
        }
        if (onConfirmed) {
            onConfirmed();
        }
    };
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(question);
    }
}

bool MenuController::IsProtectedAccount() const
{
    if (ProtectedAccountName.empty()) {
        return false;
    }
    const PlayerData& user = UserData::User();
    return ToLower(user.DisplayName).find(ProtectedAccountName) != std::string::npos ||
           ToLower(user.UserName).find(ProtectedAccountName) != std::string::npos;
}

void MenuController::AskToDeleteAccount(std::function<void()> onConfirmed)
{
    if (IsProtectedAccount()) {
        PopupManager::Show("Malesef canım. Sen silemezsin.Burada benim kurallarım geçerli sjdsj");
        return;
    }
    auto question = std::make_shared<QuestionPopup>(Language::Get("ARE_YOU_SURE_DELETE"));
    Weak<MenuController> self(this);
    question->OnSubmit = [self, onConfirmed = std::move(onConfirmed)] {
        UserData::LoggedIn = false;
        UserData::LogOut = true;
        if (onConfirmed) {
            onConfirmed();
        }
        MenuController* controller = self.Get();
        PacketChannel* channel = controller != nullptr ? controller->SendChannel() : nullptr;
        const std::string digest = EncyrptPassword(DevicePassword());
        if (channel != nullptr && !digest.empty()) {
            channel->SendPacket(Requests::RemoveAccountRequest{digest});
        }
    };
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(question);
    }
}

void MenuController::OnLogout(const Responses::LogoutResponse&)
{
    UserData::LoggedIn = false;
    UserData::LogOut = true;
    App().Scenes().LoadScene("Menu");
}

void MenuController::OnDisconnected() { UserData::LoggedIn = false; }

void MenuController::OnOperationFail(const std::string& errorKey)
{
    CanvasUtilities::Toggle(false, "");
    PopupManager::Show(Language::Get(errorKey));
}
