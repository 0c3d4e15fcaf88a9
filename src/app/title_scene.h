// A plain title screen shown at start-up until the game's own scenes exist.
#pragma once

namespace Tazmerin::Engine {
class Node;
}

namespace Tazmerin {

void BuildTitleScene(Engine::Node& root);

} // namespace Tazmerin
