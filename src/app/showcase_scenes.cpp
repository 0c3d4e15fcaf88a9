/*
 * Builds developer scenes that show one dialog, overlay part or screen with made-up data, and
 * registers them with the scene manager. A build function prepares the root: background or
 * overlay, shared data such as the user record or current room, then the part itself. Where
 * something has to be opened or played, it also adds a "Showcase" node, whose behaviour acts in
 * Start, when the managers are awake. The lobby scenes and the room browser are wired to one
 * listener, on which their directors raise the messages a server would send.
 */
#include "app/showcase_scenes.h"
#include "app/widest_text.h"

#include <algorithm>
#include <memory>

#include "app/match_showcase.h"
#include "app/progression_showcases.h"
#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "lobby/chat_controller.h"
#include "lobby/lobby_browser.h"
#include "lobby/lobby_browser_layout.h"
#include "lobby/lobby_controller.h"
#include "lobby/lobby_scene_layout.h"
#include "match/radial_input_layout.h"
#include "match/win_screen_layout.h"
#include "match/win_screen_results.h"
#include "net/network_room_event_listener.h"
#include "net/packet_channel.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "progression/avatars/select_avatar_popup.h"
#include "progression/game_modes/game_mode_selection_layout.h"
#include "protocol/packet_codec.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "session/matchmaking_service.h"
#include "session/user_data.h"
#include "signin/menu_settings_popup.h"
#include "signin/settings_popup.h"
#include "signin/suggest_word_popup.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/popup_manager.h"
#include "ui/showcase/ui_showcase.h"
#include "ui/theme.h"

