#include "match/player_ui_view.h"

#include <string>

#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/particle_burst.h"
#include "engine/ui/text.h"
#include "text/utf8.h"

using namespace Tazmerin::Engine;

namespace {

// Hearts on their way out keep this name until they are gone.
constexpr std::string_view kLeavingHeart = "LeavingHeart";

void Fade(Graphic* graphic, float alpha)
{
    if (graphic != nullptr) {
        graphic->SetColor(graphic->Color().WithAlpha(alpha));
    }
}

} // namespace

void PlayerUIView::SetHealth(int health)
{
    for (Node& heart : HeartPanel->Children()) {
        Destroy(heart);
        heart.SetName(std::string(kLeavingHeart));
    }
    for (int i = 0; i < health; ++i) {
        IncreaseHealth();
    }
}

void PlayerUIView::IncreaseHealth()
{
    Node* heart = HeartTemplate.Instantiate(*HeartPanel);
    if (heart == nullptr) {
        return;
    }
    heart->SetLocalScale(Vector3::Zero());
    DOScale(*heart, 1.0f, kHeartSeconds).SetEase(Ease::InBounce);
}

int PlayerUIView::HeartCount() const
{
    int count = 0;
    for (const Node& heart : HeartPanel->Children()) {
        count += heart.Name() != kLeavingHeart && !heart.BeingDestroyed() ? 1 : 0;
    }
    return count;
}

void PlayerUIView::DecreaseHealth()
{
    // The first heart still standing: one already shrinking is not taken twice, and with no
    // heart left there is nothing to remove.
    for (Node& heart : HeartPanel->Children()) {
        if (heart.Name() == kLeavingHeart || heart.BeingDestroyed()) {
            continue;
        }
        heart.SetName(std::string(kLeavingHeart));
        Weak<Node> leaving(heart);
        DOKill(heart);
        DOScale(heart, 0.0f, kHeartSeconds).SetEase(Ease::InBounce).OnComplete([this, leaving] {
            if (Node* gone = leaving.Get()) {
                Destroy(*gone);
            }
        });
        break;
    }
    // A shake still running ends where it began first, so that two losses in a row leave the
    // seat at its own size.
    DOKill(GetNode(), true);
    DOShakeScale(GetNode(), kShakeSeconds, 1.0f, 10.0f, 90.0f, true);
}

void PlayerUIView::SetCombo(int comboCount)
{
    ComboEffect->SetActive(comboCount >= kEffectFromCombo);
    SetComboCount(comboCount);
}

void PlayerUIView::SetName(std::string_view name)
{
    Text& label = *PlayerNameLabel;
    label.SetText(name);
    const float room = label.GetNode().Size().x;
    const auto fits = [&label, room] { return label.Measure(0, label.GetText().size()) <= room; };
    std::size_t digitsAt = name.size();
    while (digitsAt > 0 && name[digitsAt - 1] >= '0' && name[digitsAt - 1] <= '9') {
        --digitsAt;
    }
    // A name without end digits is cut by the label itself, at its end.
    if (fits() || digitsAt == name.size() || digitsAt == 0) {
        return;
    }
    const std::string_view head = name.substr(0, digitsAt);
    const std::string digits(name.substr(digitsAt));
    for (std::size_t keep = Tazmerin::Utf8::PreviousBoundary(head, head.size()); keep > 0;
         keep = Tazmerin::Utf8::PreviousBoundary(head, keep)) {
        label.SetText(std::string(head.substr(0, keep)) + "\u2026" + digits);
        if (fits()) {
            return;
        }
    }
    label.SetText("\u2026" + digits);
}

void PlayerUIView::SetComboCount(int comboCount) { ComboText->SetText(std::to_string(comboCount) + "x"); }

void PlayerUIView::SetWordScore(int score) { WordScoreLabel->SetText(std::to_string(score)); }

void PlayerUIView::Eliminated()
{
    SetCombo(0);
    ComboText->GetNode().SetActive(false);
    if (ParticleBurst* explosion = ExplosionEffect.Instantiate(GetNode())) {
        explosion->SetDestroyWhenDone(true);
    }
    Fade(ClientImage, kEliminatedAlpha);
    Fade(Circle, kEliminatedAlpha);
    Fade(Background, kEliminatedAlpha);
    Fade(PlayerIcon, kEliminatedAlpha);
    Fade(PlayerNameLabel, kEliminatedAlpha);
    HeartPanel->SetActive(false);
}

void PlayerUIView::Disconnected() { DisconnectImage->GetNode().SetActive(true); }
