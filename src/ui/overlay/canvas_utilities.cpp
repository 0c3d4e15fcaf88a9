/*
 * Keeps one overlay alive across scenes and routes loader, banner and level-up requests to it.
 * Awake claims the global instance, and the static entry points do nothing until that has
 * happened. SetLoader records the wanted loader state and applies it to the parts that exist;
 * Update then hides or restores the loader's node each frame, depending on whether a popup is
 * open. Level changes arrive through the event bus and become banners at once, or wait while a
 * hold is on.
 */
#include "ui/overlay/canvas_utilities.h"

#include <algorithm>
#include <utility>

#include "engine/core/application.h"
#include "engine/ui/ui_context.h"
#include "engine/services/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "net/client_session.h"
#include "session/event_bus.h"
#include "session/game_setup.h"
#include "session/localization/language.h"
#include "ui/overlay/overlay_layout.h"
#include "ui/popups/popup_manager.h"

namespace Engine = Tazmerin::Engine;
using Tovik::Tazmerin::Session::GameSetup;

namespace {

CanvasUtilities* gInstance = nullptr;
constexpr std::string_view kPausedLabel = "PAUSED";

} // namespace

CanvasUtilities* CanvasUtilities::Instance() { return gInstance; }

void CanvasUtilities::Toggle(bool on, std::string_view text, bool instant)
{
    if (gInstance != nullptr) {
        gInstance->SetLoader(on, text, instant);
    }
}

void CanvasUtilities::Awake()
{
    // A second overlay destroys its own node and leaves before it subscribes to anything or
    // replaces the first. OnDestroy makes the matching test, so the end of the copy does not clear
    // the instance.
    if (gInstance != nullptr && gInstance != this) {
        Destroy(GetNode());
        return;
    }
    gInstance = this;
    App().Scenes().DontDestroyOnLoad(GetNode());
    // Built before the lines below, which use IdText and the loader parts.
    if (BuildStandardLook) {
        OverlayLayout::Build(*this);
    }
    if (Engine::Text* id = IdText.Get()) {
        id->SetText(id->GetText() + std::string(GameSetup::Version));
    }
    // The loader is reset before the presenter subscribes, so this cannot wipe out a step that the
    // presenter has shown.
    SetLoader(false, {}, true);
    _levelChanged = EventBus::OnLevelChanged.Subscribe([this](int level) { OnLevelChanged(level); });
    _connectionReports = std::make_unique<ConnectionPresenter>(ClientSession::Current());
}

void CanvasUtilities::OnDestroy()
{
    if (gInstance != this) {
        return;
    }
    gInstance = nullptr;
    // The handler captures `this`, so the subscription must not outlive the overlay.
    _levelChanged.Reset();
    _connectionReports.reset();
    _tween.Kill();
    _loadingTween.Kill();
}

void CanvasUtilities::SetLoader(bool on, std::string_view text, bool instant)
{
    // State and text are stored even when the loader parts are missing, so LoaderVisible,
    // LoaderText and the event below still report them.
    _loaderVisible = on;
    _loaderText = text;
    if (Engine::Text* label = Loader.Text.Get()) {
        label->SetText(_loaderText);
    }
    if (Engine::CanvasGroup* group = Loader.Group.Get()) {
        group->GetNode().SetActive(on);
        // The previous fade is stopped first; otherwise a quick hide and show would leave two
        // tweens driving the same alpha.
        _tween.Kill();
        _tween = group->DOFade(on ? 1.0f : 0.0f, instant ? 0.0f : Loader.FadeTime);
    }
    if (Engine::Node* spinner = Loader.Spinner.Get()) {
        // Each call replaces the rotation instead of adding a second one. A full turn takes
        // kSpinSeconds, so 0.5 gives two turns a second, repeated without end.
        _loadingTween.Kill();
        _loadingTween = Engine::DORotate(*spinner, {0.0f, 0.0f, 360.0f}, kSpinSeconds, Engine::RotateMode::LocalAxisAdd)
                            .SetEase(Engine::Ease::Linear)
                            .SetLoops(-1, Engine::LoopType::Incremental);
    }
    OnLoaderChanged.Raise(on, _loaderText);
}

