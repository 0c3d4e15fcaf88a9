#include "ui/popups/popup_manager.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/services/log.h"
#include "ui/popups/message_popup.h"

namespace {

PopupManager* gInstance = nullptr;
bool gActive = false;

} // namespace

PopupManager* PopupManager::Instance() { return gInstance; }

bool PopupManager::Active() { return gActive; }

void PopupManager::Show(std::string message)
{
    if (gInstance == nullptr) {
        Tazmerin::Engine::Log::Error("No popup manager in this scene to show: " + message);
        return;
    }
    gInstance->Show(std::make_shared<MessagePopup>(std::move(message)));
}

void PopupManager::Awake() { gInstance = this; }

void PopupManager::OnDestroy()
{
    if (gInstance == this) {
        gInstance = nullptr;
        gActive = false;
    }
}

void PopupManager::Show(std::shared_ptr<IPopup> popup)
{
    if (!popup) {
        return;
    }
    Tazmerin::Engine::Node& container = GetNode().AddChild("PopupContainer");
    Tazmerin::Engine::Node& content = container.AddChild("Content");
    popup->Initialize(*this, content);
    _createdPopups.push_back({popup, container});
    _activePopup = std::move(popup);
    gActive = true;
}

void PopupManager::Hide(IPopup& popup)
{
    const auto found = std::find_if(_createdPopups.begin(), _createdPopups.end(),
                                    [&](const Shown& shown) { return shown.Popup.get() == &popup; });
    if (found == _createdPopups.end()) {
        return;
    }
    // Kept alive until its clean-up has run, even when the caller held the last reference.
    const std::shared_ptr<IPopup> hidden = found->Popup;
    if (Tazmerin::Engine::Node* container = found->Container.Get()) {
        Destroy(*container);
    }
    _createdPopups.erase(found);
    hidden->Cleanup();
    StartCoroutine(ClearActiveAtEndOfFrame());
}

std::vector<std::shared_ptr<IPopup>> PopupManager::ShownPopups() const
{
    std::vector<std::shared_ptr<IPopup>> popups;
    for (const Shown& shown : _createdPopups) {
        popups.push_back(shown.Popup);
    }
    return popups;
}

void PopupManager::Update()
{
    if (gActive && _activePopup) {
        const std::shared_ptr<IPopup> active = _activePopup; // it may hide itself
        active->Update();
    }
}

Tazmerin::Engine::Coroutine PopupManager::ClearActiveAtEndOfFrame()
{
    co_await Tazmerin::Engine::WaitForEndOfFrame();
    gActive = false;
    _activePopup.reset();
}
