// A small form and a message list built from the default controls, driven like a player would:
// pointer, keyboard and time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"

namespace Tazmerin::Engine {
namespace {

using namespace DefaultControls;

// The controller of the form: what a screen's code would hold.
class FormController final : public Behaviour {
public:
    // BuildForm sets these three pointers after it adds the component, and OnEnable dereferences
    // ok and name unchecked. They must therefore be filled before the component is enabled.
    InputField* name = nullptr;
    ToggleGroup* languages = nullptr;
    Button* ok = nullptr;
    std::vector<std::string> submitted;

protected:
    void OnEnable() override
    {
        // The button and the field's submit event both end in Submit, so either route records the
        // same kind of entry. The handlers capture this, and the set holds them until OnDisable
        // clears it, so enabling again does not submit twice.
        _subscriptions += ok->OnClick.Subscribe([this] { Submit(); });
        _subscriptions += name->OnSubmit.Subscribe([this](const std::string&) { Submit(); });
    }
    void OnDisable() override { _subscriptions.Clear(); }

private:
    void Submit()
    {
        // The toggle's node is named after its language, so the entry reads like "Çağrı/EN". With
        // no toggle on, the pointer is null and the second half is "none".
        const Toggle* language = languages->FirstActiveToggle();
        submitted.push_back(name->GetText() + "/" + (language ? language->GetNode().Name() : "none"));
    }
    SubscriptionSet _subscriptions;
};

void BuildForm(Node& root)
{
    Node& popup = root.AddChild("Popup");
    popup.SetSizeDelta({600, 400});
    // The popup starts transparent, which gives the fade at the end of the build something to rise
    // from.
    popup.AddComponent<CanvasGroup>().SetAlpha(0.0f);
    auto& column = popup.AddComponent<VerticalLayoutGroup>();
    column.SetPadding({20, 20, 20, 20});
    column.SetSpacing(16);
    // The column sizes its children itself from their layout preferences. That is why the loop
    // further down gives children a LayoutElement.
    column.SetChildControlSize(true, true);
    // Children stretch across the width but keep their preferred heights: 600 wide less 20 on both
    // sides leaves 560.
    column.SetChildForceExpand(true, false);

    auto& controller = popup.AddComponent<FormController>();
    CreateText(popup, "Title", "Ad gir", {0, 40});
    controller.name = &CreateInputField(popup, "Name", "Oyuncu adı", {0, 50});
    controller.name->SetCharacterLimit(20);
    Node& row = popup.AddChild("Languages");
    row.AddComponent<HorizontalLayoutGroup>().SetChildControlSize(true, true);
    controller.languages = &row.AddComponent<ToggleGroup>();
    // The string serves as both node name and label. Submit reads the name back, and the order
    // matters too: TR comes first and is the one the group turns on by itself.
    for (const char* language : {"TR", "EN"}) {
        CreateToggle(row, language, language, {120, 40}, controller.languages)
            .GetNode()
            .AddComponent<LayoutElement>()
            .SetPreferredSize(120, 40);
    }
    controller.ok = &CreateButton(popup, "Ok", "Tamam", {0, 60});
    // Carries the height a child was created with over to its layout preference, such as 40 for
    // the title and 50 for the field. This has to run after the last child is added, or a later
    // one would be missed.
    for (Node& child : popup.Children()) {
        if (!child.GetComponent<LayoutElement>()) {
            child.AddComponent<LayoutElement>().SetPreferredHeight(child.SizeDelta().y);
        }
    }

    // The entrance: fade in while rising into place.
    popup.SetAnchoredPosition({0, -400});
    // Both tweens take 0.25 seconds, and the fixture's wait has to stay longer than that.
    popup.GetComponent<CanvasGroup>()->DOFade(1.0f, 0.25f);
    DOAnchorPos(popup, {0, 0}, 0.25f);
}

class FormScene : public ::testing::Test {
protected:
    Headless::Harness harness;
    // Declared after harness because its initializer uses it; members are initialized in order of
    // declaration.
    Headless::UiDriver& ui = harness.Extension<Headless::UiDriver>();

