// A scene's popup manager: shows popups, each in a container node of its own above those shown
// before, hands per-frame updates to the popup shown last, and removes a popup's container when
// it is hidden. The manager created last is Instance. The containers are plain nodes until the
// popup templates arrive; nothing is drawn yet.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/weak.h"
#include "ui/popups/popup.h"

class PopupManager final : public Tazmerin::Engine::Behaviour, public IPopupManager {
public:
    static PopupManager* Instance();
    // True from a Show until the end of the frame in which a Hide ran.
    static bool Active();

    // Shows a message popup with `message` on Instance (logged when no scene has a manager).
    static void Show(std::string message);

    void Show(std::shared_ptr<IPopup> popup) override;
    void Hide(IPopup& popup) override;

    // The popups shown and not hidden yet, oldest first.
    std::vector<std::shared_ptr<IPopup>> ShownPopups() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Shown {
        std::shared_ptr<IPopup> Popup;
        Tazmerin::Engine::Weak<Tazmerin::Engine::Node> Container;
    };

    Tazmerin::Engine::Coroutine ClearActiveAtEndOfFrame();

    std::vector<Shown> _createdPopups;
    std::shared_ptr<IPopup> _activePopup;
};
