/*
 * Shown popups sit in one vector, oldest first, and the last entry gets the per-frame Update. Show
 * makes a container from the template, lets the popup fill it through the element templates,
 * records the pair and starts the entrance. Hide removes the entry at once, while the container
 * lives on for its exit animation. The current manager and a flag set by screens are file-level
 * state, so Active and TypingPaused also answer in a scene without a manager.
 */
#include "ui/popups/popup_manager.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/services/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/node_tweens.h"
#include "ui/popups/message_popup.h"

namespace Engine = Tazmerin::Engine;

namespace {

// Not owning: Awake sets it and OnDestroy clears it, so the static Show reaches a manager only
// between the two.
PopupManager* gInstance = nullptr;
// Set by screens whose own panel acts as a popup (chat, a profile card) while it is open.
bool gHeldActive = false;

} // namespace

PopupManager::PopupManager(PopupTemplates templates) : Elements(std::move(templates.Elements))
{
    PopupContainerTemplate.Template = std::move(templates.Container);
}

PopupManager* PopupManager::Instance() { return gInstance; }

bool PopupManager::Active()
{
    return gHeldActive || (gInstance != nullptr && (!gInstance->_createdPopups.empty() || gInstance->_hidThisFrame));
}

IPopup* PopupManager::ActivePopup() const
{
    return _createdPopups.empty() ? nullptr : _createdPopups.back().Popup.get();
}

bool PopupManager::TypingPaused()
{
    if (gHeldActive) {
        return true;
    }
    if (gInstance == nullptr) {
        return false;
    }
    // Hiding a popup pauses typing for the rest of the frame, even if that popup let the screen go
    // on typing.
    if (gInstance->_hidThisFrame) {
        return true;
    }
    // One popup that does not keep the screen typing is enough to pause it, even when it lies
    // below one that does. With no popup shown the result is false.
    return std::any_of(gInstance->_createdPopups.begin(), gInstance->_createdPopups.end(),
                       [](const Shown& shown) { return !shown.Popup->KeepsScreenTyping(); });
}

// A single flag, not a count: the latest call decides, however many panels called before.
void PopupManager::SetActive(bool active) { gHeldActive = active; }

void PopupManager::Show(std::string message)
{
    if (gInstance == nullptr) {
        Engine::Log::Error("No popup manager in this scene to show: " + message);
        return;
    }
    gInstance->Show(std::make_shared<MessagePopup>(std::move(message)));
}

void PopupManager::Awake()
{
    gInstance = this;
    // Popups stretch over the manager's node: covering the whole screen, their scrims dim it and
    // take the clicks meant for what lies below.
    GetNode().Stretch();
}

