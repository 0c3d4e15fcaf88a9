// One chat row: the sender's avatar and name and the message, all shown literally.
#pragma once

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/weak.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text.h"

namespace Tazmerin::Engine {
class Image;
} // namespace Tazmerin::Engine

namespace Tovik::Tazmerin::Chat {

class ChatMessageView final : public ::Tazmerin::Engine::Behaviour {
public:
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Image> Icon;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Text> NameText;
    ::Tazmerin::Engine::Weak<::Tazmerin::Engine::Text> Text;
    // The row's height with a one-line message.
    float MinRowHeight = 0.0f;

    // Makes the row as tall as its message needs, once the list has given it its width.
    void FitHeight()
    {
        ::Tazmerin::Engine::Text* text = Text.Get();
        auto* element = GetNode().GetComponent<::Tazmerin::Engine::LayoutElement>();
        if (text == nullptr || element == nullptr) {
            return;
        }
        ::Tazmerin::Engine::Node& box = text->GetNode();
        const float textHeight = text->PreferredHeight();
        box.SetSizeDelta({box.SizeDelta().x, textHeight});
        const float height = std::max(MinRowHeight, -box.AnchoredPosition().y + textHeight + 8.0f);
        element->SetMinHeight(height);
        element->SetPreferredHeight(height);
    }
};

} // namespace Tovik::Tazmerin::Chat
