/*
 * Builds the node trees of the three start-up scenes in code and registers a builder for each
 * under its scene name. In the menu, the controller component is created first and passed to the
 * panel builders, which store the nodes and controls they make in its fields; those fields are the
 * link between layout and behaviour. Construction order therefore matters: a step that looks up or
 * reorders nodes must come after the steps that add them. The sign-in form is built in its
 * registration state, with the sign-in rows present but inactive.
 */
#include "signin/signin_scenes.h"

#include "engine/core/node.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "net/tazmerin_network_manager.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "progression/daily_bonus/daily_bonus_layout.h"
#include "progression/game_modes/game_mode_selection_layout.h"
#include "progression/leaderboard/leaderboard_layout.h"
#include "progression/roulette/roulette_layout.h"
#include "session/localization/language.h"
#include "lobby/lobby_browser.h"
#include "lobby/lobby_browser_layout.h"
#include "lobby/lobby_manager.h"
#include "signin/game_setup.h"
#include "signin/menu_controller.h"
#include "signin/menu_panel_layout.h"
#include "signin/offline_scene_controller.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Tazmerin {

using namespace Engine;

namespace {

// The form's rows: as wide as the card less its margins.
constexpr float kFormInset = 40.0f;
// The form is 560 wide and the column pads it by kFormInset on both sides: 560 - 2 * 40 = 480.
// Change the three numbers together, or the rows no longer fill the space between the margins.
constexpr float kRowWidth = 480.0f;

void AddBackground(Node& root)
{
    AddFill(root, "Background").AddComponent<Image>().SetColor(Theme::Background);
}

// The registration/sign-in form inside the panel; it slides sideways when the mode changes.
// Its rows stand in a column that closes up over the rows a mode hides (the avatar chooser in
// sign-in mode, the password in registration mode), so neither mode shows an empty band.
void BuildForm(Node& panel, MenuController& controller)
{
    // Centred in the 600 by 480 form area through the anchors and pivot below, which leaves 20
    // free at the sides and 10 at the other two edges.
    Node& form = AddBox(panel, "LoginRegisterPanel", {0, 0, 560, 460});
    form.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    form.SetPivot({0.5f, 0.5f});
    form.SetAnchoredPosition({0, 0});
    form.AddComponent<CanvasGroup>();
    auto& column = form.AddComponent<VerticalLayoutGroup>();
    column.SetPadding({kFormInset, kFormInset, 0, 0});
    column.SetSpacing(Theme::SpaceSmall);
    column.SetChildAlignment(TextAnchor::MiddleLeft);
    // The column positions the rows but leaves their sizes alone, so each row's own width and
    // height count, while the zero x and y given to the rows below are only placeholders.
    column.SetChildControlSize(false, false);
    column.SetChildForceExpand(false, false);
    controller.LoginRegisterPanel = form;

    AddLabel(form, "Title", {0, 0, kRowWidth, 60}, Language::Get("SIGNIN_TITLE"), Theme::HeadingSize, Theme::Text,
             TextAnchor::MiddleCenter);

    Node& avatars = AddBox(form, "AvatarSelectionPanel", {0, 0, kRowWidth, 130});
    controller.AvatarSelectionPanel = avatars;
    // Centred in the row: (480 - 80) / 2 = 200. It covers 40 to 120 of the box's 130, clear of the
    // change button, which covers 0 to 34.
    controller.AnonymousProfilePicture =
        AddPanel(avatars, "AnonymousProfilePicture", {(kRowWidth - 80) / 2, 40, 80, 80}, Theme::Raised);
    Button& change = DefaultControls::CreateButton(avatars, "AnnymousChangeProfilePictureButton",
                                                   Language::Get("SIGNIN_CHANGE_AVATAR"), {140, 34}, Theme::SecondaryControls());
    PlaceBox(change.GetNode(), {(kRowWidth - 140) / 2, 0, 140, 34});
    controller.AnnymousChangeProfilePictureButton = change;

    AddLabel(form, "UserNameText", {0, 0, kRowWidth, 30}, Language::Get("SIGNIN_USERNAME"), Theme::SmallSize,
             Theme::TextMuted);
    InputField& name = DefaultControls::CreateInputField(form, "LoginAnonymousUserNameInputField",
                                                         Language::Get("SIGNIN_GUEST_HINT"), {kRowWidth, 50},
                                                         Theme::Controls());
    PlaceBox(name.GetNode(), {0, 0, kRowWidth, 50});
    // Matches the upper bound in UserValidator::IsValidName. The limit does not enforce the
    // minimum of 3 or the forbidden characters, so the name still has to be validated before it is
    // sent.
    name.SetCharacterLimit(20);
    controller.LoginAnonymousUserNameInputField = name;

    Text& passwordLabel = AddLabel(form, "PasswordText", {0, 0, kRowWidth, 30}, Language::Get("SIGNIN_PASSWORD"),
                                   Theme::SmallSize, Theme::TextMuted);
    // The form starts in registration mode: this label, the password field and the login button
    // begin inactive, while the avatar chooser and the register button begin active. A change to
    // one of these starting states has to be matched in the others and in the switch's first text.
    passwordLabel.GetNode().SetActive(false);
    controller.PasswordText = passwordLabel;
    InputField& password = DefaultControls::CreateInputField(form, "PasswordInputField", "", {360, 50}, Theme::Controls());
    PlaceBox(password.GetNode(), {0, 0, 360, 50});
    password.SetContentType(ContentType::Password);
    password.SetCharacterLimit(30);
    // A child of the password field, so hiding the field hides this button too and the column sees
    // one row. It stands outside its parent's box: 360 of field, a gap of 10 and 110 of button
    // make up the 480 row.
    Button& show = DefaultControls::CreateButton(password.GetNode(), "ShowPasswordButton", Language::Get("SIGNIN_SHOW_PASSWORD"), {110, 50},
                                                 Theme::SecondaryControls());
    PlaceBox(show.GetNode(), {370, 0, 110, 50});
    controller.PasswordVisibilityButton = show;
    password.GetNode().SetActive(false);
    controller.PasswordInputField = password;

    Button& registerButton = DefaultControls::CreateButton(form, "RegisterButton", Language::Get("SIGNIN_REGISTER"),
                                                           {kRowWidth, 56}, Theme::PrimaryControls());
    PlaceBox(registerButton.GetNode(), {0, 0, kRowWidth, 56});
    controller.RegisterButton = registerButton;
    Button& loginButton = DefaultControls::CreateButton(form, "LoginButton", Language::Get("SIGNIN_LOGIN"), {kRowWidth, 56},
                                                        Theme::PrimaryControls());
    PlaceBox(loginButton.GetNode(), {0, 0, kRowWidth, 56});
    loginButton.GetNode().SetActive(false);
    controller.LoginButton = loginButton;
}

void BuildSignInPanel(Node& root, MenuController& controller)
{
    Node& panel = AddFill(root, "SignInPanel");
    controller.SignInPanel = panel;
    AddPanel(panel, "Card", {340, 40, 600, 610}, Theme::Surface);
    // The form slides out of sight while the mode changes; the area keeps it inside the card.
    Node& formArea = AddBox(panel, "FormArea", {340, 150, 600, 480});
    formArea.AddComponent<Mask>().SetShowMaskGraphic(false);
    BuildForm(formArea, controller);
    // Kept outside the form and its mask, so it stays in place and visible while the form slides.
    // It covers 96 to 144, ending 6 short of the form area at 150.
    Node& switcher = AddBox(panel, "ModeSwitch", {340, 96, 600, 48});
    Text& text = switcher.AddChild("LoginRegisterText").AddComponent<Text>();
    text.GetNode().Stretch();
    text.SetFontSize(Theme::BodySize);
    text.SetColor(Theme::Accent);
    text.SetAlignment(TextAnchor::MiddleCenter);
    // The first text offers sign-in, the mode the form is not in at the start.
    text.SetText(Language::Get("Menu_OrLogin"));
    controller.ModeSwitchButton = switcher.AddComponent<Button>();
    controller.LoginRegisterText = text;
}

} // namespace

