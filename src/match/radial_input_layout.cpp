/*
 * Builds the node tree of the letter wheel and hands its parts to the controller. BuildWheel
 * creates the face first, then the layer for the lines, then the layer for the letters, so that
 * each lies over the one before, and finishes by binding everything and setting the wheel idle.
 * Single letters and lines are not built here: their templates go to the controller, which
 * instantiates them during play. Sizes are canvas units and follow from the constants below, while
 * most colours come from the theme.
 */
#include "match/radial_input_layout.h"

#include <string>

#include "ui/scene_parts.h"
#include "ui/theme.h"
#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "match/disc_graphic.h"
#include "match/radial_view.h"
#include "session/localization/language.h"

namespace Engine = Tazmerin::Engine;
using Engine::Node;
using Engine::Vector2;

namespace {

constexpr float kFaceSize = 360.0f;
constexpr float kBorderWidth = 6.0f;
constexpr float kLetterSize = 76.0f;
// Letters reach from 122 - 38 = 84 to 122 + 38 = 160 units from the middle. That leaves room for
// the shuffle button inside, 66 to each side, and keeps them within the plate's radius of 174.
// Check both when changing a size.
constexpr float kLetterRadius = 122.0f;
constexpr float kLineThickness = 7.0f;
constexpr int kLetterTextSize = 38;
// Also the most letters the row can count; a longer word lights no further dot.
constexpr int kFillDots = 10;
constexpr float kDotSize = 12.0f;
constexpr Vector2 kOutputSize{420.0f, 56.0f};
constexpr Vector2 kRefreshSize{132.0f, 44.0f};
// The controller grows the reward text to a scale of 0.75, so it appears at 165 by 45 units.
constexpr Vector2 kInfoSize{220.0f, 60.0f};
constexpr float kDiamondSize = 64.0f;

// A node centred on its parent's middle, offset by `offset`, of `size`.
Node& AddCentred(Node& parent, std::string name, Vector2 offset, Vector2 size)
{
    // No anchors are set, so this relies on a new node being anchored to its parent's middle.
    Node& node = parent.AddChild(std::move(name));
    node.SetSizeDelta(size);
    node.SetAnchoredPosition(offset);
    return node;
}

DiscGraphic& AddDisc(Node& parent, std::string name, float size, Engine::Color colour, float thickness = 0.0f)
{
    auto& disc = AddCentred(parent, std::move(name), {}, {size, size}).AddComponent<DiscGraphic>();
    disc.SetColor(colour);
    // Only the wheel's border passes a thickness; plates, letters and dots keep the 0.
    disc.SetThickness(thickness);
    return disc;
}

Engine::Text& AddCentredText(Node& parent, std::string name, Vector2 offset, Vector2 size, int fontSize, Engine::Color colour)
{
    auto& text = AddCentred(parent, std::move(name), offset, size).AddComponent<Engine::Text>();
    text.SetFontSize(fontSize);
    text.SetColor(colour);
    text.SetAlignment(Engine::TextAnchor::MiddleCenter);
    // Text lies over the discs and must not catch the pointer meant for them.
    text.SetRaycastTarget(false);
    return text;
}

RadialLetterView& BuildLetter(Node& parent)
{
    // A passing name: ShowLetters renames the node after its letter.
    Node& node = parent.AddChild("RadialLetterView");
    node.SetSizeDelta({kLetterSize, kLetterSize});
    auto& view = node.AddComponent<RadialLetterView>();
    // The colours are set before the children are built, because the disc and the text below take
    // their starting colours from the view. A new letter thus starts in its unchosen look.
    view.BackgroundPointerExitColor = Theme::LetterTile;
    view.BackgroundPointerEnterColor = Theme::Accent;
    view.TextPointerExitColor = Theme::Text;
    view.TextPointerEnterColor = Theme::OnAccent;

    DiscGraphic& background = AddDisc(node, "Background", kLetterSize, view.BackgroundPointerExitColor);
    Engine::Text& text = AddCentredText(node, "Text", {}, {kLetterSize, kLetterSize}, kLetterTextSize, view.TextPointerExitColor);
    view.Background = background;
    view.Text = text;
    return view;
}

UILineRenderer& BuildLine(Node& parent)
{
    Node& node = parent.AddChild("UILineRenderer");
    node.Stretch();
    auto& line = node.AddComponent<UILineRenderer>();
    line.lineThickness = kLineThickness;
    line.SetColor(Theme::Accent.WithAlpha(0.85f));
    return line;
}

// The word being spelled above the face, and under it a centred row of one dot per chosen letter.
Engine::Text& BuildOutput(Node& wheel, std::vector<Engine::Required<Node>>& dots)
{
    // The face ends at 180. The dots are centred at 198 and span 192 to 204; the word is centred
    // at 236 and spans 208 to 264. So the dots sit between face and word with 12 units below them
    // and 4 above.
    const float top = kFaceSize / 2.0f;
    // Another player's word comes from the server and may be longer than any wheel spells: it
    // stays on one line, ending in an ellipsis, clear of the coins above (the tile row shows it all).
    Engine::Text& output = Tazmerin::KeepOnOneLine(
        AddCentredText(wheel, "RadialOutput", {0.0f, top + 56.0f}, kOutputSize, Theme::HeadingSize, Theme::Text));

    Node& fill = AddCentred(wheel, "RadialFill", {0.0f, top + 18.0f}, {kFaceSize, kDotSize});
    auto& row = fill.AddComponent<Engine::HorizontalLayoutGroup>();
    row.SetSpacing(Theme::SpaceSmall);
    row.SetChildAlignment(Engine::TextAnchor::MiddleCenter);
    for (int i = 0; i < kFillDots; ++i) {
        DiscGraphic& dot = AddDisc(fill, "Fill " + std::to_string(i), kDotSize, Theme::Accent);
        dot.SetRaycastTarget(false);
        // Dots start dark; the controller switches on as many as there are chosen letters.
        dot.GetNode().SetActive(false);
        // The order in this list is the order in which dots light up, so it must match their order
        // in the row.
        dots.emplace_back(dot.GetNode());
    }
    return output;
}

// The shuffle button, and the reward text and emerald that take its place for a moment.
struct Middle {
    Engine::Button& Refresh;
    Engine::Text& Info;
    Engine::Image& Diamond;
};

Middle BuildMiddle(Node& wheel)
{
    // Darker than the face it sits on, so that it reads as a button without competing with the letters.
    Engine::ControlStyle style = Theme::SecondaryControls();
    // The style is a local copy, so these changes touch this button only.
    style.Accent = Theme::Background;
    style.FontSize = Theme::SmallSize;
    Engine::Button& refresh = Engine::DefaultControls::CreateButton(wheel, "RefreshButton", Language::Get("RADIAL_SHUFFLE"), kRefreshSize, style);

    Engine::Text& info = AddCentredText(wheel, "InfoText", {}, kInfoSize, Theme::HeadingSize, Theme::Accent);
    // Hidden by scale and not by switching the node off, since ShowReward only animates the scale.
    info.GetNode().SetLocalScale(Engine::Vector3::Zero());

    Engine::Resources resources;
    auto& diamond = AddCentred(wheel, "DiamondIcon", {}, {kDiamondSize, kDiamondSize}).AddComponent<Engine::Image>();
    diamond.SetSprite(resources.LoadSprite("icons/emerald"));
    diamond.SetPreserveAspect(true);
    // The emerald is created after the button and shares its place, so it must let the pointer
    // through.
    diamond.SetRaycastTarget(false);
    diamond.GetNode().SetLocalScale(Engine::Vector3::Zero());
    return {refresh, info, diamond};
}

RadialInputController& BuildWheel(Node& parent, Vector2 centre)
{
    Node& root = parent.AddChild("RadialInput");
    root.Stretch();
    // Added before its parts exist. Awake requires them, so Bind has to be called before Awake
    // runs.
    auto& controller = root.AddComponent<RadialInputController>();

    Node& group = Tazmerin::AddFill(root, "RadialGroup");
    // Alpha and interactability set on this group apply to the face, the lines and the letters
    // together.
    auto& canvasGroup = group.AddComponent<Engine::CanvasGroup>();

    // Everything round the wheel's middle, in canvas units from the screen's lower-left corner.
    Node& wheel = Tazmerin::AddBox(group, "RadialWheel", {centre.x, centre.y, 0.0f, 0.0f});
    // The box has no size and a central pivot, so children placed relative to its middle land
    // around the given centre.
    wheel.SetPivot({0.5f, 0.5f});
    DiscGraphic& border = AddDisc(wheel, "RadialBorder", kFaceSize, RadialInputController::kIdleBorder, kBorderWidth);
    // Same size as the background disc over it, 360 - 12 = 348. SetInteractable switches that disc
    // off when the player is not on turn, and this plate keeps the face filled.
    AddDisc(wheel, "RadialPlate", kFaceSize - 2.0f * kBorderWidth, Theme::Surface);
    DiscGraphic& background = AddDisc(wheel, "RadialBackground", kFaceSize - 2.0f * kBorderWidth, Theme::Raised);
    const Middle middle = BuildMiddle(wheel);

    // Lines cover the wheel's canvas, under the letters and over the face.
    Node& lines = Tazmerin::AddFill(group, "RadialLines");

    // A layer of its own at the same centre as the face, so that the lines can lie between the
    // two.
    Node& letters = Tazmerin::AddBox(group, "RadialLetters", {centre.x, centre.y, 0.0f, 0.0f});
    letters.SetPivot({0.5f, 0.5f});
    auto& view = letters.AddComponent<RadialView>();
    view.Content = letters;
    view.Radius = kLetterRadius;

    std::vector<Engine::Required<Node>> dots;
    Engine::Text& output = BuildOutput(wheel, dots);
    // Canvas and the line layer both fill the screen, so positions worked out on one are right for
    // lines drawn in the other.
    controller.Bind({.Canvas = root,
                     .Group = canvasGroup,
                     .Background = background,
                     .Border = border,
                     .LetterViewTemplate = RadialInputLayout::Letter(),
                     .LetterViewContent = letters,
                     .LetterView = view,
                     .UILineRendererTemplate = RadialInputLayout::Line(),
                     .LineRendererContent = lines,
                     .FillObjects = std::move(dots),
                     .OutputText = output,
                     .InfoText = middle.Info,
                     .RefreshButton = middle.Refresh,
                     .DiamondIcon = middle.Diamond});
    // Must follow Bind, as it uses the parts. The wheel stays idle until the match hands over the
    // turn.
    controller.SetInteractable(false);
    return controller;
}

} // namespace

namespace RadialInputLayout {

Engine::Template<RadialInputController> Wheel(Vector2 centre)
{
    // The centre is captured by value because the template is used after this call has returned.
    return Engine::Template<RadialInputController>([centre](Node& parent) -> RadialInputController& { return BuildWheel(parent, centre); });
}

Engine::Template<RadialLetterView> Letter() { return Engine::Template<RadialLetterView>(BuildLetter); }

Engine::Template<UILineRenderer> Line() { return Engine::Template<UILineRenderer>(BuildLine); }

} // namespace RadialInputLayout
