#include "app/gallery_scene.h"

#include "engine/core/node.h"

namespace Tazmerin {

void BuildGalleryScene(Engine::Node& root) { root.AddChild("Gallery"); }

} // namespace Tazmerin
