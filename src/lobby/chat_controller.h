// The room's chat panel: a scrolling list of the last ten rows, an input with its send control,
// and a badge counting messages that arrived while the panel was closed. One message may go out
// every 2 seconds; a send during that pause adds a single warning line. While the panel is open
// it counts as an open dialog, so the room screen's own keys rest.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class Button;
class InputField;
class Node;
class ScrollRect;
class Text;
} // namespace Tazmerin::Engine

class ChatManager;

namespace Tovik::Tazmerin::Chat {

class ChatMessageView;

class ChatController final : public ::Tazmerin::Engine::Behaviour {
public:
    static constexpr std::size_t kMaxRows = 10;
    static constexpr float kSendPauseSeconds = 2.0f;
    static constexpr float kTypingVolume = 0.03f;
    static constexpr float kNewMessageVolume = 0.07f;

    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Node> ChatObject;
    ::Tazmerin::Engine::Template<ChatMessageView> MessageViewTemplate;
    ::Tazmerin::Engine::Template<ChatMessageView> LocalMessageViewTemplate;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Node> MessageContent;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::InputField> Input;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::ScrollRect> ScrollRect;
    ::Tazmerin::Engine::Template<::Tazmerin::Engine::Text> WarningObjectTemplate;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Text> ChatNewMessageCount;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Node> NewMessagesCircle;
    // Bound to Toggle and SendMessage.
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Button> ChatButton;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Button> SendButton;

    void Toggle();
    void SendMessage();
    void OnReceivedMessage(int playerId, const std::string& message);

    bool IsOpen() const;
    int NewMessages() const { return newMessages; }
    bool SendPaused() const { return cantSend; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void RefitRows();

private:
    ::Tazmerin::Engine::Coroutine SendPause();
    void RemoveWarning();
    void TrimRows();
    void ScrollToBottom();

    int newMessages = 0;
    bool cantSend = false;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Node> warningObject;
    ChatManager* chatManager = nullptr;
    ::Tazmerin::Engine::CoroutineHandle _pause;
    ::Tazmerin::Engine::Subscription _typing;
    ::Tazmerin::Engine::Subscription _chatClick;
    ::Tazmerin::Engine::Subscription _sendClick;
};

} // namespace Tovik::Tazmerin::Chat
