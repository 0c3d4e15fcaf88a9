/*
 * Carries chat from key press to displayed row. Buttons and keys lead to Toggle and SendMessage;
 * outgoing text goes to the ChatManager found in Start, while incoming text enters at
 * OnReceivedMessage, which checks it, builds a row, trims old ones and scrolls down. A send sets
 * cantSend and starts the SendPause coroutine, which clears it again. Rows are added even while
 * the panel is closed, so opening has to refit them.
 */
#include "lobby/chat_controller.h"

#include <vector>

#include "audio/sound_manager.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "lobby/chat_manager.h"
#include "lobby/chat_message_view.h"
#include "session/matchmaking_service.h"
#include "progression/avatars/avatar_manager.h"
#include "session/game_setup.h"
#include "session/user_validator.h"
#include "ui/popups/popup_manager.h"

namespace Tovik::Tazmerin::Chat {

namespace Engine = ::Tazmerin::Engine;
using Session::GameSetup;

void ChatController::Awake()
{
    if (Engine::Button* chat = ChatButton.Get()) {
        _chatClick = chat->OnClick.Subscribe([this] { Toggle(); });
    }
    if (Engine::Button* send = SendButton.Get()) {
        _sendClick = send->OnClick.Subscribe([this] { SendMessage(); });
    }
}

void ChatController::Start()
{
    // Null when the scene has no ChatManager; SendMessage then sends nothing but still clears the
    // field and starts the pause.
    chatManager = GetNode().App().SceneRoot().GetComponentInChildren<ChatManager>();
    if (Engine::Node* badge = NewMessagesCircle.Get()) {
        badge->SetActive(newMessages > 0);
    }
}

bool ChatController::IsOpen() const
{
    const Engine::Node* panel = ChatObject.Get();
    return panel != nullptr && panel->ActiveSelf();
}

void ChatController::Toggle()
{
    Engine::Node* panel = ChatObject.Get();
    if (panel == nullptr) {
        return;
    }
    panel->SetActive(!panel->ActiveSelf());
    Engine::InputField* input = Input.Get();
    if (!panel->ActiveSelf()) {
        PopupManager::SetActive(false);
        _typing = {};
        return;
    }
    // Reopening ends a running pause. The old coroutine must stop too, or it would cut the next
    // pause short: sent at 0 s, reopened and sent again at 1.5 s, it would clear cantSend at 2 s
    // instead of 3.5 s.
    if (cantSend) {
        RemoveWarning();
        StopCoroutine(_pause);
        cantSend = false;
    }
    PopupManager::SetActive(true);
    RefitRows();
    newMessages = 0;
    if (Engine::Node* badge = NewMessagesCircle.Get()) {
        badge->SetActive(false);
    }
    if (input != nullptr) {
        input->ActivateInputField();
        _typing = input->OnValueChanged.Subscribe(
            [](const std::string&) { SoundManager::PlayAudio(Sounds::Typing, false, kTypingVolume, false, 1.0f); });
    }
}

// Rows that came while the panel was closed were measured without its width, as one line each.
void ChatController::RefitRows()
{
    Engine::Node* content = MessageContent.Get();
    if (content == nullptr) {
        return;
    }
    // The first pass gives the rows their width, FitHeight derives each height from it, and the
    // second pass places the rows by those heights.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    for (ChatMessageView* row : content->GetComponentsInChildren<ChatMessageView>()) {
        row->FitHeight();
    }
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    ScrollToBottom();
}

void ChatController::SendMessage()
{
    Engine::InputField* input = Input.Get();
    if (input == nullptr || input->GetText().empty()) {
        return;
    }
    if (!cantSend) {
        const std::string text = input->GetText();
        if (chatManager != nullptr) {
            chatManager->SendChatMessage(GameSetup::LocalPlayerId, text);
        }
        // Cleared without notifying, because OnValueChanged plays the typing sound.
        input->SetTextWithoutNotify("");
        input->ForceLabelUpdate();
        input->ActivateInputField();
        cantSend = true;
        _pause = StartCoroutine(SendPause());
        return;
    }
    // A warning already stands, so repeated tries add no more. The typed text stays in the field
    // for a later send.
    if (warningObject) {
        return;
    }
    Engine::Node* content = MessageContent.Get();
    if (Engine::Text* warning = content != nullptr ? WarningObjectTemplate.Instantiate(*content) : nullptr) {
        warningObject = warning->GetNode();
    }
    ScrollToBottom();
}

