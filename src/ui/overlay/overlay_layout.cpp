/*
 * Builds the overlay's node tree in code and hands the parts that change at run time to the
 * CanvasUtilities it is given. Build is the entry point: it adds the loader first and the corner
 * label second, so that the label is the later sibling and is drawn on top. The notification
 * banner is only described there, as a template whose lambda calls BuildBanner with the parent it
 * is given. Sprites come from a Resources object local to Build, and whatever must outlive it is
 * held by shared pointers. Build is meant for one run per overlay, because each run adds another
 * set of children and appends the icons again.
 */
#include "ui/overlay/overlay_layout.h"

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/overlay/canvas_utilities.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;

namespace {

// Handed to the overlay with the loader's parts; nothing is faded here.
constexpr float kLoaderFadeSeconds = 0.2f;
constexpr Engine::Vector2 kBannerSize{680.0f, 96.0f};

// The size is a box, not the final shape: with the aspect preserved, a sprite that is not square
// is fitted inside it undistorted. The image ignores raycasts, so a decoration never takes a click
// from what lies behind it.
Engine::Image& AddImage(Engine::Node& parent, std::string name, Engine::Vector2 size, std::shared_ptr<Engine::Sprite> sprite)
{
    Engine::Node& node = parent.AddChild(std::move(name));
    node.SetSizeDelta(size);
    auto& image = node.AddComponent<Engine::Image>();
    image.SetSprite(std::move(sprite));
    image.SetPreserveAspect(true);
    image.SetRaycastTarget(false);
    return image;
}

// The label starts empty, and its text is written later through the stored reference. It ignores
// raycasts, as the images from AddImage do.
Engine::Text& AddLabel(Engine::Node& parent, std::string name, Engine::Vector2 size, int fontSize, Engine::Color colour, Engine::TextAnchor alignment)
{
    Engine::Text& label = Engine::DefaultControls::CreateText(parent, std::move(name), "", size, Theme::Controls());
    label.SetFontSize(fontSize);
    label.SetColor(colour);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    return label;
}

void BuildLoader(CanvasUtilities& overlay, Engine::Resources& resources)
{
    Engine::Node& loader = overlay.GetNode().AddChild("Loader");
    loader.Stretch();
    // Blocks the screen below while the client waits.
    loader.AddComponent<Engine::Image>().SetColor(Theme::Background.WithAlpha(0.92f));
    // The group sits on the loader's root, so one alpha covers the backdrop, the spinner and the
    // text together.
    auto& group = loader.AddComponent<Engine::CanvasGroup>();
    Engine::Image& spinner = AddImage(loader, "LoadingImage", {96.0f, 96.0f}, resources.LoadSprite("icons/spinner"));
    spinner.GetNode().SetAnchoredPosition({0.0f, 40.0f});
    Engine::Text& text = AddLabel(loader, "LoaderText", {1000.0f, 80.0f}, Theme::SubheadingSize, Theme::Text, Engine::TextAnchor::UpperCenter);
    text.GetNode().SetAnchoredPosition({0.0f, -60.0f});
    // The spinner is passed as its node, not its image, because turning it is a matter of the
    // node's transform.
    overlay.Loader = {group, text, spinner.GetNode(), kLoaderFadeSeconds};
}

void BuildCornerLabel(CanvasUtilities& overlay)
{
    Engine::Node& node = overlay.GetNode().AddChild("IdText");
    // Anchors and pivot all sit at the bottom right corner, so the label keeps its distance from
    // that corner at any screen size. A negative x and a positive y therefore both move it
    // inwards.
    node.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
    node.SetPivot({1.0f, 0.0f});
    node.SetSizeDelta({240.0f, 28.0f});
    node.SetAnchoredPosition({-Theme::SpaceMedium, Theme::SpaceSmall});
    Engine::Text& label = node.AddComponent<Engine::Text>();
    label.SetFontSize(Theme::SmallSize);
    label.SetColor(Theme::TextMuted);
    label.SetAlignment(Engine::TextAnchor::LowerRight);
    label.SetRaycastTarget(false);
    overlay.IdText = label;
}

// A banner hanging from the top edge: a panel with an accent rim, the sparkle turning at its
// left end, and the text.
NotificationPopup& BuildBanner(Engine::Node& parent, std::shared_ptr<Engine::Sprite> sparkle)
{
    Engine::Node& node = parent.AddChild("NotificationPopup");
    node.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    // The rim is the banner's own node, 686 by 102, and the 680 by 96 panel over it leaves 3 units
    // of accent visible on each side. The panel must be added before the effect and the text, or
    // it would cover them.
    node.SetSizeDelta(kBannerSize + Engine::Vector2{6.0f, 6.0f});
    // The banner only tells; clicks pass through it.
    auto& rim = node.AddComponent<Engine::Image>();
    rim.SetColor(Theme::Accent);
    rim.SetRaycastTarget(false);
    Engine::Node& panel = node.AddChild("Panel");
    panel.SetSizeDelta(kBannerSize);
    auto& fill = panel.AddComponent<Engine::Image>();
    fill.SetColor(Theme::Surface);
    fill.SetRaycastTarget(false);
    auto& banner = node.AddComponent<NotificationPopup>();
    // Both anchors are the same point, so the size delta is the real size: the step is 102 plus
    // the small space. It must be read after the size is set.
    banner.StackStep = node.SizeDelta().y + Theme::SpaceSmall;

    Engine::Image& effect = AddImage(node, "ForegroundEffect", {88.0f, 88.0f}, std::move(sparkle));
    effect.GetNode().SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    effect.GetNode().SetAnchoredPosition({56.0f, 0.0f});
    // The text box is 540 wide and shifted 40 to the right to clear the sparkle. With centred
    // pivots the sparkle ends 243 left of the middle and the text begins 230 left of it, a gap of
    // 13.
    Engine::Text& text = AddLabel(node, "Text", kBannerSize - Engine::Vector2{140.0f, 16.0f}, Theme::BodySize, Theme::Text, Engine::TextAnchor::MiddleCenter);
    text.GetNode().SetAnchoredPosition({40.0f, 0.0f});
    // A welcome quotes the player's name.
    banner.Text = Tazmerin::KeepInBox(text);
    banner.ForegroundEffect = effect.GetNode();
    return banner;
}

void AddSprites(CanvasUtilities& overlay, Engine::Resources& resources)
{
    const std::pair<SpriteTag, const char*> icons[] = {
        {SpriteTag::ENGLISHICON, "icons/lang_en"}, {SpriteTag::TURKISHICON, "icons/lang_tr"},
        {SpriteTag::FRENCHICON, "icons/lang_fr"},  {SpriteTag::PORTUGUESEICON, "icons/lang_pt"},
        {SpriteTag::SPANISHICON, "icons/lang_es"},
    };
    for (const auto& [tag, path] : icons) {
        // An icon that fails to load is left out, so the list can be shorter than this table and a
        // position in it says nothing about the language. Look entries up by their tag.
        if (auto sprite = resources.LoadSprite(path)) {
            overlay.GlobalSprites.push_back({std::move(sprite), tag});
        }
    }
    // Indexed by game type: 0 the typed word game, 1 the letter wheel.
    overlay.GameModes = {
        {"GAMETYPE_WORDBOMB", "GAMETYPE_WORDBOMB_INFO", resources.LoadSprite("icons/gametype_wordbomb")},
        {"GAMETYPE_WHEEL", "GAMETYPE_WHEEL_INFO", resources.LoadSprite("icons/gametype_wheel")},
    };
}

} // namespace

void OverlayLayout::Build(CanvasUtilities& overlay)
{
    Engine::Resources resources;
    Engine::BuildScope scope(overlay.App());
    overlay.GetNode().Stretch();
    BuildLoader(overlay, resources);
    // Above the loader, so that the version stays readable while the client waits.
    BuildCornerLabel(overlay);
    overlay.NotificationPopupTemplate = Engine::Template<NotificationPopup>(
        [sparkle = resources.LoadSprite("icons/sparkle")](Engine::Node& parent) -> NotificationPopup& { return BuildBanner(parent, sparkle); });
    AddSprites(overlay, resources);
}
