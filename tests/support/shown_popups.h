// What the active scene's popup manager shows: its message texts, and its first popup of a type.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/popups/message_popup.h"
#include "ui/popups/popup_manager.h"

namespace Tazmerin::Testing {

// The message texts of the popups shown and not closed, oldest first; none without a manager.
inline std::vector<std::string> ShownMessages()
{
    std::vector<std::string> messages;
    if (PopupManager* popups = PopupManager::Instance()) {
        for (const auto& popup : popups->ShownPopups()) {
            if (const auto* message = dynamic_cast<const MessagePopup*>(popup.get())) {
                messages.push_back(message->Message());
            }
        }
    }
    return messages;
}

// The oldest shown popup of type `Popup`, or null.
template <class Popup> std::shared_ptr<Popup> ShownPopup()
{
    if (PopupManager* popups = PopupManager::Instance()) {
        for (const auto& popup : popups->ShownPopups()) {
            if (auto typed = std::dynamic_pointer_cast<Popup>(popup)) {
                return typed;
            }
        }
    }
    return nullptr;
}

} // namespace Tazmerin::Testing
