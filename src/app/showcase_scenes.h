// Developer scenes that put one dialog or overlay part on the themed background, for looking at
// them by eye and in screenshots: `tazmerin --showcase NAME [--language en|tr]`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tazmerin::Engine {
class Application;
}

namespace Tazmerin {

// "message", "question", "input", "notifications", "loader", "avatars", "new-avatar", "game-modes",
// "menu-settings", "settings", "suggest-word", "wheel", "win-screen", "roulette",
// "roulette-complete", "daily-bonus", "leaderboard".
std::vector<std::string> ShowcaseNames();
// The scene that shows a showcase.
std::string ShowcaseScene(std::string_view name);
void RegisterShowcaseScenes(Engine::Application& app);

} // namespace Tazmerin
