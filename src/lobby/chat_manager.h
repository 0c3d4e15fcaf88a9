// Connects the room's chat panel to the room event listener: incoming messages go to the panel
// while this is active, and the panel's messages go out through the listener (which shows the
// sender's own message at once).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"

class NetworkRoomEventListener;

namespace Tovik::Tazmerin::Chat {
class ChatController;
}

class ChatManager final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tovik::Tazmerin::Chat::ChatController> ChatController;
    // Null means the connection manager's listener.
    NetworkRoomEventListener* Listener = nullptr;

    void SendChatMessage(int playerId, const std::string& text);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NetworkRoomEventListener* RoomListener() const;

    Tazmerin::Engine::Subscription _messages;
};
