// The message, question and text-input popups: which key does what (a table), the input
// popup's price, submit of the current text (even empty), the caller's extra elements, and
// callbacks that run only when set and before the popup hides.
#include <gtest/gtest.h>

#include "engine/services/resources.h"
#include "engine/services/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "scenes/ui/ui_scene.h"
#include "ui/popups/enter_input_popup.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_elements.h"
#include "ui/popups/question_popup.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Key;

// Shows the three stock popups through the popup manager and checks how they are answered and what
// they contain. For the key table, Make builds a popup whose callbacks append to a list, and
// PopupKeys presses one key and compares that list with the expected outcome. The StandardPopups
// tests reach into the popup's container instead, where the refusing button comes before the
// accepting one. Content can be read as soon as Show returns, while a key press needs frames to
// run before its effect is checked.
enum class Kind { Message, Question, Input };
// StaysOpen means that no callback ran and the popup is still shown.
enum class Outcome { Submitted, Cancelled, StaysOpen };

struct KeyCase {
    Kind kind;
    Key key;
    Outcome outcome;
};

// One popup of each kind, recording which of its callbacks ran.
struct Recorded {
    std::shared_ptr<IPopup> popup;
    // Holds the calls in the order they ran; a submit from the input popup also carries its text,
    // as in "submit Ayşe".
    std::vector<std::string> calls;
};

// The result must be kept for as long as the popup can call back, because the callbacks write into
// it.
std::shared_ptr<Recorded> Make(Kind kind)
{
    auto recorded = std::make_shared<Recorded>();
    // A plain pointer, because capturing the shared pointer would close an ownership cycle: the
    // record owns the popup, the popup its callback, and the callback the record.
    auto* calls = &recorded->calls;
    switch (kind) {
    case Kind::Message: {
        auto popup = std::make_shared<MessagePopup>("Hello");
        popup->OnSubmit = [calls] { calls->push_back("submit"); };
        recorded->popup = popup;
        break;
    }
    case Kind::Question: {
        auto popup = std::make_shared<QuestionPopup>("Sure?");
        popup->OnSubmit = [calls] { calls->push_back("submit"); };
        popup->OnCancel = [calls] { calls->push_back("cancel"); };
        recorded->popup = popup;
        break;
    }
    case Kind::Input: {
        // The second argument is the starting text, so submitting without typing gives "Ayşe"; the
        // third is not submitted.
        auto popup = std::make_shared<EnterInputPopup>("Name", "Ayşe", "name");
        popup->OnSubmit = [calls](const std::string& text) { calls->push_back("submit " + text); };
        popup->OnCancel = [calls] { calls->push_back("cancel"); };
        recorded->popup = popup;
        break;
    }
    }
    return recorded;
}

// UiScene is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PopupKeys : public UiScene, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PopupKeys, DoWhatTheirButtonsDo)
{
    const KeyCase& param = GetParam();
    auto recorded = Make(param.kind);
    manager->Show(recorded->popup);
    // The key goes down before the popup has had a frame of its own, and must still be answered
    // within the next two.
    harness.PressKey(param.key);
    harness.RunFrames(2);

    // Left empty for StaysOpen, so the comparison below also fails if a key that should do nothing
    // ran a callback.
    std::vector<std::string> expected;
    if (param.outcome == Outcome::Submitted) {
        expected.push_back(param.kind == Kind::Input ? "submit Ayşe" : "submit");
    } else if (param.outcome == Outcome::Cancelled) {
        expected.push_back("cancel");
    }
    // The whole list is compared, so a callback that ran twice fails as well.
    EXPECT_EQ(recorded->calls, expected);
    EXPECT_EQ(manager->ShownPopups().empty(), param.outcome != Outcome::StaysOpen);
}

