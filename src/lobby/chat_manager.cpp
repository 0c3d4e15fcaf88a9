/*
 * Messages pass both ways between the panel and whichever listener RoomListener picks, the
 * assigned one or the network manager's.
 */
#include "lobby/chat_manager.h"

#include "lobby/chat_controller.h"
#include "net/network_room_event_listener.h"
#include "net/tazmerin_network_manager.h"

NetworkRoomEventListener* ChatManager::RoomListener() const
{
    return Listener != nullptr ? Listener : TazmerinNetworkManager::EventListener();
}

void ChatManager::OnEnable()
{
    if (NetworkRoomEventListener* listener = RoomListener()) {
        // The subscription stays with the listener found on enabling, while SendChatMessage looks
        // it up on each call, so set Listener before enabling.
        _messages = listener->OnChatMessageReceive.Subscribe([this](int playerId, const std::string& text) {
            if (Tovik::Tazmerin::Chat::ChatController* chat = ChatController.Get()) {
                chat->OnReceivedMessage(playerId, text);
            }
        });
    }
}

void ChatManager::OnDisable() { _messages = {}; }

void ChatManager::SendChatMessage(int playerId, const std::string& text)
{
    if (NetworkRoomEventListener* listener = RoomListener()) {
        listener->SendChatMessage(playerId, text);
    }
}
