// The content of the scenes that take the client from start-up to the signed-in menu:
// "Intro" (overlay, popups, connection manager and GameSetup), "Offline" (popups and
// OfflineSceneController) and "Menu" (the sign-in panel and the signed-in main menu).
#pragma once

#include <string>

#include "net/build_settings.h"

class ClientSession;
class NetworkRoomEventListener;
class PacketChannel;

namespace Tazmerin::Engine {
class Node;
class Preferences;
class SceneManager;
class UrlOpener;
} // namespace Tazmerin::Engine

namespace Tazmerin {

// What the scenes hand to the connection manager; the pointers must outlive the scenes.
struct SignInSceneServices {
    BuildSettings Settings;
    Engine::Preferences* Preferences = nullptr;
    Engine::UrlOpener* UrlOpener = nullptr;
    // The session the connection manager serves and the menu's room browser talks through;
    // null means the session in use.
    ClientSession* Session = nullptr;
};

void BuildIntroScene(Engine::Node& root, const SignInSceneServices& services);
void BuildOfflineScene(Engine::Node& root);

// What the "Menu" scene takes from the build settings and the platform.
struct MenuSceneOptions {
    // Accounts whose names contain it cannot be deleted from the client.
    std::string ProtectedAccountName;
    std::string CommunityLink;
    // Opens the community link; may be null (the link then does nothing).
    Engine::UrlOpener* UrlOpener = nullptr;
    // Where the menu and its room browser send requests and hear answers; null without a
    // connection.
    NetworkRoomEventListener* Listener = nullptr;
    PacketChannel* Channel = nullptr;
};
void BuildMenuScene(Engine::Node& root, const MenuSceneOptions& options);

// Registers "Intro", "Offline" and "Menu"; `services` must outlive the scene manager.
void RegisterSignInScenes(Engine::SceneManager& scenes, const SignInSceneServices& services);

} // namespace Tazmerin
