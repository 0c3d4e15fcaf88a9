/*
 * Fills the grid with one item for each avatar the user may choose and keeps a single one marked
 * as selected. Start makes the items and subscribes to their clicks; a click leads to Select,
 * which moves the mark and updates SelectedIndex. The profile is read here but not written, so the
 * owner of the popup takes the choice from SelectedIndex.
 */
#include "progression/avatars/popup_avatar_selection.h"

#include <string>

#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "progression/avatars/avatar_manager.h"
#include "session/user_data.h"

using namespace Tazmerin::Engine;

std::vector<PopupAvatarSelectionItem*> PopupAvatarSelection::Items() const
{
    std::vector<PopupAvatarSelectionItem*> items;
    for (const auto& item : _items) {
        if (item) {
            items.push_back(item.Get());
        }
    }
    return items;
}

void PopupAvatarSelection::Start()
{
    // If the profile's avatar is not among those on offer, no item is marked and this id stands
    // until a click.
    SelectedIndex = UserData::User().AvatarId;
    for (const ::Avatar* avatar : AvatarManager::AvailableAvatars(UserData::User())) {
        PopupAvatarSelectionItem* item = Item.Instantiate();
        if (item == nullptr) {
            return;
        }
        item->AvatarId = avatar->Id;
        item->GetNode().SetName("Avatar_" + std::to_string(avatar->Id));
        if (item->Avatar) {
            item->Avatar->SetSprite(avatar->Sprite);
        }
        const bool selected = avatar->Id == SelectedIndex;
        if (selected) {
            _selectedAvatarView = item;
        }
        item->GetNode().SetLocalScale(Vector3::Zero());
        DOScale(item->GetNode(), selected ? 1.0f : kUnselectedScale, kAnimationSeconds).SetEase(Ease::OutBounce);
        if (item->Outline) {
            item->Outline->SetColor(selected ? kSelectedFrame : kFrame);
        }
        if (item->Button) {
            // The click holds the item weakly, so one that has since been destroyed is ignored.
            Weak<PopupAvatarSelectionItem> clicked(item);
            _clicks += item->Button->OnClick.Subscribe([this, clicked] {
                if (clicked) {
                    Select(*clicked);
                }
            });
        }
        _items.emplace_back(item);
    }
}

void PopupAvatarSelection::Select(PopupAvatarSelectionItem& item)
{
    // Clicking the selected item again makes it both previous and new: its shrinking is started,
    // then killed below, and it ends at full size with the green frame.
    if (PopupAvatarSelectionItem* previous = _selectedAvatarView.Get()) {
        DOKill(previous->GetNode());
        DOScale(previous->GetNode(), kUnselectedScale, kAnimationSeconds).SetEase(Ease::Flash);
        if (previous->Outline) {
            previous->Outline->SetColor(kFrame);
        }
    }
    _selectedAvatarView = item;
    DOKill(item.GetNode());
    DOScale(item.GetNode(), 1.0f, kAnimationSeconds).SetEase(Ease::OutBounce);
    if (item.Outline) {
        item.Outline->SetColor(kSelectedFrame);
    }
    SelectedIndex = item.AvatarId;
}
