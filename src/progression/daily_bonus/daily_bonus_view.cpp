/*
 * Takes the panel from fade-in to removal. The start fades it in, sets the light turning and
 * subscribes to the claim control; a click raises the claim event, fades the panel out and
 * schedules its destruction, which stops the light and drops the subscription. Parts are held
 * weakly, so a missing one is skipped.
 */
#include "progression/daily_bonus/daily_bonus_view.h"

#include "audio/sound_manager.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "progression/turning_light.h"

using namespace Tazmerin::Engine;

namespace {

constexpr Color kReachedCheck{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kOwnColours{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

void DailyBonusView::Start()
{
    if (Tazmerin::Engine::CanvasGroup* group = CanvasGroup.Get()) {
        group->SetAlpha(0.0f);
        group->DOFade(1.0f, kFadeInSeconds);
    }
    SoundManager::PlayAudio(Sounds::YourTurn, false, 0.5f, false, 1.0f);
    if (Node* light = BackgroundEffect.Get()) {
        _rotation = TurningLight::Start(*light);
    }
    if (Button* claim = ClaimButton.Get()) {
        _claim = claim->OnClick.Subscribe([this] { OnClaimButtonClicked(); });
    }
}

void DailyBonusView::MarkReached(std::size_t day)
{
    // An index past the last tile counts as a missing tile: with seven tiles, 6 is the last that
    // marks anything.
    Image* tile = day < Days.size() ? Days[day].Get() : nullptr;
    if (tile == nullptr) {
        return;
    }
    Node& node = tile->GetNode();
    if (node.ChildCount() > 0) {
        Node& mark = node.Child(node.ChildCount() - 1);
        if (Image* check = mark.GetComponent<Image>()) {
            check->SetColor(kReachedCheck);
            mark.SetActive(true);
        }
    }
    if (Tazmerin::Engine::CanvasGroup* group = node.GetComponent<Tazmerin::Engine::CanvasGroup>()) {
        group->SetAlpha(1.0f);
    }
    tile->SetColor(kOwnColours);
}

void DailyBonusView::OnClaimButtonClicked()
{
    // A second click while the panel fades out would give the avatar twice.
    if (_claimed) {
        return;
    }
    // Set before the event goes out, so a click arriving while handlers run already meets the
    // guard.
    _claimed = true;
    OnClaimed.Raise();
    if (Tazmerin::Engine::CanvasGroup* group = CanvasGroup.Get()) {
        group->DOFade(0.0f, kFadeOutSeconds);
    }
    // The fade takes 0.3 s and the removal comes at 0.5 s, so the panel is invisible before it
    // goes.
    Destroy(GetNode(), kDestroyDelaySeconds);
}

void DailyBonusView::OnDestroy()
{
    _rotation.Kill();
    _claim = {};
}