// The message submits on Escape too, since it has no cancel callback. The question ignores all the
// keys listed here, so a stray press cannot answer it. The input popup is the one where Escape and
// Return differ.
INSTANTIATE_TEST_SUITE_P(
    StandardPopups, PopupKeys,
    ::testing::Values(KeyCase{Kind::Message, Key::Return, Outcome::Submitted},
                      KeyCase{Kind::Message, Key::KeypadEnter, Outcome::Submitted},
                      KeyCase{Kind::Message, Key::Escape, Outcome::Submitted},
                      KeyCase{Kind::Message, Key::Space, Outcome::StaysOpen},
                      KeyCase{Kind::Question, Key::Return, Outcome::StaysOpen},
                      KeyCase{Kind::Question, Key::KeypadEnter, Outcome::StaysOpen},
                      KeyCase{Kind::Question, Key::Escape, Outcome::StaysOpen},
                      KeyCase{Kind::Input, Key::Return, Outcome::Submitted},
                      KeyCase{Kind::Input, Key::KeypadEnter, Outcome::Submitted},
                      KeyCase{Kind::Input, Key::Escape, Outcome::Cancelled}));

class StandardPopups : public UiScene {
protected:
    // The popup must be shown, because its container is used without a null check. A priced button
    // is found as a PopupButton too, so it counts as one of the two.
    std::vector<Engine::Node*> Buttons(const IPopup& popup)
    {
        std::vector<Engine::Node*> nodes;
        for (PopupButton* button : manager->ContainerOf(popup)->GetNode().GetComponentsInChildren<PopupButton>()) {
            nodes.push_back(&button->GetNode());
        }
        return nodes;
    }
    std::string Label(const Engine::Node& button) { return button.GetComponent<PopupButton>()->TextComponent()->GetText(); }
};

TEST_F(StandardPopups, TheInputPopupShowsItsPriceOnOk)
{
    // The flag and the number must both ask for a price: true with 10 shows one, while false with
    // 10 and true with 0 do not.
    auto priced = std::make_shared<EnterInputPopup>("Rename", "", "", true, 10);
    auto free = std::make_shared<EnterInputPopup>("Rename", "", "", false, 10);
    auto zero = std::make_shared<EnterInputPopup>("Rename", "", "", true, 0);
    // With the flag off, the 10 passed in is dropped and -1 is stored.
    EXPECT_EQ(free->Price, -1);
    for (const auto& popup : {priced, free, zero}) {
        manager->Show(popup);
    }
    const auto pricedButtons = Buttons(*priced);
    ASSERT_EQ(pricedButtons.size(), 2u);
    EXPECT_EQ(Label(*pricedButtons[0]), "Cancel");
    EXPECT_EQ(Label(*pricedButtons[1]), "OK");
    auto* withPrice = pricedButtons[1]->GetComponent<PopupButtonWithPrice>();
    ASSERT_NE(withPrice, nullptr);
    EXPECT_EQ(withPrice->PriceText->GetText(), "10");
    // The price is in emeralds, and its chip shows the emerald beside the number.
    const Engine::Node* icon = withPrice->GetNode().Find("Price/EmeraldIcon");
    ASSERT_NE(icon, nullptr);
    const auto* picture = icon->GetComponent<Engine::Image>();
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(picture->Sprite(), nullptr);
    // Compared by name, so the check does not depend on both loads giving the same sprite object.
    EXPECT_EQ(picture->Sprite()->Name(), Engine::Resources().LoadSprite("icons/emerald")->Name());
    const Engine::Rect iconRect = icon->WorldRect();
    const Engine::Rect number = withPrice->PriceText->GetNode().WorldRect();
    // The icon's right edge may pass the number's left edge by at most half a unit: an icon at 100
    // with width 20 needs the number at 119.5 or further right.
    EXPECT_LE(iconRect.x + iconRect.width, number.x + 0.5f) << "the icon covers the number";
    for (const auto& popup : {free, zero}) {
        EXPECT_EQ(manager->ContainerOf(*popup)->GetNode().GetComponentInChildren<PopupButtonWithPrice>(), nullptr);
        EXPECT_EQ(Buttons(*popup).size(), 2u);
    }
}

