// The avatar catalogue: every creature's name and drawing, in id order.
#pragma once

#include "painter.h"

#include <span>
#include <string_view>

namespace Tazmerin::Tools {

struct Creature {
    std::string_view Name;
    void (*Draw)(Painter&);
};

// In id order. The position of a creature is its avatar id, shared with the server and every
// client: append new creatures at the end, never reorder or remove one. Ids 0 to 5 are the
// free starter avatars.
std::span<const Creature> Creatures();

}  // namespace Tazmerin::Tools
