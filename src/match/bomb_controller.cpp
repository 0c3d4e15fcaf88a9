/*
 * Presents a match turn as a ticking bomb with a draining ring, an arrow towards the player whose
 * turn it is, and sounds that tighten as turns get shorter. Bind must supply the parts before
 * Awake, since the other methods use them unchecked. Timer starts each turn and Stop clears the
 * display. They share _time, the length of the current turn rather than the seconds left, with -1
 * for no turn; Update throbs the bomb while it is set. On the local player's turn a coroutine also
 * counts the seconds to a warning sound.
 */
#include "match/bomb_controller.h"

#include <algorithm>
#include <utility>

#include "session/event_bus.h"
#include "audio/audio_source_component.h"
#include "audio/sound_manager.h"
#include "engine/core/node.h"
#include "engine/core/require.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "match/match_state.h"
#include "session/user_data.h"

using namespace Tazmerin::Engine;

namespace {

// Seconds by which the ring is empty before the turn's time is up: a 10 second turn drains in
// 9.75.
constexpr float kFillLead = 0.25f;
constexpr float kTensionVolume = 0.1f;
constexpr float kWarningVolume = 0.25f;
constexpr float kTickingShare = 0.5f;
// The ring's drain and the bomb's throb move in steps of this rate rather than every frame: at
// 30 a second they look as smooth, and on the software renderer each step redraws the bomb.
constexpr float kMotionStepsPerSecond = 30.0f;

} // namespace

float BombController::ArrowAngle(int selectedIndex, int totalPlayers)
{
    // Guards the division below. The step is whole degrees: 4 players give 90, so index 3 points
    // at 270; 7 players give 51, so index 2 points at 102.
    if (totalPlayers <= 0) {
        return 0.0f;
    }
    return static_cast<float>((360 / totalPlayers) * selectedIndex);
}

int BombController::SpriteIndex(int time)
{
    // -1 means keep the sprite already shown. Below that, 12 to 19 seconds use sprite 0, 9 to 11
    // use 1, and shorter turns use 2.
    if (time >= 20) {
        return -1;
    }
    if (time >= 12) {
        return 0;
    }
    return time >= 9 ? 1 : 2;
}

float BombController::PulseRate(int time)
{
    // Integer division, so the rate moves in whole steps: 15 seconds give 1, 8 give 2 and 4 give
    // 5. Above 20 it is 0 and the bomb does not grow.
    return time > 0 ? static_cast<float>(20 / time) : 0.0f;
}

void BombController::Bind(Dependencies dependencies)
{
    _parts.emplace(std::move(dependencies));
}

void BombController::Awake() { RequireBound(_parts.has_value(), "BombController"); }

void BombController::OnEnable()
{
    _volumeSubscription = EventBus::OnVolumeChanged.Subscribe([this] { OnVolumeChanged(); });
}

void BombController::OnDisable()
{
    // The handler captures this, so it must not stay subscribed while the component is disabled.
    _volumeSubscription.Reset();
    fillTween.Kill();
    arrowTween.Kill();
}

void BombController::Timer(int time, int selectedIndex, int totalPlayers)
{
    if (_parts->BombAudioSource != nullptr) {
        AudioSource& ticking = _parts->BombAudioSource->Source();
        ticking.SetVolume(UserData::BombTickingVolume() * kTickingShare);
        // The ticking starts with the first turn and keeps going until the match ends.
        if (!ticking.IsPlaying()) {
            ticking.Play();
        }
    }
    _parts->Fill->SetFillAmount(1.0f);
    // The first turn after Stop has no earlier length to compare with, so it changes neither pitch
    // nor effect. Later, going from 10 to 8 seconds raises the pitch one step, switches sprite 1
    // to 2, plays the effect and starts the tension sound.
    if (_time == -1) {
        _time = time;
        OnTimeChanged(false);
    } else if (time != _time) {
        _pitch += time < _time ? kPitchStep : -kPitchStep;
        if (_parts->BombAudioSource != nullptr) {
            _parts->BombAudioSource->Source().SetPitch(_pitch);
        }
        _time = time;
        OnTimeChanged(true);
    }
    // The previous turn's tweens may still be running and would go on driving the same ring and
    // arrow.
    fillTween.Kill();
    arrowTween.Kill();
    _parts->BombObject->SetActive(true);
    _parts->Fill->GetNode().SetActive(true);
    _parts->Bomb->GetNode().SetActive(true);
    _parts->Arrow->SetActive(true);
    fillTween = _parts->Fill->DOFillAmount(0.0f, std::max(0.0f, static_cast<float>(time) - kFillLead))
                    .SetFrameRate(kMotionStepsPerSecond);
    arrowTween = DORotate(*_parts->Arrow, {0.0f, 0.0f, ArrowAngle(selectedIndex, totalPlayers)}, kArrowSeconds, RotateMode::Fast)
                     .SetEase(Ease::OutFlash);
    _parts->Bomb->GetNode().SetLocalScale(Vector3::One());
    // Ends the last turn's countdown and warning first, so that one countdown at most runs from
    // here.
    StopCountdown();
    if (_parts->State->IsMyTurn()) {
        _countdown = StartCoroutine(LocalCountdown(_time));
    }
}

