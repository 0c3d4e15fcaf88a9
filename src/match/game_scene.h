// The "Game" scene: the match screen's content (bomb, seats, banner, tile row, counters, the
// countdown overlay) wired to its controllers, and the templates of its seats, tiles, coins,
// hearts and emerald circles.
#pragma once

#include <string>
#include <string_view>


namespace Tazmerin::Engine {
class HttpClient;
class Node;
class SceneManager;
} // namespace Tazmerin::Engine

namespace Tazmerin {

inline constexpr std::string_view kGameScene = "Game";

// What the scene takes from outside: the picture service and its address.
struct GameSceneOptions {
    Engine::HttpClient* Http = nullptr;
    std::string PictureBaseAddress;
};

void BuildGameScene(Engine::Node& root, const GameSceneOptions& options);
// Registers "Game"; `options` must outlive the scene manager.
void RegisterGameScene(Engine::SceneManager& scenes, const GameSceneOptions& options);
// Puts the program-wide values of the match screen (the word block list) back to their start;
// what a match stands at lives in the scene and starts afresh with each match.
void ResetMatchStatics();

} // namespace Tazmerin