namespace Tazmerin {

namespace {

// A name here must be used in both ShowcaseNames and RegisterShowcaseScenes; one without the other
// is either unlisted or has no scene. The match moments below need just a table row, as both
// functions loop over it.
constexpr std::string_view kAvatars = "avatars";
constexpr std::string_view kNewAvatar = "new-avatar";
constexpr std::string_view kGameModes = "game-modes";
constexpr std::string_view kGame = "game";
// The match screen's other moments.
constexpr std::pair<std::string_view, MatchMoment> kMatchMoments[] = {
    {"game-countdown", MatchMoment::Countdown},
    {"game-length", MatchMoment::LengthMode},
    {"game-wheel", MatchMoment::WheelDrag},
    {"game-won", MatchMoment::Won},
    {"game-wheel-word", MatchMoment::WheelLongWord},
    {"game-wheel-won", MatchMoment::WheelWon},
    {"game-lost", MatchMoment::Lost},
};
constexpr std::string_view kMenuSettings = "menu-settings";
constexpr std::string_view kSettings = "settings";
constexpr std::string_view kSuggestWord = "suggest-word";
constexpr std::string_view kLobby = "lobby";
constexpr std::string_view kLobbyProfile = "lobby-profile";
constexpr std::string_view kLobbyOwnProfile = "lobby-own-profile";
constexpr std::string_view kLobbyChat = "lobby-chat";
constexpr std::string_view kLobbySettings = "lobby-settings";
constexpr std::string_view kLobbyBrowser = "lobby-browser";
constexpr std::string_view kLobbyDroppedOut = "lobby-dropped-out";
constexpr std::string_view kWheel = "wheel";
constexpr std::string_view kWinScreen = "win-screen";
// An avatar outside the free six, as a day-seven bonus or a box would unlock.
constexpr int kUnlockedAvatarId = 25;

// Shows the avatar part once the scene has started and its managers are awake.
class AvatarShowcase final : public Engine::Behaviour {
public:
    explicit AvatarShowcase(bool newAvatar) : _newAvatar(newAvatar) {}

protected:
    void Start() override
    {
        // The selection is a popup of the scene's own manager, while the notice belongs to the
        // overlay, so the two branches go to different owners.
        if (!_newAvatar) {
            PopupManager::Instance()->Show(std::make_shared<SelectAvatarPopup>());
            return;
        }
        // The overlay gets the notice's template first and is then asked to show the avatar with
        // it.
        if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
            overlay->NewAvatarUnlockedPopup = AvatarPopupTemplates::NewAvatarNotice();
            overlay->ShowNewAvatarUnlocked(AvatarManager::GetAvatar(kUnlockedAvatarId));
        }
    }

private:
    bool _newAvatar;
};

// The builders that use it call it first, so the background is the root's first child, ahead of
// the part on show.
void AddBackground(Engine::Node& root)
{
    Engine::Node& background = root.AddChild("Background");
    background.Stretch();
    background.AddComponent<Engine::Image>().SetColor(Theme::Background);
}

// The overlay above every scene, unless an earlier showcase left one.
void EnsureOverlay(Engine::Node& root)
{
    // The node hangs under the persistent root, not under the scene, so it can outlast the scene
    // that made it. Without this check the next showcase would add a second overlay.
    if (CanvasUtilities::Instance() == nullptr) {
        root.App().PersistentRoot().AddChild("CanvasUtilities").AddComponent<CanvasUtilities>();
    }
}

// Both avatar scenes are prepared alike, user data included; `newAvatar` just tells the director
// which part to open. The templates and the user record are set before the director is added, so
// they are in place when its Start runs.
void BuildAvatarShowcase(Engine::Node& root, bool newAvatar)
{
    AddBackground(root);
    auto& popups = root.AddChild("PopupManager").AddComponent<PopupManager>();
    AvatarPopupTemplates::AddTo(popups);
    EnsureOverlay(root);
    // A player who owns the free avatars and one more, wearing the third.
    UserData::User().AvatarId = 2;
    UserData::User().UnlockedAvatars = {"panda", "unicorn"};
    root.AddChild("Showcase").AddComponent<AvatarShowcase>(newAvatar);
}

// The game-mode selection over the themed background, its cards from the overlay's catalogue.
void BuildGameModesShowcase(Engine::Node& root)
{
    AddBackground(root);
    // Must come before the panel is instantiated, since the cards are taken from the overlay's
    // catalogue.
    EnsureOverlay(root);
    GameModeSelectionLayout::Panel().Instantiate(root);
}

// Chosen at registration and passed through BuildSettingsShowcase to the director, which opens the
// matching dialog.
enum class SettingsShowcase { MenuSettings, Settings, SuggestWord };

// Shows one of the settings dialogs once the scene has started.
class SettingsShowcaseDirector final : public Engine::Behaviour {
public:
    explicit SettingsShowcaseDirector(SettingsShowcase showcase) : _showcase(showcase) {}

protected:
    void Start() override
    {
        // BuildSettingsShowcase adds the manager to the scene ahead of this director, so there is
        // an instance by the time Start runs.
        PopupManager* popups = PopupManager::Instance();
        switch (_showcase) {
        case SettingsShowcase::MenuSettings: {
            // The popup is kept in a local because its language toggles are reached after Show;
            // the other two dialogs need nothing more and are handed over directly.
            auto popup = std::make_shared<MenuSettingsPopup>();
            popups->Show(popup);
            // The toggle of the language on display, whatever the stored setting says (the
            // showcase leaves the user's settings alone).
            const auto& shown = Language::SelectedLocale() == "tr" ? popup->langTR : popup->langEN;
            // Either step may come up empty, the toggle's holder or the toggle itself; then
            // nothing is switched on. The quiet setter raises no change event, so no handler gets
            // to store a language.
            if (Engine::Toggle* toggle = shown ? shown->Toggle.Get() : nullptr) {
                toggle->SetIsOnWithoutNotify(true);
            }
            break;
        }
        case SettingsShowcase::Settings:
            popups->Show(std::make_shared<SettingsPopup>());
            break;
        case SettingsShowcase::SuggestWord:
            popups->Show(std::make_shared<SuggestWordPopup>());
            break;
        }
    }

private:
    SettingsShowcase _showcase;
};

void BuildSettingsShowcase(Engine::Node& root, SettingsShowcase showcase)
{
    AddBackground(root);
    root.AddChild("PopupManager").AddComponent<PopupManager>();
    EnsureOverlay(root);
    root.AddChild("Showcase").AddComponent<SettingsShowcaseDirector>(showcase);
}

// A turn of the letter wheel played by a scripted pointer: it presses the first letter, drags
// over the next ones and stops between two letters, so the lines and the word show mid-drag.
class WheelShowcase final : public Engine::Behaviour {
public:
    // The director keeps a bare pointer and does not own the wheel, so both have to live in the
    // same scene.
    explicit WheelShowcase(RadialInputController& wheel) : _wheel(&wheel) {}

protected:
    void Start() override
    {
        // Both words have seven letters, more than the four the drag needs.
        _wheel->ShowLetters(Language::SelectedLocale() == "tr" ? "KİTAPLI" : "PLANETS");
        _wheel->SetInteractable(true);
        // After the event system has read the pointer of the frame: it sees the new place next frame.
        _pointer = App().AddFrameHook(Engine::FramePhase::Input, [this] { MovePointer(); });
    }

private:
    // Seconds from the scene's load to the press; before that MovePointer leaves the pointer
    // alone.
    static constexpr float kPressAt = 0.6f;
    static constexpr float kSecondsPerLetter = 0.25f;
    // Counts the pressed letter too: the pointer passes letters 0, 1 and 2 and rests halfway to
    // letter 3, so the wheel needs at least four.
    static constexpr int kLettersDragged = 3;

