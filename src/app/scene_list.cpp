#include "app/scene_list.h"

#include <string>

#include "app/gallery_scene.h"
#include "app/title_scene.h"
#include "engine/core/application.h"

namespace Tazmerin {

void RegisterScenes(Engine::Application& app)
{
    Engine::SceneManager& scenes = app.Scenes();
    scenes.Register(std::string(kStartScene), BuildTitleScene);
    scenes.Register(std::string(kGalleryScene), BuildGalleryScene);
}

} // namespace Tazmerin
