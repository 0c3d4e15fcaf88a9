/*
 * Builds the pieces that the progression panels have in common, on top of the general scene
 * helpers. AddCard makes the backdrop, card, title and back button, and returns references into
 * that tree for the caller to fill.
 */
#include "progression/panel_parts.h"

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "session/localization/language.h"
#include "ui/scene_parts.h"
#include "ui/theme.h"

namespace Engine = Tazmerin::Engine;
using Engine::Node;

namespace PanelParts {

// The returned references do not own the nodes and hold only while the panel exists. The back
// button has no handler yet; the panel's behaviour subscribes to it.
Card AddCard(Node& parent, std::string rootName, std::string_view titleKey)
{
    Node& root = parent.AddChild(std::move(rootName));
    root.Stretch();
    // The backdrop dims the menu and catches the clicks meant for it.
    root.AddComponent<Engine::Image>().SetColor(Theme::Scrim);

    Node& panel = root.AddChild("Panel");
    // Anchors and pivot in the middle keep the card centred on a screen of any size.
    panel.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    panel.SetPivot({0.5f, 0.5f});
    panel.SetSizeDelta({kCardWidth, kCardHeight});
    panel.SetAnchoredPosition({0.0f, 0.0f});
    panel.AddComponent<Engine::Image>().SetColor(Theme::Surface);
    Tazmerin::AddPanel(panel, "Accent", {0, kCardHeight - 6, kCardWidth, 6}, Theme::Accent).SetRaycastTarget(false);

    Tazmerin::AddLabel(panel, "Title", {200, kCardHeight - 80, kCardWidth - 400, 64}, Language::Get(titleKey), Theme::HeadingSize,
                       Theme::Text, Engine::TextAnchor::MiddleCenter)
        .SetRaycastTarget(false);
    // Shares the top strip with the title, which starts at 200: a left margin above 50 would push
    // this 150 wide button into it.
    Engine::Button& back = AddButton(panel, "BackButton", "COMMON_BACK", {Theme::SpaceLarge, kCardHeight - 76, 150, 52},
                                     Theme::SecondaryControls());
    return {root, panel, back};
}

Engine::Button& AddButton(Node& parent, std::string name, std::string_view key, Engine::Rect rect, const Engine::ControlStyle& style)
{
    Engine::Button& button = Engine::DefaultControls::CreateButton(parent, std::move(name), Language::Get(key), {rect.width, rect.height}, style);
    // CreateButton is given only the size; the position comes from here.
    Tazmerin::PlaceBox(button.GetNode(), rect);
    return button;
}

Engine::Image& AddIcon(Node& parent, std::string name, Engine::Rect rect, std::shared_ptr<Engine::Sprite> sprite)
{
    // White leaves the sprite's own colours unchanged.
    Engine::Image& icon = Tazmerin::AddPanel(parent, std::move(name), rect, Engine::Color{1, 1, 1, 1});
    icon.SetSprite(std::move(sprite));
    icon.SetPreserveAspect(true);
    icon.SetRaycastTarget(false);
    return icon;
}

} // namespace PanelParts
