// A scene's popup manager: shows each popup in a fresh container above those shown before and
// above everything else of the scene (fading it in and sliding its panel up), hands per-frame updates (and so the keys) to the
// top-most popup still shown, and slides, fades and removes a popup's container when it is hidden. The manager created
// last is Instance. Element and container templates come from PopupTemplates (the standard
// ones unless the scene gives others); containers go under the manager's own node unless the
// scene names another parent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "ui/popups/popup.h"
#include "ui/popups/popup_container.h"
#include "ui/popups/popup_templates.h"

class PopupManager final : public Tazmerin::Engine::Behaviour, public IPopupManager {
public:
    // Message popups shown at once; more are dropped (and counted in the log) until one is
    // hidden, and a message already on screen is not stacked again.
    static constexpr std::size_t kMaxShownMessages = 3;

    // How long a container takes to fade and slide in or out, and when a hidden one goes.
    static constexpr float kShowSeconds = 0.25f;
    static constexpr float kHideSeconds = 0.25f;
    static constexpr float kDestroyDelaySeconds = 0.3f;

    PopupManager() : PopupManager(PopupTemplates::Standard()) {}
    explicit PopupManager(PopupTemplates templates);

    static PopupManager* Instance();
    // True while a popup is shown, and until the end of the frame in which the last one was
    // hidden (so that the key which closed it does not reach the screen below as well).
    static bool Active();
    // Whether typing on the screen below rests: as Active, except while the only popups shown
    // let the screen go on typing (KeepsScreenTyping).
    static bool TypingPaused();
    // Marks a screen's own dialog-like panel (a chat, a profile card) as open or closed, so that
    // the screen's keys rest while it is open.
    static void SetActive(bool active);

    // Shows a message popup with `message` on Instance (logged when no scene has a manager).
    static void Show(std::string message);

    void Show(std::shared_ptr<IPopup> popup) override;
    void Hide(IPopup& popup) override;

    // The element templates (exact type lookup) and the container template with its parent.
    std::vector<PopupElementTemplate> Elements;
    Tazmerin::Engine::InstantiateTemplate<PopupContainer> PopupContainerTemplate;

    // The popups shown and not hidden yet, oldest first.
    std::vector<std::shared_ptr<IPopup>> ShownPopups() const;
    // The container a shown popup is in, or null.
    PopupContainer* ContainerOf(const IPopup& popup) const;
    // The popup that receives Update: the one shown last among those not hidden, or null.
    IPopup* ActivePopup() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    const PopupElementTemplate* FindElement(std::type_index type) const override;
    PopupElement* InstantiateElementOfType(std::type_index type, Tazmerin::Engine::Node& content) override;

private:
    struct Shown {
        std::shared_ptr<IPopup> Popup;
        Tazmerin::Engine::Weak<PopupContainer> Container;
        // The frame it was shown in: the key that opened it is not also an answer to it.
        std::uint64_t ShownInFrame = 0;
    };

    Tazmerin::Engine::Coroutine ClearHiddenAtEndOfFrame();
    void AnimateIn(PopupContainer& container);
    void AnimateOut(PopupContainer& container);
    // Whether a message popup would pile up: its text is on screen already, or enough are.
    bool WouldPileUp(const IPopup& popup);

    std::vector<Shown> _createdPopups;
    std::size_t _droppedMessages = 0;
    // A popup was hidden in this frame; cleared at its end.
    bool _hidThisFrame = false;
};
