// The "Menu" scene's controller. Sign-in side: automatic sign-in with the stored account, the
// sign-in panel with its registration and sign-in modes, the requests, and what a successful
// sign-in or a sign-out changes. Signed-in side: the profile (names, avatar, level, experience,
// coins, emeralds, crowns) kept in step with the profile events, and the entries to rooms,
// profile changes, word suggestions, codes, settings and the community. The scene's content
// fills in the parts before it wakes. Its definitions follow those seams: the life cycle in
// menu_controller.cpp, the sign-in flow in menu_sign_in.cpp, the signed-in menu in
// menu_signed_in.cpp, the popup openers in menu_popups.cpp and the progression panels in
// menu_progression.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "engine/services/random.h"
#include "protocol/requests.h"
#include "protocol/responses.h"

class GameModeSelectionView;
class LeaderboardController;
class RouletteBehaviour;
class PacketChannel;
class NetworkRoomEventListener;

namespace Tazmerin::Engine {
class Button;
class Image;
class InputField;
class Node;
class Slider;
class Text;
class CanvasGroup;
class UrlOpener;
class UrlOpening;
} // namespace Tazmerin::Engine

class MenuController final : public Tazmerin::Engine::Behaviour {
public:
    // `listener` and `channel`: where the menu's requests go and the server's answers come
    // from; null when the client has no connection (then nothing is sent and nothing heard).
    MenuController(NetworkRoomEventListener* listener, PacketChannel* channel) : _listener(listener), _channel(channel) {}

    static constexpr float kModeSwitchSeconds = 0.3f;
    static constexpr float kFormSlide = 900.0f;
    static constexpr std::int16_t kNameChangePrice = 10;
    static constexpr float kExperienceAnimationSeconds = 0.2f;
    // A busy server's sign-in is sent again this long after, this many times.
    static constexpr float kBusyRetrySeconds = 2.0f;
    static constexpr int kBusyRetries = 3;
    // A suggested word must have 2 to 19 UTF-16 units; a code fewer than 50.
    static constexpr std::size_t kMinSuggestionLength = 2;
    static constexpr std::size_t kMaxSuggestionLength = 19;
    static constexpr std::size_t kMaxCodeLength = TazmerinServer::Common::Packets::Request::CheatCodeRequest::CodeRange.Max;
    // How long the banners that confirm an action stay.
    static constexpr int kFeedbackSeconds = 3;

    // Accounts whose lower-cased user or display name contains it (lower case) cannot be
    // deleted from the client.
    std::string ProtectedAccountName;

    // The scene's parts.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> SignInPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> MenuPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> LoginRegisterPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LoginRegisterText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> AvatarSelectionPanel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::InputField> LoginAnonymousUserNameInputField;
    Tazmerin::Engine::Weak<Tazmerin::Engine::InputField> PasswordInputField;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> PasswordText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> RegisterButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> LoginButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> AnonymousProfilePicture;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> AnnymousChangeProfilePictureButton;
    // The controls bound to ShowLoginPanel and TogglePasswordInputVisibility.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> ModeSwitchButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> PasswordVisibilityButton;

    // The menu panel's parts.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> UserName;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> DisplayNameLabel;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> ProfilePicture;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> CrownCountText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> EmeraldCountText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> CollecttedLetterText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Slider> XPSlider;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> LevelText;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> CreateLobbyButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> LoginLobbyButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> FindLobbyButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> ChangeAvatarButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> EditNameButton;
    // Bound in the scene to OnMenuSettingsClicked, OnSuggestWordClicked, EnterCode and
    // OnJoinDiscordClicked.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> MenuSettingsButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> SuggestWordButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> EnterCodeButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> CommunityButton;
    Tazmerin::Engine::Template<GameModeSelectionView> GameModeSelectionViewTemplate;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> GameSelectionViewContent;
    // Bound to ShowLeaderboard and OnPickerWheelClicked; both panels are made under
    // LeaderboardContent and remove themselves.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> LeaderboardButton;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> RouletteButton;
    Tazmerin::Engine::Template<LeaderboardController> LeaderboardTemplate;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> LeaderboardContent;
    Tazmerin::Engine::Template<RouletteBehaviour> RouletteBehaviourTemplate;

    // Where the community link opens; no opener or an empty link does nothing.
    std::string CommunityLink;
    Tazmerin::Engine::UrlOpener* UrlOpener = nullptr;

    static std::string DevicePassword();
    static std::string DigestPassword(std::string_view password);
    // "Guest" and a number from 10000 to 99998.
    static std::string GuestName(Tazmerin::Engine::Random& random);

    void Register();
    void Register(std::string name, const std::string& password);
    void Login();
    void Login(const std::string& name, const std::string& password);
    void ShowLoginPanel();
    void TogglePasswordInputVisibility();
    void SetupSignInUICallbacks();

    // Rooms.
    void CreateLobby();
    void LoginLobby();
    void FindQuickLobby();
    void OnQuickGame(const TazmerinServer::Common::Packets::Response::QuickGameResponse& response);

    // Profile changes.
    void ChangeAvatar();
    void ChangeName();
    // Sends the display name `name` unless it is the current one; an invalid name is refused.
    void SubmitDisplayName(const std::string& name);
    void UpdateDisplayName(const TazmerinServer::Common::Packets::Request::UpdateDisplayNameResponse& response);
    void UpdatePlayerProfile();

