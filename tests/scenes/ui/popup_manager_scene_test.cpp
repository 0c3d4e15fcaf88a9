// The popup manager driven like a player: popups stack, the top-most one still shown takes the
// keys (also one shown in the frame another was hidden, and the one uncovered by a hide),
// containers fade and slide in and out on their timings, and element templates are looked up
// by their exact type; the slider, toggle and toggle-group elements behave as settings need.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "engine/core/application.h"
#include "engine/services/sprite.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/text.h"
#include "scenes/ui/ui_scene.h"
#include "ui/popups/message_popup.h"
#include "ui/popups/popup_elements.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Key;

class PopupManagerScene : public UiScene {
protected:
    std::shared_ptr<MessagePopup> Message(const std::string& text)
    {
        auto popup = std::make_shared<MessagePopup>(text);
        popup->OnSubmit = [this, text, raw = popup.get()] {
            // Runs while the popup is still shown.
            EXPECT_NE(manager->ContainerOf(*raw), nullptr);
            submitted.push_back(text);
        };
        return popup;
    }

    Engine::Node& OkButton(const IPopup& popup)
    {
        PopupContainer* container = manager->ContainerOf(popup);
        EXPECT_NE(container, nullptr);
        return container->GetNode().GetComponentInChildren<PopupButton>()->GetNode();
    }

    std::vector<std::string> submitted;
};

TEST_F(PopupManagerScene, TwoPopupsStackAndTheTopOneTakesTheKeys)
{
    auto first = Message("first");
    auto second = Message("second");
    manager->Show(first);
    manager->Show(second);
    harness.Run(0.3);
    ASSERT_EQ(manager->ShownPopups().size(), 2u);
    // The second container sits above the first.
    EXPECT_GT(manager->ContainerOf(*second)->GetNode().SiblingIndex(), manager->ContainerOf(*first)->GetNode().SiblingIndex());
    EXPECT_EQ(manager->ActivePopup(), second.get());

    // One press answers one popup; the one uncovered below takes the next press.
    harness.PressKey(Key::Escape);
    harness.RunFrames(2);
    EXPECT_EQ(submitted, std::vector<std::string>{"second"});
    EXPECT_TRUE(PopupManager::Active());
    EXPECT_EQ(manager->ActivePopup(), first.get());

    harness.PressKey(Key::Escape);
    harness.RunFrames(1);
    EXPECT_EQ(submitted, (std::vector<std::string>{"second", "first"}));
    EXPECT_FALSE(PopupManager::Active());
    EXPECT_TRUE(manager->ShownPopups().empty());
}

TEST_F(PopupManagerScene, APopupShownInTheFrameOfAHideTakesTheNextKeys)
{
    auto first = Message("first");
    auto replacement = Message("replacement");
    first->OnSubmit = [this, replacement] {
        submitted.push_back("first");
        manager->Show(replacement);
    };
    manager->Show(first);
    harness.RunFrames(1);

    harness.PressKey(Key::Return);
    harness.RunFrames(1);
    // The press that closed the first is not also an answer to its replacement.
    ASSERT_EQ(manager->ShownPopups().size(), 1u);
    EXPECT_EQ(manager->ActivePopup(), replacement.get());
    EXPECT_EQ(submitted, std::vector<std::string>{"first"});

    harness.RunFrames(1);
    EXPECT_TRUE(PopupManager::Active());
    harness.PressKey(Key::Return);
    harness.RunFrames(2);
    EXPECT_EQ(submitted, (std::vector<std::string>{"first", "replacement"}));
    EXPECT_TRUE(manager->ShownPopups().empty());
}

// A screen part that opens a message on Return, updated before the manager (tree order).
class OpensOnReturn final : public Engine::Behaviour {
public:
    std::function<void()> Open;

protected:
    void Update() override
    {
        if (App().Input().KeyDown(Key::Return)) {
            Open();
        }
    }
};

TEST_F(PopupManagerScene, APopupTakesNoKeyInTheFrameItIsShown)
{
    Engine::Node& screen = manager->GetNode().Parent()->AddChild("Screen");
    screen.SetAsFirstSibling();
    screen.AddComponent<OpensOnReturn>().Open = [this] { manager->Show(Message("opened")); };
    harness.RunFrames(1);

    // The press that opened the popup must not close it at once.
    harness.PressKey(Key::Return);
    harness.RunFrames(2);
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(manager->ShownPopups().size(), 1u);
}

