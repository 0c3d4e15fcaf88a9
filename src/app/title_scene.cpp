/*
 * Builds a static screen under the given root, with no state kept between calls.
 */
#include "app/title_scene.h"

#include "app/scene_parts.h"
#include "app/theme.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Tazmerin {

using namespace Engine;

void BuildTitleScene(Node& root)
{
    AddFill(root, "Background").AddComponent<Image>().SetColor(Theme::Background);
    Node& title = AddBox(root, "Title", {240, 330, 800, 90});
    Text& name = title.AddComponent<Text>();
    // Multiplied before the integer division: 56 * 3 / 2 is 84, which stays below the box height
    // of 90.
    name.SetFontSize(Theme::TitleSize * 3 / 2);
    name.SetColor(Theme::Text);
    name.SetAlignment(TextAnchor::MiddleCenter);
    name.SetText("Tazmerin");
    // Centred under the same axis as the texts: 560 + 160 / 2 and 240 + 800 / 2 are both 640.
    AddPanel(root, "Underline", {560, 316, 160, 4}, Theme::Accent);
    AddLabel(root, "Version", {240, 260, 800, 40}, "0.99", Theme::SmallSize, Theme::TextMuted, TextAnchor::MiddleCenter);
}

} // namespace Tazmerin