    // World position of a letter's view. An index past the end or a view that is gone gives the
    // zero vector instead of a bad access.
    Engine::Vector2 LetterCentre(std::size_t index) const
    {
        const auto& letters = _wheel->Letters();
        const RadialLetterView* view = index < letters.size() ? letters[index].Get() : nullptr;
        return view != nullptr ? view->GetNode().WorldCenter() : Engine::Vector2{};
    }

    // Runs in every frame's input phase and turns the time since the press into a place along the
    // letters. At 0.85 seconds t is 0.25 and `along` is 1, the second letter; from 1.225 seconds
    // on it stays at 2.5.
    void MovePointer()
    {
        const float t = static_cast<float>(App().Time().TimeSinceSceneLoad()) - kPressAt;
        // With more than three letters, index 3, the highest one read below, exists.
        if (t < 0.0f || _wheel->Letters().size() <= kLettersDragged) {
            return;
        }
        // Letters in creation order stand in circle order once placed.
        const float along = std::min(t / kSecondsPerLetter, static_cast<float>(kLettersDragged) - 0.5f);
        // `along` is not negative here, so the cast rounds down: 1.6 gives letter 1 and a blend of
        // 0.6 towards letter 2.
        const auto from = static_cast<std::size_t>(along);
        const Engine::Vector2 at = Engine::Lerp(LetterCentre(from), LetterCentre(from + 1), along - static_cast<float>(from));
        // Moved before the press below, so the pointer is already at the first letter when that
        // letter is clicked. It is set again each frame, also once it has come to rest.
        App().Input().MovePointer(at);
        // The press happens once. The flag is set before the view is looked up, so a missing first
        // letter is not tried again.
        if (!_pressed) {
            _pressed = true;
            if (RadialLetterView* first = _wheel->Letters().front().Get()) {
                _wheel->OnClicked(*first);
            }
        }
    }

