// The roulette boxes as the client shows them, read from the box file the server draws from
// (avatars/boxes.json: id, name, icon, price in emeralds and the names of the avatars a box can
// yield), so that both always agree on ids and prices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/sprite.h"
#include "progression/avatars/avatar_manager.h"

namespace Tazmerin::Engine {
class Resources;
}

struct WheelOfFortuneBoxScriptable {
    // Names the box to the server.
    std::int16_t Id = 0;
    std::string Name;
    std::shared_ptr<Tazmerin::Engine::Sprite> Icon;
    // The avatars the box can yield, in the file's order; each keeps its catalogue name.
    std::vector<Avatar> BoxContainer;
    // In emeralds.
    std::int32_t Price = 0;
};

namespace WheelOfFortuneBoxes {

// The box file's resource path.
inline constexpr const char* kPath = "avatars/boxes";

// The boxes of the file in its order. A box without a usable id or price, or with an id seen
// before, is left out; an avatar name the catalogue lacks is left out of its box. Each is
// logged. A missing or unreadable file gives no boxes.
std::vector<WheelOfFortuneBoxScriptable> Load(Tazmerin::Engine::Resources& resources);

} // namespace WheelOfFortuneBoxes
