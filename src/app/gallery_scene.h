// Every interface control of the engine on one screen (--gallery), to look at in a screenshot:
// images, rich text with Turkish letters, buttons, toggles, a slider, input fields, a clipped
// scroll view, layouts, a mask, custom geometry, particles and a looping tween.
#pragma once

namespace Tazmerin::Engine {
class Node;
}

namespace Tazmerin {

void BuildGalleryScene(Engine::Node& root);

} // namespace Tazmerin
