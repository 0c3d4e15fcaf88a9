// The developer scenes of the client (the gallery and the showcases) and the room screen,
// registered in one place; the sign-in scenes come with their module (RegisterSignInScenes).
#pragma once

#include <string_view>

class ClientSession;

namespace Tazmerin::Engine {
class Application;
}

namespace Tazmerin {

struct GameSceneOptions;

// The gallery of interface controls (--gallery).
inline constexpr std::string_view kGalleryScene = "Gallery";

// `session` (the client's session the screens work in) and `game` (the match screen's picture
// service) must outlive the application; without `game` the match screen has none.
void RegisterScenes(Engine::Application& app, ClientSession& session, const GameSceneOptions* game = nullptr);

} // namespace Tazmerin
