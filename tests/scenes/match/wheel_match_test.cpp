// The letter wheel and the win screen on the match screen itself: a wheel turn that sends the
// spelt word, the wheel following the turn, its place beside the bomb and the seats, the win
// screen that replaces the wheel and gives way to the room, and the sounds of lost hearts.
#include "match_scene.h"

#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/headless/ui_driver.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "match/bomb_controller.h"
#include "match/radial_input_controller.h"
#include "match/radial_letter_view.h"
#include "match/turn_controller.h"
#include "match/win_screen_ui_controller.h"
#include "protocol/requests.h"

namespace Tazmerin::Testing {
namespace {

namespace Requests = TazmerinServer::Common::Packets::Request;
using Engine::Rect;

constexpr std::uint8_t kWheelGame = 1;

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class WheelMatch : public MatchScene {
protected:
    // A wheel game of `count` with the local player first, started on `letters`.
    void StartWheel(int count, std::string letters = "ARK")
    {
        OpenRoom(count, 0, 0, kWheelGame);
        std::vector<std::int32_t> order;
        for (int id = 1; id <= count; ++id) {
            order.push_back(id);
        }
        StartMatch(order, 0, 10, std::move(letters));
        harness.Run(0.4); // the letters grow in
    }
    RadialInputController& Wheel()
    {
        RadialInputController* wheel = RadialInputController::Instance();
        if (wheel == nullptr) {
            throw std::runtime_error("no wheel");
        }
        return *wheel;
    }
    RadialLetterView& Letter(const std::string& character)
    {
        for (const auto& letter : Wheel().Letters()) {
            if (letter->Letter == character) {
                return *letter.Get();
            }
        }
        throw std::runtime_error("no letter " + character);
    }
    // Presses on the first node, moves over the others a frame at a time and lets go.
    void DragOver(const std::vector<const Engine::Node*>& nodes)
    {
        bool first = true;
        for (const Engine::Node* node : nodes) {
            harness.MovePointer(node->WorldCenter());
            if (first) {
                harness.PressPointer();
                first = false;
            }
            harness.RunFrames(1);
        }
        harness.ReleasePointer();
        harness.RunFrames(1);
    }
    void Drag(std::initializer_list<const char*> letters)
    {
        std::vector<const Engine::Node*> nodes;
        for (const char* letter : letters) {
            nodes.push_back(&Letter(letter).GetNode());
        }
        DragOver(nodes);
    }
};

TEST_F(WheelMatch, ATurnSpeltOnTheWheelIsSentAndTheTypedPartsStayHidden)
{
    StartWheel(2);
    EXPECT_TRUE(TurnController::IsMyTurn());
    EXPECT_EQ(Wheel().Letters().size(), 3u);
    EXPECT_FALSE(harness.Get("KeyboardButton").ActiveSelf());
    EXPECT_FALSE(harness.Get("LengthObject").ActiveSelf());

    Drag({"A", "R", "K"});

    const auto sent = channel.Sent<Requests::SubmitWordRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word, "ARK");
    EXPECT_TRUE(Wheel().Connections().empty());
}

// A script knows the letters, not where the shuffle put them: it presses them by name.
TEST_F(WheelMatch, EachLetterIsNamedByItsLetterAndARepeatByItsCount)
{
    StartWheel(2, "KALEMLİ");
    std::multiset<std::string> names;
    for (const auto& letter : Wheel().Letters()) {
        names.insert(letter->GetNode().Name());
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"RadialLetter K", "RadialLetter A", "RadialLetter L", "RadialLetter L 2",
                                                 "RadialLetter E", "RadialLetter M", "RadialLetter İ"}));
    std::vector<const Engine::Node*> nodes;
    for (const char* name : {"RadialLetter L", "RadialLetter E", "RadialLetter M", "RadialLetter L 2", "RadialLetter İ"}) {
        nodes.push_back(&harness.Get(name));
    }
    DragOver(nodes);
    const auto sent = channel.Sent<Requests::SubmitWordRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word, "LEMLİ");
}