    void SetUp() override
    {
        harness.RegisterScene("Form", BuildForm);
        harness.LoadScene("Form");
        // Runs past the 0.25 second entrance, so tests begin with the popup opaque and at rest.
        harness.Run(0.3);
    }
    FormController& Controller() { return harness.Get<FormController>("Popup"); }
};

TEST_F(FormScene, TheFormSlidesInAndLaysItselfOut)
{
    EXPECT_FLOAT_EQ(harness.Get<CanvasGroup>("Popup").Alpha(), 1.0f);
    EXPECT_EQ(harness.Get("Popup").AnchoredPosition(), (Vector2{0, 0}));
    // Title at the top inside the padding, the field 16 below it.
    const Rect title = harness.Get("Title").WorldRect();
    const Rect field = harness.Get("Name").WorldRect();
    // World y grows upwards. The popup's centre is at 360 and half its height is 200, so its top
    // is at 560 and the title's top at 540 after the padding. The title is 40 tall and ends at
    // 500, which puts the field's top at 484.
    EXPECT_FLOAT_EQ(title.y + title.height, 360.0f + 200.0f - 20.0f);
    EXPECT_FLOAT_EQ(field.y + field.height, title.y - 16.0f);
    EXPECT_FLOAT_EQ(field.width, 560.0f);
}

TEST_F(FormScene, TypingAndClickingSubmitsWhatWasTyped)
{
    ui.Click("Name");
    harness.TypeText("Çağrı");
    harness.RunFrames(1);
    ui.Click("EN");
    ui.Click("Ok");
    EXPECT_EQ(Controller().submitted, (std::vector<std::string>{"Çağrı/EN"}));
    EXPECT_FALSE(harness.Get<InputField>("Name").IsFocused()); // the button took the selection
}

TEST_F(FormScene, ReturnInTheFieldSubmitsToo)
{
    ui.Click("Name");
    harness.TypeText("İpek");
    harness.RunFrames(1);
    harness.PressKey(Key::Return);
    harness.RunFrames(2);
    // The group turned its first toggle on when it started.
    EXPECT_EQ(Controller().submitted, (std::vector<std::string>{"İpek/TR"}));
}

TEST_F(FormScene, ThePlaceholderGivesWayToTheText)
{
    Text& placeholder = harness.Get<Text>("Name/Text Area/Placeholder");
    // Typing one letter and deleting it again checks both directions: the placeholder goes with
    // the first character and returns when the field is empty.
    EXPECT_TRUE(placeholder.Enabled());
    ui.Click("Name");
    harness.TypeText("a");
    harness.RunFrames(1);
    EXPECT_FALSE(placeholder.Enabled());
    harness.PressKey(Key::Backspace);
    harness.RunFrames(2);
    EXPECT_TRUE(placeholder.Enabled());
}

TEST_F(FormScene, NothingIsClickableWhileThePopupIsLocked)
{
    // The flag is set on the popup's group, not on the button, so this checks that it reaches a
    // control further down.
    harness.Get<CanvasGroup>("Popup").SetInteractable(false);
    ui.Click("Ok");
    EXPECT_TRUE(Controller().submitted.empty());
}

// A message list: rows added at the bottom, the oldest dropped, the view kept at the bottom.
TEST(MessageListScene, NewRowsAreScrolledIntoView)
{
    Headless::Harness harness;
    harness.Build([](Node& root) { CreateScrollView(root, "Chat", {400, 300}, 8.0f); });
    harness.RunFrames(1);
    ScrollRect& chat = harness.Get<ScrollRect>("Chat");
    Node& content = *chat.Content();
    for (int i = 0; i < 12; ++i) {
        Text& row = CreateText(content, "Message" + std::to_string(i), "Mesaj " + std::to_string(i), {0, 0});
        (void)row;
        // First true at the eleventh message, when Message0 goes; the twelfth removes Message1.
        // Message2 to Message11 remain.
        if (content.ChildCount() > 10) {
            harness.App().Destroy(content.Child(0));
        }
        harness.RunFrames(1);
        // Scrolling depends on the content's height, so the layout is rebuilt first to take in the
        // new row and the loss of the old one.
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        chat.ScrollToBottom();
    }
    harness.RunFrames(1);
    EXPECT_EQ(content.ChildCount(), 10u);
    EXPECT_EQ(content.Child(0).Name(), "Message2");
    const Rect view = harness.Get("Chat").WorldRect();
    const Rect last = content.Child(9).WorldRect();
    // The last row has to lie wholly inside the view: its lower edge not below the view's, its
    // upper edge not above. A normalized position of 0 is the bottom.
    EXPECT_GE(last.y, view.y);
    EXPECT_LE(last.y + last.height, view.y + view.height);
    EXPECT_FLOAT_EQ(chat.VerticalNormalizedPosition(), 0.0f);
}

} // namespace
} // namespace Tazmerin::Engine
