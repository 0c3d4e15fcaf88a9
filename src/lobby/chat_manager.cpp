/*
 * Subscribes to the listener's chat event while enabled, hands each message to the panel, and
 * forwards outgoing text to the same listener.
 */
#include "lobby/chat_manager.h"

#include "lobby/chat_controller.h"
#include "net/network_room_event_listener.h"

void ChatManager::OnEnable()
{
    if (_listener != nullptr) {
        _messages = _listener->OnChatMessageReceive.Subscribe([this](int playerId, const std::string& text) {
            // Looked up per message, so one arriving without a panel is dropped.
            if (Tovik::Tazmerin::Chat::ChatController* chat = ChatController.Get()) {
                chat->OnReceivedMessage(playerId, text);
            }
        });
    }
}

void ChatManager::OnDisable() { _messages = {}; }

void ChatManager::SendChatMessage(int playerId, const std::string& text)
{
    if (_listener != nullptr) {
        _listener->SendChatMessage(playerId, text);
    }
}
