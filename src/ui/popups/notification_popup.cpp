/*
 * Runs a banner's whole life in one coroutine: slide in, wait, slide out, destroy its own node.
 */
#include "ui/popups/notification_popup.h"

#include "engine/core/node.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/text.h"

namespace Engine = Tazmerin::Engine;

void NotificationPopup::Initialize(std::string text, float seconds, int row)
{
    // Set before the coroutine starts, because Run works out its positions from it.
    _row = row;
    StartCoroutine(Run(std::move(text), seconds));
}

Engine::Coroutine NotificationPopup::Run(std::string text, float seconds)
{
    Engine::Node& banner = GetNode();
    // With a step of 110, row 2 is moved down by 220, so it slides from -560 to -410.
    const Engine::Vector2 drop{0.0f, -StackStep * static_cast<float>(_row)};
    const Engine::Vector2 hidden = kHiddenPosition + drop;
    banner.SetAnchoredPosition(hidden);
    Engine::DOAnchorPos(banner, kShownPosition + drop, kSlideSeconds).SetIgnoreTimeScale();
    if (Engine::Text* label = Text.Get()) {
        label->SetText(text);
    }
    if (Engine::Node* effect = ForegroundEffect.Get()) {
        // The loop has no end, so the tween is kept for OnDestroy to stop; otherwise it would
        // outlast the node it turns.
        _spin = Engine::DORotate(*effect, {0.0f, 0.0f, 360.0f}, kSpinSeconds, Engine::RotateMode::LocalAxisAdd)
                    .SetEase(Engine::Ease::Linear)
                    .SetLoops(-1, Engine::LoopType::Incremental)
                    .SetIgnoreTimeScale();
    }
    // The wait includes the slide in: with 3 seconds, the banner rests from 0.3 to 3.
    co_await Engine::WaitForSecondsRealtime(seconds);
    Engine::DOAnchorPos(banner, hidden, kSlideSeconds).SetIgnoreTimeScale();
    co_await Engine::WaitForSecondsRealtime(kSlideSeconds);
    Destroy(banner);
}

void NotificationPopup::OnDestroy() { _spin.Kill(); }