    RadialInputController* _wheel;
    // The hook's lambda captures `this`, so the subscription is a member and ends with the
    // director.
    Engine::Subscription _pointer;
    bool _pressed = false;
};

void BuildWheelShowcase(Engine::Node& root)
{
    AddBackground(root);
    RadialInputController* wheel = RadialInputLayout::Wheel({640.0f, 320.0f}).Instantiate(root);
    root.AddChild("Showcase").AddComponent<WheelShowcase>(*wheel);
}

// The end of an eight-player match: the winner, the two next places, the highlights and the
// local player's earnings; names are shown as typed, markup included.
void BuildWinScreenShowcase(Engine::Node& root)
{
    AddBackground(root);
    struct Seat {
        const char* name;
        int avatar;
        int score;
        int maxCombo;
        int order;
    };
    // Scores fall from seat to seat, 412 down to 40, but the best combo, 9, belongs to the third
    // seat, so the leaders in score and combo are different players.
    const Seat seats[] = {
        {"Ayşe", 3, 412, 6, 10}, {"Mehmet", 7, 388, 4, 2}, {"<b>Zoë</b>", 12, 301, 9, 3}, {"İlkin", 1, 250, 3, 4},
        {"Jonas", 20, 190, 2, 5}, {"Çağla", 15, 160, 5, 6}, {"Pedro", 9, 90, 1, 7},      {"Ğülşen", 4, 40, 1, 8},
    };
    Lobby::PlayerList players;
    // Ids count from 1 and name indices from 0. With the widest text the eight seats take names 0
    // to 7, which all differ.
    for (int i = 0; i < 8; ++i) {
        auto player = std::make_shared<TazmerinServer::Common::Player>();
        player->Id = i + 1;
        player->UserName = WidestText::NameOr(static_cast<std::size_t>(i), seats[i].name);
        player->AvatarId = static_cast<std::int16_t>(seats[i].avatar);
        player->Score = seats[i].score;
        player->MaxCombo = seats[i].maxCombo;
        player->EliminationOrder = seats[i].order;
        players.push_back(std::move(player));
    }
    // The word's owner uses name index 2, the third seat's, so the highlight names a player of
    // this match in either mode: the sample name, or the same twenty @ signs.
    WinScreenResults::MatchTotals totals{.EarnedXP = 25, .EarnedCoin = 48, .EarnedEmerald = 2,
                                         .LongestWord = Language::SelectedLocale() == "tr" ? "KÜÇÜKLÜĞÜNDEN" : "EXTRAORDINARY",
                                         .LongestWordOwnerName = WidestText::NameOr(2, "<b>Zoë</b>")};
    // The players go through Compose instead of being laid out by hand, so the screen shows what
    // that code makes of them.
    const WinScreenResults::MatchResult result = WinScreenResults::Compose(players, 1, totals);
    WinScreenUIController* screen = WinScreenLayout::Screen().Instantiate(root);
    screen->ShowResult(result.Details, result.Stats, 12);
}

// Requests of a showcase go nowhere; its "server messages" are raised on the listener directly.
class ShowcaseChannel final : public PacketChannel {
public:
    TazmerinServer::Common::PacketCodec& Codec() override { return _codec; }

protected:
    void SendMessage(std::span<const std::uint8_t>) override {}

private:
    TazmerinServer::Common::PacketCodec _codec;
};

// Function statics are built on the first call and kept until the program ends, so the scenes and
// the directors meet on the same listener. The channel is declared first because the listener is
// built on it; statics are destroyed in reverse order, so it also goes last.
NetworkRoomEventListener& ShowcaseListener()
{
    static ShowcaseChannel channel;
    static NetworkRoomEventListener listener(channel);
    return listener;
}

// DroppedOut also changes the room before the scene is built; the others differ just in what the
// director does in Start.
enum class LobbyShowcase { Room, Profile, OwnProfile, Chat, Settings, DroppedOut };

// A room of three, the local player hosting a typed game in Turkish; one guest still in a match.
void FillShowcaseRoom()
{
    using TazmerinServer::Common::Player;
    // A new room on each call, so changes made for an earlier scene, such as the other host of
    // DroppedOut, do not carry over.
    auto room = std::make_shared<Lobby>();
    room->Code = "K7QMZ";
    room->Title = WidestText::InUse() ? WidestText::Title() : "Ayşe";
    room->Language = 1;
    room->Mode = 2;
    room->Speed = 1;
    room->HostId = 1;
    // Ids start at 1 and name indices at 0, hence `id - 1`: player 2 takes name 1. The lambda
    // holds `room` by reference and is used just within this function.
    const auto add = [&room](int id, std::string name, int avatar, float experience, int crowns, bool inMatch) {
        auto player = std::make_shared<Player>();
        player->Id = id;
        player->UserName = WidestText::NameOr(static_cast<std::size_t>(id - 1), std::move(name));
        player->AvatarId = static_cast<std::int16_t>(avatar);
        player->Experience = experience;
        player->CrownCount = crowns;
        player->GameLoaded = inMatch;
        room->Players.push_back(player);
    };
    add(1, "Ayşe", 2, 420.0f, 7, false);
    add(2, "Çağrı <b>Öztürk</b>", 4, 1260.0f, 31, false);
    add(3, "İlkin", 1, 80.0f, 0, true);
    // The widest names fill every seat.
    for (int id = 4; WidestText::InUse() && id <= 8; ++id) {
        // Players with an even id, 4, 6 and 8, are in a match like player 3. The name can stay
        // empty because NameOr ignores the sample in this mode.
        add(id, "", id, 100.0f * static_cast<float>(id), id, id % 2 == 0);
    }
    // Shared state that outlives the scene, so it has to be filled before BuildLobbyScene runs.
    // The local id equals the HostId set above, which makes the local player the host.
    MatchmakingService::CurrentRoom = room;
    Tovik::Tazmerin::Session::GameSetup::LocalPlayerId = 1;
}

// Opens the part of the room screen a showcase is about once the scene has started.
class LobbyShowcaseDirector final : public Engine::Behaviour {
public:
    explicit LobbyShowcaseDirector(LobbyShowcase showcase) : _showcase(showcase) {}

protected:
    void Start() override
    {
        auto* controller = App().SceneRoot().GetComponentInChildren<LobbyController>();
        // Without a room controller there is nothing to open, and the scene stays as it was built.
        if (controller == nullptr) {
            return;
        }
        switch (_showcase) {
        case LobbyShowcase::Room:
            // The gift banner quotes its sender's name.
            if (WidestText::InUse()) {
                // Player 4 is seated in widest-text mode alone; the everyday room ends at player
                // 3.
                ShowcaseListener().OnGiftPlayer.Raise({.Sender = 4, .Target = 1});
            }
            break;
        case LobbyShowcase::Profile:
            // Player 2 is a guest whose everyday name contains markup, so the profile also shows
            // how such a name is drawn.
            controller->ShowProfile(2);
            break;
        case LobbyShowcase::OwnProfile:
            controller->ShowProfile(Tovik::Tazmerin::Session::GameSetup::LocalPlayerId);
            break;
        case LobbyShowcase::Chat:
            // The panel is toggled before the lines are raised. They go through the listener like
            // messages from the server, and are raised even if there is no chat controller.
            if (auto* chat = controller->Chat.Get()) {
                chat->Toggle();
            }
            if (WidestText::InUse()) {
                // A guest, the local player and another guest, so both own and foreign lines are
                // seen at full width.
                for (int sender : {2, 1, 4}) {
                    ShowcaseListener().OnChatMessageReceive.Raise(sender, WidestText::Chat());
                }
                break;
            }
            // One line with markup, one from the local player and one long enough to test
            // wrapping.
            ShowcaseListener().OnChatMessageReceive.Raise(2, "Selam! Hazır mısınız? <i>hadi</i>");
            ShowcaseListener().OnChatMessageReceive.Raise(1, "Evet, başlıyorum. İyi şanslar!");
            ShowcaseListener().OnChatMessageReceive.Raise(
                3, "Maç bitince geliyorum; bu arada uzun bir mesajın nasıl göründüğüne de bakalım, olur mu?");
            break;
        case LobbyShowcase::Settings:
            controller->OpenSettings();
            break;
        case LobbyShowcase::DroppedOut:
            // Sender and target are both other players, so the local player sees a gift that is
            // not meant for them.
            ShowcaseListener().OnGiftPlayer.Raise({.Sender = 2, .Target = 3});
            break;
        }
    }

private:
    LobbyShowcase _showcase;
};

// The order matters: the room is filled, then changed for DroppedOut, and must be finished before
// the scene is built from it.
void BuildLobbyShowcase(Engine::Node& root, LobbyShowcase showcase)
{
    EnsureOverlay(root);
    FillShowcaseRoom();
    if (showcase == LobbyShowcase::DroppedOut) {
        // Back after losing the connection mid-match: the others still play, another hosts.
        const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
        // `room` shares the object with CurrentRoom, so these edits change the room the scene will
        // show.
        room->HostId = 2;
        for (const auto& player : room->Players) {
            // Replaces the flags from FillShowcaseRoom: player 2 turns from false to true, and the
            // local player alone is out of the match.
            player->GameLoaded = player->Id != 1;
        }
        // The same code as the room on show, so the match left behind is this room's.
        MatchmakingService::MatchRoomCode = room->Code;
    }
    // This has to be the listener the director raises its messages on; through another one they
    // would not reach the screen.
    BuildLobbyScene(root, {&ShowcaseListener()});
    root.AddChild("Showcase").AddComponent<LobbyShowcaseDirector>(showcase);
}

// The room browser over the themed background with four open rooms.
class BrowserShowcaseDirector final : public Engine::Behaviour {
protected:
    void Start() override
    {
        auto* browser = App().SceneRoot().GetComponentInChildren<LobbyBrowser>();
        if (browser == nullptr) {
            return;
        }
        // Shown before the answer is raised, the order in which a real reply would come.
        browser->Show();
        TazmerinServer::Common::Packets::Response::LobbiesQueryResponse answer;
        answer.Lobbies = {
            {.Title = "Ayşe", .Code = "K7QMZ", .PlayerCount = 3, .Language = 1, .Mode = 2, .GameType = 0},
            {.Title = "wordsmith", .Code = "P4RTX", .PlayerCount = 7, .Language = 0, .Mode = 0, .GameType = 0},
            {.Title = "Çiğdem <b>", .Code = "H2WNE", .PlayerCount = 1, .Language = 1, .Mode = 0, .GameType = 1},
            {.Title = "Lucía", .Code = "M9DVB", .PlayerCount = 5, .Language = 4, .Mode = 1, .GameType = 0},
        };
        // Just the titles are replaced; codes, player counts and modes stay as above.
        if (WidestText::InUse()) {
            for (auto& lobby : answer.Lobbies) {
                lobby.Title = WidestText::Title();
            }
        }
        // The shared channel sends nothing, so no server reply can come and this answer alone
        // fills the list.
        ShowcaseListener().OnLobbyQuery.Raise(answer);
    }
};

void BuildBrowserShowcase(Engine::Node& root)
{
    AddBackground(root);
    EnsureOverlay(root);
    // An earlier lobby showcase may have left its room here; the browser is for a player who is in
    // none.
    MatchmakingService::CurrentRoom.reset();
    BuildLobbyBrowser(root, &ShowcaseListener());
    root.AddChild("Showcase").AddComponent<BrowserShowcaseDirector>();
}

} // namespace

