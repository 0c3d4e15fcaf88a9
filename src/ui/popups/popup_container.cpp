/*
 * Finds the panel by position: the first child must be the panel.
 */
#include "ui/popups/popup_container.h"

#include "engine/core/node.h"

Tazmerin::Engine::Node* PopupContainer::Panel() const
{
    const Tazmerin::Engine::Node& node = GetNode();
    return node.ChildCount() > 0 ? &node.Child(0) : nullptr;
}
