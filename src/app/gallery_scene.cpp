/*
 * Lays out a fixed 1280 x 720 screen of twelve cards, each with one kind of engine control in a
 * presentable state. BuildGalleryScene gets a card's inner box from AddCard and hands it to one
 * Add function, which fills it using the shared inner size and the theme. The content is set up
 * once during the build; after that the tweens run by themselves and small behaviours tie a
 * control to its label or replay the particles. The two label behaviours hold plain pointers to
 * controls of their own card, so those have to stay alive while the behaviour is enabled.
 */
#include "app/gallery_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/mesh_graphic.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Tazmerin {
namespace {

using namespace Engine;

// The grid of cards below the title: four columns, three rows.
constexpr float kMargin = 24.0f;
constexpr float kGap = 16.0f;
// Two margins and three gaps leave 1280 - 48 - 48 = 1184, so a card is 296 wide. The columns start
// at 24, 336, 648 and 960, and the last one ends at 1256, one margin from the right edge.
constexpr float kCardWidth = (1280.0f - 2 * kMargin - 3 * kGap) / 4;
constexpr float kCardHeight = 190.0f;
constexpr float kCaptionHeight = 36.0f;
// The inside of a card, below its caption.
constexpr float kInnerWidth = kCardWidth - 32.0f;
// Gives an inner box of 264 x 138. The controls below are placed with plain numbers that fit this
// size, so a change to the card's size or caption means checking those numbers too.
constexpr float kInnerHeight = kCardHeight - kCaptionHeight - 16.0f;

// A card at column `column` and row `row` (0 at the top), with its caption; returns the box
// its control goes in (kInnerWidth x kInnerHeight, from its lower-left corner).
Node& AddCard(Node& root, int column, int row, const std::string& caption)
{
    const float x = kMargin + static_cast<float>(column) * (kCardWidth + kGap);
    // Coordinates grow upwards while rows count downwards, so the card's lower edge is measured
    // from the top, below an 88 high title strip. Rows 0, 1 and 2 land at y 442, 236 and 30.
    const float y = 720.0f - 88.0f - static_cast<float>(row + 1) * kCardHeight - static_cast<float>(row) * kGap;
    Image& card = AddPanel(root, caption + "Card", {x, y, kCardWidth, kCardHeight}, Theme::Surface);
    AddLabel(card.GetNode(), "Caption", {16, kCardHeight - kCaptionHeight, kInnerWidth, 28}, caption, Theme::SmallSize,
             Theme::TextMuted, TextAnchor::MiddleLeft);
    // The box spans 16 to 154 in the card, and the caption starts at 154, so the two touch without
    // overlapping.
    return AddBox(card.GetNode(), "Content", {16, 16, kInnerWidth, kInnerHeight});
}

// Shows on a label how often a button was pressed.
class PressCounter final : public Behaviour {
public:
    // Both pointers are used unchecked as soon as the behaviour is enabled or a press arrives, so
    // the builder has to assign them before OnEnable runs.
    Button* Target = nullptr;
    Text* Label = nullptr;

protected:
    void OnEnable() override
    {
        _pressed = Target->OnClick.Subscribe([this] {
            ++_presses;
            Label->SetText("Pressed " + std::to_string(_presses) + (_presses == 1 ? " time" : " times"));
        });
    }
    // Dropping the subscription ends the callback, which captures this. The count itself is kept,
    // so enabling the behaviour again goes on from the old number.
    void OnDisable() override { _pressed.Reset(); }

private:
    Subscription _pressed;
    int _presses = 0;
};

// Shows a slider's value on a label, as a percentage.
class SliderReadout final : public Behaviour {
public:
    Slider* Target = nullptr;
    Text* Label = nullptr;

protected:
    void OnEnable() override
    {
        _changed = Target->OnValueChanged.Subscribe([this](float value) { Show(value); });
        // The event reports changes from now on, so the value the slider already has is written
        // once here.
        Show(Target->Value());
    }
    void OnDisable() override { _changed.Reset(); }

private:
    // Rounds to the nearest whole percentage: 0.676 gives 68, where a plain cast would cut it to
    // 67.
    void Show(float value) { Label->SetText("Volume " + std::to_string(static_cast<int>(std::lround(value * 100))) + "%"); }

