/*
 * Checks toggles that share a group: turning one on turns the others off, and the last one stays
 * on unless switching off is allowed. The fixture builds three toggles in one group and logs each
 * notification as a name with "on" or "off", so tests compare both the final states and the order
 * of reports. Several tests turn a toggle on first and clear the log, which leaves just the
 * reports of the step under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui_fixture.h"

namespace Tazmerin::Engine {
namespace {

class ToggleGroupTest : public Testing::UiTest {
protected:
    ToggleGroup& group = Root().AddChild("Group").AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> reports;
    SubscriptionSet subscriptions;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            const std::string name = "Toggle" + std::to_string(i);
            // Tiles of 80 placed 100 apart don't overlap, so a click meant for one can't land on
            // its neighbour.
            Image& background = AddImage(Root(), name, {100.0f * static_cast<float>(i), 0, 80, 80});
            Toggle& toggle = background.GetNode().AddComponent<Toggle>();
            toggle.SetGroup(&group);
            // The name is captured by value because the loop's own string is gone by the time a
            // report arrives.
            subscriptions += toggle.OnValueChanged.Subscribe(
                [this, name](bool on) { reports.push_back(name + (on ? " on" : " off")); });
            toggles.push_back(&toggle);
        }
    }

    std::vector<bool> States() const
    {
        std::vector<bool> states;
        for (const Toggle* toggle : toggles) {
            states.push_back(toggle->IsOn());
        }
        return states;
    }
};

TEST_F(ToggleGroupTest, TurningOneOnTurnsTheOthersOff)
{
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // The toggle that gives way reports before the one that takes over.
    EXPECT_EQ(reports, (std::vector<std::string>{"Toggle0 on", "Toggle0 off", "Toggle2 on"}));
}

TEST_F(ToggleGroupTest, ClickingTheOnlyToggleOnKeepsItOn)
{
    toggles[1]->SetIsOn(true);
    reports.clear();
    ui.Click("Toggle1");
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    // The refused click leaves no trace: not even an off followed by an on.
    EXPECT_TRUE(reports.empty());

    ui.Click("Toggle0");
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

TEST_F(ToggleGroupTest, AllowingSwitchOffLetsTheLastOneGo)
{
    group.SetAllowSwitchOff(true);
    toggles[1]->SetIsOn(true);
    ui.Click("Toggle1");
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(ToggleGroupTest, SilentSettersReportNothingForAnyToggle)
{
    toggles[0]->SetIsOn(true);
    reports.clear();
    toggles[2]->SetIsOnWithoutNotify(true);
    // Silence covers the whole group: Toggle0 goes off as a side effect and doesn't report it
    // either.
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ToggleGroupTest, AllOffWithNotificationThenOneOnSilently)
{
    // How a settings popup restores a stored choice: clear with reports, then pick quietly.
    toggles[0]->SetIsOn(true);
    reports.clear();
    // This clears the group although switching off isn't allowed for clicks, and the toggles that
    // were already off report nothing.
    group.SetAllTogglesOff();
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(reports, (std::vector<std::string>{"Toggle0 off"}));
    EXPECT_EQ(group.FirstActiveToggle(), toggles[1]);
}

TEST_F(ToggleGroupTest, StartTurnsTheFirstOnWhenNoneIsAndSwitchingOffIsNotAllowed)
{
    // The group's start rule takes effect once a frame has run; until then all toggles may be off.
    harness.RunFrames(1);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
}

TEST_F(ToggleGroupTest, StartLeavesAllOffWhenSwitchingOffIsAllowed)
{
    group.SetAllowSwitchOff(true);
    harness.RunFrames(1);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
}

TEST_F(ToggleGroupTest, AToggleJoiningWhileOnTakesOverTheGroup)
{
    toggles[0]->SetIsOn(true);
    Toggle& late = AddImage(Root(), "Late", {400, 0, 80, 80}).GetNode().AddComponent<Toggle>();
    late.SetIsOn(true);
    // The toggle is on before it joins, so joining itself must enforce the rule, and the newcomer
    // wins over the toggle already on.
    late.SetGroup(&group);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_EQ(group.ActiveToggles(), (std::vector<Toggle*>{&late}));
}

TEST_F(ToggleGroupTest, ANonInteractableToggleIgnoresClicks)
{
    group.SetAllowSwitchOff(true);
    toggles[2]->SetInteractable(false);
    ui.Click("Toggle2");
    EXPECT_FALSE(toggles[2]->IsOn());
    EXPECT_TRUE(reports.empty());
}

TEST_F(ToggleGroupTest, TheCheckmarkShowsTheState)
{
    Image& check = AddImage(toggles[0]->GetNode(), "Check", {10, 10, 20, 20});
    toggles[0]->SetCheckmark(&check);
    // The checkmark takes on the state as soon as it is assigned, with no frame run in between.
    EXPECT_EQ(check.Tint().a, 0.0f);
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(check.Tint().a, 1.0f);
}

TEST_F(ToggleGroupTest, ADestroyedToggleLeavesTheGroup)
{
    harness.App().Destroy(toggles[1]->GetNode());
    harness.RunFrames(1);
    // Removing the same entry from the local list keeps the order of the other two, which the
    // group must keep as well.
    toggles.erase(toggles.begin() + 1);
    EXPECT_EQ(group.Toggles(), toggles);
}

} // namespace
} // namespace Tazmerin::Engine
