#include "app/scene_list.h"

#include <string>

#include "app/gallery_scene.h"
#include "app/showcase_scenes.h"
#include "engine/core/application.h"
#include "lobby/lobby_scene_layout.h"
#include "match/game_scene.h"

namespace Tazmerin {

void RegisterScenes(Engine::Application& app)
{
    Engine::SceneManager& scenes = app.Scenes();
    scenes.Register(std::string(kGalleryScene), BuildGalleryScene);
    RegisterShowcaseScenes(app);
    // The match screen; the wheel and the win screen join it through these templates.
    static const GameSceneOptions game;
    RegisterGameScene(scenes, game);
    RegisterLobbyScenes(scenes);
}

} // namespace Tazmerin
