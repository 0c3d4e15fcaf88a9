// The content of the "Lobby" scene (the room screen with its seats, chat, gifts and profile
// cards) and the templates it places, wired to their controllers.
#pragma once

namespace Tazmerin::Engine {
class Node;
class SceneManager;
} // namespace Tazmerin::Engine

class NetworkRoomEventListener;

namespace Tazmerin {

struct LobbySceneOptions {
    // Where the screen's requests go and events come from; null means the connection manager's.
    NetworkRoomEventListener* Listener = nullptr;
};

void BuildLobbyScene(Engine::Node& root, const LobbySceneOptions& options = {});

// Registers "Lobby" with the real connection.
void RegisterLobbyScenes(Engine::SceneManager& scenes);

} // namespace Tazmerin