TEST_F(WheelMatch, OneLetterReleasedSendsNothing)
{
    StartWheel(2);
    Drag({"K"});
    EXPECT_TRUE(channel.Sent<Requests::SubmitWordRequest>().empty());
}

TEST_F(WheelMatch, TheWheelFollowsTheTurn)
{
    StartWheel(2);
    Turn(2, 1, 10, 1, "TEA");
    harness.Run(0.4);
    EXPECT_FALSE(Wheel().IsMyTurn());
    EXPECT_FLOAT_EQ(harness.Get<Engine::CanvasGroup>("RadialGroup").Alpha(), RadialInputController::kIdleAlpha);
    EXPECT_EQ(TextOf("CurrentWordLabel"), "");
    // The other player's letters light up here; pressing them spells nothing.
    Responses::WordUpdateResponse typing;
    typing.Word = "TE";
    Deliver(typing);
    harness.RunFrames(1);
    EXPECT_EQ(Wheel().Output(), "TE");
    Drag({"T", "E", "A"});
    EXPECT_TRUE(channel.Sent<Requests::SubmitWordRequest>().empty());

    Turn(kLocalId, 0, 10, 2, "SEA");
    harness.Run(0.4);
    EXPECT_TRUE(Wheel().IsMyTurn());
    Drag({"S", "E", "A"});
    const auto sent = channel.Sent<Requests::SubmitWordRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word, "SEA");
}

// A new turn's letters start with no word: the last player's word does not stay over letters
// it may not even be made of.
TEST_F(WheelMatch, ANewTurnClearsTheWordOfTheTurnBefore)
{
    StartWheel(3);
    Turn(2, 1, 10, 1, "SHE");
    harness.Run(0.4);
    Responses::WordUpdateResponse typing;
    typing.Word = "SHE";
    Deliver(typing);
    harness.RunFrames(1);
    ASSERT_EQ(Wheel().Parts().OutputText->GetText(), "SHE");

    Turn(3, 2, 10, 1, "TAR");
    harness.Run(0.4);
    EXPECT_EQ(Wheel().Output(), "");
    EXPECT_EQ(Wheel().Parts().OutputText->GetText(), "");
}

TEST_F(WheelMatch, AnAcceptedWordShowsItsCoinsInTheMiddleThenTheShuffleButtonAgain)
{
    StartWheel(2, "KALEMLER");
    Verdict(2, 0, "KALEMLER");
    EXPECT_FALSE(harness.Get("RefreshButton").ActiveSelf());
    EXPECT_EQ(TextOf("InfoText"), "8X " + Language::Get("COIN"));
    harness.Run(2.1); // the coins out, the emerald of a long word in
    EXPECT_GT(harness.Get("DiamondIcon").LocalScale().x, 0.0f);
    harness.Run(1.3);
    EXPECT_FLOAT_EQ(harness.Get("DiamondIcon").LocalScale().x, 0.0f);
    EXPECT_TRUE(harness.Get("RefreshButton").ActiveSelf());
}

TEST_F(WheelMatch, EightSeatsTheBombAndTheWheelNeverOverlap)
{
    StartWheel(8);
    harness.RunFrames(1);
    const Rect wheel = harness.Get("RadialBorder").WorldRect();
    const Rect bomb = harness.Get("BombObject").WorldRect();
    std::vector<Rect> seats;
    for (Engine::Node& seat : harness.Get("PlayerUIContent").Children()) {
        seats.push_back(seat.WorldRect());
    }
    ASSERT_EQ(seats.size(), 8u);
    const Rect screen{0, 0, 1280, 720};
    for (std::size_t i = 0; i < seats.size(); ++i) {
        EXPECT_FALSE(Overlap(seats[i], wheel)) << "seat " << i;
        EXPECT_TRUE(Overlap(seats[i], screen) && seats[i].x >= 0 && seats[i].x + seats[i].width <= 1280) << "seat " << i;
        for (std::size_t j = i + 1; j < seats.size(); ++j) {
            EXPECT_FALSE(Overlap(seats[i], seats[j])) << "seats " << i << " and " << j;
        }
    }
    EXPECT_FALSE(Overlap(bomb, wheel));
    EXPECT_LE(wheel.x + wheel.width, 1280.0f);
}

