/*
 * Drives the bomb from one Timer call per turn, which restarts the ring, the arrow, the throb and,
 * on the player's own turn, the warning countdown. The last turn time is shared state: -1 means
 * idle, which makes Update do nothing and the next Timer call count as a first turn. A changed
 * time goes through OnTimeChanged, which picks the picture, the burst effect and the tension loop.
 * The scene pointers other than BombAudioSource are used unchecked, so they must be set before
 * Timer or Stop runs.
 */
#include "match/bomb_controller.h"

#include <algorithm>

#include "session/event_bus.h"
#include "audio/audio_source_component.h"
#include "audio/sound_manager.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/node_tweens.h"
#include "match/turn_controller.h"
#include "session/user_data.h"

using namespace Tazmerin::Engine;

namespace {

constexpr float kFillLead = 0.25f;
constexpr float kTensionVolume = 0.1f;
constexpr float kWarningVolume = 0.25f;
constexpr float kTickingShare = 0.5f;

} // namespace

float BombController::ArrowAngle(int selectedIndex, int totalPlayers)
{
    if (totalPlayers <= 0) {
        return 0.0f;
    }
    // Integer division gives whole-degree steps: with 7 players a step is 51, so index 6 turns to
    // 306.
    return static_cast<float>((360 / totalPlayers) * selectedIndex);
}

int BombController::SpriteIndex(int time)
{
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
    // Shorter turns throb faster: 12 seconds gives 1, 8 gives 2 and 5 gives 4, while 21 gives 0.
    // Testing for a positive time also avoids dividing by zero.
    return time > 0 ? static_cast<float>(20 / time) : 0.0f;
}

void BombController::OnEnable()
{
    _volumeSubscription = EventBus::OnVolumeChanged.Subscribe([this] { OnVolumeChanged(); });
}

void BombController::OnDisable()
{
    _volumeSubscription.Reset();
    fillTween.Kill();
    arrowTween.Kill();
}

void BombController::Timer(int time, int selectedIndex, int totalPlayers)
{
    if (BombAudioSource != nullptr) {
        AudioSource& ticking = BombAudioSource->Source();
        ticking.SetVolume(UserData::BombTickingVolume() * kTickingShare);
        // The ticking starts with the first turn and keeps going until the match ends.
        if (!ticking.IsPlaying()) {
            ticking.Play();
        }
    }
    Fill->SetFillAmount(1.0f);
    // A first turn has nothing to compare with, so it sets the picture and tension but leaves the
    // pitch and the effect alone.
    if (_time == -1) {
        _time = time;
        OnTimeChanged(false);
    } else if (time != _time) {
        // A shorter turn raises the pitch one step however large the change: 15 to 10 seconds
        // takes 1.0 to 1.1.
        _pitch += time < _time ? kPitchStep : -kPitchStep;
        if (BombAudioSource != nullptr) {
            BombAudioSource->Source().SetPitch(_pitch);
        }
        _time = time;
        OnTimeChanged(true);
    }
    fillTween.Kill();
    arrowTween.Kill();
    BombObject->SetActive(true);
    Fill->GetNode().SetActive(true);
    Bomb->GetNode().SetActive(true);
    Arrow->SetActive(true);
    // The ring empties a quarter second early, so a 10 second turn drains in 9.75; the clamp keeps
    // a time of 0 from giving a negative duration.
    fillTween = Fill->DOFillAmount(0.0f, std::max(0.0f, static_cast<float>(time) - kFillLead));
    arrowTween = DORotate(*Arrow, {0.0f, 0.0f, ArrowAngle(selectedIndex, totalPlayers)}, kArrowSeconds, RotateMode::Fast)
                     .SetEase(Ease::OutFlash);
    Bomb->GetNode().SetLocalScale(Vector3::One());
    // The old countdown ends before a new one starts, otherwise two could run and sound the
    // warning at the wrong moment.
    StopCountdown();
    if (TurnController::IsMyTurn) {
        _countdown = StartCoroutine(LocalCountdown(_time));
    }
}

void BombController::OnTimeChanged(bool effect)
{
    if (const int index = SpriteIndex(_time); index >= 0) {
        Bomb->SetSprite(BombSprites[static_cast<std::size_t>(index)]);
    }
    if (effect) {
        // A change within three seconds restarts the effect; the earlier coroutine would otherwise
        // hide it too soon.
        StopCoroutine(_effect);
        _effect = StartCoroutine(ShowEffect());
    }
    // Asking first keeps a loop that is already running from being started again on each change
    // between short times.
    const bool tense = SoundManager::IsPlaying(Sounds::TensionRising);
    if (_time >= 9 && tense) {
        SoundManager::StopAudio(Sounds::TensionRising);
    } else if (_time <= 8 && !tense) {
        SoundManager::PlayAudio(Sounds::TensionRising, true, kTensionVolume, true, 1.0f);
    }
}

Coroutine BombController::ShowEffect()
{
    BombEffect->SetActive(true);
    co_await WaitForSeconds(kEffectSeconds);
    BombEffect->SetActive(false);
}

Coroutine BombController::LocalCountdown(int time)
{
    while (time > 0) {
        // Counting down before the wait makes time the seconds left afterwards: from 10 it reaches
        // 2 after eight seconds. A turn of 2 seconds or less goes straight below that mark and
        // gives no warning.
        --time;
        co_await WaitForSeconds(1.0);
        // The turn is checked once per second, and losing it silences a warning already sounding.
        if (!TurnController::IsMyTurn) {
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
    // The source from an earlier warning is replayed while it still exists; otherwise a new one is
    // started and remembered so that it can be stopped.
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
    if (BombAudioSource != nullptr) {
        BombAudioSource->Source().Stop();
    }
    _time = -1;
    fillTween.Kill();
    arrowTween.Kill();
    Fill->GetNode().SetActive(false);
    Bomb->GetNode().SetActive(false);
    Arrow->SetActive(false);
    BombObject->SetActive(false);
}

void BombController::OnVolumeChanged()
{
    if (BombAudioSource != nullptr) {
        BombAudioSource->Source().SetVolume(UserData::BombTickingVolume());
    }
}

void BombController::Update()
{
    if (_time == -1) {
        return;
    }
    Node& bomb = Bomb->GetNode();
    const float scale = bomb.LocalScale().x;
    const float delta = App().Time().DeltaTime();
    if (_sizeUp) {
        // Growth follows the turn time but shrinking runs at 1 per second, so falling from 1.15 to
        // 1 takes about 0.15 seconds. At a rate of 0 the bomb stays at its size.
        if (scale < kPulseTop) {
            const float grown = scale + delta * PulseRate(_time);
            bomb.SetLocalScale({grown, grown, grown});
        } else {
            _sizeUp = false;
        }
    } else if (scale > 1.0f) {
        const float shrunk = scale - delta;
        bomb.SetLocalScale({shrunk, shrunk, shrunk});
    } else {
        _sizeUp = true;
    }
}
