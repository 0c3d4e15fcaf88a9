/*
 * Hands the developer scenes, the match screen and the lobby scenes to the application's scene
 * manager in one call.
 */
#include "app/scene_list.h"

#include <string>

#include "app/gallery_scene.h"
#include "app/showcase_scenes.h"
#include "engine/core/application.h"
#include "lobby/lobby_scene_layout.h"
#include "match/game_scene.h"

namespace Tazmerin {

void RegisterScenes(Engine::Application& app, ClientSession& session, const GameSceneOptions* game)
{
    Engine::SceneManager& scenes = app.Scenes();
    scenes.Register(std::string(kGalleryScene), BuildGalleryScene);
    RegisterShowcaseScenes(app);
    // Static because the options must outlive this call.
    static const GameSceneOptions noPictures;
    RegisterGameScene(scenes, game != nullptr ? *game : noPictures);
    RegisterLobbyScenes(scenes, session);
}

} // namespace Tazmerin
