/*
 * Places the active children by their order alone and then reports the height through the grid's
 * own layout element. Nothing is kept between passes, so a change of children simply runs the
 * whole arrangement again.
 */
#include "progression/avatars/avatar_grid.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/layout_element.h"

using namespace Tazmerin::Engine;

void AvatarGrid::Arrange()
{
    Node& grid = GetNode();
    const int columns = std::max(Columns, 1);
    const float pitch = Cell + Spacing;
    // The full row is centred, even for a short last row: 7 cells of 72 with gaps of 8 make 552,
    // so column 0 sits at -240.
    const float rowWidth = static_cast<float>(columns) * pitch - Spacing;
    int index = 0;
    for (Node& child : grid.Children()) {
        if (!child.ActiveSelf()) {
            continue;
        }
        const int row = index / columns;
        const int column = index % columns;
        child.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        child.SetPivot({0.5f, 0.5f});
        child.SetSizeDelta({Cell, Cell});
        child.SetAnchoredPosition({-rowWidth / 2.0f + Cell / 2.0f + static_cast<float>(column) * pitch,
                                   -Cell / 2.0f - static_cast<float>(row) * pitch});
        ++index;
    }
    // Rounds up: 10 children in 7 columns take 2 rows, 152 high. An empty grid still asks for one
    // cell.
    const int rows = (index + columns - 1) / columns;
    if (auto* element = grid.GetComponent<LayoutElement>()) {
        const float height = std::max(static_cast<float>(rows) * pitch - Spacing, Cell);
        element->SetMinHeight(height);
        element->SetPreferredHeight(height);
    }
}