// The names are plain, as typed on the command line; ShowcaseScene turns one into its scene name.
std::vector<std::string> ShowcaseNames()
{
    std::vector<std::string> names;
    // This table holds the value first and the name second, the other way round from
    // kMatchMoments.
    for (const auto& [showcase, name] : kUiShowcases) {
        names.emplace_back(name);
    }
    names.emplace_back(kAvatars);
    names.emplace_back(kNewAvatar);
    names.emplace_back(kGameModes);
    names.emplace_back(kGame);
    for (const auto& [name, moment] : kMatchMoments) {
        names.emplace_back(name);
    }
    names.emplace_back(kMenuSettings);
    names.emplace_back(kSettings);
    names.emplace_back(kSuggestWord);
    for (const std::string_view name :
         {kLobby, kLobbyProfile, kLobbyOwnProfile, kLobbyChat, kLobbySettings, kLobbyBrowser, kLobbyDroppedOut}) {
        names.emplace_back(name);
    }
    names.emplace_back(kWheel);
    names.emplace_back(kWinScreen);
    // The returned vector is a temporary that lives until the loop ends, so its strings can be
    // moved out.
    for (std::string& name : ProgressionShowcaseNames()) {
        names.push_back(std::move(name));
    }
    return names;
}

// The prefix keeps showcases apart from other scenes: "game" becomes "Showcase:game". Registering
// and loading both have to go through here.
std::string ShowcaseScene(std::string_view name)
{
    return "Showcase:" + std::string(name);
}

