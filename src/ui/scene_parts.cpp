/*
 * Creates and places the simple nodes that scene layouts are made of. Panels, icons and labels all
 * go through AddBox and so through PlaceBox, which fixes how a rect is read. The two Keep
 * functions adjust a label that exists already and return it, so they can wrap a call to AddLabel.
 */
#include "ui/scene_parts.h"

#include "engine/core/node.h"
#include "engine/services/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Tazmerin {

using namespace Engine;

Node& PlaceBox(Node& node, Rect rect)
{
    // With anchors and pivot in one corner, the size delta is the plain size: a rect at 10, 20 of
    // 100 by 50 covers x 10 to 110 and y 20 to 70.
    node.SetAnchors({0, 0}, {0, 0});
    node.SetPivot({0, 0});
    node.SetAnchoredPosition({rect.x, rect.y});
    node.SetSizeDelta({rect.width, rect.height});
    return node;
}

Node& AddBox(Node& parent, std::string name, Rect rect) { return PlaceBox(parent.AddChild(std::move(name)), rect); }

Node& AddFill(Node& parent, std::string name)
{
    Node& node = parent.AddChild(std::move(name));
    node.Stretch();
    return node;
}

Image& AddPanel(Node& parent, std::string name, Rect rect, Color color)
{
    Image& image = AddBox(parent, std::move(name), rect).AddComponent<Image>();
    image.SetColor(color);
    return image;
}

Image& AddIcon(Node& parent, std::string name, Rect rect, Resources& resources, std::string_view path)
{
    // White leaves the sprite's own colours unchanged.
    Image& icon = AddPanel(parent, std::move(name), rect, Color{1, 1, 1, 1});
    icon.SetSprite(resources.LoadSprite(std::string(path)));
    icon.SetPreserveAspect(true);
    icon.SetRaycastTarget(false);
    return icon;
}

Text& AddLabel(Node& parent, std::string name, Rect rect, std::string_view text, int size, Color color, TextAnchor alignment)
{
    Text& label = AddBox(parent, std::move(name), rect).AddComponent<Text>();
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetAlignment(alignment);
    label.SetText(text);
    return label;
}

Text& KeepInBox(Text& label)
{
    // Markup typed by a player is shown as it stands and cannot restyle the label.
    label.SetRichText(false);
    label.SetVerticalOverflow(VerticalWrapMode::Truncate);
    label.SetEllipsis(true);
    return label;
}

Text& KeepOnOneLine(Text& label)
{
    label.SetRichText(false);
    // Overflow turns wrapping off, which keeps the text on one line for the ellipsis to cut.
    label.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    label.SetEllipsis(true);
    return label;
}

} // namespace Tazmerin