NotificationPopup* CanvasUtilities::ShowNotification(std::string text, int seconds)
{
    if (!NotificationPopupTemplate) {
        Engine::Log::Error("The overlay has no notification template to show: " + text);
        return nullptr;
    }
    // A row is free again once its banner has slid away and gone.
    std::erase_if(_banners, [](const Engine::Weak<NotificationPopup>& shown) { return !shown; });
    int row = 0;
    // Finds the smallest free row number: with rows 0 and 2 taken, the new banner gets 1. The
    // lambda dereferences each entry, so the expired ones must have been erased before this.
    while (std::any_of(_banners.begin(), _banners.end(), [row](const auto& shown) { return shown->Row() == row; })) {
        ++row;
    }
    NotificationPopup* banner = NotificationPopupTemplate.Instantiate(GetNode());
    if (banner != nullptr) {
        banner->Initialize(std::move(text), static_cast<float>(seconds), row);
        _banners.emplace_back(banner);
    }
    return banner;
}

NewAvatarNotice* CanvasUtilities::ShowNewAvatarUnlocked(std::shared_ptr<Engine::Sprite> avatar)
{
    if (!NewAvatarUnlockedPopup) {
        Engine::Log::Error("The overlay has no new-avatar notice template");
        return nullptr;
    }
    NewAvatarNotice* notice = NewAvatarUnlockedPopup.Instantiate(GetNode());
    if (notice != nullptr) {
        notice->Initialize(std::move(avatar));
    }
    return notice;
}

std::shared_ptr<Engine::Sprite> CanvasUtilities::GetSprite(SpriteTag tag) const
{
    // The first entry with the tag wins, even if its Icon is null; later duplicates are not
    // reached.
    for (const SpritePackage& package : GlobalSprites) {
        if (package.Tag == tag) {
            return package.Icon;
        }
    }
    return nullptr;
}

const GameModeData* CanvasUtilities::GameMode(std::size_t index) const
{
    // The pointer leads into the GameModes vector, so it is valid only until that vector is
    // changed in a way that moves its elements.
    return index < GameModes.size() ? &GameModes[index] : nullptr;
}

void CanvasUtilities::OnLevelChanged(int level)
{
    if (_levelUpsHeld) {
        // Only the latest level is kept: if 4 and then 5 arrive during a hold, letting go shows
        // one banner, for 5.
        _heldLevel = level;
        return;
    }
    ShowNotification(Language::Get("LEVEL_UP", {level}), kLevelUpSeconds);
}

void CanvasUtilities::HoldLevelUps(bool hold)
{
    CanvasUtilities* overlay = Instance();
    if (overlay == nullptr || overlay->_levelUpsHeld == hold) {
        return;
    }
    // The flag must change before OnLevelChanged is called below, or the level would be held again
    // instead of shown. The exchange also sets the held level back to 0, which stands for none
    // waiting, so it is not shown twice.
    overlay->_levelUpsHeld = hold;
    if (!hold && overlay->_heldLevel > 0) {
        overlay->OnLevelChanged(std::exchange(overlay->_heldLevel, 0));
    }
}

void CanvasUtilities::Update()
{
    // End moves a text field's caret; only with no field focused does it toggle the label.
    if (App().Input().KeyDown(Engine::Key::End) && !Engine::UiContext::Of(App()).Events().WantsTextInput()) {
        SimulatePause = !SimulatePause;
    }
    ShowCornerLabel(SimulatePause ? kPausedLabel : GameSetup::Version);
    GiveWayToPopups();
}

// The loader lies above every scene, and so above a scene's popups: while one is open the loader
// gives way, so that the popup shown with it (a version error, maintenance, a refusal) can be read
// and answered. It comes back, with the same text, when the popup is closed.
void CanvasUtilities::GiveWayToPopups()
{
    Engine::CanvasGroup* group = Loader.Group.Get();
    if (group == nullptr) {
        return;
    }
    const PopupManager* popups = PopupManager::Instance();
    const bool popupOpen = popups != nullptr && popups->ActivePopup() != nullptr;
    // Computed afresh from _loaderVisible, which popups do not alter, so the loader returns by
    // itself once the popup closes, unless it was switched off meanwhile.
    group->GetNode().SetActive(_loaderVisible && !popupOpen);
}

void CanvasUtilities::ShowCornerLabel(std::string_view text)
{
    Engine::Text* id = IdText.Get();
    // Called every frame, so the label is written only when its text differs.
    if (id != nullptr && id->GetText() != text) {
        id->SetText(text);
    }
}