void BuildIntroScene(Node& root, const SignInSceneServices& services)
{
    AddBackground(root);
    // The multiplication comes first on purpose of the result: a size of 40 gives 120 / 2 = 60,
    // whereas 40 * (3 / 2) would stay 40, because 3 / 2 is 1 in integers.
    AddLabel(root, "Title", {240, 540, 800, 90}, "Tazmerin", Theme::TitleSize * 3 / 2, Theme::Text,
             TextAnchor::MiddleCenter);
    root.AddChild("Overlay").AddComponent<CanvasUtilities>().NewAvatarUnlockedPopup = AvatarPopupTemplates::NewAvatarNotice();
    root.AddChild("PopupManager").AddComponent<PopupManager>();
    TazmerinNetworkManager::Services managerServices{services.Preferences, services.UrlOpener, services.Session};
    root.AddChild("NetworkManager").AddComponent<TazmerinNetworkManager>(services.Settings, managerServices);
    root.AddChild("GameSetup").AddComponent<Tovik::Tazmerin::Initialization::GameSetup>();
}

void BuildOfflineScene(Node& root)
{
    AddBackground(root);
    root.AddChild("PopupManager").AddComponent<PopupManager>();
    root.AddChild("OfflineSceneController").AddComponent<Tovik::Tazmerin::OfflineSceneController>();
}

