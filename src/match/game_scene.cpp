#include "match/game_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "ui/scene_parts.h"
#include "ui/theme.h"
#include "audio/audio_source_component.h"
#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/core/node.h"
#include "engine/core/scene_manager.h"
#include "engine/services/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/text.h"
#include "match/bomb_controller.h"
#include "match/currency_controllers.h"
#include "match/game_behaviour.h"
#include "match/game_initializer.h"
#include "match/guess_word_controller.h"
#include "match/image_download_controller.h"
#include "match/key_controller.h"
#include "match/length_controller.h"
#include "match/match_listener.h"
#include "match/match_state.h"
#include "match/phone_keyboard.h"
#include "match/player_ui_view.h"
#include "match/radial_input_layout.h"
#include "match/turn_controller.h"
#include "match/win_screen_layout.h"
#include "match/word_provider.h"
#include "net/network_room_event_listener.h"
#include "session/matchmaking_service.h"
#include "session/localization/language.h"
#include "ui/localization/tmp_localized.h"
#include "ui/popups/popup_manager.h"

namespace Tazmerin {

using namespace Engine;

namespace {

// The accent frame reaches 4 units past the card on each side, so the own seat needs 218 by 104 of
// room in the ring.
constexpr Vector2 kSeatSize{210.0f, 96.0f};
constexpr float kTileWidth = 40.0f;
constexpr float kTileHeight = 50.0f;
// With this gap n tiles take 44n - 4 units: 27 tiles need 1184 and fit the row's 1200, while 28
// would need 1228. The layout does not shrink tiles, so longer words need smaller constants.
constexpr float kTileSpacing = 4.0f;
// Used for the letter tiles and for the coin row, which has to lie exactly over them.
constexpr Rect kLetterRow{40.0f, 22.0f, 1200.0f, 54.0f};

// Where the parts of the match screen stand. The typed game has the bomb and its ring of seats in
// the middle; the wheel game moves them left, a little smaller, so that the wheel stands beside
// them on the right, and puts the combo and the longest word along the top. The wheel game's ring
// of seats is as wide and tall as the room between the screen's left edge, the round's line, the
// tile row and the wheel allows: at every seat count the seats keep apart, and the bomb's arrow
// stays clear of the seat it points at.
struct ScreenPlan {
    // Positions are in units of the 1280 by 720 screen, with y growing upwards.
    Vector2 BombCentre;
    // Shrinks the 300 by 300 bomb box with its ring and arrow, to 240 by 240 at 0.8. The seats
    // keep their size.
    float BombScale;
    // Half-axes of the seat ellipse, measured from BombCentre.
    Vector2 SeatRadii;
    Rect Combo;
    Rect LongestWord; // caption, word and owner, top down
    Rect Feedback;
    Vector2 WheelCentre;
};

constexpr ScreenPlan kTypedPlan{{640.0f, 405.0f}, 1.0f, {480.0f, 240.0f}, {24, 232, 130, 84}, {24, 140, 260, 80},
                                {470, 214, 340, 38}, {}};
// Seat positions lie between x = 114 and x = 754, and between y = 136 and y = 564. A change to the
// radii or the bomb's centre moves these limits and has to be checked against the seat size and
// the wheel.
constexpr ScreenPlan kWheelPlan{{434.0f, 350.0f}, 0.8f, {320.0f, 214.0f}, {530, 630, 120, 80}, {670, 636, 340, 76},
                                {880, 84, 360, 40}, {1060.0f, 330.0f}};

constexpr std::uint8_t kWheelGame = 1;

// Any type other than 1 gets the typed plan, including the 0 that stands in when there is no room.
const ScreenPlan& PlanOf(std::uint8_t gameType) { return gameType == kWheelGame ? kWheelPlan : kTypedPlan; }

// Places the seats around the bomb: seat i of n at the angle the bomb's arrow turns to for index
// i (up for the first, then counter-clockwise), stretched to an ellipse that fits the screen.
class SeatRing final : public Behaviour {
public:
    // Centre and Radii have to be set before Start. Later changes show only at the next Arrange,
    // since assigning them moves nothing.
    Vector2 Centre;
    Vector2 Radii;

protected:
    // One seat more or less changes the angle step for the whole ring, so all seats are placed
    // again and not just the new one.
    void OnChildrenChanged() override { Arrange(); }
    void Start() override { Arrange(); }

private:
    void Arrange()
    {
        // The child index is the seat index, so this node may hold nothing but seats, in seat
        // order. With no children the loop is skipped and no angle is asked for a count of zero.
        const std::size_t count = GetNode().ChildCount();
        for (std::size_t i = 0; i < count; ++i) {
            // The angle comes from BombController so that seats and arrow follow one rule; a
            // separate formula here could drift away from it.
            const float degrees = BombController::ArrowAngle(static_cast<int>(i), static_cast<int>(count));
            const float angle = degrees * std::numbers::pi_v<float> / 180.0f;
            // Zero degrees is up and angles grow counter-clockwise, hence the negated sine. Zero
            // gives (0, 1) and 90 gives (-1, 0), which in the typed plan puts the seat at (640 -
            // 480, 405) = (160, 405).
            const Vector2 direction{-std::sin(angle), std::cos(angle)};
            Node& seat = GetNode().Child(i);
            // Anchored to the parent's lower left corner, so that the position below is read in
            // the same coordinates as the plan.
            seat.SetAnchors({0, 0}, {0, 0});
            seat.SetAnchoredPosition({Centre.x + direction.x * Radii.x, Centre.y + direction.y * Radii.y});
        }
    }
};

// Shrinks a row of equal tiles about its middle when they would run past its width, so that a
// long word shows whole: 25 tiles fit at full size, a 40-letter word at about two thirds.
class FitRow final : public Behaviour {
public:
    float Width = 0.0f;
    float TileWidth = 0.0f;
    float Spacing = 0.0f;

protected:
    void OnChildrenChanged() override { Fit(); }
    void Start() override { Fit(); }

private:
    // The row grows to hold its tiles at full size and is scaled back to its own width.
    void Fit()
    {
        const auto count = static_cast<float>(GetNode().ChildCount());
        const float needed = std::max(Width, count * TileWidth + std::max(0.0f, count - 1.0f) * Spacing);
        GetNode().SetSizeDelta({needed, GetNode().Size().y});
        const float scale = Width > 0.0f ? Width / needed : 1.0f;
        GetNode().SetLocalScale({scale, scale, 1.0f});
    }
};

// A row laid out from its middle that fits its tiles in.
Node& AddTileRow(Node& parent, std::string name, Rect rect)
{
    Node& row = AddBox(parent, std::move(name), rect);
    row.SetPivot({0.5f, 0.5f});
    row.SetAnchoredPosition({rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f});
    auto& fit = row.AddComponent<FitRow>();
    fit.Width = rect.width;
    fit.TileWidth = kTileWidth;
    fit.Spacing = kTileSpacing;
    return row;
}

Image& AddPicture(Node& parent, std::string name, Rect rect, Resources& resources, std::string_view path,
                  Color color = Color::White())
{
    Image& image = AddPanel(parent, std::move(name), rect, color);
    image.SetSprite(resources.LoadSprite(path));
    image.SetPreserveAspect(true);
    // Pictures are decoration: with raycasts off they do not take clicks meant for a control.
    image.SetRaycastTarget(false);
    return image;
}

Text& AddCentredLabel(Node& parent, std::string name, Rect rect, std::string_view text, int size, Color color = Theme::Text)
{
    return AddLabel(parent, std::move(name), rect, text, size, color, TextAnchor::MiddleCenter);
}

// A label whose text follows the interface language.
Text& AddLocalizedLabel(Node& parent, std::string name, Rect rect, std::string_view key, int size, Color color,
                        TextAnchor alignment)
{
    Text& label = AddLabel(parent, std::move(name), rect, Language::Get(key), size, color, alignment);
    // The component gets a string of its own, because the view's characters need not outlive this
    // call.
    label.GetNode().AddComponent<TMPLocalized>(std::string(key));
    return label;
}

HorizontalLayoutGroup& AddRowLayout(Node& row, float spacing)
{
    auto& layout = row.AddComponent<HorizontalLayoutGroup>();
    // Children keep their own size, so whatever goes into such a row has to be made with one, as
    // AddSized does. The layout is returned so that a caller can change a setting, as the hearts
    // do with their alignment.
    layout.SetChildControlSize(false, false);
    layout.SetChildForceExpand(false, false);
    layout.SetChildAlignment(TextAnchor::MiddleCenter);
    layout.SetSpacing(spacing);
    return layout;
}

Node& AddSized(Node& parent, std::string name, Vector2 size)
{
    // No position is set: these nodes are placed by a row layout, by SeatRing or by anchors the
    // caller sets.
    Node& node = parent.AddChild(std::move(name));
    node.SetSizeDelta(size);
    return node;
}

// One line of text that never wraps: what does not fit ends in an ellipsis at the box's edge.
Text& AddClippedLine(Node& parent, std::string name, Rect rect, int size, Color color)
{
    return KeepOnOneLine(AddLabel(parent, std::move(name), rect, "", size, color));
}

// One seat: a card with the avatar in its ring, name, hearts, last word, score and combo.
PlayerUIView& BuildSeat(Node& parent, Resources& resources)
{
    Node& seat = AddSized(parent, "PlayerUI", kSeatSize);
    auto& view = seat.AddComponent<PlayerUIView>();
    view.ClientImage = &AddPanel(seat, "ClientImage", {-4, -4, kSeatSize.x + 8, kSeatSize.y + 8}, Theme::Accent);
    view.Background = &AddPanel(seat, "Background", {0, 0, kSeatSize.x, kSeatSize.y}, Theme::Surface);
    // The own seat's card sits on the accent frame.
    AddPanel(view.ClientImage->GetNode(), "Card", {4, 4, kSeatSize.x, kSeatSize.y}, Theme::Raised);
    view.Circle = &AddPicture(seat, "Circle", {6, 14, 68, 68}, resources, "icons/disc", Theme::SeatTint);
    view.PlayerIcon = &AddPicture(seat, "PlayerIcon", {10, 18, 60, 60}, resources, "icons/disc");
    // The name has the card's whole top line; the combo sits between the hearts and the score.
    view.PlayerNameLabel = &AddClippedLine(seat, "PlayerNameLabel", {80, 62, kSeatSize.x - 86, 28}, Theme::SmallSize, Theme::Text);
    view.HeartPanel = &AddBox(seat, "HeartPanel", {80, 40, 70, 22});
    AddRowLayout(*view.HeartPanel, 2.0f).SetChildAlignment(TextAnchor::MiddleLeft);
    view.HeartTemplate = Template<Node>([picture = resources.LoadSprite("icons/heart")](Node& hearts) -> Node& {
        Node& heart = AddSized(hearts, "Heart", {22, 22});
        Image& image = heart.AddComponent<Image>();
        image.SetSprite(picture);
        image.SetPreserveAspect(true);
        image.SetRaycastTarget(false);
        return heart;
    });
    view.WordScoreLabel = &AddLabel(seat, "WordScoreLabel", {162, 40, 42, 22}, "0", Theme::SmallSize, Theme::Accent,
                                    TextAnchor::MiddleRight);
    view.LastThingTyped = &AddClippedLine(seat, "LastThingTyped", {80, 8, 124, 28}, Theme::SmallSize, Theme::TextMuted);
    view.ComboEffect = &AddPicture(seat, "ComboEffect", {120, 27, 48, 48}, resources, "icons/sparkle",
                                   Theme::Danger.WithAlpha(0.55f)).GetNode();
    view.ComboEffect->SetActive(false);
    // Inside the card, between the hearts and the score, so that it never covers the frame of the
    // seat beside nor the name.
    view.ComboText = &AddLabel(seat, "ComboText", {126, 38, 36, 26}, "1x", Theme::SmallSize, Theme::Accent,
                               TextAnchor::MiddleCenter);
    view.DisconnectImage = &AddPicture(seat, "DisconnectImage", {8, 16, 64, 64}, resources, "icons/ring", Theme::Danger);
    view.DisconnectImage->GetNode().SetActive(false);
    view.ExplosionEffect = Template<ParticleBurst>([](Node& owner) -> ParticleBurst& {
        Node& node = AddSized(owner, "Explosion", {0, 0});
        node.SetAnchors({0.2f, 0.5f}, {0.2f, 0.5f});
        auto& burst = node.AddComponent<ParticleBurst>();
        ParticleSettings settings;
        settings.Count = 28;
        settings.Duration = 0.9f;
        settings.Lifetime = 0.8f;
        settings.SpeedMin = 120.0f;
        settings.SpeedMax = 320.0f;
        settings.SizeStart = 22.0f;
        settings.ColorStart = Theme::Accent;
        settings.ColorEnd = Theme::Danger.WithAlpha(0.0f);
        burst.SetSettings(settings);
        return burst;
    });
    view.Circle->SetColor(Theme::SeatTint);
    return view;
}

TurnController& BuildBanner(Node& root, Node& controllers, MatchState& state)
{
    auto& turn = controllers.AddComponent<TurnController>();
    Image& border = AddPanel(root, "TurnBorder", {86, 646, 428, 62}, Theme::Accent);
    border.GetNode().SetActive(false);
    Image& background = AddPanel(root, "TurnBanner", {90, 650, 420, 54}, Color::White());
    // Two lines: a long name keeps "is playing" beside it or below it.
    Text& info = KeepInBox(AddCentredLabel(background.GetNode(), "TurnInfoText", {8, 0, 404, 54}, "", Theme::BodySize,
                                           Theme::OnAccent));
    Text& round = AddLabel(root, "RoundText", {94, 616, 300, 28}, "", Theme::SmallSize, Theme::TextMuted);
    turn.Bind({.Border = &border, .Background = &background, .InfoText = &info, .RoundText = &round, .State = &state});
    return turn;
}

BombController& BuildBomb(Node& root, Node& controllers, Resources& resources, const ScreenPlan& plan, const MatchState& state)
{
    auto& bomb = controllers.AddComponent<BombController>();
    Node& object = AddBox(root, "BombObject", {0, 0, 300, 300});
    // Scaled about its middle, so that the bomb stays where the seats are arranged round it.
    object.SetPivot({0.5f, 0.5f});
    object.SetAnchoredPosition(plan.BombCentre);
    object.SetLocalScale({plan.BombScale, plan.BombScale, 1.0f});
    Node& effect = AddPicture(object, "BombEffect", {0, 0, 300, 300}, resources, "icons/ring", Theme::Danger).GetNode();
    effect.SetActive(false);
    AddPicture(object, "FillTrack", {25, 25, 250, 250}, resources, "icons/ring", Theme::Raised);
    Image& fill = AddPicture(object, "Fill", {25, 25, 250, 250}, resources, "icons/ring", Theme::Accent);
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Radial360);
    fill.SetFillOrigin(FillOrigin::Top);
    fill.SetFillClockwise(false);
    Image& picture = AddPicture(object, "Bomb", {55, 55, 190, 190}, resources, "icons/bomb_calm");
    Node& arrow = AddBox(object, "Arrow", {150, 150, 0, 0});
    AddPicture(arrow, "ArrowHead", {-18, 132, 36, 30}, resources, "icons/arrow", Theme::Accent);
    AudioSourceComponent* ticking = SoundManager::AddSource(object, "sounds/bomb_ticking");
    if (ticking != nullptr) {
        ticking->Source().SetLoop(true);
    }
    // The arrow shows once somebody is on turn.
    arrow.SetActive(false);
    bomb.Bind({.BombObject = &object,
               .BombAudioSource = ticking,
               .Fill = &fill,
               .Bomb = &picture,
               .Arrow = &arrow,
               .BombEffect = &effect,
               .BombSprites = {resources.LoadSprite("icons/bomb_calm"), resources.LoadSprite("icons/bomb_alert"),
                               resources.LoadSprite("icons/bomb_danger")},
               .State = &state});
    return bomb;
}

Node& BuildSeatRing(Node& root, const ScreenPlan& plan)
{
    Node& seats = AddFill(root, "PlayerUIContent");
    auto& ring = seats.AddComponent<SeatRing>();
    ring.Centre = plan.BombCentre;
    ring.Radii = plan.SeatRadii;
    return seats;
}

// The word entry with its tile row, and the parts of it that only the typed game shows.
struct LetterRow {
    KeyController& Keys;
    Node& FocusIndicator;
    Node& KeyboardButton;
};

LetterRow BuildLetterRow(Node& root, Node& controllers, TurnController& turn, MatchState& state,
                         NetworkRoomEventListener* listener)
{
    auto& keys = controllers.AddComponent<KeyController>();
    Node& area = AddBox(root, "LetterArea", kLetterRow);
    Node& row = AddTileRow(area, "LetterContent", {0.0f, 0.0f, kLetterRow.width, kLetterRow.height});
    AddRowLayout(row, kTileSpacing);
    Text& focus = AddCentredLabel(area, "FocusIndicator", {0, 0, kLetterRow.width, kLetterRow.height}, "", Theme::HeadingSize,
                                  Theme::Accent);
    Button& keyboard = DefaultControls::CreateButton(root, "KeyboardButton", Language::Get("MATCH_KEYBOARD"), {140, 44},
                                                     Theme::SecondaryControls());
    PlaceBox(keyboard.GetNode(), {1124, 84, 140, 44});
    keyboard.GetNode().SetActive(false);
    keys.Bind({.Turn = &turn,
               .LetterContent = &row,
               .LetterViewTemplate = Template<Image>([](Node& parent) -> Image& {
                   Node& tile = AddSized(parent, "Letter", {kTileWidth, kTileHeight});
                   Image& image = tile.AddComponent<Image>();
                   image.SetColor(KeyController::kShortColor);
                   AddCentredLabel(tile, "Text", {0, 0, kTileWidth, kTileHeight}, "", Theme::HeadingSize - 4);
                   return image;
               }),
               .FocusIndicatorText = &focus,
               .KeyboardButton = &keyboard,
               .State = &state,
               .Listener = listener});
    return {keys, focus.GetNode(), keyboard.GetNode()};
}

// The match controller's own labels: the status line, the own combo and the waiting line, and
// where the wheel goes.
struct MatchLabels {
    Text& Status;
    Text& ComboText;
    Node& Combo;
    Text& Waiting;
    Node& WheelContent;
};

MatchLabels BuildMatchLabels(Node& root, const ScreenPlan& plan)
{
    Text& status = AddLabel(root, "GameStatusLabel", {900, 84, 210, 30}, "", Theme::SmallSize, Theme::TextMuted,
                            TextAnchor::MiddleRight);
    Image& comboPanel = AddPanel(root, "ScreenCombo", plan.Combo, Theme::Surface);
    // The own combo, with a caption that says so.
    AddLocalizedLabel(comboPanel.GetNode(), "ComboCaption", {0, plan.Combo.height - 24, plan.Combo.width, 22},
                      "MATCH_COMBO", Theme::SmallSize - 2, Theme::TextMuted, TextAnchor::MiddleCenter);
    Text& comboText = AddCentredLabel(comboPanel.GetNode(), "ScreenComboText", {0, 0, plan.Combo.width, plan.Combo.height - 22},
                                      "1x", Theme::TitleSize - 8, Theme::Accent);
    Text& waiting = AddCentredLabel(root, "WaitingForPlayerText", {340, 200, 600, 40}, "", Theme::SubheadingSize);
    return {status, comboText, comboPanel.GetNode(), waiting, AddFill(root, "RadialInputContent")};
}

void BuildFeedback(Node& root, Node& controllers, const ScreenPlan& plan, KeyController& keys, MatchState& state,
                   NetworkRoomEventListener* listener)
{
    auto& guess = controllers.AddComponent<GuessWordController>();
    Image& background = AddPanel(root, "FeedbackPanel", plan.Feedback, Theme::Surface);
    Text& info = AddCentredLabel(background.GetNode(), "FeedbackText", {0, 0, plan.Feedback.width, plan.Feedback.height}, "",
                                 Theme::BodySize);
    const Rect& longest = plan.LongestWord;
    AddLocalizedLabel(root, "LongestWordCaption", {longest.x, longest.y + 56, longest.width, 24}, "GAME_LONGESTWORD",
                      Theme::SmallSize, Theme::TextMuted, TextAnchor::MiddleLeft);
    Text& word = KeepOnOneLine(
        AddLabel(root, "LongestWordText", {longest.x, longest.y + 26, longest.width, 30}, "", Theme::BodySize, Theme::Text));
    Text& owner = KeepOnOneLine(
        AddLabel(root, "LongestWordOwner", {longest.x, longest.y, longest.width, 24}, "", Theme::SmallSize, Theme::Accent));
    guess.Bind({.Keys = &keys,
                .Background = &background,
                .InfoText = &info,
                .LongestWordText = &word,
                .LongestWordOwner = &owner,
                .State = &state,
                .Listener = listener});
}

// The length display of the length-limited mode; returns its node, which only that mode shows.
Node& BuildLengthDisplay(Node& root, Node& controllers, KeyController& keys, MatchState& state,
                         NetworkRoomEventListener* listener)
{
    auto& length = controllers.AddComponent<LengthController>();
    Image& background = AddPanel(root, "LengthObject", {830, 370, 110, 70}, LengthController::kMismatchColor);
    Node& object = background.GetNode();
    // What the two numbers count: the letters still missing, over the target length.
    AddLocalizedLabel(object, "LengthCaption", {-20, 72, 150, 22}, "MATCH_LETTERS_LEFT", Theme::SmallSize - 2,
                      Theme::TextMuted, TextAnchor::MiddleCenter);
    Text& label = AddCentredLabel(object, "LengthLabel", {0, 14, 110, 56}, "0", Theme::HeadingSize);
    Text& target = AddCentredLabel(object, "MaxLengthText", {0, 0, 110, 22}, "0", Theme::SmallSize, Theme::TextMuted);
    object.SetActive(false);
    length.Bind({.LengthObject = &object,
                 .LengthObjectImage = &background,
                 .LengthLabel = &label,
                 .MaxLengthText = &target,
                 .Keys = &keys,
                 .State = &state,
                 .Listener = listener});
    return object;
}

// The coin and emerald counters, the coins that fly to them and the emerald circles.
void BuildAmounts(Node& root, Node& controllers, const std::shared_ptr<Resources>& shared, GameBehaviour& game,
                  const MatchState& state, NetworkRoomEventListener* listener)
{
    Resources& resources = *shared;
    Node& amounts = AddBox(root, "Amounts", {1040, 600, 224, 108});
    auto& coins = controllers.AddComponent<CoinController>();
    Image& coinIcon = AddPicture(amounts, "CoinIcon", {8, 64, 40, 40}, resources, "icons/coin");
    Text& coinText = AddLabel(amounts, "CoinText", {52, 64, 60, 40}, "0", Theme::BodySize, Theme::Text);
    Node& coinRow = AddTileRow(root, "CoinRow", kLetterRow);
    AddRowLayout(coinRow, kTileSpacing);
    coins.Bind({.CoinText = &coinText,
                .Game = &game,
                .LetterContent = &coinRow,
                .LetterGoldCoinTemplate = Template<Node>([shared](Node& parent) -> Node& {
                    Node& coin = AddSized(parent, "GoldCoin", {kTileWidth, kTileWidth});
                    Image& image = coin.AddComponent<Image>();
                    image.SetSprite(shared->LoadSprite("icons/coin"));
                    image.SetPreserveAspect(true);
                    image.SetRaycastTarget(false);
                    return coin;
                }),
                .LetterGoldCoinGoToTransform = &coinIcon.GetNode(),
                .State = &state,
                .Listener = listener});

    auto& emeralds = controllers.AddComponent<EmeraldController>();
    Image& emeraldIcon = AddPicture(amounts, "EmeraldIcon", {116, 64, 40, 40}, resources, "icons/emerald");
    Text& emeraldCount = AddLabel(amounts, "EmeraldCountText", {160, 64, 60, 40}, "0", Theme::BodySize, Theme::Text);
    Node& circles = AddBox(amounts, "EmeraldCircles", {0, 18, 224, 36});
    AddRowLayout(circles, 6.0f);
    circles.SetActive(false);
    emeralds.Bind({.EmeraldCircleView = Template<EmeraldCircleView>([shared](Node& parent) -> EmeraldCircleView& {
                       Node& circle = AddSized(parent, "EmeraldCircle", {30, 30});
                       circle.AddComponent<Image>().SetSprite(shared->LoadSprite("icons/ring"));
                       auto& view = circle.AddComponent<EmeraldCircleView>();
                       view._fillImage = &AddPicture(circle, "Fill", {5, 5, 20, 20}, *shared, "icons/disc",
                                                     Color::FromHex(0x29C172));
                       view._fillImage->SetType(ImageType::Filled);
                       view._fillImage->SetFillMethod(FillMethod::Vertical);
                       view._fillImage->SetFillAmount(0.0f);
                       return view;
                   }),
                   .Content = &circles,
                   .TotalEmeraldCountText = &emeraldCount,
                   .EmeraldIcon = &emeraldIcon,
                   .State = &state,
                   .Listener = listener});
}

// The way out and the countdown over the whole screen before the first turn.
void BuildCountdown(Node& root, Node& controllers, GameBehaviour& game, NetworkRoomEventListener* listener)
{
    auto& start = controllers.AddComponent<GameInitializer>();
    Button& back = DefaultControls::CreateButton(root, "BackButton", "\u2190", {56, 54}, Theme::SecondaryControls());
    PlaceBox(back.GetNode(), {20, 650, 56, 54});
    Image& scrim = AddPanel(root, "CountDown", {0, 0, 1280, 720}, Theme::Scrim);
    Node& overlay = scrim.GetNode();
    Text& timer = AddCentredLabel(overlay, "TimerText", {440, 300, 400, 200}, "", 160, Theme::Accent);
    // On a panel of its own: the line is long and the seats show through the scrim.
    Image& modePanel = AddPanel(overlay, "ModeInfoPanel", {140, 220, 1000, 60}, Theme::Surface);
    Text& modeInfo = AddCentredLabel(modePanel.GetNode(), "ModeInfoText", {0, 0, 1000, 60}, "", Theme::SubheadingSize);
    Node& firstPlayer = AddBox(overlay, "FirstPlayerPanel", {440, 520, 400, 60});
    AddLocalizedLabel(firstPlayer, "FirstPlayerText", {0, 0, 400, 60}, "YOUR_TURN", Theme::HeadingSize, Theme::TurnBanner,
                      TextAnchor::MiddleCenter);
    firstPlayer.SetActive(false);
    overlay.SetActive(false);
    start.Bind({.TimerText = &timer,
                .CountDownGameObject = &scrim,
                .Game = &game,
                .FirstPlayerPanel = &firstPlayer,
                .LobbyModInfoText = &modeInfo,
                .BackButton = &back,
                .Listener = listener});
}

// The round picture: loaded by name on request, from the configured address or our assets.
void BuildRoundPicture(Node& root, Node& controllers, const ScreenPlan& plan, const GameSceneOptions& options,
                       Resources& resources)
{
    Image& picture = AddPanel(root, "RoundPicture", {plan.BombCentre.x - 80, plan.BombCentre.y - 80, 160, 160}, Color::White());
    picture.SetRaycastTarget(false);
    picture.GetNode().SetLocalScale(Vector3::Zero());
    controllers.AddComponent<ImageDownloadController>().Bind(
        {.Image = &picture, .Http = options.Http, .BaseAddress = options.PictureBaseAddress, .Resources = &resources});
}

} // namespace