    // Other entries.
    void OnSuggestWordClicked();
    // Sends `word` upper-cased by the rules of `language` (0 English, otherwise Turkish).
    void SuggestWord(const std::string& word, std::uint8_t language);
    void EnterCode();
    // Sends a code of 1 to 49 characters; an empty one is answered with a hint, a longer one is
    // dropped. What a redeemed code gave is shown in a banner.
    void SubmitCode(const std::string& code);
    // Sends a room code to join; an empty one (or only spaces) is answered with a hint instead.
    void SubmitRoomCode(const std::string& code);
    // Opens the community link; when no browser can open it, a popup shows the address to copy.
    void OnJoinDiscordClicked();
    void OnMenuSettingsClicked();
    // The leaderboard and the roulette box; each returns the panel made, or null.
    LeaderboardController* ShowLeaderboard();
    RouletteBehaviour* OnPickerWheelClicked();

    // Profile events.
    void OnExperienceChanged(float experience);
    void OnLevelChanged(int level);
    void OnCoinChanged(int coins);
    void OnEmeraldChanged(int emeralds);
    void OnCrownCountChanged(int crowns);
    void OnLanguageChanged();

    // The settings popup's account actions. Each asks first; `onConfirmed` runs after a yes
    // (the caller closes its popup there).
    void AskToSignOut(std::function<void()> onConfirmed = {});
    void AskToDeleteAccount(std::function<void()> onConfirmed = {});
    // Whether the profile's user or display name contains the protected-account name.
    bool IsProtectedAccount() const;

    void OnLogin(const TazmerinServer::Common::Packets::Response::LoginResponse& response);
    void OnLogout(const TazmerinServer::Common::Packets::Response::LogoutResponse& response);
    // A refused request (wrong password, name taken, ...) drops the account being tried; the
    // lobby manager shows the refusal and hides the loader, so that the panel can be used again.
    void OnOperationFail(const std::string& errorKey);
    void OnDisconnected();
    // The local player's share of an award; after a code was sent, it is what the code gave.
    void OnUserDataUpdate(const TazmerinServer::Common::Packets::Response::UpdateUserData& response);

    // False: registration mode; true: sign-in mode.
    bool IsLoginMode() const { return login; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    PacketChannel* SendChannel() const { return _channel; }
    void SetUpSignedInMenu();
    void FinishModeSwitch(bool enteringLogin);
    void KeepPendingAccount(const std::string& name, const std::string& password);
    using SignInRequest = std::variant<TazmerinServer::Common::Packets::Request::LoginRequest,
                                       TazmerinServer::Common::Packets::Request::RegisterRequest>;
    // Sends a sign-in or registration; a SERVER_BUSY answer to it sends it again after a short
    // wait, a few times, before the player is told.
    void SendSignIn(PacketChannel& channel, SignInRequest request);
    void RetryWhenBusy();
    void StopBusyRetries();
    ::Tazmerin::Engine::Coroutine SendAgainAfterBusy();
    // The stored account's name in the name field in sign-in mode; out of it in registration mode.
    void ShowStoredName(bool loginMode);
    void ShowChosenAvatar();
    void ChooseAvatar();
    void ShowProfileNames();
    void ShowProfileAvatar();
    // The avatar choice popup; `onChosen` runs with the chosen id while this controller lives.
    void ShowAvatarChoice(std::function<void(MenuController& controller, int avatarId)> onChosen);
    void ShowLevel(int level);
    void WireMenuButtons();
    void SubscribeProfileEvents();
    NetworkRoomEventListener* RoomListener() const { return _listener; }
    // A banner on the overlay (a message popup without one).
    static void ShowFeedback(std::string text);
    void ShowCommunityAddress();

    bool login = false;
    // The account of a registration or sign-in sent and not answered yet.
    struct PendingAccount {
        std::string Name;
        std::string Password;
    };
    NetworkRoomEventListener* const _listener;
    PacketChannel* const _channel;
    std::optional<PendingAccount> _pendingAccount;
    std::optional<SignInRequest> _busySignIn;
    int _busyRetriesLeft = 0;
    ::Tazmerin::Engine::CoroutineHandle _busyRetry;
    // A code sent and not answered yet, and an account deletion asked for.
    bool _codePending = false;
    bool _deletionPending = false;
    // The community link handed to the browser, followed until it is known whether it opened.
    std::shared_ptr<const Tazmerin::Engine::UrlOpening> _communityOpening;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _informationLabel;
    Tazmerin::Engine::Random _random;
    Tazmerin::Engine::Subscription _loginHandler;
    Tazmerin::Engine::Subscription _logoutHandler;
    Tazmerin::Engine::Subscription _disconnectHandler;
    Tazmerin::Engine::Subscription _languageHandler;
    Tazmerin::Engine::Subscription _quickGameHandler;
    Tazmerin::Engine::Subscription _displayNameHandler;
    Tazmerin::Engine::Subscription _failureHandler;
    Tazmerin::Engine::Subscription _userDataHandler;
    // The five profile events, from the signed-in set-up until the menu becomes inactive.
    std::vector<Tazmerin::Engine::Subscription> _profileHandlers;
    std::vector<Tazmerin::Engine::Subscription> _menuButtonHandlers;
    Tazmerin::Engine::Subscription _gameModeHandler;
    std::vector<Tazmerin::Engine::Subscription> _buttonHandlers;
    std::vector<Tazmerin::Engine::Subscription> _panelHandlers;
};
