// The menu controller's life cycle: the panel buttons bound on waking, the server's answers
// followed while the menu is active, and the channel requests go through. The sign-in flow is
// in menu_sign_in.cpp, the signed-in menu in menu_signed_in.cpp, the popups in menu_popups.cpp.
#include "signin/menu_controller.h"

#include "engine/core/application.h"
#include "engine/services/random.h"
#include "engine/services/url_opener.h"
#include "net/network_room_event_listener.h"
#include "net/password_digest.h"
#include "net/tazmerin_network_manager.h"
#include "session/event_bus.h"
#include "session/user_data.h"
#include "signin/menu_parts.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_keys.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;
using namespace MenuParts;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

std::string MenuController::DevicePassword() { return UserData::DevicePassword(); }

std::string MenuController::DigestPassword(std::string_view password) { return PasswordDigest(password); }

std::string MenuController::GuestName(Random& random) { return "Guest" + std::to_string(random.Range(10000, 99999)); }

// Each click handler is kept in _panelHandlers, which OnDisable leaves alone, so these bindings
// are made once and outlast the menu being switched off and on. The actions capture a bare this;
// that holds because the subscriptions are members and end with the controller.
void MenuController::Awake()
{
    BindClick(_panelHandlers, ModeSwitchButton, [this] { ShowLoginPanel(); });
    BindClick(_panelHandlers, PasswordVisibilityButton, [this] { TogglePasswordInputVisibility(); });
    BindClick(_panelHandlers, MenuSettingsButton, [this] { OnMenuSettingsClicked(); });
    BindClick(_panelHandlers, SuggestWordButton, [this] { OnSuggestWordClicked(); });
    BindClick(_panelHandlers, EnterCodeButton, [this] { EnterCode(); });
    BindClick(_panelHandlers, CommunityButton, [this] { OnJoinDiscordClicked(); });
    BindClick(_panelHandlers, LeaderboardButton, [this] { ShowLeaderboard(); });
    BindClick(_panelHandlers, RouletteButton, [this] { OnPickerWheelClicked(); });
}

void MenuController::OnEnable()
{
    // A null listener means there is no connection, so the server's answers are skipped. The
    // language and disconnect events below don't come from the listener and are followed either
    // way.
    if (NetworkRoomEventListener* listener = RoomListener()) {
        _loginHandler = listener->OnLogin.Subscribe([this](const Responses::LoginResponse& r) { OnLogin(r); });
        _logoutHandler = listener->OnLogout.Subscribe([this](const Responses::LogoutResponse& r) { OnLogout(r); });
        _failureHandler = listener->OnOperationFail.Subscribe([this](const std::string& key) { OnOperationFail(key); });
        _quickGameHandler = listener->OnQuickGame.Subscribe([this](const Responses::QuickGameResponse& r) { OnQuickGame(r); });
        _userDataHandler = listener->OnUpdateUserData.Subscribe([this](const Responses::UpdateUserData& r) { OnUserDataUpdate(r); });
        _displayNameHandler = listener->OnUpdateDisplayName.Subscribe(
            [this](const Requests::UpdateDisplayNameResponse& r) { UpdateDisplayName(r); });
    }
    _languageHandler = EventBus::OnLanguageChanged.Subscribe([this] { OnLanguageChanged(); });
    _disconnectHandler = TazmerinNetworkManager::OnDisconnectedFromServer.Subscribe([this] { OnDisconnected(); });
}

// Mirrors OnEnable: assigning an empty Subscription ends the old one. The profile handlers are
// cleared too, but OnEnable doesn't bring them back; that is left to the signed-in set-up.
void MenuController::OnDisable()
{
    // Stopped along with the answer handlers, since a sign-in sent again from an inactive menu
    // would have nobody here to hear its answer.
    StopBusyRetries();
    _loginHandler = {};
    _logoutHandler = {};
    _disconnectHandler = {};
    _quickGameHandler = {};
    _displayNameHandler = {};
    _failureHandler = {};
    _userDataHandler = {};
    _languageHandler = {};
    _profileHandlers.clear();
}

void MenuController::OnDestroy()
{
    _profileHandlers.clear();
    // Not released in OnDisable, so this subscription lasts through a deactivation and ends only
    // here.
    _gameModeHandler = {};
}

void MenuController::Update()
{
    // Return on the sign-in form does what its visible button does.
    const CanvasUtilities* overlay = CanvasUtilities::Instance();
    const bool loaderUp = overlay != nullptr && overlay->LoaderVisible();
    // The key counts only when the form is what the player faces: an open popup or a visible
    // loader blocks it, so Return can't send a second request behind them. The panel is a weak
    // reference and may be gone, hence the null test before ActiveInHierarchy.
    if (PopupKeys::Confirmed(App().Input()) && !PopupManager::Active() && !loaderUp && SignInPanel.Get() != nullptr &&
        SignInPanel.Get()->ActiveInHierarchy()) {
        if (login) {
            Login();
        } else {
            Register();
        }
    }
    // The browser reports late that it could not open the community link.
    if (_communityOpening && _communityOpening->Failed()) {
        // This runs every frame, but ShowCommunityAddress resets _communityOpening, so a failure
        // opens one popup.
        ShowCommunityAddress();
    } else if (_communityOpening && _communityOpening->Current() == UrlOpening::Outcome::Opened) {
        // Once the link has opened there is nothing left to follow. While the outcome is still
        // unknown neither branch runs and the handle is kept for the next frame.
        _communityOpening.reset();
    }
    // One code popup at a time: F1 does nothing while any popup is open.
    if (App().Input().KeyDown(Key::F1) && !PopupManager::Active() && MenuPanel.Get() != nullptr &&
        MenuPanel.Get()->ActiveInHierarchy()) {
        EnterCode();
    }
}
