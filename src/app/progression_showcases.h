// The progression panels on their own with scripted data, for looking at them by eye and in
// screenshots: "roulette" (a player with emeralds for one draw, which a stand-in for the server
// answers), "roulette-complete" (the first box with all of its avatars owned), "daily-bonus"
// (the fourth day reached) and "leaderboard" (ten places, among them a
// long name and one full of symbols).
#pragma once

#include <string>
#include <vector>

namespace Tazmerin::Engine {
class Application;
}

namespace Tazmerin {

std::vector<std::string> ProgressionShowcaseNames();
// Registers each under the scene name `sceneName(name)` gives.
void RegisterProgressionShowcases(Engine::Application& app, std::string (*sceneName)(std::string_view));

} // namespace Tazmerin
