// Test helpers for the UI: a headless harness with its pointer driver, and nodes placed by
// their canvas rectangles (anchored bottom-left, pivot bottom-left).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/headless/harness.h"
#include "engine/headless/ui_driver.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_context.h"

namespace Tazmerin::Engine::Testing {

inline Node& AddRect(Node& parent, std::string name, Rect rect)
{
    Node& node = parent.AddChild(std::move(name));
    node.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    node.SetPivot({0.0f, 0.0f});
    node.SetAnchoredPosition({rect.x, rect.y});
    node.SetSizeDelta({rect.width, rect.height});
    return node;
}

class UiTest : public ::testing::Test {
protected:
    Headless::Harness harness;
    Headless::UiDriver& ui = harness.Extension<Headless::UiDriver>();

    Node& Root() { return harness.SceneRoot(); }
    UiContext& Context() { return UiContext::Of(harness.App()); }
    // A node with an image filling `rect` (in its parent's space).
    Image& AddImage(Node& parent, std::string name, Rect rect)
    {
        return AddRect(parent, std::move(name), rect).AddComponent<Image>();
    }
};

} // namespace Tazmerin::Engine::Testing
