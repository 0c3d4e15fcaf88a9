#include "app/showcase_scenes.h"

#include <memory>

#include "app/theme.h"
#include "engine/core/application.h"
#include "engine/ui/image.h"
#include "net/user_data.h"
#include "progression/avatars/avatar_manager.h"
#include "progression/avatars/avatar_popup_templates.h"
#include "progression/avatars/select_avatar_popup.h"
#include "progression/game_modes/game_mode_selection_layout.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/popup_manager.h"
#include "ui/showcase/ui_showcase.h"

namespace Tazmerin {

namespace {

constexpr std::string_view kAvatars = "avatars";
constexpr std::string_view kNewAvatar = "new-avatar";
constexpr std::string_view kGameModes = "game-modes";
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

void BuildAvatarShowcase(Engine::Node& root, bool newAvatar)
{
    Engine::Node& background = root.AddChild("Background");
    background.Stretch();
    background.AddComponent<Engine::Image>().SetColor(Theme::Background);
    auto& popups = root.AddChild("PopupManager").AddComponent<PopupManager>();
    AvatarPopupTemplates::AddTo(popups);
    if (CanvasUtilities::Instance() == nullptr) {
        Engine::Node& overlay = root.App().PersistentRoot().AddChild("CanvasUtilities");
        overlay.AddComponent<CanvasUtilities>();
    }
    // A player who owns the free avatars and one more, wearing the third.
    UserData::User().AvatarId = 2;
    UserData::User().UnlockedAvatars = {"panda", "unicorn"};
    root.AddChild("Showcase").AddComponent<AvatarShowcase>(newAvatar);
}

// The game-mode selection over the themed background, its cards from the overlay's catalogue.
void BuildGameModesShowcase(Engine::Node& root)
{
    Engine::Node& background = root.AddChild("Background");
    background.Stretch();
    background.AddComponent<Engine::Image>().SetColor(Theme::Background);
    if (CanvasUtilities::Instance() == nullptr) {
        root.App().PersistentRoot().AddChild("CanvasUtilities").AddComponent<CanvasUtilities>();
    }
    GameModeSelectionLayout::Panel().Instantiate(root);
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
}

} // namespace Tazmerin
