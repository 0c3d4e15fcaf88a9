/*
 * Runs the new-avatar notice as two parallel strands of tweens. The sequence fades the popup in,
 * lowers the title and grows the close button, while the chest slides in and the avatar rises,
 * settles and leaves it through chained completion callbacks. Parts are held weakly and tested
 * before use, so a missing one skips its own step.
 */
#include "progression/avatars/new_avatar_unlocked_popup.h"

#include "audio/sound_manager.h"
#include "engine/tween/ease.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"
#include "progression/turning_light.h"

using namespace Tazmerin::Engine;

namespace {

// Stops the tweens of a node and of everything below it.
void KillTweensBelow(Node& node)
{
    DOKill(node);
    for (Component& component : node.Components()) {
        DOKill(component);
    }
    for (Node& child : node.Children()) {
        KillTweensBelow(child);
    }
}

} // namespace

void NewAvatarUnlockedPopup::Init(std::shared_ptr<Sprite> avatar)
{
    SoundManager::PlayAudio(Sounds::NewAvatarUnlocked, false, 0.5f, false, 1.0f);
    if (AvatarImage) {
        AvatarImage->SetSprite(std::move(avatar));
    }
    if (Node* light = BackgroundEffect.Get()) {
        _rotation = TurningLight::Start(*light);
    }
    if (Button* close = CloseButton.Get()) {
        _close = close->OnClick.Subscribe([this] { Close(); });
        close->GetNode().SetLocalScale(Vector3::Zero());
    }
    if (Node* chest = ChestRect.Get()) {
        DOAnchorPosX(*chest, 0.0f, kChestSeconds);
    }
    if (Image* image = AvatarImage.Get()) {
        // Waits until 1.5 s, a second after the chest has arrived, and ends at 2.5 s;
        // RiseOutOfChest carries on from there.
        DOAnchorPosY(image->GetNode(), 0.0f, kRiseSeconds).SetDelay(kRiseDelaySeconds).OnComplete([this] { RiseOutOfChest(); });
    }
    _sequence = DOSequence(GetNode());
    if (CanvasGroup) {
        _sequence.Append(CanvasGroup->DOFade(1.0f, kFadeSeconds));
    }
    if (Title) {
        _sequence.Append(DOAnchorPosY(Title->GetNode(), kTitleY, kTitleSeconds));
    }
    if (CloseButton) {
        _sequence.Append(DOScale(CloseButton->GetNode(), 1.0f, kCloseGrowSeconds));
    }
}

// Out of the mask's window: the avatar settles, leaves the chest and the chest goes.
void NewAvatarUnlockedPopup::RiseOutOfChest()
{
    if (rectMask) {
        // The avatar next sinks to -40, below the window's lower edge, where the mask would cut
        // off its feet.
        rectMask->SetEnabled(false);
    }
    Image* image = AvatarImage.Get();
    if (image == nullptr) {
        return;
    }
    DOAnchorPosY(image->GetNode(), kSettleY, kSettleSeconds).OnComplete([this] {
        if (Image* settled = AvatarImage.Get()) {
            // The avatar still hangs below the chest's window; without the move it would shrink
            // away with the chest.
            SetParentKeepingPosition(settled->GetNode(), GetNode());
        }
        if (Node* chest = ChestRect.Get()) {
            DOScale(*chest, 0.0f, kChestShrinkSeconds);
        }
    });
}

void NewAvatarUnlockedPopup::Close()
{
    // The completion callbacks hold this popup's plain pointer, so the tweens are stopped before
    // its node is destroyed.
    _rotation.Kill();
    _sequence.Kill();
    KillTweensBelow(GetNode());
    Destroy(GetNode());
}
