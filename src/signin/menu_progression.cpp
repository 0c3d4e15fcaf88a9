// The menu's entries to the progression panels: the leaderboard and the roulette box, made
// under the panel's content and wired to the menu's connection; each removes itself.
#include "signin/menu_controller.h"

#include "engine/core/node.h"
#include "progression/leaderboard/leaderboard_controller.h"
#include "progression/roulette/roulette_behaviour.h"

using namespace Tazmerin::Engine;

namespace {

// Makes a panel from `made` under `content` and hands it the menu's channel and listener.
template <class Panel>
Panel* MakePanel(const Template<Panel>& made, const Weak<Node>& content, PacketChannel* channel, NetworkRoomEventListener* listener)
{
    Node* parent = content.Get();
    if (parent == nullptr || !made) {
        return nullptr;
    }
    Panel* panel = made.Instantiate(*parent);
    if (panel != nullptr) {
        panel->Channel = channel;
        panel->Listener = listener;
    }
    return panel;
}

} // namespace

LeaderboardController* MenuController::ShowLeaderboard()
{
    return MakePanel(LeaderboardTemplate, LeaderboardContent, _channel, _listener);
}

RouletteBehaviour* MenuController::OnPickerWheelClicked()
{
    return MakePanel(RouletteBehaviourTemplate, LeaderboardContent, _channel, _listener);
}
