// The "Menu" scene's controller, sign-in side: automatic sign-in with the stored account, the
// sign-in panel with its registration and sign-in modes, the requests, and what a successful
// sign-in or a sign-out changes. The scene's content fills in the parts before it wakes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "engine/services/random.h"
#include "protocol/responses.h"

class PacketChannel;
class NetworkRoomEventListener;

namespace Tazmerin::Engine {
class Button;
class Image;
class InputField;
class Node;
class Text;
class CanvasGroup;
} // namespace Tazmerin::Engine

class MenuController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kModeSwitchSeconds = 0.3f;
    static constexpr float kFormSlide = 900.0f;

    // Accounts whose lower-cased user or display name contains it (lower case) cannot be
    // deleted from the client.
    std::string ProtectedAccountName;

    // Where requests go and responses come from; null means the connection manager's.
    PacketChannel* Channel = nullptr;
    NetworkRoomEventListener* Listener = nullptr;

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
    // The signed-in placeholder's label for the display name.
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> DisplayNameText;

    static std::string DevicePassword();
    static std::string EncyrptPassword(std::string_view password);
    // "Guest" and a number from 10000 to 99998.
    static std::string GuestName(Tazmerin::Engine::Random& random);

    void Register();
    void Register(std::string name, const std::string& password);
    void Login();
    void Login(const std::string& name, const std::string& password);
    void ShowLoginPanel();
    void TogglePasswordInputVisibility();
    void SetupSignInUICallbacks();

    // The settings popup's account actions. Each asks first; `onConfirmed` runs after a yes
    // (the caller closes its popup there).
    void AskToSignOut(std::function<void()> onConfirmed = {});
    void AskToDeleteAccount(std::function<void()> onConfirmed = {});
    // Whether the profile's user or display name contains the protected-account name.
    bool IsProtectedAccount() const;

    void OnLogin(const TazmerinServer::Common::Packets::Response::LoginResponse& response);
    void OnLogout(const TazmerinServer::Common::Packets::Response::LogoutResponse& response);
    void OnDisconnected();
    // A refused request (wrong password, name taken, ...): the loader goes and the server's
    // error key is shown translated, so that the panel can be used again.
    void OnOperationFail(const std::string& errorKey);

    // False: registration mode; true: sign-in mode.
    bool IsLoginMode() const { return login; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    PacketChannel* SendChannel() const;
    void SetUpSignedInMenu();
    void FinishModeSwitch(bool enteringLogin);
    void ShowChosenAvatar();
    void ChooseAvatar();

    bool login = false;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _informationLabel;
    Tazmerin::Engine::Random _random;
    Tazmerin::Engine::Subscription _loginHandler;
    Tazmerin::Engine::Subscription _logoutHandler;
    Tazmerin::Engine::Subscription _disconnectHandler;
    Tazmerin::Engine::Subscription _failureHandler;
    std::vector<Tazmerin::Engine::Subscription> _buttonHandlers;
    std::vector<Tazmerin::Engine::Subscription> _panelHandlers;
};
