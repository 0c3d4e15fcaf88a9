#include "app/title_scene.h"

#include "engine/core/node.h"

namespace Tazmerin {

void BuildTitleScene(Engine::Node& root) { root.AddChild("Title"); }

} // namespace Tazmerin
