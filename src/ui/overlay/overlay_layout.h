// The standard look of the overlay: the loader, the corner label, the notification banner's
// template, the language icons and the game-mode catalogue, in the client's theme.
#pragma once

class CanvasUtilities;

namespace OverlayLayout {

// Builds the parts under the overlay's node and fills its fields in.
void Build(CanvasUtilities& overlay);

} // namespace OverlayLayout