TEST_F(PopupManagerScene, ContainersFadeAndSlideInAndOut)
{
    auto popup = Message("slide");
    manager->Show(popup);
    PopupContainer* container = manager->ContainerOf(*popup);
    ASSERT_NE(container, nullptr);
    Engine::Node& panel = *container->Panel();
    const float height = panel.Size().y;
    EXPECT_GT(height, 60.0f); // laid out around its text and button at once
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().y, -height);
    EXPECT_FLOAT_EQ(container->CanvasGroup->Alpha(), 0.0f);

    harness.Run(0.26);
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(container->CanvasGroup->Alpha(), 1.0f);

    popup->Submit();
    const Engine::Weak<Engine::Node> hidden = container->GetNode();
    harness.Run(0.26);
    ASSERT_TRUE(hidden);
    EXPECT_FLOAT_EQ(container->CanvasGroup->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(panel.AnchoredPosition().y, -height);
    harness.Run(0.06);
    EXPECT_FALSE(hidden);
}

TEST_F(PopupManagerScene, PlayerTextInAMessageIsShownLiterally)
{
    auto popup = Message("<size=80>Ali</size>");
    manager->Show(popup);
    auto* text = manager->ContainerOf(*popup)->GetNode().GetComponentInChildren<PopupText>()->TextComponent();
    EXPECT_FALSE(text->RichText());
    EXPECT_EQ(text->Styled().Visible, "<size=80>Ali</size>");
}

TEST_F(PopupManagerScene, ElementTemplatesMatchTheirExactType)
{
    const PopupElementTemplate* button = manager->GetElement<PopupButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Type, typeid(PopupButton));
    EXPECT_EQ(manager->GetElement<PopupButtonWithPrice>()->Type, typeid(PopupButtonWithPrice));
    EXPECT_EQ(manager->GetElement<PopupElement>(), nullptr);

    PopupButton* made = manager->InstantiateElement<PopupButton>(manager->GetNode());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), typeid(PopupButton));
    EXPECT_EQ(&made->GetNode(), &manager->GetNode().Child(manager->GetNode().ChildCount() - 1));
}

TEST_F(PopupManagerScene, ADerivedTemplateDoesNotStandInForItsBase)
{
    PopupTemplates onlyPriced = PopupTemplates::Standard();
    std::erase_if(onlyPriced.Elements, [](const PopupElementTemplate& element) { return element.Type == typeid(PopupButton); });
    PopupManager* priced = nullptr;
    harness.Build([&](Engine::Node& root) { priced = &root.AddChild("Priced").AddComponent<PopupManager>(std::move(onlyPriced)); });
    EXPECT_EQ(PopupManager::Instance(), priced);
    EXPECT_EQ(priced->GetElement<PopupButton>(), nullptr);
    EXPECT_NE(priced->GetElement<PopupButtonWithPrice>(), nullptr);
    EXPECT_EQ(priced->InstantiateElement<PopupButton>(priced->GetNode()), nullptr);
}

// A settings-like popup built from the other elements, as the settings screens build theirs.
class ElementsPopup final : public IPopup {
public:
    void Initialize(IPopupManager& manager, Engine::Node& content) override
    {
        Slider = manager.InstantiateElement<PopupSlider>(content);
        Slider->Initialize(0.25f, [this](float value) { Changes.push_back(value); });
        Group = manager.InstantiateElement<PopupToggleGroup>(content);
        for (int i = 0; i < 2; ++i) {
            PopupToggle* toggle = manager.InstantiateElement<PopupToggle>(*Group->Content);
            toggle->Toggle->SetGroup(Group->ToggleGroup());
            Toggles.push_back(toggle);
        }
    }
    void Cleanup() override {}
    void Update() override {}

    PopupSlider* Slider = nullptr;
    PopupToggleGroup* Group = nullptr;
    std::vector<PopupToggle*> Toggles;
    std::vector<float> Changes;
};

TEST_F(PopupManagerScene, SlidersReportOnlyLaterChangesAndTogglesShareTheirGroup)
{
    auto popup = std::make_shared<ElementsPopup>();
    manager->Show(popup);
    EXPECT_FLOAT_EQ(popup->Slider->Slider->Value(), 0.25f);
    EXPECT_TRUE(popup->Changes.empty());
    popup->Slider->Slider->SetValue(0.75f);
    EXPECT_EQ(popup->Changes, std::vector<float>{0.75f});

    popup->Toggles[0]->Toggle->SetIsOn(true);
    popup->Toggles[1]->Toggle->SetIsOn(true);
    EXPECT_FALSE(popup->Toggles[0]->Toggle->IsOn());

    EXPECT_FALSE(popup->Toggles[1]->Icon->GetNode().ActiveSelf());
    auto icon = Engine::Sprite::FromPngFile("lang_tr", TAZMERIN_ASSETS_DIR "/icons/lang_tr.png");
    ASSERT_TRUE(icon);
    popup->Toggles[1]->SetIcon(icon.Value);
    EXPECT_TRUE(popup->Toggles[1]->Icon->GetNode().ActiveSelf());
    EXPECT_EQ(popup->Toggles[1]->Icon->Sprite(), icon.Value);
}

} // namespace
} // namespace Tazmerin::Testing