Engine::Coroutine ChatController::SendPause()
{
    // Measured in real time, so a changed time scale does not alter the pause.
    co_await Engine::WaitForSecondsRealtime{kSendPauseSeconds};
    cantSend = false;
    RemoveWarning();
}

void ChatController::RemoveWarning()
{
    if (Engine::Node* warning = warningObject.Get()) {
        // Out of the list at once, so that the row count and the layout are right this frame.
        warning->SetActive(false);
        Destroy(*warning);
    }
    warningObject = {};
}

void ChatController::OnReceivedMessage(int playerId, const std::string& received)
{
    std::string message;
    // The row shows the string the validator fills, not the received one; a rejected message adds
    // no row and no count.
    if (!UserValidator::CheckPlayerMessageIsValid(received, message)) {
        return;
    }
    const std::shared_ptr<Lobby> room = MatchmakingService::CurrentRoom;
    const auto sender = room != nullptr ? room->GetPlayer(playerId) : nullptr;
    Engine::Node* content = MessageContent.Get();
    if (sender == nullptr || content == nullptr) {
        // A sender who has already left: there is no name or avatar to show it with.
        return;
    }
    const bool local = playerId == GameSetup::LocalPlayerId;
    ChatMessageView* row = (local ? LocalMessageViewTemplate : MessageViewTemplate).Instantiate(*content);
    if (row != nullptr) {
        if (Engine::Image* icon = row->Icon.Get()) {
            icon->SetSprite(AvatarManager::GetAvatar(sender->AvatarId));
        }
        if (Engine::Text* name = row->NameText.Get()) {
            name->SetText(sender->UserName);
        }
        if (Engine::Text* text = row->Text.Get()) {
            text->SetText(message);
        }
        // Gives the new row its width before FitHeight measures it; if the panel is closed,
        // RefitRows makes up for this on opening.
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        row->FitHeight();
    }
    TrimRows();
    ScrollToBottom();
    if (!IsOpen()) {
        ++newMessages;
        if (Engine::Text* count = ChatNewMessageCount.Get()) {
            count->SetText(std::to_string(newMessages));
        }
        if (Engine::Node* badge = NewMessagesCircle.Get()) {
            badge->SetActive(true);
        }
        SoundManager::PlayAudio(Sounds::NewMessage, false, kNewMessageVolume, false, 1.0f);
    }
}

void ChatController::TrimRows()
{
    Engine::Node* content = MessageContent.Get();
    if (content == nullptr) {
        return;
    }
    std::vector<Engine::Node*> rows;
    for (Engine::Node& child : content->Children()) {
        // Rows removed earlier this frame may still be children, so inactive or dying ones are not
        // counted.
        if (child.ActiveSelf() && !child.BeingDestroyed()) {
            rows.push_back(&child);
        }
    }
    // Removes from the front: with 12 rows, i + 10 < 12 holds for 0 and 1. Adding on the left
    // avoids the unsigned wrap that size minus 10 would give with fewer rows.
    for (std::size_t i = 0; i + kMaxRows < rows.size(); ++i) {
        // The warning counts as a row; dropping its handle lets a later send show a new one.
        if (rows[i] == warningObject.Get()) {
            warningObject = {};
        }
        rows[i]->SetActive(false);
        Destroy(*rows[i]);
    }
}

void ChatController::ScrollToBottom()
{
    if (Engine::Node* content = MessageContent.Get()) {
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    }
    if (Engine::ScrollRect* scroll = ScrollRect.Get()) {
        scroll->ScrollToBottom();
    }
}

void ChatController::Update()
{
    // Toggle would open a closed panel, so Escape must not get past here.
    if (!IsOpen()) {
        return;
    }
    const Engine::Input& keys = App().Input();
    const Engine::InputField* input = Input.Get();
    if ((keys.KeyDown(Engine::Key::Return) || keys.KeyDown(Engine::Key::KeypadEnter)) && input != nullptr && input->IsFocused()) {
        SendMessage();
    }
    if (keys.KeyDown(Engine::Key::Escape)) {
        Toggle();
    }
}

void ChatController::OnDisable()
{
    // Disabling skips Toggle's closing branch, so the popup flag set on opening is released here.
    if (IsOpen()) {
        PopupManager::SetActive(false);
    }
    _typing = {};
    cantSend = false;
}

} // namespace Tovik::Tazmerin::Chat
