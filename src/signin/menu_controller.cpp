#include "signin/menu_controller.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/services/culture_text.h"
#include "engine/services/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "lobby/lobby_manager.h"
#include "net/network_room_event_listener.h"
#include "net/password_digest.h"
#include "net/tazmerin_network_manager.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/select_avatar_popup.h"
#include "progression/game_modes/game_mode_selection_view.h"
#include "protocol/utf8.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"
#include "signin/menu_settings_popup.h"
#include "signin/suggest_word_popup.h"
#include "signin/user_validator.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/enter_input_popup.h"
#include "ui/popups/popup_elements.h"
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

// The profile's avatar in `picture`, drawn in its own colours; nothing for a missing picture.
void ShowAvatarIn(Image* picture)
{
    if (picture == nullptr) {
        return;
    }
    if (auto sprite = AvatarManager::GetAvatar(UserData::User().AvatarId)) {
        picture->SetSprite(std::move(sprite));
        picture->SetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
}

// Shows `popup` through the scene's popup manager; without one (logged by the caller's scene
// set-up) nothing is shown.
void ShowPopup(std::shared_ptr<IPopup> popup)
{
    if (PopupManager* popups = PopupManager::Instance()) {
        popups->Show(std::move(popup));
    }
}

// Runs `action` on every click of `button` while the subscription kept in `handlers` lives.
void BindClick(std::vector<Subscription>& handlers, const Weak<Button>& button, std::function<void()> action)
{
    if (Button* target = button.Get()) {
        handlers.push_back(target->OnClick.Subscribe(std::move(action)));
    }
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
    BindClick(_panelHandlers, ModeSwitchButton, [this] { ShowLoginPanel(); });
    BindClick(_panelHandlers, PasswordVisibilityButton, [this] { TogglePasswordInputVisibility(); });
    BindClick(_panelHandlers, MenuSettingsButton, [this] { OnMenuSettingsClicked(); });
    BindClick(_panelHandlers, SuggestWordButton, [this] { OnSuggestWordClicked(); });
    BindClick(_panelHandlers, EnterCodeButton, [this] { EnterCode(); });
    BindClick(_panelHandlers, CommunityButton, [this] { OnJoinDiscordClicked(); });
}

void MenuController::OnEnable()
{
    if (NetworkRoomEventListener* listener = RoomListener()) {
        _loginHandler = listener->OnLogin.Subscribe([this](const Responses::LoginResponse& r) { OnLogin(r); });
        _logoutHandler = listener->OnLogout.Subscribe([this](const Responses::LogoutResponse& r) { OnLogout(r); });
        _failureHandler = listener->OnOperationFail.Subscribe([this](const std::string& key) { OnOperationFail(key); });
        _quickGameHandler = listener->OnQuickGame.Subscribe([this](const Responses::QuickGameResponse& r) { OnQuickGame(r); });
        _displayNameHandler = listener->OnUpdateDisplayName.Subscribe(
            [this](const Requests::UpdateDisplayNameResponse& r) { UpdateDisplayName(r); });
    }
    _languageHandler = EventBus::OnLanguageChanged.Subscribe([this] { OnLanguageChanged(); });
    _disconnectHandler = TazmerinNetworkManager::OnDisconnectedFromServer.Subscribe([this] { OnDisconnected(); });
}

void MenuController::OnDisable()
{
    _loginHandler = {};
    _logoutHandler = {};
    _disconnectHandler = {};
    _failureHandler = {};
    _quickGameHandler = {};
    _displayNameHandler = {};
    _languageHandler = {};
    _profileHandlers.clear();
}

void MenuController::OnDestroy()
{
    _profileHandlers.clear();
    _gameModeHandler = {};
}

NetworkRoomEventListener* MenuController::RoomListener() const
{
    return Listener != nullptr ? Listener : TazmerinNetworkManager::EventListener();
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

void MenuController::ShowChosenAvatar() { ShowAvatarIn(AnonymousProfilePicture.Get()); }

// The avatar a new account starts with.
void MenuController::ChooseAvatar()
{
    ShowAvatarChoice([](MenuController& controller, int avatarId) {
        UserData::User().AvatarId = static_cast<std::int16_t>(avatarId);
        controller.ShowChosenAvatar();
    });
}

void MenuController::ShowAvatarChoice(std::function<void(MenuController& controller, int avatarId)> onChosen)
{
    auto popup = std::make_shared<SelectAvatarPopup>();
    Weak<MenuController> self(this);
    popup->OnSubmit = [self, onChosen = std::move(onChosen)](int avatarId) {
        if (MenuController* controller = self.Get()) {
            onChosen(*controller, avatarId);
        }
    };
    ShowPopup(std::move(popup));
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
    // Only a registration can leave the name empty (for a guest name).
    if (InputField* name = LoginAnonymousUserNameInputField.Get()) {
        if (auto* hint = dynamic_cast<Text*>(name->Placeholder())) {
            hint->SetText(Language::Get(enteringLogin ? "SIGNIN_NAME_HINT" : "SIGNIN_GUEST_HINT"));
        }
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
    const PlayerData& user = UserData::User();
    ShowProfileNames();
    OnCrownCountChanged(user.CrownCount);
    OnEmeraldChanged(user.EmeraldCount);
    OnCoinChanged(user.TotalLetters);
    ShowProfileAvatar();
    WireMenuButtons();
    if (Slider* bar = XPSlider.Get()) {
        bar->SetMaxValue(user.MaxExperience);
        bar->SetMinValue(0.0f);
        bar->SetValueWithoutNotify(std::fmod(user.Experience, 100.0f));
    }
    ShowLevel(user.Level());
    SubscribeProfileEvents();
}

void MenuController::ShowProfileNames()
{
    const PlayerData& user = UserData::User();
    if (Text* name = UserName.Get()) {
        name->SetText(user.UserName);
    }
    if (Text* label = DisplayNameLabel.Get()) {
        label->SetText(user.DisplayName);
        label->GetNode().SetActive(user.DisplayName != user.UserName);
    }
}

void MenuController::ShowProfileAvatar() { ShowAvatarIn(ProfilePicture.Get()); }

void MenuController::ShowLevel(int level)
{
    if (Text* text = LevelText.Get()) {
        text->SetText(Language::Get("LEVEL", {level}));
    }
}

void MenuController::WireMenuButtons()
{
    _menuButtonHandlers.clear();
    BindClick(_menuButtonHandlers, CreateLobbyButton, [this] { CreateLobby(); });
    BindClick(_menuButtonHandlers, LoginLobbyButton, [this] { LoginLobby(); });
    BindClick(_menuButtonHandlers, FindLobbyButton, [this] { FindQuickLobby(); });
    BindClick(_menuButtonHandlers, ChangeAvatarButton, [this] { ChangeAvatar(); });
    BindClick(_menuButtonHandlers, EditNameButton, [this] { ChangeName(); });
}

void MenuController::SubscribeProfileEvents()
{
    _profileHandlers.clear();
    _profileHandlers.push_back(EventBus::OnExperienceChanged.Subscribe([this](float xp) { OnExperienceChanged(xp); }));
    _profileHandlers.push_back(EventBus::OnLevelChanged.Subscribe([this](int level) { OnLevelChanged(level); }));
    _profileHandlers.push_back(EventBus::OnCoinChanged.Subscribe([this](int n) { OnCoinChanged(n); }));
    _profileHandlers.push_back(EventBus::OnEmeraldChanged.Subscribe([this](int n) { OnEmeraldChanged(n); }));
    _profileHandlers.push_back(EventBus::OnCrownCountChanged.Subscribe([this](int n) { OnCrownCountChanged(n); }));
}

void MenuController::OnExperienceChanged(float experience)
{
    if (Slider* bar = XPSlider.Get()) {
        bar->DOValue(std::fmod(experience, 100.0f), kExperienceAnimationSeconds).SetEase(Ease::OutBounce);
    }
}

void MenuController::OnLevelChanged(int level)
{
    ShowLevel(level);
    if (Slider* bar = XPSlider.Get()) {
        // A running experience animation keeps the value and ends at the reduced one.
        bar->SetMaxValue(UserData::User().MaxExperience);
        bar->SetValueWithoutNotify(UserData::User().Experience);
    }
}

void MenuController::OnCoinChanged(int coins)
{
    if (Text* text = CollecttedLetterText.Get()) {
        text->SetText(std::to_string(coins));
    }
}

void MenuController::OnEmeraldChanged(int emeralds)
{
    if (Text* text = EmeraldCountText.Get()) {
        text->SetText(std::to_string(emeralds));
    }
}

void MenuController::OnCrownCountChanged(int crowns)
{
    if (Text* text = CrownCountText.Get()) {
        text->SetText(std::to_string(crowns));
    }
}

void MenuController::OnLanguageChanged() { ShowLevel(UserData::User().Level()); }

void MenuController::Update()
{
    if (App().Input().KeyDown(Key::F1) && MenuPanel.Get() != nullptr && MenuPanel.Get()->ActiveInHierarchy()) {
        EnterCode();
    }
}

void MenuController::CreateLobby()
{
    Node* content = GameSelectionViewContent.Get();
    if (content == nullptr || !GameModeSelectionViewTemplate) {
        return;
    }
    GameModeSelectionView* view = GameModeSelectionViewTemplate.Instantiate(*content);
    if (view == nullptr) {
        return;
    }
    _gameModeHandler = view->OnGameModeSelected.Subscribe(
        [](int mode) { LobbyManager::CreateLobby(static_cast<std::uint8_t>(mode)); });
}

void MenuController::LoginLobby()
{
    auto popup = std::make_shared<EnterInputPopup>(Language::Get("ENTER_LOBBY_CODE"), "", "");
    popup->OnSubmit = [](const std::string& code) { LobbyManager::JoinLobby(code); };
    ShowPopup(std::move(popup));
}

void MenuController::FindQuickLobby() { LobbyManager::FindQuickLobbyAsync(); }

void MenuController::OnQuickGame(const Responses::QuickGameResponse& response)
{
    if (!response.RoomCode.empty()) {
        LobbyManager::JoinLobby(response.RoomCode);
        return;
    }
    PopupManager::Show(Language::Get("CANT_QUICK_FIND_LOBBY"));
}

void MenuController::ChangeAvatar()
{
    ShowAvatarChoice([](MenuController& controller, int index) {
        UserData::User().AvatarId = static_cast<std::int16_t>(index & 0xFF);
        controller.UpdatePlayerProfile();
    });
}

void MenuController::UpdatePlayerProfile()
{
    ShowProfileNames();
    ShowProfileAvatar();
    ShowChosenAvatar();
    if (NetworkRoomEventListener* listener = RoomListener()) {
        listener->ChangeAvatar(UserData::User().AvatarId);
    }
}

void MenuController::ChangeName()
{
    auto popup = std::make_shared<EnterInputPopup>(Language::Get("CHANGE_USERNAME_POPUP"), UserData::User().UserName, "",
                                                   true, kNameChangePrice);
    Weak<MenuController> self(this);
    popup->OnSubmit = [self](const std::string& name) {
        if (MenuController* controller = self.Get()) {
            controller->SubmitDisplayName(name);
        }
    };
    ShowPopup(std::move(popup));
}

void MenuController::SubmitDisplayName(const std::string& name)
{
    if (name == UserData::User().DisplayName) {
        return;
    }
    if (!UserValidator::IsValidName(name)) {
        PopupManager::Show(Language::Get("USERNAME_LENGTH_ERROR"));
        return;
    }
    if (PacketChannel* channel = SendChannel()) {
        channel->SendPacket(Requests::UpdateDisplayNameRequest{.DisplayName = name});
    }
}

void MenuController::UpdateDisplayName(const Requests::UpdateDisplayNameResponse&) { UpdatePlayerProfile(); }

void MenuController::OnSuggestWordClicked()
{
    auto popup = std::make_shared<SuggestWordPopup>();
    Weak<MenuController> self(this);
    popup->OnSubmit = [self](const std::string& word, std::uint8_t language) {
        if (MenuController* controller = self.Get()) {
            controller->SuggestWord(word, language);
        }
    };
    ShowPopup(std::move(popup));
}

void MenuController::SuggestWord(const std::string& word, std::uint8_t language)
{
    const std::size_t length = TazmerinServer::Common::Utf16Length(word);
    if (length < kMinSuggestionLength || length > kMaxSuggestionLength) {
        PopupManager::Show(Language::Get("SUGGEST_WORD_LENGTH_ERROR"));
        return;
    }
    const std::string upper = Tazmerin::Engine::ToUpper(word, language != 0 ? "tr-TR" : "en-US");
    if (PacketChannel* channel = SendChannel()) {
        channel->SendPacket(Requests::SuggestWordRequest{.Language = language, .Word = upper});
    }
}

void MenuController::EnterCode()
{
    auto popup = std::make_shared<EnterInputPopup>(Language::Get("CODE"), "", "");
    popup->OnInitialize = [](IPopupManager& manager, Node& content) {
        if (PopupText* hint = manager.InstantiateElement<PopupText>(content)) {
            hint->Initialize(Language::Get("JOINDISCORD_FORCODE"), TextAnchor::UpperLeft);
            if (Text* text = hint->TextComponent()) {
                text->SetFontSize(15);
            }
        }
    };
    Weak<MenuController> self(this);
    popup->OnSubmit = [self](const std::string& code) {
        if (MenuController* controller = self.Get()) {
            controller->SubmitCode(code);
        }
    };
    ShowPopup(std::move(popup));
}

void MenuController::SubmitCode(const std::string& code)
{
    if (code.empty() || TazmerinServer::Common::Utf16Length(code) > kMaxCodeLength) {
        return;
    }
    if (PacketChannel* channel = SendChannel()) {
        channel->SendPacket(Requests::CheatCodeRequest{.Code = code});
    }
}

void MenuController::OnJoinDiscordClicked()
{
    if (UrlOpener != nullptr && !CommunityLink.empty()) {
        UrlOpener->OpenUrl(CommunityLink);
    }
}

void MenuController::OnMenuSettingsClicked()
{
    auto popup = std::make_shared<MenuSettingsPopup>();
    popup->Menu = Weak<MenuController>(this);
    ShowPopup(std::move(popup));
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
    ShowPopup(std::move(question));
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
    ShowPopup(std::move(question));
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
