// The two sides of every dialog: a popup builds its content from element templates into a
// container the manager gives it; the manager creates the elements, shows and hides popups.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>

namespace Tazmerin::Engine {
class Node;
}

class IPopupManager;
class PopupElement;
struct PopupElementTemplate;

class IPopup {
public:
    virtual ~IPopup() = default;

    // Builds the popup's content inside `content` and keeps `manager` for its own Hide.
    virtual void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) = 0;
    // Called by the manager after it let go of the popup.
    virtual void Cleanup() = 0;
    // Once per frame while this is the active popup.
    virtual void Update() = 0;
    // Whether the screen below keeps taking typed letters while this popup is shown: a question
    // asked during a running turn must not cost the player that turn.
    virtual bool KeepsScreenTyping() const { return false; }
};

class IPopupManager {
public:
    virtual ~IPopupManager() = default;

    // The registered template of exactly type T, or null (a template of a type derived from T
    // does not count).
    template <class T> const PopupElementTemplate* GetElement() const { return FindElement(typeid(T)); }

    // A new copy of the template of exactly type T as the last child of `content`; null (logged)
    // when none is registered, which is a fault of the scene's configuration.
    template <class T> T* InstantiateElement(Tazmerin::Engine::Node& content)
    {
        return static_cast<T*>(InstantiateElementOfType(typeid(T), content));
    }

    virtual void Show(std::shared_ptr<IPopup> popup) = 0;
    virtual void Hide(IPopup& popup) = 0;

protected:
    virtual const PopupElementTemplate* FindElement(std::type_index type) const = 0;
    // The copy's run-time type is exactly `type`, or the result is null.
    virtual PopupElement* InstantiateElementOfType(std::type_index type, Tazmerin::Engine::Node& content) = 0;
};