void RegisterShowcaseScenes(Engine::Application& app)
{
    for (const auto& [showcase, name] : kUiShowcases) {
        // The value is captured by copy, since the builder can run long after this loop has ended.
        app.Scenes().Register(ShowcaseScene(name), [showcase](Engine::Node& root) { BuildUiShowcase(root, showcase); });
    }
    app.Scenes().Register(ShowcaseScene(kAvatars), [](Engine::Node& root) { BuildAvatarShowcase(root, false); });
    app.Scenes().Register(ShowcaseScene(kNewAvatar), [](Engine::Node& root) { BuildAvatarShowcase(root, true); });
    // Builders that take just the root are passed as they are; the lambdas bind an extra argument.
    app.Scenes().Register(ShowcaseScene(kGameModes), BuildGameModesShowcase);
    app.Scenes().Register(ShowcaseScene(kWheel), BuildWheelShowcase);
    app.Scenes().Register(ShowcaseScene(kWinScreen), BuildWinScreenShowcase);
    // Leaves the moment to BuildMatchShowcase's default. The lambda is needed because a default
    // argument does not apply through a function pointer.
    app.Scenes().Register(ShowcaseScene(kGame), [](Engine::Node& root) { BuildMatchShowcase(root); });
    for (const auto& [name, moment] : kMatchMoments) {
        app.Scenes().Register(ShowcaseScene(name), [moment](Engine::Node& root) { BuildMatchShowcase(root, moment); });
    }
    // This table and the next are locals, so the lambdas copy the enum value; a reference into
    // them would dangle after the return.
    const std::pair<std::string_view, SettingsShowcase> settingsShowcases[] = {
        {kMenuSettings, SettingsShowcase::MenuSettings},
        {kSettings, SettingsShowcase::Settings},
        {kSuggestWord, SettingsShowcase::SuggestWord},
    };
    for (const auto& [name, showcase] : settingsShowcases) {
        app.Scenes().Register(ShowcaseScene(name), [showcase](Engine::Node& root) { BuildSettingsShowcase(root, showcase); });
    }
    const std::pair<std::string_view, LobbyShowcase> lobbyShowcases[] = {
        {kLobby, LobbyShowcase::Room},
        {kLobbyProfile, LobbyShowcase::Profile},
        {kLobbyOwnProfile, LobbyShowcase::OwnProfile},
        {kLobbyChat, LobbyShowcase::Chat},
        {kLobbySettings, LobbyShowcase::Settings},
        {kLobbyDroppedOut, LobbyShowcase::DroppedOut},
    };
    for (const auto& [name, showcase] : lobbyShowcases) {
        app.Scenes().Register(ShowcaseScene(name), [showcase](Engine::Node& root) { BuildLobbyShowcase(root, showcase); });
    }
    app.Scenes().Register(ShowcaseScene(kLobbyBrowser), BuildBrowserShowcase);
    // Passing ShowcaseScene along gives the progression scenes the same prefix as those above.
    RegisterProgressionShowcases(app, ShowcaseScene);
}

} // namespace Tazmerin