TEST_F(StandardPopups, ReturnSubmitsWhatWasTypedEvenNothing)
{
    std::vector<std::string> submitted;
    auto empty = std::make_shared<EnterInputPopup>("Code", "", "ABC123");
    empty->OnSubmit = [&](const std::string& text) { submitted.push_back(text); };
    manager->Show(empty);
    // The field has the focus as soon as the popup is shown, so a player can type without clicking
    // it first.
    EXPECT_TRUE(empty->Input()->InputField->IsFocused());
    harness.PressKey(Key::Return);
    harness.RunFrames(2);
    // One entry holding an empty string, not an empty list: the callback ran, and the third
    // argument "ABC123" did not stand in for the missing text.
    EXPECT_EQ(submitted, std::vector<std::string>{""});

    auto typed = std::make_shared<EnterInputPopup>("Code", "", "ABC123");
    typed->OnSubmit = [&](const std::string& text) { submitted.push_back(text); };
    manager->Show(typed);
    // Letters outside ASCII take several bytes each in UTF-8 and must arrive whole.
    harness.TypeText("Çığ");
    // The typed text gets a frame before the key that submits it.
    harness.RunFrames(1);
    harness.PressKey(Key::KeypadEnter);
    harness.RunFrames(2);
    // Both popups append to the same list, so the empty entry from the first is still there.
    EXPECT_EQ(submitted, (std::vector<std::string>{"", "Çığ"}));
}

TEST_F(StandardPopups, TheCallersElementsComeFirst)
{
    auto popup = std::make_shared<EnterInputPopup>("Word", "", "");
    // Runs inside Show, before the popup adds its own elements, which is why the content is still
    // empty here.
    popup->OnInitialize = [](IPopupManager& popups, Engine::Node& content) {
        EXPECT_EQ(content.ChildCount(), 0u);
        popups.InstantiateElement<PopupText>(content)->Initialize("Suggest a word", Engine::TextAnchor::UpperLeft);
    };
    manager->Show(popup);
    Engine::Node& content = *manager->ContainerOf(*popup)->Content;
    ASSERT_EQ(content.ChildCount(), 4u); // the caller's text, the title, the input, the buttons
    EXPECT_EQ(content.Child(0).GetComponent<PopupText>()->TextComponent()->GetText(), "Suggest a word");
    EXPECT_EQ(content.Child(1).GetComponent<PopupText>()->TextComponent()->GetText(), "Word");
    // The caller's text was given UpperLeft, so a centred one at index 1 must be the popup's own
    // title.
    EXPECT_EQ(content.Child(1).GetComponent<PopupText>()->TextComponent()->Alignment(), Engine::TextAnchor::MiddleCenter);
}

TEST_F(StandardPopups, AQuestionIsAnsweredOnlyByItsButtonsBeforeItHides)
{
    std::vector<std::string> calls;
    auto question = std::make_shared<QuestionPopup>("Leave the room?");
    question->OnCancel = [&] {
        // A container is still found here, so the callback runs before the popup is hidden. The
        // lambda holds question by reference, which avoids the popup owning itself.
        EXPECT_NE(manager->ContainerOf(*question), nullptr);
        calls.push_back("no");
    };
    manager->Show(question);
    // Lets the slide-in finish, so that the click lands where the button comes to rest.
    harness.Run(0.3);
    const auto buttons = Buttons(*question);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(Label(*buttons[0]), "No");
    EXPECT_EQ(Label(*buttons[1]), "Yes");
    ui.ClickAt(buttons[0]->WorldCenter());
    EXPECT_EQ(calls, std::vector<std::string>{"no"});
    EXPECT_TRUE(manager->ShownPopups().empty());

    // Without callbacks the buttons still close the popup.
    auto bare = std::make_shared<QuestionPopup>("Again?");
    manager->Show(bare);
    harness.Run(0.3);
    ui.ClickAt(Buttons(*bare)[1]->WorldCenter());
    EXPECT_TRUE(manager->ShownPopups().empty());
}

TEST_F(StandardPopups, TextsAreTakenInTheLanguageOfTheirConstruction)
{
    // Locale 1 is the Turkish column of the test table. It must be selected before the popups are
    // constructed.
    Language::SelectLocale(1);
    // These popups are not shown at all: their button texts are already set by the constructors.
    MessagePopup message("x");
    QuestionPopup question("x");
    EnterInputPopup input("x", "", "");
    EXPECT_EQ(message.OkMessage(), "Tamam");
    EXPECT_EQ(question.OkMessage(), "Evet");
    EXPECT_EQ(question.CancelMessage(), "Hayır");
    EXPECT_EQ(input.OkText, "Tamam");
    EXPECT_EQ(input.CancelText, "İptal");
}

} // namespace
} // namespace Tazmerin::Testing