void ResetMatchStatics() { WordProvider::Reset(); }

namespace {

std::uint8_t RoomGameType()
{
    // Without a room the answer is 0, which lets the scene be built with the typed plan.
    return MatchmakingService::CurrentRoom != nullptr ? MatchmakingService::CurrentRoom->GameType : 0;
}

} // namespace

void BuildGameScene(Node& root, const GameSceneOptions& options)
{
    // Shared with the templates, which load their pictures whenever a copy is made.
    auto shared = std::make_shared<Resources>();
    const ScreenPlan& plan = PlanOf(RoomGameType());
    NetworkRoomEventListener* listener = MatchListener::Get();
    AddFill(root, "Background").AddComponent<Image>().SetColor(Theme::Background);
    root.AddChild("PopupManager").AddComponent<PopupManager>();
    Node& controllers = root.AddChild("GameControllers");
    // First, so that it has heard each server message before the controllers that read it.
    auto& state = controllers.AddComponent<MatchState>();
    state.Bind({.Listener = listener});
    controllers.AddComponent<WordProvider>();

    TurnController& turn = BuildBanner(root, controllers, state);
    BombController& bomb = BuildBomb(root, controllers, *shared, plan, state);
    Text& letterGroup = AddCentredLabel(root, "CurrentWordLabel", {plan.BombCentre.x - 90, plan.BombCentre.y - 50, 170, 70},
                                        "", Theme::TitleSize - 8);
    Node& seats = BuildSeatRing(root, plan);
    const LetterRow letters = BuildLetterRow(root, controllers, turn, state, listener);

    auto& game = controllers.AddComponent<GameBehaviour>();
    const MatchLabels labels = BuildMatchLabels(root, plan);
    BuildFeedback(root, controllers, plan, letters.Keys, state, listener);
    Node& lengthDisplay = BuildLengthDisplay(root, controllers, letters.Keys, state, listener);
    BuildAmounts(root, controllers, shared, game, state, listener);
    BuildCountdown(root, controllers, game, listener);
    if (KeyController::UsePhoneKeyboard) {
        // No label: what the bridge reports is for the log, not for the players.
        controllers.AddComponent<PhoneKeyboard>();
    }
    game.Bind({.PlayerUITemplate = Template<PlayerUIView>([shared](Node& parent) -> PlayerUIView& {
                   return BuildSeat(parent, *shared);
               }),
               .PlayerUIContent = seats,
               .GameStatusLabel = labels.Status,
               .CurrentWordLabel = letterGroup,
               .Bomb = bomb,
               .Turn = turn,
               .Keys = letters.Keys,
               .ScreenComboText = labels.ComboText,
               .ScreenComboGameObject = labels.Combo,
               .WinScreenTemplate = WinScreenLayout::Screen(),
               .WinScreenContent = AddFill(root, "WinScreenContent"),
               .WaitingForPlayerText = labels.Waiting,
               .RadialInputControllerTemplate = RadialInputLayout::Wheel(plan.WheelCentre),
               .RadialInputContent = labels.WheelContent,
               .OriginalModeObjects = {letters.FocusIndicator, letters.KeyboardButton, lengthDisplay},
               .State = state,
               .Listener = listener});
    BuildRoundPicture(root, controllers, plan, options, *shared);
}

void RegisterGameScene(SceneManager& scenes, const GameSceneOptions& options)
{
    // Only the builder is stored. The options are read when the scene is built, so changes made
    // before then still count.
    scenes.Register(std::string(kGameScene), [&options](Node& root) { BuildGameScene(root, options); });
}

} // namespace Tazmerin
