// The content of the signed-in main menu: the profile card, the amounts, the room entries and
// the smaller entries along the bottom, wired to the menu controller.
#pragma once

namespace Tazmerin::Engine {
class Node;
}

class MenuController;

namespace Tazmerin {

// Builds the menu panel (inactive) under `root` and hands its parts to `controller`.
void BuildMenuPanel(Engine::Node& root, MenuController& controller);

} // namespace Tazmerin
