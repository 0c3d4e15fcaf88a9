// The overlay that lives above every scene for the whole run: the full-screen loader (a text
// and a spinner, shown while the client waits), short notification banners (the level-up one
// among them), the new-avatar notice, the version label in a corner (or "PAUSED" while End has
// switched the simulated pause on), and two catalogues other screens read: icons by tag and
// the game modes. It also presents what the connection manager reports during start-up
// (connection_presenter.h). Later copies remove themselves. A bare overlay builds the standard look
// (overlay_layout.h) unless the scene switches BuildStandardLook off and fills the parts in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "engine/tween/tween.h"
#include "ui/overlay/connection_presenter.h"
#include "ui/popups/notification_popup.h"

namespace Tazmerin::Engine {
class CanvasGroup;
class Node;
class Sprite;
class Text;
} // namespace Tazmerin::Engine

// Icons other screens ask the overlay for; the word languages beyond the two interface
// languages follow them.
enum class SpriteTag : std::uint8_t { ENGLISHICON = 0, TURKISHICON = 1, FRENCHICON = 2, PORTUGUESEICON = 3, SPANISHICON = 4 };

struct SpritePackage {
    std::shared_ptr<Tazmerin::Engine::Sprite> Icon;
    SpriteTag Tag = SpriteTag::ENGLISHICON;
};

// One game mode: the localization keys of its name and description, and its picture.
struct GameModeData {
    std::string Name;
    std::string Description;
    std::shared_ptr<Tazmerin::Engine::Sprite> Image;
};

// What the new-avatar notice's template builds: the overlay hands it the avatar's picture.
class NewAvatarNotice : public Tazmerin::Engine::Behaviour {
public:
    virtual void Initialize(std::shared_ptr<Tazmerin::Engine::Sprite> avatar) = 0;
};

class CanvasUtilities final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kSpinSeconds = 0.5f;
    static constexpr int kLevelUpSeconds = 3;

    static CanvasUtilities* Instance();
    // Shows (`on`) or hides the loader with `text` on Instance; nothing without an overlay.
    // `instant` skips the fade. Hiding is immediate whatever the fade time.
    static void Toggle(bool on, std::string_view text, bool instant = false);
    // Switched by the End key; the corner label then reads "PAUSED".
    static inline bool SimulatePause = false;

    // The loader's parts, set with the scene.
    struct LoaderParts {
        Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> Group;
        Tazmerin::Engine::Weak<Tazmerin::Engine::Text> Text;
        Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Spinner;
        float FadeTime = 0.2f;
    };

    bool BuildStandardLook = true;
    LoaderParts Loader;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Text> IdText;
    Tazmerin::Engine::Template<NotificationPopup> NotificationPopupTemplate;
    // Set by the scene that knows the avatars; the notice is built under the overlay.
    Tazmerin::Engine::Template<NewAvatarNotice> NewAvatarUnlockedPopup;
    std::vector<SpritePackage> GlobalSprites;
    std::vector<GameModeData> GameModes;

    // A banner with `text` (shown literally) for `seconds`, in the highest stack row no banner
    // still holds; null without a template.
    NotificationPopup* ShowNotification(std::string text, int seconds);
    // The new-avatar notice for `avatar`; null (logged) while no scene gave its template.
    NewAvatarNotice* ShowNewAvatarUnlocked(std::shared_ptr<Tazmerin::Engine::Sprite> avatar);
    // The icon of the first entry with `tag`, or null (then the caller shows no icon).
    std::shared_ptr<Tazmerin::Engine::Sprite> GetSprite(SpriteTag tag) const;
    // The game mode at `index`, or null for an index outside the catalogue.
    const GameModeData* GameMode(std::size_t index) const;

    void OnLevelChanged(int level);
    // While held (a match in play), a level-up notice waits, so that it covers no part of the
    // game; letting go shows the latest level reached meanwhile.
    static void HoldLevelUps(bool hold);

    bool LoaderVisible() const { return _loaderVisible; }
    const std::string& LoaderText() const { return _loaderText; }
    // Raised on every Toggle with the new state, so that a run can be followed step by step.
    Tazmerin::Engine::Event<bool, const std::string&> OnLoaderChanged;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetLoader(bool on, std::string_view text, bool instant);
    void ShowCornerLabel(std::string_view text);
    void GiveWayToPopups();

    bool _loaderVisible = false;
    std::string _loaderText;
    Tazmerin::Engine::Tween _tween;
    Tazmerin::Engine::Tween _loadingTween;
    Tazmerin::Engine::Subscription _levelChanged;
    bool _levelUpsHeld = false;
    int _heldLevel = 0;
    std::vector<Tazmerin::Engine::Weak<NotificationPopup>> _banners;
    std::unique_ptr<ConnectionPresenter> _connectionReports;
};
