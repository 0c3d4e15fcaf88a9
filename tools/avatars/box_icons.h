// The roulette boxes' icons: one treasure chest per box, in the box's own colours.
#pragma once

#include "painter.h"

#include <span>
#include <string_view>

namespace Tazmerin::Tools {

struct BoxIcon {
    std::string_view Name;
    Colour Body;
    Colour Trim;
    Colour Gem;
};

std::span<const BoxIcon> BoxIcons();
void DrawBoxIcon(Painter& p, const BoxIcon& icon);

}  // namespace Tazmerin::Tools