void BombController::OnTimeChanged(bool effect)
{
    if (const int index = SpriteIndex(_time); index >= 0) {
        _parts->Bomb->SetSprite(_parts->BombSprites[static_cast<std::size_t>(index)]);
    }
    if (effect) {
        // An effect still running would switch the node off at its own end, cutting the new one
        // short.
        StopCoroutine(_effect);
        _effect = StartCoroutine(ShowEffect());
    }
    // Asking whether the sound plays keeps a run of short turns from starting it again each time.
    // The limit of 9 is also where SpriteIndex changes to its last sprite.
    const bool tense = SoundManager::IsPlaying(Sounds::TensionRising);
    if (_time >= 9 && tense) {
        SoundManager::StopAudio(Sounds::TensionRising);
    } else if (_time <= 8 && !tense) {
        SoundManager::PlayAudio(Sounds::TensionRising, true, kTensionVolume, true, 1.0f);
    }
}

Coroutine BombController::ShowEffect()
{
    _parts->BombEffect->SetActive(true);
    co_await WaitForSeconds(kEffectSeconds);
    _parts->BombEffect->SetActive(false);
}

Coroutine BombController::LocalCountdown(int time)
{
    while (time > 0) {
        // Counted down before the wait, so after it time holds the seconds left. The first value
        // tested is one less than the turn's length.
        --time;
        co_await WaitForSeconds(1.0);
        // The turn may have passed on during the wait, in which case the warning is silenced and
        // the countdown ends.
        if (!_parts->State->IsMyTurn()) {
            if (AudioSourceComponent* warning = _bombTimerSource.Get()) {
                warning->Source().Stop();
            }
            co_return;
        }
        if (time == kWarningAt) {
            PlayWarning();
        }
    }
}

void BombController::PlayWarning()
{
    // A source kept from an earlier warning is played again; a new one is requested only when
    // there is none or it has gone.
    if (AudioSourceComponent* warning = _bombTimerSource.Get()) {
        warning->Source().Play();
        return;
    }
    _bombTimerSource = SoundManager::PlayAudioTracked(Sounds::BombTimerNearEnd, kWarningVolume, false);
}

void BombController::StopCountdown()
{
    if (AudioSourceComponent* warning = _bombTimerSource.Get()) {
        warning->Source().Stop();
    }
    StopCoroutine(_countdown);
}

void BombController::Stop()
{
    SoundManager::StopAudio(Sounds::TensionRising);
    if (_parts->BombAudioSource != nullptr) {
        _parts->BombAudioSource->Source().Stop();
    }
    // Stops the throb in Update and makes the next Timer call count as a first turn.
    _time = -1;
    fillTween.Kill();
    arrowTween.Kill();
    _parts->Fill->GetNode().SetActive(false);
    _parts->Bomb->GetNode().SetActive(false);
    _parts->Arrow->SetActive(false);
    _parts->BombObject->SetActive(false);
}

void BombController::OnVolumeChanged()
{
    if (_parts->BombAudioSource != nullptr) {
        _parts->BombAudioSource->Source().SetVolume(UserData::BombTickingVolume());
    }
}

void BombController::Update()
{
    if (_time == -1) {
        return;
    }
    _pulseElapsed += App().Time().DeltaTime();
    // (less a hair, so that two 60 Hz frames summed in floats make one step)
    if (_pulseElapsed < 1.0f / kMotionStepsPerSecond - 1e-4f) {
        return;
    }
    // The step uses all the time gathered since the last one, so the throb's speed does not depend
    // on the frame rate.
    const float delta = _pulseElapsed;
    _pulseElapsed = 0.0f;
    Node& bomb = _parts->Bomb->GetNode();
    const float scale = bomb.LocalScale().x;
    if (_sizeUp) {
        if (scale < kPulseTop) {
            // Held to the top and the rest size, so a coarser step never overshoots them.
            const float grown = std::min(kPulseTop, scale + delta * PulseRate(_time));
            bomb.SetLocalScale({grown, grown, grown});
        } else {
            // At either end a step only flips the direction; the scale moves again on the next
            // one.
            _sizeUp = false;
        }
    } else if (scale > 1.0f) {
        // Shrinking runs at a fixed 1 per second, so shorter turns speed up only the growing half
        // of the throb.
        const float shrunk = std::max(1.0f, scale - delta);
        bomb.SetLocalScale({shrunk, shrunk, shrunk});
    } else {
        _sizeUp = true;
    }
}
