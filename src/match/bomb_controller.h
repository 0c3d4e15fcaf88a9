// The bomb in the middle of the match screen: a ring that drains with the turn time, an arrow at
// the player on turn, a picture that gets more alarming as turns get shorter, a throb that
// quickens, a ticking whose pitch follows the changes of turn time, a tension loop for short
// turns and, on the client of the player on turn, a warning two seconds before the time is up.
// The bomb never ends a turn itself: the server does.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/require.h"
#include "engine/core/weak.h"
#include "engine/tween/tween.h"

namespace Tazmerin::Engine {
class Image;
class Node;
class Sprite;
} // namespace Tazmerin::Engine

class AudioSourceComponent;
class MatchState;

class BombController final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kPulseTop = 1.15f;
    static constexpr float kEffectSeconds = 3.0f;
    static constexpr float kArrowSeconds = 0.25f;
    static constexpr float kPitchStep = 0.1f;
    static constexpr int kWarningAt = 2;

    struct Dependencies {
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> BombObject;
        // May be null (no sound device); then only the recorded pitch changes.
        AudioSourceComponent* BombAudioSource = nullptr;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> Fill;
        Tazmerin::Engine::Required<Tazmerin::Engine::Image> Bomb;
        // The arrow's turning node: at 0 degrees it points at the first seat.
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> Arrow;
        Tazmerin::Engine::Required<Tazmerin::Engine::Node> BombEffect;
        // For turn times of 12 to 19, 9 to 11, and 8 or fewer seconds.
        std::array<std::shared_ptr<Tazmerin::Engine::Sprite>, 3> BombSprites{};
        // Whether the local player is on turn, for the warning before the time is up.
        Tazmerin::Engine::Required<const MatchState> State;
    };

    void Bind(Dependencies dependencies);
    void Timer(int time, int selectedIndex, int totalPlayers);
    void Stop();
    void OnVolumeChanged();

    // Degrees the arrow turns to for the player at `selectedIndex` of `totalPlayers` (0 when
    // there are no players).
    static float ArrowAngle(int selectedIndex, int totalPlayers);
    // The picture for a turn time, or -1 for 20 seconds and more (the picture stays).
    static int SpriteIndex(int time);
    // How fast the bomb grows while it throbs, per second: 20 integer-divided by the time, 0 for
    // no time or more than 20 seconds.
    static float PulseRate(int time);

    int CurrentTime() const { return _time; }
    // The ticking's pitch: it rises and falls by a step at each change of the turn time.
    float Pitch() const { return _pitch; }
    bool CountdownRunning() const { return _countdown.Running(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTimeChanged(bool effect);
    void StopCountdown();
    void PlayWarning();
    Tazmerin::Engine::Coroutine LocalCountdown(int time);
    Tazmerin::Engine::Coroutine ShowEffect();

    std::optional<Dependencies> _parts;
    int _time = -1;
    bool _sizeUp = false;
    float _pulseElapsed = 0.0f; // frame time not yet applied to the throb
    float _pitch = 1.0f;
    Tazmerin::Engine::Tween fillTween;
    Tazmerin::Engine::Tween arrowTween;
    Tazmerin::Engine::CoroutineHandle _countdown;
    Tazmerin::Engine::CoroutineHandle _effect;
    Tazmerin::Engine::Weak<AudioSourceComponent> _bombTimerSource;
    Tazmerin::Engine::Subscription _volumeSubscription;
};
