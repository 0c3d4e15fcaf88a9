// The room browser's panel for the main menu: a dimmed screen with a card listing the open
// rooms (title, players out of 8, word language, game) and a close control; hidden until the
// menu shows it.
#pragma once

class LobbyBrowser;
class NetworkRoomEventListener;

namespace Tazmerin::Engine {
class Node;
}

namespace Tazmerin {

// Builds the browser with its panel (hidden) under `parent`, asking and hearing through
// `listener` (null without a connection).
LobbyBrowser& BuildLobbyBrowser(Engine::Node& parent, NetworkRoomEventListener* listener);

} // namespace Tazmerin
