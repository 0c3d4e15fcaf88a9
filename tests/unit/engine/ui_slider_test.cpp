/*
 * Checks a slider on a 200-wide track: how its value is set, clamped, rounded, reported and shown,
 * and how the pointer and a tween drive it. The fixture wires up the fill and the handle and
 * collects each reported value in a list, so a test can tell a silent change from a reported one.
 * Pointer positions turn into values by their distance along the track, with the default range
 * running from 0 to 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

class SliderTest : public Testing::UiTest {
protected:
    // A 200-wide track at x 100..300 with a fill and a handle inside it.
    Image& track = AddImage(Root(), "Volume", {100, 100, 200, 20});
    Slider& slider = track.GetNode().AddComponent<Slider>();
    Node& fill = AddImage(track.GetNode(), "Fill", {0, 0, 0, 20}).GetNode();
    Node& handle = AddImage(track.GetNode(), "Handle", {0, 0, 10, 20}).GetNode();
    std::vector<float> reported;
    // Declared after the list, the subscription is destroyed before it, so the callback's target
    // outlives it.
    Subscription subscription = slider.OnValueChanged.Subscribe([this](float v) { reported.push_back(v); });

    void SetUp() override
    {
        slider.SetFillRect(&fill);
        slider.SetHandleRect(&handle);
    }
};

TEST_F(SliderTest, SetValueReportsAndTheSilentSetterDoesNot)
{
    slider.SetValue(0.25f);
    slider.SetValueWithoutNotify(0.75f);
    slider.SetValue(0.75f); // no change, no report
    EXPECT_EQ(reported, (std::vector<float>{0.25f}));
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
}

TEST_F(SliderTest, FillAndHandleFollowTheValue)
{
    // The value moves anchors: the fill stretches from 0 to 0.75 and both of the handle's anchors
    // sit at 0.75. Turning the direction round applies the same value at once from the other end,
    // so the fill starts at 1 - 0.75 = 0.25.
    slider.SetValueWithoutNotify(0.75f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 0.75f);
    EXPECT_FLOAT_EQ(fill.AnchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(handle.AnchorMin().x, 0.75f);
    EXPECT_FLOAT_EQ(handle.AnchorMax().x, 0.75f);

    slider.SetDirection(SliderDirection::RightToLeft);
    EXPECT_FLOAT_EQ(fill.AnchorMin().x, 0.25f);
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 1.0f);
}

TEST_F(SliderTest, AFilledImageShowsTheValueByItsFill)
{
    Image& bar = *fill.GetComponent<Image>();
    bar.SetType(ImageType::Filled);
    slider.SetValue(0.4f);
    EXPECT_FLOAT_EQ(bar.FillAmount(), 0.4f);
}

struct RangeCase {
    float min;
    float max;
    bool whole;
    float set;
    float expected;
};

class SliderRange : public SliderTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SliderRange, ClampsAndRounds)
{
    // The maximum goes first so that the case from 10 to 20 doesn't pass through a minimum of 10
    // over a maximum of 1.
    slider.SetMaxValue(GetParam().max);
    slider.SetMinValue(GetParam().min);
    slider.SetWholeNumbers(GetParam().whole);
    slider.SetValue(GetParam().set);
    EXPECT_FLOAT_EQ(slider.Value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SliderRange,
                         ::testing::Values(RangeCase{0, 1, false, 1.5f, 1.0f}, RangeCase{0, 1, false, -1, 0.0f},
                                           RangeCase{0, 100, true, 41.6f, 42.0f}, RangeCase{10, 20, false, 15, 15.0f},
                                           RangeCase{0, 10, true, 10.4f, 10.0f}));

TEST_F(SliderTest, PressingAndDraggingSetTheValueFromThePointer)
{
    ui.ClickAt({150, 110}); // a quarter along the track
    EXPECT_FLOAT_EQ(slider.Value(), 0.25f);

    reported.clear();
    // The pointer ends at x 250, and (250 - 100) / 200 = 0.75. Clearing the list first drops the
    // click's own report.
    ui.DragFrom({150, 110}, {100, 30}, 4); // ends three quarters along, the height does not matter
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    EXPECT_FALSE(reported.empty());
    EXPECT_FLOAT_EQ(reported.back(), 0.75f);

    ui.DragFrom({150, 110}, {400, 0}, 2); // past the end
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
}

TEST_F(SliderTest, ANonInteractableSliderIgnoresThePointer)
{
    slider.SetInteractable(false);
    ui.ClickAt({150, 110});
    EXPECT_FLOAT_EQ(slider.Value(), 0.0f);
}

TEST_F(SliderTest, DOValueAnimatesAndReports)
{
    slider.DOValue(0.8f, 0.5f).SetEase(Ease::Linear);
    harness.Run(0.25);
    // Halfway through a linear half second the value is half of 0.8; the tolerance allows for
    // whole frames.
    EXPECT_NEAR(slider.Value(), 0.4f, 0.02f);
    harness.Run(0.5);
    EXPECT_FLOAT_EQ(slider.Value(), 0.8f);
    EXPECT_FLOAT_EQ(reported.back(), 0.8f);
}

} // namespace
} // namespace Tazmerin::Engine
