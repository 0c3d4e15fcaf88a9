// The two sides of every dialog: a popup builds its content into a container the manager gives
// it, and the manager shows and hides popups.
#pragma once

#include <memory>

namespace Tazmerin::Engine {
class Node;
}

class IPopupManager;

class IPopup {
public:
    virtual ~IPopup() = default;

    // Builds the popup's content inside `content` and keeps `manager` for its own Hide.
    virtual void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) = 0;
    // Called after the manager let go of the popup.
    virtual void Cleanup() = 0;
    // Once per frame while this is the active popup.
    virtual void Update() = 0;
};

class IPopupManager {
public:
    virtual ~IPopupManager() = default;

    virtual void Show(std::shared_ptr<IPopup> popup) = 0;
    virtual void Hide(IPopup& popup) = 0;
};