void BuildMenuScene(Node& root, const MenuSceneOptions& options)
{
    AddBackground(root);
    Node& popups = root.AddChild("PopupManager");
    AvatarPopupTemplates::AddTo(popups.AddComponent<PopupManager>());
    // Created before the panels because both panel builders take it by reference and need it to
    // exist.
    MenuController& controller = root.AddChild("MenuController").AddComponent<MenuController>(options.Listener, options.Channel);
    controller.ProtectedAccountName = options.ProtectedAccountName;
    controller.CommunityLink = options.CommunityLink;
    controller.UrlOpener = options.UrlOpener;
    controller.GameModeSelectionViewTemplate = GameModeSelectionLayout::Panel();
    controller.LeaderboardTemplate = LeaderboardLayout::Panel();
    controller.RouletteBehaviourTemplate = RouletteLayout::Panel();
    BuildSignInPanel(root, controller);
    BuildMenuPanel(root, controller);
    // The run's one lobby manager (it stays; later copies remove themselves): it enters rooms
    // and shows every refusal the server sends, the menu's own requests' included.
    root.AddChild("LobbyManager").AddComponent<LobbyManager>();
    LobbyBrowser& browser = BuildLobbyBrowser(root, options.Listener);
    // The lookup goes by path, so it must follow BuildMenuPanel and agree with the node names. If
    // nothing is found, the browser's OpenButton is simply left unassigned and no error is raised
    // here.
    if (Node* entry = root.Find("MenuPanel/LobbyBrowserButton")) {
        browser.OpenButton = entry->GetComponent<Button>();
    }
    // The daily bonus shows above the menu after a sign-in.
    DailyBonusLayout::AddTo(root);
    // Popups draw above both panels.
    popups.SetAsLastSibling();
}

void RegisterSignInScenes(SceneManager& scenes, const SignInSceneServices& services)
{
    // The lambda captures `services` by reference, so its values are read when the scene is built,
    // not when it is registered.
    scenes.Register("Intro", [&services](Node& root) { BuildIntroScene(root, services); });
    scenes.Register("Offline", BuildOfflineScene);
    scenes.Register("Menu", [&services](Node& root) {
        // A null session is resolved at each build of the menu, so the scene uses whichever
        // session is current at that moment.
        const ClientSession& session = services.Session != nullptr ? *services.Session : ClientSession::Current();
        // The values fill MenuSceneOptions by position. The first two are both strings, so
        // swapping them would still compile. The options object is a temporary that ends with this
        // call; nothing in the scene may keep a reference to it.
        BuildMenuScene(root, {services.Settings.ProtectedAccountName, services.Settings.CommunityLink, services.UrlOpener,
                              session.EventListener(), session.NetworkManager()});
    });
}

} // namespace Tazmerin
