// A busy screen for measuring: 6 columns of 10 rows (each an image, a label with a size run, an
// icon and two plain nodes), a button per column and a scrolled list of 10 messages; more than
// 300 nodes and 70 labels.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace Tazmerin::Engine::Testing {

inline void BuildBusyScreen(Node& root)
{
    for (int column = 0; column < 6; ++column) {
        Node& panel = root.AddChild("Panel" + std::to_string(column));
        panel.SetSizeDelta({200, 700});
        panel.SetAnchoredPosition({-520.0f + 208.0f * static_cast<float>(column), 0});
        panel.AddComponent<Image>().SetColor(Color::FromHex(0x2A1E40));
        auto& list = panel.AddComponent<VerticalLayoutGroup>();
        list.SetSpacing(4);
        list.SetChildControlSize(true, false);
        for (int row = 0; row < 10; ++row) {
            Node& line = panel.AddChild("Row" + std::to_string(row));
            line.SetSizeDelta({200, 60});
            line.AddComponent<Image>();
            Text& label = DefaultControls::CreateText(line, "Label", "Satır " + std::to_string(row) + " <size=14>küçük",
                                                      {180, 40});
            label.SetRichText(true);
            Node& icon = line.AddChild("Icon");
            icon.SetSizeDelta({20, 20});
            icon.AddComponent<Image>();
            line.AddChild("Spacer");
            line.AddChild("Badge").AddComponent<Image>().SetColor(Color::Clear());
        }
        DefaultControls::CreateButton(panel, "Ok", "Tamam", {180, 50});
    }
    ScrollRect& scroll = DefaultControls::CreateScrollView(root, "Chat", {300, 200});
    for (int i = 0; i < 10; ++i) {
        DefaultControls::CreateText(*scroll.Content(), "Message" + std::to_string(i), "mesaj", {0, 0});
    }
}

} // namespace Tazmerin::Engine::Testing