    Subscription _changed;
};

// A flat button with a centred label.
Button& AddButton(Node& parent, std::string name, Rect rect, std::string_view label, Color color, Color textColor)
{
    Image& background = AddPanel(parent, std::move(name), rect, color);
    AddLabel(background.GetNode(), "Label", {0, 0, rect.width, rect.height}, label, Theme::BodySize, textColor,
             TextAnchor::MiddleCenter)
        .SetRaycastTarget(false);
    // The component goes on the background's own node. The label is taken out of pointer hits
    // above, so a press on the text reaches this node as well.
    return background.GetNode().AddComponent<Button>();
}

// A slow spin and a pulse that never end.
void AddLoopingTween(Node& content)
{
    Image& square = AddPanel(content, "Spinner", {44, 34, 70, 70}, Theme::Accent);
    // Spinning about the middle needs a centred pivot, and the position then names that pivot, not
    // the corner. It is therefore set again to the square's centre: 44 + 35 = 79 and 34 + 35 = 69.
    // The dot below gets the same treatment.
    square.GetNode().SetPivot({0.5f, 0.5f});
    square.GetNode().SetAnchoredPosition({79, 69});
    // One full turn in four seconds. The beyond-360 mode keeps -360 from being taken as no
    // rotation, and linear easing avoids a slowdown where one turn meets the next.
    DORotate(square.GetNode(), {0, 0, -360}, 4.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Image& dot = AddPanel(content, "Pulse", {170, 49, 40, 40}, Theme::Text);
    dot.GetNode().SetPivot({0.5f, 0.5f});
    dot.GetNode().SetAnchoredPosition({190, 69});
    // Grows the dot from 40 to 56 across in 0.6 seconds and back in the same time, so a whole
    // pulse takes 1.2 seconds.
    DOScale(dot.GetNode(), 1.4f, 0.6f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

// A six-pointed star with a colour running round it, drawn as custom triangles.
class StarMesh final : public MeshGraphic {
protected:
    // Builds a fan: one vertex in the middle and twelve on the rim, which alternate between the
    // full and half radius to make six tips and six notches. In the gallery's 130 x 130 box the
    // radii are 65 and 32.5.
    void PopulateMesh(MeshBuilder& mesh) override
    {
        const Rect rect = GetNode().LocalRect();
        const Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
        const float outer = std::min(rect.width, rect.height) / 2;
        const std::uint32_t middle = mesh.AddVertex(centre, Theme::Text);
        constexpr int kPoints = 12;
        for (int i = 0; i < kPoints; ++i) {
            // The added quarter turn puts the first tip straight up; the rest follow
            // counterclockwise in steps of 30 degrees.
            const float angle = static_cast<float>(i) * 2.0f * 3.14159265f / kPoints + 3.14159265f / 2;
            const float radius = i % 2 == 0 ? outer : outer * 0.5f;
            // The blend reaches 11/12 at the last rim vertex. The triangle that closes the star
            // then runs back to the accent colour of the first.
            const Engine::Color color = Lerp(Theme::Accent, Engine::Color::FromHex(0x9B6BFF), static_cast<float>(i) / kPoints);
            mesh.AddVertex({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)}, color);
        }
        for (std::uint32_t i = 0; i < kPoints; ++i) {
            // Rim vertices have the indices 1 to 12 because the centre was added first. The modulo
            // closes the fan: for i = 11 the triangle uses 12 and 1, not a thirteenth vertex.
            mesh.AddTriangle(middle, 1 + i, 1 + (i + 1) % kPoints);
        }
    }
};

// Plays its node's particle burst again and again.
class BurstRepeater final : public Behaviour {
protected:
    // Looks for the burst on its own node, so both components have to sit on the same one. The
    // lookup waits until Start, when the builder has added and set up both.
    void Start() override { StartCoroutine(Repeat(GetComponent<ParticleBurst>())); }

private:
    static Coroutine Repeat(ParticleBurst* burst)
    {
        while (true) {
            // The wait comes first, so the repeater's first play is one second after Start. It
            // also gives control back to the engine on each pass; without it the endless loop
            // would never return.
            co_await WaitForSeconds(1.0);
            burst->Play();
        }
    }
};

void AddImages(Node& content)
{
    Resources resources;
    Image& avatar = AddPanel(content, "Avatar", {0, 40, 96, 96}, Color::White());
    avatar.SetSprite(resources.LoadSprite("avatars/cat"));
    avatar.SetPreserveAspect(true);

    Image& ring = AddPanel(content, "RadialBack", {116, 40, 96, 96}, Theme::Raised);
    // A child at the origin of the disc behind it and of the same size, so the unfilled 30 percent
    // shows the raised colour below.
    Image& radial = AddPanel(ring.GetNode(), "RadialFill", {0, 0, 96, 96}, Theme::Accent);
    radial.SetType(ImageType::Filled);
    radial.SetFillMethod(FillMethod::Radial360);
    radial.SetFillOrigin(FillOrigin::Top);
    radial.SetFillAmount(0.7f);

    Image& track = AddPanel(content, "BarBack", {0, 6, kInnerWidth, 16}, Theme::Raised);
    // Made as wide as the track and cut by its fill amount: 0.6 of 264 shows about 158 units.
    Image& bar = AddPanel(track.GetNode(), "BarFill", {0, 0, kInnerWidth, 16}, Theme::Accent);
    bar.SetType(ImageType::Filled);
    bar.SetFillMethod(FillMethod::Horizontal);
    bar.SetFillAmount(0.6f);
}

void AddTexts(Node& content)
{
    Text& rich = AddLabel(content, "RichText", {0, 96, kInnerWidth, 40}, "", Theme::BodySize, Theme::Text);
    // Switched on before the tagged text is set. The Literal label below does not switch it on, so
    // that its size tag can be compared as plain characters.
    rich.SetRichText(true);
    rich.SetText("<size=34>Büyük</size> ve <size=16>küçük</size> yazı");
    AddLabel(content, "Turkish", {0, 52, kInnerWidth, 36}, "Çığ İşÖÜ ğüşiöç", Theme::BodySize, Theme::Text);
    AddLabel(content, "Literal", {0, 10, kInnerWidth, 32}, "<size=40>as typed</size>", Theme::SmallSize,
             Theme::TextMuted);
}

void AddButtons(Node& content)
{
    // The starting text has to match PressCounter's wording for zero, since the counter writes
    // nothing until the first press.
    Text& count = AddLabel(content, "PressCount", {0, 14, kInnerWidth, 32}, "Pressed 0 times", Theme::SmallSize,
                           Theme::TextMuted);
    Button& press = AddButton(content, "PressButton", {0, 76, 124, 48}, "Press", Theme::Accent, Theme::OnAccent);
    PressCounter& counter = content.AddComponent<PressCounter>();
    counter.Target = &press;
    counter.Label = &count;
    Button& disabled = AddButton(content, "DisabledButton", {140, 76, 124, 48}, "Disabled", Theme::Raised, Theme::TextMuted);
    disabled.SetInteractable(false);
}

void AddToggles(Node& content)
{
    ToggleGroup& group = content.AddComponent<ToggleGroup>();
    const char* names[] = {"Slow", "Normal", "Fast"};
    for (int i = 0; i < 3; ++i) {
        // The rows stand at y 96, 52 and 8, each 36 high, which leaves 8 units between them.
        Node& row = AddBox(content, std::string(names[i]) + "Toggle", {0, 96.0f - 44.0f * i, kInnerWidth, 36});
        Image& box = AddPanel(row, "Box", {0, 4, 28, 28}, Theme::Raised);
        Image& check = AddPanel(box.GetNode(), "Checkmark", {6, 6, 16, 16}, Theme::Accent);
        check.SetRaycastTarget(false);
        AddLabel(row, "Label", {40, 0, kInnerWidth - 40, 36}, names[i], Theme::BodySize, Theme::Text).SetRaycastTarget(false);
        row.AddComponent<Image>().SetColor(Color::Clear()); // the whole row takes the pointer
        Toggle& toggle = row.AddComponent<Toggle>();
        toggle.SetTargetGraphic(&box);
        toggle.SetCheckmark(&check);
        // The state is set before the toggle joins the group. Just the middle one, Normal, is on,
        // so the group starts with a single choice.
        toggle.SetIsOnWithoutNotify(i == 1);
        toggle.SetGroup(&group);
    }
}

void AddSlider(Node& content)
{
    Text& value = AddLabel(content, "SliderValue", {0, 90, kInnerWidth, 32}, "Volume 70%", Theme::BodySize, Theme::Text);
    Node& area = AddBox(content, "Slider", {0, 30, kInnerWidth, 40});
    // An invisible surface over the whole 264 x 40 area takes the pointer. Track, fill and handle
    // are left out of pointer hits, so a drag may begin anywhere on the slider, not just on the
    // thin track.
    area.AddComponent<Image>().SetColor(Color::Clear());
    AddPanel(area, "Track", {0, 14, kInnerWidth, 12}, Theme::Raised).SetRaycastTarget(false);
    // The slider moves the fill's right anchor and the handle's anchors to the value.
    Image& fill = AddPanel(area, "Fill", {0, 14, 0, 12}, Theme::Accent);
    fill.SetRaycastTarget(false);
    Image& handle = AddPanel(area, "Handle", {0, 4, 32, 32}, Theme::Text);
    // Pivoted at its middle, so the handle is centred on the value's position instead of starting
    // there.
    handle.GetNode().SetPivot({0.5f, 0});
    handle.SetRaycastTarget(false);
    Slider& slider = area.AddComponent<Slider>();
    slider.SetTargetGraphic(&handle);
    slider.SetFillRect(&fill.GetNode());
    slider.SetHandleRect(&handle.GetNode());
    // Nothing is subscribed yet, so a silent set loses nothing; SliderReadout reads the value when
    // it is enabled. Keep it in step with the label's initial 70%.
    slider.SetValueWithoutNotify(0.7f);
    SliderReadout& readout = content.AddComponent<SliderReadout>();
    readout.Target = &slider;
    readout.Label = &value;
}

InputField& AddField(Node& parent, std::string name, Rect rect, std::string_view placeholder)
{
    Image& background = AddPanel(parent, std::move(name), rect, Theme::Raised);
    // Typed text and placeholder share the same box, inset by 12 on both sides, so the hint sits
    // exactly where typing will appear.
    Text& text = AddLabel(background.GetNode(), "Text", {12, 0, rect.width - 24, rect.height}, "", Theme::BodySize, Theme::Text);
    Text& hint = AddLabel(background.GetNode(), "Placeholder", {12, 0, rect.width - 24, rect.height}, placeholder,
                          Theme::BodySize, Theme::TextMuted);
    InputField& field = background.GetNode().AddComponent<InputField>();
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    return field;
}

void AddFields(Node& content)
{
    AddField(content, "NameField", {0, 84, kInnerWidth, 48}, "Your name").SetCharacterLimit(20);
    InputField& password = AddField(content, "PasswordField", {0, 20, kInnerWidth, 48}, "Password");
    password.SetContentType(ContentType::Password);
    // Filled in so that the card shows how a password is displayed, not just the placeholder.
    password.SetTextWithoutNotify("gizli şifre");
}

void AddScrollView(Node& content)
{
    Image& viewport = AddPanel(content, "ScrollView", {0, 0, kInnerWidth, kInnerHeight}, Theme::Raised);
    viewport.GetNode().AddComponent<Mask>();
    ScrollRect& scroll = viewport.GetNode().AddComponent<ScrollRect>();

    Node& list = viewport.GetNode().AddChild("List");
    // Anchored along the viewport's top edge with the pivot there too, so the list takes the
    // viewport's width and grows downwards as the fitter sets its height.
    list.SetAnchors({0, 1}, {1, 1});
    list.SetPivot({0.5f, 1});
    list.SetSizeDelta({0, 0});
    VerticalLayoutGroup& layout = list.AddComponent<VerticalLayoutGroup>();
    layout.SetPadding({8, 8, 8, 8});
    layout.SetSpacing(6);
    layout.SetChildControlSize(true, true);
    layout.SetChildForceExpand(true, false);
    // The height comes from the rows: 12 x 30, eleven gaps of 6 and 16 of padding make 442. The
    // viewport is 138 high, so there is plenty to scroll and to clip.
    list.AddComponent<ContentSizeFitter>().SetVerticalFit(FitMode::PreferredSize);
    for (int i = 1; i <= 12; ++i) {
        // The size given here is provisional: the layout group controls both directions,
        // stretching the width to 248 and taking the height from the LayoutElement.
        Image& row = AddPanel(list, "Row" + std::to_string(i), {0, 0, 100, 30}, i % 2 ? Theme::Surface : Theme::Outline);
        row.GetNode().AddComponent<LayoutElement>().SetPreferredHeight(30);
        Text& label = AddFill(row.GetNode(), "Label").AddComponent<Text>();
        label.SetFontSize(Theme::SmallSize);
        label.SetColor(Theme::Text);
        label.SetAlignment(TextAnchor::MiddleLeft);
        label.SetText("  Satır " + std::to_string(i) + " · row " + std::to_string(i));
        label.SetRaycastTarget(false);
    }
    scroll.SetContent(&list);
}

void AddRowOfTiles(Node& content)
{
    Node& row = AddBox(content, "Tiles", {0, 40, kInnerWidth, 64});
    HorizontalLayoutGroup& layout = row.AddComponent<HorizontalLayoutGroup>();
    layout.SetSpacing(8);
    layout.SetChildAlignment(TextAnchor::MiddleCenter);
    layout.SetChildControlSize(true, true);
    // Without forced expansion the tiles keep their preferred size. Five of 44 and four gaps of 8
    // take 252 of the 264 units, and the centred alignment splits the remaining 12.
    layout.SetChildForceExpand(false, false);
    for (const char* letter : {"Ç", "Ğ", "İ", "Ö", "Ş"}) {
        Image& tile = AddPanel(row, std::string("Tile") + letter, {0, 0, 44, 56}, Color::FromHex(0x7A4FD6));
        tile.GetNode().AddComponent<LayoutElement>().SetPreferredSize(44, 56);
        Text& label = AddFill(tile.GetNode(), "Letter").AddComponent<Text>();
        label.SetFontSize(30);
        label.SetColor(Theme::Text);
        label.SetAlignment(TextAnchor::MiddleCenter);
        label.SetText(letter);
    }
}

void AddMask(Node& content)
{
    Image& window = AddPanel(content, "MaskWindow", {20, 16, kInnerWidth - 40, kInnerHeight - 32}, Theme::Raised);
    window.GetNode().AddComponent<Mask>();
    // Slab and text are larger than the 224 x 106 window on purpose: the slab is 220 high and
    // tilted, and the text runs from -30 to 290. Shrinking either leaves the mask with less to
    // cut.
    Image& slab = AddPanel(window.GetNode(), "Slab", {60, -60, 120, 220}, Theme::Accent);
    slab.GetNode().SetLocalEulerAngles({0, 0, 35});
    AddLabel(window.GetNode(), "Clipped", {-30, 30, 320, 50}, "clipped at the edges", 30, Theme::Text);
}

void AddGeometry(Node& content)
{
    AddBox(content, "Star", {(kInnerWidth - 130) / 2, 2, 130, 130}).AddComponent<StarMesh>();
}

void AddParticles(Node& content)
{
    Node& emitter = AddBox(content, "Burst", {kInnerWidth / 2, kInnerHeight / 2, 1, 1});
    ParticleBurst& burst = emitter.AddComponent<ParticleBurst>();
    ParticleSettings settings;
    settings.Count = 24;
    settings.Duration = 1.0f;
    // As long as the wait in BurstRepeater, so one burst's particles run out about when the next
    // begins. Change the two together.
    settings.Lifetime = 1.0f;
    settings.SpeedMin = 40.0f;
    settings.SpeedMax = 90.0f;
    settings.SizeStart = 12.0f;
    settings.SizeEnd = 2.0f;
    settings.ColorStart = Theme::Accent;
    settings.ColorEnd = Theme::Text.WithAlpha(0.2f);
    settings.Gravity = {0.0f, -30.0f};
    burst.SetSettings(settings);
    emitter.AddComponent<BurstRepeater>();
}

} // namespace

void BuildGalleryScene(Node& root)
{
    // Added before the rest so that it lies behind the heading and the cards.
    AddFill(root, "Background").AddComponent<Image>().SetColor(Theme::Background);
    AddLabel(root, "Heading", {kMargin, 720 - 76, 600, 56}, "Gallery", Theme::HeadingSize, Theme::Text);
    AddLabel(root, "Subheading", {kMargin + 620, 720 - 76, 1280 - 2 * kMargin - 620, 56},
             "Every control of the interface", Theme::SmallSize, Theme::TextMuted, TextAnchor::MiddleRight);

    AddImages(AddCard(root, 0, 0, "Images and fills"));
    AddTexts(AddCard(root, 1, 0, "Text and size runs"));
    AddButtons(AddCard(root, 2, 0, "Buttons"));
    AddToggles(AddCard(root, 3, 0, "Toggle group"));
    AddSlider(AddCard(root, 0, 1, "Slider"));
    AddFields(AddCard(root, 1, 1, "Text fields"));
    AddScrollView(AddCard(root, 2, 1, "Scroll view"));
    AddRowOfTiles(AddCard(root, 3, 1, "Horizontal layout"));
    AddMask(AddCard(root, 0, 2, "Mask"));
    AddGeometry(AddCard(root, 1, 2, "Custom geometry"));
    AddParticles(AddCard(root, 2, 2, "Particle burst"));
    AddLoopingTween(AddCard(root, 3, 2, "Looping tween"));
}

} // namespace Tazmerin
