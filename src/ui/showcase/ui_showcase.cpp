/*
 * Sets up a small scene with a background, a popup manager and an overlay, and shows one chosen
 * dialog or overlay part in it. BuildUiShowcase creates the nodes, and a director component does
 * the showing later, from its Start. Dialogs go through the popup manager, while the loader and
 * the notifications go through the overlay.
 */
#include "ui/showcase/ui_showcase.h"

#include "engine/core/node.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/popups/enter_input_popup.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_manager.h"
#include "ui/popups/question_popup.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;

namespace {

constexpr std::int16_t kRenamePrice = 10;
constexpr float kSecondNotificationSeconds = 1.0f;

void BuildBackground(Engine::Node& root)
{
    Engine::Node& background = root.AddChild("Background");
    background.Stretch();
    background.AddComponent<Engine::Image>().SetColor(Theme::Background);
    Engine::Text& title = Engine::DefaultControls::CreateText(background, "Title", "Tazmerin", {800.0f, 80.0f}, Theme::Controls());
    title.SetFontSize(Theme::TitleSize);
    title.SetColor(Theme::TextMuted.WithAlpha(0.35f));
    title.SetAlignment(Engine::TextAnchor::MiddleCenter);
    // At the bottom, clear of the notification banners.
    title.GetNode().SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    // Measured up from the middle of the bottom edge, where the anchors were just set.
    title.GetNode().SetAnchoredPosition({0.0f, 80.0f});
}

// Shows the part once the scene has started, when the overlay and the manager are awake.
class ShowcaseDirector final : public Engine::Behaviour {
public:
    ShowcaseDirector(PopupManager& popups, UiShowcase showcase) : _popups(popups), _showcase(showcase) {}

protected:
    void Start() override;

private:
    Engine::Coroutine ShowNotifications();

    // Held weakly, so Start finds null and shows nothing if the manager has gone by then.
    Engine::Weak<PopupManager> _popups;
    UiShowcase _showcase;
};

// Shows the parts that take a single call. There is no default case, so a compiler that warns
// about unhandled enum values can point here when a showcase is added.
void Show(PopupManager& popups, UiShowcase showcase)
{
    switch (showcase) {
    case UiShowcase::Message:
        popups.Show(std::make_shared<MessagePopup>(Language::Get("SERVER_MAINTENANCE")));
        break;
    case UiShowcase::Question:
        popups.Show(std::make_shared<QuestionPopup>(Language::Get("RUSURE_LOGOUT")));
        break;
    case UiShowcase::Input:
        popups.Show(std::make_shared<EnterInputPopup>(Language::Get("CHANGE_USERNAME_POPUP"), "Çağla İşöğüt", "", true, kRenamePrice));
        break;
    case UiShowcase::Notifications:
        break; // shown one after the other by the director
    case UiShowcase::Loader:
        // The loader belongs to the overlay, so the popup manager is not used for it.
        CanvasUtilities::Toggle(true, Language::Get("CONNECTING"));
        break;
    }
}

void ShowcaseDirector::Start()
{
    // Notifications need a pause between them and so run as a coroutine; the other showcases are
    // shown at once.
    if (_showcase == UiShowcase::Notifications) {
        StartCoroutine(ShowNotifications());
    } else if (PopupManager* popups = _popups.Get()) {
        Show(*popups, _showcase);
    }
}

// The second banner arrives a second after the first and slides in over it.
Engine::Coroutine ShowcaseDirector::ShowNotifications()
{
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        overlay->OnLevelChanged(12);
    }
    // Waits in real time, so a changed game time scale does not alter the gap.
    co_await Engine::WaitForSecondsRealtime(kSecondNotificationSeconds);
    // The overlay is looked up again, since it may have been destroyed during the wait.
    if (CanvasUtilities* overlay = CanvasUtilities::Instance()) {
        overlay->ShowNotification(Language::Get("ROOMCODE_COPIED"), 3);
    }
}

} // namespace

std::optional<UiShowcase> ParseUiShowcase(std::string_view name)
{
    // The match is exact and case-sensitive: "loader" is found, "Loader" is not.
    for (const auto& [showcase, showcaseName] : kUiShowcases) {
        if (showcaseName == name) {
            return showcase;
        }
    }
    return std::nullopt;
}

void BuildUiShowcase(Engine::Node& root, UiShowcase showcase)
{
    BuildBackground(root);
    // The manager must exist before the director, which is given a reference to it.
    PopupManager& popups = root.AddChild("PopupManager").AddComponent<PopupManager>();
    popups.GetNode().Stretch();
    // An overlay that exists already is used again, so there are not two of them at once.
    if (CanvasUtilities::Instance() == nullptr) {
        root.AddChild("Overlay").AddComponent<CanvasUtilities>();
    }
    root.AddChild("Showcase").AddComponent<ShowcaseDirector>(popups, showcase);
}
