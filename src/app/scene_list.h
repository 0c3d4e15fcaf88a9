// Every scene the client can load, registered in one place, and the one it starts with.
#pragma once

#include <string_view>

namespace Tazmerin::Engine {
class Application;
}

namespace Tazmerin {

// The scene loaded at start-up.
inline constexpr std::string_view kStartScene = "Title";
// The gallery of interface controls (--gallery).
inline constexpr std::string_view kGalleryScene = "Gallery";

void RegisterScenes(Engine::Application& app);

} // namespace Tazmerin
