// A flood of failure messages from the server: the same message is not stacked again, and at
// most a few message popups are on screen at once; the rest are dropped until one is closed.
#include <gtest/gtest.h>

#include "scenes/ui/ui_scene.h"
#include "ui/popups/message_popup.h"

namespace Tazmerin::Testing {
namespace {

class PopupFloodScene : public UiScene {};

TEST_F(PopupFloodScene, TheSameMessageIsNotStackedAgain)
{
    for (int i = 0; i < 20000; ++i) {
        manager->Show(std::make_shared<MessagePopup>("Too many requests"));
    }
    harness.Run(0.3);
    ASSERT_EQ(manager->ShownPopups().size(), 1u);

    // Once it is closed, the same message may show again.
    manager->Hide(*manager->ShownPopups().front());
    harness.Run(0.5);
    manager->Show(std::make_shared<MessagePopup>("Too many requests"));
    EXPECT_EQ(manager->ShownPopups().size(), 1u);
}

TEST_F(PopupFloodScene, AtMostAFewDifferentMessagesAreShownAtOnce)
{
    for (int i = 0; i < 50; ++i) {
        manager->Show(std::make_shared<MessagePopup>("failure " + std::to_string(i)));
    }
    harness.Run(0.3);
    const auto shown = manager->ShownPopups();
    ASSERT_EQ(shown.size(), PopupManager::kMaxShownMessages);
    EXPECT_EQ(dynamic_cast<MessagePopup&>(*shown.front()).Message(), "failure 0");

    // A closed one makes room for the next.
    manager->Hide(*shown.back());
    manager->Show(std::make_shared<MessagePopup>("after"));
    EXPECT_EQ(dynamic_cast<MessagePopup&>(*manager->ShownPopups().back()).Message(), "after");
    EXPECT_EQ(manager->ShownPopups().size(), PopupManager::kMaxShownMessages);
}

} // namespace
} // namespace Tazmerin::Testing
