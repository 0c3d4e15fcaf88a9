// A simple particle effect: a burst of particles flying out from the node's pivot, each living
// a fixed time while its size and colour move from start to end values, pulled by an optional
// gravity. The effect plays for its duration (its owner removes it then, or it removes its node
// itself with DestroyWhenDone). The random source is injected, so a test can replay a burst.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/services/sprite.h"
#include "engine/tween/shake_tween.h"
#include "engine/ui/graphic.h"

namespace Tazmerin::Engine {

struct ParticleSettings {
    int Count = 12;
    // How long the effect plays, in game seconds.
    float Duration = 1.0f;
    // How long each particle lives.
    float Lifetime = 1.0f;
    // Canvas units per second, drawn uniformly between the two.
    float SpeedMin = 100.0f;
    float SpeedMax = 200.0f;
    // Degrees: the middle of the directions, counter-clockwise from +x, and how wide they spread.
    float Direction = 90.0f;
    float Spread = 360.0f;
    float SizeStart = 16.0f;
    float SizeEnd = 0.0f;
    Color ColorStart = Color::White();
    Color ColorEnd = Color::White().WithAlpha(0.0f);
    // Canvas units per second squared.
    Vector2 Gravity;
};

class ParticleBurst : public Graphic {
public:
    const ParticleSettings& Settings() const { return _settings; }
    void SetSettings(const ParticleSettings& settings) { _settings = settings; }
    // Uniform numbers in [0, 1); a generator seeded from the system unless set.
    void SetRandom(RandomSource random) { _random = std::move(random); }
    const std::shared_ptr<Engine::Sprite>& Sprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite) { _sprite = std::move(sprite); }
    // Plays as soon as the node is active (on by default).
    void SetPlayOnEnable(bool play) { _playOnEnable = play; }
    // Destroys the node once the effect has played.
    void SetDestroyWhenDone(bool destroy) { _destroyWhenDone = destroy; }

    // Emits the burst now, starting the effect over.
    void Play();
    void Stop();
    // From Play until the duration has passed and every particle has gone.
    bool IsPlaying() const { return _playing; }
    float Elapsed() const { return _elapsed; }
    std::size_t AliveCount() const;

    void Draw(DrawContext& context) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age = 0.0f;
    };

    float Next();

    ParticleSettings _settings;
    RandomSource _random;
    std::shared_ptr<Engine::Sprite> _sprite;
    std::vector<Particle> _particles;
    float _elapsed = 0.0f;
    bool _playing = false;
    bool _played = false;
    bool _playOnEnable = true;
    bool _destroyWhenDone = false;
};

} // namespace Tazmerin::Engine