TEST_F(WheelMatch, TheFeedbackPanelCoversNeitherTheTileRowNorTheWheel)
{
    StartWheel(8);
    harness.RunFrames(1);
    const Rect feedback = harness.Get("FeedbackPanel").WorldRect();
    EXPECT_FALSE(Overlap(feedback, harness.Get("LetterArea").WorldRect()));
    EXPECT_FALSE(Overlap(feedback, harness.Get("RadialBorder").WorldRect()));
}

TEST_F(WheelMatch, AnotherPlayersOverlongWordStaysOnOneLineBetweenTheWheelAndTheCoins)
{
    StartWheel(2);
    Turn(2, 1, 10, 1, "TEA");
    Responses::WordUpdateResponse typing;
    typing.Word = std::string(60, 'W');
    Deliver(typing);
    harness.RunFrames(1);
    const Rect output = harness.Get("RadialOutput").WorldRect();
    int drawn = 0;
    for (const Engine::DrawCommand& command : harness.Extension<Engine::Headless::UiDriver>().Draw().Commands()) {
        // The tile row draws one letter a tile; the wheel's line is the run of them.
        if (command.kind != Engine::DrawKind::Text || command.text.find("WWW") == std::string_view::npos) {
            continue;
        }
        ++drawn;
        for (const Engine::Vector2& corner : command.corners) {
            EXPECT_TRUE(corner.x >= output.x - 0.5f && corner.x <= output.x + output.width + 0.5f &&
                        corner.y >= output.y - 0.5f && corner.y <= output.y + output.height + 0.5f)
                << command.text << " at (" << corner.x << ", " << corner.y << ")";
        }
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(Overlap(output, harness.Get("RadialBorder").WorldRect()));
    EXPECT_FALSE(Overlap(output, harness.Get("EmeraldCircles").WorldRect()));
}

// On a phone the keyboard bridge's line is there in the wheel game too: off the wheel, and under
// the win screen when the match ends.
TEST_F(WheelMatch, ThePhoneBridgeHasNoLineOnTheWheelScreen)
{
    KeyController::UsePhoneKeyboard = true;
    StartWheel(2);
    EXPECT_EQ(harness.Find("PhoneKeyboardText"), nullptr);
}

TEST_F(WheelMatch, TheWinnerRemovesTheWheelAndTheWinScreenGivesWayToTheRoom)
{
    StartWheel(3);
    Eliminate(3);
    Eliminate(2);
    Winner(kLocalId, 3);
    Winner(2, 3);
    harness.RunFrames(1);
    EXPECT_EQ(RadialInputController::Instance(), nullptr);
    EXPECT_FALSE(TurnController::IsMyTurn());
    ASSERT_EQ(WinScreenCount(), 1u);
    EXPECT_TRUE(harness.SceneRoot().GetComponentInChildren<WinScreenUIController>()->Shown());
    const ShownWinScreen shown = ShownWin();
    EXPECT_EQ(shown.FirstPlaceOwner, NameOf(kLocalId));
    EXPECT_EQ(shown.Players, (std::vector<std::string>{NameOf(2), NameOf(3)}));
    harness.Run(2.9);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Game");
    harness.Run(0.2);
    EXPECT_EQ(harness.App().Scenes().ActiveSceneName(), "Lobby");
}

// True when the convex quadrilateral `quad` and `rect` have no point in common: some axis (the
// rect's two or the quad's edge normals) has their projections apart.
bool Apart(const std::array<Engine::Vector2, 4>& quad, const Rect& rect)
{
    const std::array<Engine::Vector2, 4> box{{{rect.x, rect.y},
                                              {rect.x, rect.y + rect.height},
                                              {rect.x + rect.width, rect.y + rect.height},
                                              {rect.x + rect.width, rect.y}}};
    std::vector<Engine::Vector2> axes{{1, 0}, {0, 1}};
    for (std::size_t i = 0; i < 2; ++i) {
        const Engine::Vector2 edge = quad[i + 1] - quad[i];
        axes.push_back({-edge.y, edge.x});
    }
    const auto span = [](const std::array<Engine::Vector2, 4>& points, Engine::Vector2 axis) {
        std::pair<float, float> range{points[0].x * axis.x + points[0].y * axis.y, 0.0f};
        range.second = range.first;
        for (const Engine::Vector2& point : points) {
            const float along = point.x * axis.x + point.y * axis.y;
            range = {std::min(range.first, along), std::max(range.second, along)};
        }
        return range;
    };
    return std::any_of(axes.begin(), axes.end(), [&](Engine::Vector2 axis) {
        const auto a = span(quad, axis);
        const auto b = span(box, axis);
        return a.second < b.first || b.second < a.first;
    });
}

// Every seat count in both games: the seats stay on the screen, apart and off the wheel, and the
// bomb's arrow, turned to each seat in turn, is covered by no seat (the seats are drawn over it).
class SeatRingAt : public WheelMatch, public ::testing::WithParamInterface<std::tuple<std::uint8_t, int>> {};

TEST_P(SeatRingAt, TheArrowToEachSeatIsUnderNoSeat)
{
    const auto [gameType, count] = GetParam();
    OpenRoom(count, 0, 0, gameType);
    StartMatchOf(count);
    std::vector<Rect> seats;
    for (Engine::Node& seat : harness.Get("PlayerUIContent").Children()) {
        seats.push_back(seat.WorldRect());
    }
    ASSERT_EQ(seats.size(), static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < seats.size(); ++i) {
        EXPECT_GE(seats[i].x, 0.0f) << "seat " << i;
        EXPECT_LE(seats[i].x + seats[i].width, 1280.0f) << "seat " << i;
        if (gameType == kWheelGame) {
            EXPECT_FALSE(Overlap(seats[i], harness.Get("RadialBorder").WorldRect())) << "seat " << i;
        }
        for (std::size_t j = i + 1; j < seats.size(); ++j) {
            EXPECT_FALSE(Overlap(seats[i], seats[j])) << "seats " << i << " and " << j;
        }
    }
    for (int index = 0; index < count; ++index) {
        Turn(index + 1, index);
        harness.Run(BombController::kArrowSeconds + 0.1);
        const auto head = harness.Get("ArrowHead").WorldCorners();
        for (std::size_t seat = 0; seat < seats.size(); ++seat) {
            EXPECT_TRUE(Apart(head, seats[seat])) << "the arrow to seat " << index << " is under seat " << seat;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothGames, SeatRingAt,
                         ::testing::Combine(::testing::Values(std::uint8_t{0}, kWheelGame), ::testing::Range(2, 9)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == kWheelGame ? "Wheel" : "Typed") +
                                    std::to_string(std::get<1>(info.param)) + "Seats";
                         });

TEST_F(MatchScene, ALostHeartSoundsTheExplosionAndGoingOutItsOwnSound)
{
    OpenRoom(2);
    StartMatchOf(2);
    Responses::PlayerDecreaseHealthResponse loss;
    loss.Id = 2;
    Deliver(loss);
    harness.RunFrames(1);
    EXPECT_EQ(PlaysOf("bomb_explode"), 1);
    EXPECT_EQ(PlaysOf("eliminated"), 0);
    Eliminate(2);
    EXPECT_EQ(PlaysOf("eliminated"), 1);
    // Somebody without a seat loses nothing, and nothing sounds.
    loss.Id = 9;
    Deliver(loss);
    harness.RunFrames(1);
    EXPECT_EQ(PlaysOf("bomb_explode"), 1);
}

} // namespace
} // namespace Tazmerin::Testing
