// The popup element that offers the avatars a player may choose as a grid of framed pictures:
// the current avatar starts selected (green frame, full size), the others are white-framed
// and slightly smaller; a click moves the selection.
#pragma once

#include <vector>

#include "engine/core/event.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "engine/core/math.h"
#include "ui/popups/popup_elements.h"

class PopupAvatarSelectionItem final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Avatar;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Button> Button;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Outline;
    // The id of the avatar it shows.
    int AvatarId = 0;
};

class PopupAvatarSelection final : public PopupElement {
public:
    static constexpr float kAnimationSeconds = 0.4f;
    static constexpr float kUnselectedScale = 0.9f;
    static constexpr Tazmerin::Engine::Color kSelectedFrame{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr Tazmerin::Engine::Color kFrame{1.0f, 1.0f, 1.0f, 1.0f};

    Tazmerin::Engine::InstantiateTemplate<PopupAvatarSelectionItem> Item;
    // The id of the avatar selected now.
    int SelectedIndex = 0;

    PopupAvatarSelectionItem* SelectedAvatarView() const { return _selectedAvatarView.Get(); }
    // The items made, in id order.
    std::vector<PopupAvatarSelectionItem*> Items() const;

protected:
    void Start() override;

private:
    void Select(PopupAvatarSelectionItem& item);

    Tazmerin::Engine::Weak<PopupAvatarSelectionItem> _selectedAvatarView;
    std::vector<Tazmerin::Engine::Weak<PopupAvatarSelectionItem>> _items;
    Tazmerin::Engine::SubscriptionSet _clicks;
};
