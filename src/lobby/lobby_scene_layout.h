// The content of the "Lobby" scene (the room screen with its seats, chat, gifts and profile
// cards) and the templates it places, wired to their controllers.
#pragma once

namespace Tazmerin::Engine {
class Node;
class SceneManager;
} // namespace Tazmerin::Engine

class ClientSession;
class NetworkRoomEventListener;

namespace Tazmerin {

struct LobbySceneOptions {
    // Where the screen's requests go and events come from; null when the client has no
    // connection (the screen then sends nothing and hears nothing).
    NetworkRoomEventListener* Listener = nullptr;
};

void BuildLobbyScene(Engine::Node& root, const LobbySceneOptions& options);

// Registers "Lobby", built with the listener `session` has when the scene loads; `session` must
// outlive the scene manager.
void RegisterLobbyScenes(Engine::SceneManager& scenes, ClientSession& session);

} // namespace Tazmerin
