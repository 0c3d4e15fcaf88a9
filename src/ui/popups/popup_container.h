// The frame one popup is shown in: a transparency group over the whole container, a panel
// (the container's first child) that slides, and the content node inside the panel where the
// popup's elements go.
#pragma once

#include "engine/core/component.h"
#include "engine/core/weak.h"

namespace Tazmerin::Engine {
class CanvasGroup;
class Node;
} // namespace Tazmerin::Engine

class PopupContainer final : public Tazmerin::Engine::Behaviour {
public:
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Content;
    Tazmerin::Engine::Weak<Tazmerin::Engine::CanvasGroup> CanvasGroup;

    // The container's first child, or null.
    Tazmerin::Engine::Node* Panel() const;
};
