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
    // `listener`: where the screen's requests go and the server's events come from; null when
    // the client has no connection (then nothing is sent and nothing heard).
    explicit ChatManager(NetworkRoomEventListener* listener) : _listener(listener) {}

    Tazmerin::Engine::Weak<Tovik::Tazmerin::Chat::ChatController> ChatController;

    void SendChatMessage(int playerId, const std::string& text);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NetworkRoomEventListener* const _listener;
    Tazmerin::Engine::Subscription _messages;
};
