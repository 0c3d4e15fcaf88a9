// The avatar selection dialog: a title, the selection grid, then Cancel and OK. OK (or Return)
// reports the selected avatar's id through OnSubmit, Cancel (or Escape) calls OnCancel; each
// when set, then the popup hides. It changes nothing itself: its caller acts on OnSubmit.
#pragma once

#include <functional>
#include <string>

#include "engine/core/weak.h"
#include "ui/popups/popup.h"

class PopupAvatarSelection;

class SelectAvatarPopup final : public IPopup {
public:
    // The texts are taken now, in the interface language of the moment.
    SelectAvatarPopup();

    std::string Title;
    std::string OkText;
    std::string CancelText;
    std::function<void(int avatarId)> OnSubmit;
    std::function<void()> OnCancel;

    PopupAvatarSelection* Selection() const { return _selection.Get(); }

    void Submit();
    void Cancel();

    void Initialize(IPopupManager& manager, Tazmerin::Engine::Node& content) override;
    void Cleanup() override {}
    void Update() override;

private:
    IPopupManager* _manager = nullptr;
    Tazmerin::Engine::Weak<Tazmerin::Engine::Node> _content;
    Tazmerin::Engine::Weak<PopupAvatarSelection> _selection;
    bool _closed = false;
};