void PopupManager::OnDestroy()
{
    // A newer manager may have taken the place in its own Awake already; the older one going away
    // must not clear it.
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

const PopupElementTemplate* PopupManager::FindElement(std::type_index type) const
{
    const auto found = std::find_if(Elements.begin(), Elements.end(), [&](const PopupElementTemplate& element) { return element.Type == type; });
    // The pointer leads into Elements, so it holds only until that vector changes.
    return found != Elements.end() ? &*found : nullptr;
}

PopupElement* PopupManager::InstantiateElementOfType(std::type_index type, Engine::Node& content)
{
    const PopupElementTemplate* element = FindElement(type);
    if (element == nullptr || !element->Build) {
        Engine::Log::Error(std::string("No popup element template of type ") + type.name());
        return nullptr;
    }
    Engine::BuildScope scope(content.App());
    PopupElement& built = element->Build(content);
    // InstantiateElement casts the result to T without a check, so the run-time type has to match
    // exactly here; an element of another type would make that cast invalid.
    if (std::type_index(typeid(built)) != type) {
        Engine::Log::Error(std::string("The popup element template for ") + type.name() + " built another type");
        return nullptr;
    }
    return &built;
}

bool PopupManager::WouldPileUp(const IPopup& popup)
{
    const auto* message = dynamic_cast<const MessagePopup*>(&popup);
    if (message == nullptr) {
        return false;
    }
    std::size_t shownMessages = 0;
    bool sameShown = false;
    for (const Shown& shown : _createdPopups) {
        if (const auto* other = dynamic_cast<const MessagePopup*>(shown.Popup.get())) {
            ++shownMessages;
            sameShown = sameShown || other->Message() == message->Message();
        }
    }
    // A repeat is dropped even when it would be only the second message. With a limit of 3, a new
    // text passes while two messages are up (2 < 3) and is dropped while three are. Popups of
    // other kinds are neither counted nor held back.
    if (!sameShown && shownMessages < kMaxShownMessages) {
        return false;
    }
    // Counted, and logged at 1, 10, 100, ... so that a flood cannot flood the log either.
    ++_droppedMessages;
    if (std::to_string(_droppedMessages).find_first_not_of('0', 1) == std::string::npos) {
        Engine::Log::Info("Popup messages dropped so far, as repeats or beyond " + std::to_string(kMaxShownMessages) +
                          " at once: " + std::to_string(_droppedMessages));
    }
    return true;
}

void PopupManager::Show(std::shared_ptr<IPopup> popup)
{
    if (!popup || WouldPileUp(*popup)) {
        return;
    }
    // Containers go under the manager's own node unless the scene named another parent. That
    // node moves to the end of its siblings, so that the popup is drawn over whatever the scene
    // built or added after the manager (a bomb, a panel opened later).
    if (!PopupContainerTemplate.Container) {
        PopupContainerTemplate.Container = GetNode();
    }
    if (PopupContainerTemplate.Container.Get() == &GetNode()) {
        GetNode().SetAsLastSibling();
    }
    PopupContainer* container = PopupContainerTemplate.Instantiate();
    if (container == nullptr) {
        return;
    }
    Engine::Node* content = container->Content.Get();
    // The popup is not in the list yet while it builds its content, so a Hide called from its
    // Initialize finds nothing and does nothing.
    popup->Initialize(*this, content != nullptr ? *content : container->GetNode());
    _createdPopups.push_back({popup, *container, App().Time().FrameCount()});
    // AnimateIn reads the panel's size and resting position, so the layout has to be settled with
    // the new content first.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(container->GetNode());
    AnimateIn(*container);
}

void PopupManager::Hide(IPopup& popup)
{
    const auto found = std::find_if(_createdPopups.begin(), _createdPopups.end(),
                                    [&](const Shown& shown) { return shown.Popup.get() == &popup; });
    // A popup never shown, or hidden before, ends here, so a second Hide runs no second Cleanup.
    if (found == _createdPopups.end()) {
        return;
    }
    // Kept alive until its clean-up has run, even when the caller held the last reference.
    const std::shared_ptr<IPopup> hidden = found->Popup;
    if (PopupContainer* container = found->Container.Get()) {
        AnimateOut(*container);
        // The delay of 0.3 seconds outlasts the 0.25 second slide and fade, so the container is
        // not removed in mid-animation.
        Destroy(container->GetNode(), kDestroyDelaySeconds);
    }
    // Erased before Cleanup, so that code called from there already sees the popup as gone.
    _createdPopups.erase(found);
    hidden->Cleanup();
    // Several popups hidden in one frame share one coroutine.
    if (!_hidThisFrame) {
        _hidThisFrame = true;
        StartCoroutine(ClearHiddenAtEndOfFrame());
    }
}

void PopupManager::AnimateIn(PopupContainer& container)
{
    if (Engine::CanvasGroup* group = container.CanvasGroup.Get()) {
        group->DOFade(1.0f, kShowSeconds);
    }
    if (Engine::Node* panel = container.Panel()) {
        const Engine::Vector2 rest = panel->AnchoredPosition();
        // A panel 400 high that rests at y 0 starts at -400 and rises to 0.
        panel->SetAnchoredPosition({rest.x, rest.y - panel->Size().y});
        Engine::DOAnchorPos(*panel, rest, kShowSeconds);
    }
}

void PopupManager::AnimateOut(PopupContainer& container)
{
    if (Engine::CanvasGroup* group = container.CanvasGroup.Get()) {
        // A popup on its way out takes no second click.
        group->SetInteractable(false);
        group->SetBlocksRaycasts(false);
        group->DOFade(0.0f, kHideSeconds);
    }
    if (Engine::Node* panel = container.Panel()) {
        // A popup hidden during its entrance still has that slide running, and the two would pull
        // the panel in opposite directions. The exit then starts from wherever the panel is: at
        // -100 with a height of 400 it goes to -500.
        Engine::DOKill(*panel);
        const Engine::Vector2 at = panel->AnchoredPosition();
        Engine::DOAnchorPos(*panel, {at.x, at.y - panel->Size().y}, kHideSeconds);
    }
}

std::vector<std::shared_ptr<IPopup>> PopupManager::ShownPopups() const
{
    // A copy that shares ownership, so a caller can hide popups while walking through it.
    std::vector<std::shared_ptr<IPopup>> popups;
    popups.reserve(_createdPopups.size());
    for (const Shown& shown : _createdPopups) {
        popups.push_back(shown.Popup);
    }
    return popups;
}

PopupContainer* PopupManager::ContainerOf(const IPopup& popup) const
{
    for (const Shown& shown : _createdPopups) {
        if (shown.Popup.get() == &popup) {
            return shown.Container.Get();
        }
    }
    // Null also comes back for a shown popup whose container has been destroyed.
    return nullptr;
}

void PopupManager::Update()
{
    if (_createdPopups.empty()) {
        return;
    }
    const Shown& top = _createdPopups.back();
    if (top.ShownInFrame == App().Time().FrameCount()) {
        return;
    }
    // Update may show or hide popups and so change the vector; `top` must not be used after that
    // call.
    const std::shared_ptr<IPopup> active = top.Popup; // it may hide itself
    active->Update();
}

Engine::Coroutine PopupManager::ClearHiddenAtEndOfFrame()
{
    co_await Engine::WaitForEndOfFrame();
    _hidThisFrame = false;
}
