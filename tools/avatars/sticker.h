// Turns a drawing into a die-cut sticker: a light border that follows the drawing's own outline
// and a soft shadow under it. The picture keeps the creature's shape, so a tinted copy of it
// (the roulette box's black silhouettes) still shows which creature it is.
#pragma once

#include "painter.h"

#include <cairo.h>

namespace Tazmerin::Tools {

// Paints `art` (an ARGB32 surface of the target's size) onto `target` as a sticker with a
// border `width` pixels wide.
void PaintSticker(cairo_t* target, cairo_surface_t* art, const Colour& border, double width);

}  // namespace Tazmerin::Tools
