// The avatar shop of the main menu: the boxes of the box file side by side, the selected box's
// avatars below them (owned ones in colour, the others as black silhouettes) with its price,
// and the control that asks the server to open it. The server draws the avatar and charges the
// emeralds; its answer is celebrated with the new-avatar notice and coloured in the list once
// the notice has shown it coming out of the chest. While
// a request is out the open control is off and the back control hidden; the answer or a
// refusal brings them back. A box whose avatars are all owned cannot be opened: its control is
// off and a line says the box is complete. Back (or Escape) removes the panel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/template.h"
#include "engine/core/weak.h"
#include "progression/avatars/new_avatar_unlocked_popup.h"
#include "progression/roulette/wheel_of_fortune_box_scriptable.h"
#include "progression/roulette/wheel_of_fortune_box_view.h"
#include "protocol/responses.h"

class NetworkRoomEventListener;
class PacketChannel;

class RouletteBehaviour final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kGrowStaggerSeconds = 0.1f;
    static constexpr float kRestingScale = 0.95f;
    static constexpr float kRestingOpacity = 0.4f;
    static constexpr float kSelectSeconds = 0.3f;
    // A drawn avatar is coloured in the list when the notice brings it out of its chest: the
    // list must not give it away while the chest is still closed.
    static constexpr float kColourDelaySeconds =
        NewAvatarUnlockedPopup::kRiseDelaySeconds + NewAvatarUnlockedPopup::kRiseSeconds;

    // The boxes, in display order.
    std::vector<WheelOfFortuneBoxScriptable> Boxes;
    // What the layout builds for the panel; all of them are its own children.
    struct Dependencies {
        Tazmerin::Engine::InstantiateTemplate<WheelOfFortuneBoxView> BoxViewTemplate{};
        // Where the selected box's avatars go, and how one is built.
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> BoxContent;
        Tazmerin::Engine::Template<Tazmerin::Engine::Image> BoxContentTemplate{};
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> PriceText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Button> StartRouletteButton;
        // Shown instead of an open control that can be used, while the selected box is complete.
        Tazmerin::Engine::Required<Tazmerin::Engine::Text> CompleteText;
        Tazmerin::Engine::Required<Tazmerin::Engine::Button> BackButton;
    };

    void Bind(Dependencies dependencies) { _parts.emplace(std::move(dependencies)); }
    // The parts it was given (after Bind).
    const Dependencies& Parts() const { return *_parts; }

    // Where requests go and answers come from; null means the connection manager's.
    PacketChannel* Channel = nullptr;
    NetworkRoomEventListener* Listener = nullptr;

    void SelectBox(int index, WheelOfFortuneBoxView& view);
    // Asks the server to open the selected box, unless the emeralds do not reach its price.
    void RouletteSkin();
    void OnBackClicked();
    void OnUnlockedAvatar(const TazmerinServer::Common::Packets::Response::UnlockAvatarResponse& response);

    // The box views in display order, the selected one, and the avatar images now shown.
    std::vector<WheelOfFortuneBoxView*> Views() const;
    WheelOfFortuneBoxView* Selected() const { return selected.Get(); }
    std::int16_t SelectedId() const { return selectedId; }
    std::vector<Tazmerin::Engine::Image*> ContentImages() const;
    // True from a request until its answer or refusal.
    bool AwaitingAnswer() const { return _awaitingAnswer; }
    // Whether the profile owns every avatar of the selected box.
    bool SelectedComplete() const;

    std::int32_t Price = 0;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void MakeBoxViews();
    void ShowContent(const WheelOfFortuneBoxScriptable& box);
    void SetControlsWaiting(bool waiting);
    void ShowCompleteness();
    void OnRefused();
    Tazmerin::Engine::Coroutine ColourLater(std::string name);

    std::optional<Dependencies> _parts;
    Tazmerin::Engine::Weak<WheelOfFortuneBoxView> selected;
    std::int16_t selectedId = 0;
    int _selectedIndex = -1;
    // The avatar shown by each image of the list, by name.
    struct ContentImage {
        Tazmerin::Engine::Weak<Tazmerin::Engine::Image> Image;
        std::string Name;
    };
    std::vector<ContentImage> _createdElements;
    std::vector<Tazmerin::Engine::Weak<WheelOfFortuneBoxView>> _views;
    bool _awaitingAnswer = false;
    Tazmerin::Engine::Subscription _unlockHandler;
    Tazmerin::Engine::Subscription _failureHandler;
    std::vector<Tazmerin::Engine::Subscription> _clickHandlers;
};
