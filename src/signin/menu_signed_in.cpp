// The signed-in menu: the profile (names, avatar, level, experience, coins, emeralds, crowns)
// kept in step with the profile events, and the ways into rooms.
#include "signin/menu_controller.h"

#include <cmath>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "lobby/lobby_manager.h"
#include "net/network_room_event_listener.h"
#include "progression/game_modes/game_mode_selection_view.h"
#include "session/event_bus.h"
#include "session/localization/language.h"
#include "session/user_data.h"
#include "signin/menu_parts.h"
#include "ui/popups/enter_input_popup.h"
#include "ui/popups/popup_manager.h"

using namespace Tazmerin::Engine;
using namespace MenuParts;
namespace Requests = TazmerinServer::Common::Packets::Request;
namespace Responses = TazmerinServer::Common::Packets::Response;

// Shows the menu for the user in UserData, which must be filled by then; Start calls it for a user
// signed in earlier, OnLogin after a new sign-in. The first values go through the same handlers
// the profile events use, so a number looks the same at the start and after a change.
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
        // Set directly and without a notification, as this is the starting state; later changes
        // are animated by OnExperienceChanged.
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
        // The second name appears only if it says something new: a user "ada" displayed as "Ada L"
        // gets both lines, one displayed as "ada" just the first.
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

// Starts from an empty list, so that setting the menu up again does not leave two handlers on a
// button and open two popups for one click.
void MenuController::WireMenuButtons()
{
    _menuButtonHandlers.clear();
    BindClick(_menuButtonHandlers, CreateLobbyButton, [this] { CreateLobby(); });
    BindClick(_menuButtonHandlers, LoginLobbyButton, [this] { LoginLobby(); });
    BindClick(_menuButtonHandlers, FindLobbyButton, [this] { FindQuickLobby(); });
    BindClick(_menuButtonHandlers, ChangeAvatarButton, [this] { ChangeAvatar(); });
    BindClick(_menuButtonHandlers, EditNameButton, [this] { ChangeName(); });
}

// Keeps the profile in step with changes made elsewhere. The handlers capture this, so their
// subscriptions are held in a member of the controller; the list is emptied first to avoid
// handling an event twice.
void MenuController::SubscribeProfileEvents()
{
    _profileHandlers.clear();
    _profileHandlers.push_back(EventBus::OnExperienceChanged.Subscribe([this](float xp) { OnExperienceChanged(xp); }));
    _profileHandlers.push_back(EventBus::OnLevelChanged.Subscribe([this](int level) { OnLevelChanged(level); }));
    _profileHandlers.push_back(EventBus::OnCoinChanged.Subscribe([this](int n) { OnCoinChanged(n); }));
    _profileHandlers.push_back(EventBus::OnEmeraldChanged.Subscribe([this](int n) { OnEmeraldChanged(n); }));
    _profileHandlers.push_back(EventBus::OnCrownCountChanged.Subscribe([this](int n) { OnCrownCountChanged(n); }));
}

// Animates the bar to the remainder of the experience after division by 100: 250 moves it towards
// 50.
void MenuController::OnExperienceChanged(float experience)
{
    if (Slider* bar = XPSlider.Get()) {
        bar->DOValue(std::fmod(experience, 100.0f), kExperienceAnimationSeconds).SetEase(Ease::OutBounce);
    }
}

// The label uses the level passed in, but the bar reads UserData, so the user data must hold the
// new values before the event is raised.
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

// The level label is the profile text built from a translated phrase; the names and plain numbers
// read the same in any language.
void MenuController::OnLanguageChanged() { ShowLevel(UserData::User().Level()); }

// Opens the game mode choice; the lobby is created once a mode is selected there. Without the
// content node or the template the click does nothing.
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
    // Held in a single member, so opening another view replaces the previous view's subscription.
    // The mode is narrowed to one byte and must lie in 0 to 255; 256 would arrive as 0.
    _gameModeHandler = view->OnGameModeSelected.Subscribe(
        [](int mode) { LobbyManager::CreateLobby(static_cast<std::uint8_t>(mode)); });
}

void MenuController::LoginLobby()
{
    auto popup = std::make_shared<EnterInputPopup>(Language::Get("ENTER_LOBBY_CODE"), "", "");
    // The answer is handled through the menu reference given to the callback, so the callback
    // captures nothing itself.
    ShowAnsweredPopup(*this, std::move(popup), [](MenuController& menu, const std::string& code) { menu.SubmitRoomCode(code); });
}

void MenuController::SubmitRoomCode(const std::string& code)
{
    // A blank code is turned down here, without asking the server; any other is passed on exactly
    // as typed.
    if (IsBlank(code)) {
        PopupManager::Show(Language::Get("ROOM_CODE_EMPTY"));
        return;
    }
    LobbyManager::JoinLobby(code);
}

void MenuController::FindQuickLobby() { LobbyManager::RequestQuickLobby(); }

// Handles the answer to FindQuickLobby. An empty room code means that no lobby was found;
// otherwise the room is joined directly, without the blank check meant for typed codes.
void MenuController::OnQuickGame(const Responses::QuickGameResponse& response)
{
    if (!response.RoomCode.empty()) {
        LobbyManager::JoinLobby(response.RoomCode);
        return;
    }
    PopupManager::Show(Language::Get("CANT_QUICK_FIND_LOBBY"));
}

// Brings everything that shows the user's names or avatar up to date from UserData, including the
// picture on the sign-in panel, then passes the avatar to the room listener if there is one.
void MenuController::UpdatePlayerProfile()
{
    ShowProfileNames();
    ShowProfileAvatar();
    ShowChosenAvatar();
    if (NetworkRoomEventListener* listener = RoomListener()) {
        listener->ChangeAvatar(UserData::User().AvatarId);
    }
}

// The response itself is not read: the labels come from UserData, which must already hold the new
// name.
void MenuController::UpdateDisplayName(const Requests::UpdateDisplayNameResponse&) { UpdatePlayerProfile(); }
