#include "app/showcase_scenes.h"

#include "app/progression_showcases.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "progression/avatars/select_avatar_popup.h"
#include "progression/game_modes/game_mode_selection_layout.h"
#include "session/localization/language.h"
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

constexpr std::string_view kAvatars = "avatars";
constexpr std::string_view kNewAvatar = "new-avatar";
constexpr std::string_view kGameModes = "game-modes";
constexpr std::string_view kMenuSettings = "menu-settings";
constexpr std::string_view kSettings = "settings";
constexpr std::string_view kSuggestWord = "suggest-word";
// An avatar outside the free six, as a day-seven bonus or a box would unlock.
constexpr int kUnlockedAvatarId = 25;

// Shows the avatar part once the scene has started and its managers are awake.
class AvatarShowcase final : public Engine::Behaviour {
public:
    explicit AvatarShowcase(bool newAvatar) : _newAvatar(newAvatar) {}

protected:
    void Start() override
    {
        if (!_newAvatar) {
            PopupManager::Instance()->Show(std::make_shared<SelectAvatarPopup>());
            return;
        }
        if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
            overlay->NewAvatarUnlockedPopup = AvatarPopupTemplates::NewAvatarNotice();
            overlay->ShowNewAvatarUnlocked(AvatarManager::GetAvatar(kUnlockedAvatarId));
        }
    }

private:
    bool _newAvatar;
};

void AddBackground(Engine::Node& root)
{
    Engine::Node& background = root.AddChild("Background");
    background.Stretch();
    background.AddComponent<Engine::Image>().SetColor(Theme::Background);
}

// The overlay above every scene, unless an earlier showcase left one.
void EnsureOverlay(Engine::Node& root)
{
    if (CanvasUtilities::Instance() == nullptr) {
        root.App().PersistentRoot().AddChild("CanvasUtilities").AddComponent<CanvasUtilities>();
    }
}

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
    EnsureOverlay(root);
    GameModeSelectionLayout::Panel().Instantiate(root);
}

enum class SettingsShowcase { MenuSettings, Settings, SuggestWord };

// Shows one of the settings dialogs once the scene has started.
class SettingsShowcaseDirector final : public Engine::Behaviour {
public:
    explicit SettingsShowcaseDirector(SettingsShowcase showcase) : _showcase(showcase) {}

protected:
    void Start() override
    {
        PopupManager* popups = PopupManager::Instance();
        switch (_showcase) {
        case SettingsShowcase::MenuSettings: {
            auto popup = std::make_shared<MenuSettingsPopup>();
            popups->Show(popup);
            // The toggle of the language on display, whatever the stored setting says (the
            // showcase leaves the user's settings alone).
            const auto& shown = Language::SelectedLocale() == "tr" ? popup->langTR : popup->langEN;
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

} // namespace

std::vector<std::string> ShowcaseNames()
{
    std::vector<std::string> names;
    for (const auto& [showcase, name] : kUiShowcases) {
        names.emplace_back(name);
    }
    names.emplace_back(kAvatars);
    names.emplace_back(kNewAvatar);
    names.emplace_back(kGameModes);
    names.emplace_back(kMenuSettings);
    names.emplace_back(kSettings);
    names.emplace_back(kSuggestWord);
    for (std::string& name : ProgressionShowcaseNames()) {
        names.push_back(std::move(name));
    }
    return names;
}

std::string ShowcaseScene(std::string_view name)
{
    return "Showcase:" + std::string(name);
}

void RegisterShowcaseScenes(Engine::Application& app)
{
    for (const auto& [showcase, name] : kUiShowcases) {
        app.Scenes().Register(ShowcaseScene(name), [showcase](Engine::Node& root) { BuildUiShowcase(root, showcase); });
    }
    app.Scenes().Register(ShowcaseScene(kAvatars), [](Engine::Node& root) { BuildAvatarShowcase(root, false); });
    app.Scenes().Register(ShowcaseScene(kNewAvatar), [](Engine::Node& root) { BuildAvatarShowcase(root, true); });
    app.Scenes().Register(ShowcaseScene(kGameModes), BuildGameModesShowcase);
    const std::pair<std::string_view, SettingsShowcase> settingsShowcases[] = {
        {kMenuSettings, SettingsShowcase::MenuSettings},
        {kSettings, SettingsShowcase::Settings},
        {kSuggestWord, SettingsShowcase::SuggestWord},
    };
    for (const auto& [name, showcase] : settingsShowcases) {
        app.Scenes().Register(ShowcaseScene(name), [showcase](Engine::Node& root) { BuildSettingsShowcase(root, showcase); });
    }
    RegisterProgressionShowcases(app, ShowcaseScene);
}

} // namespace Tazmerin
