/*
 * Simulates a burst in coordinates local to the node and draws it as quads. Play fills the
 * particle list, Update ages, moves and removes its entries, and Draw reads the same list to
 * derive size and colour from age. The random source is created on first use unless one was set
 * before.
 */
#include "engine/ui/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/services/random.h"

namespace Tazmerin::Engine {

float ParticleBurst::Next()
{
    if (!_random) {
        auto generator = std::make_shared<Random>();
        // Copies of the lambda share one generator. The cap is the largest float below 1, so a
        // draw of exactly 1 stays inside [0, 1).
        _random = [generator] { return std::min(generator->Value(), 0.99999994f); };
    }
    return _random();
}

void ParticleBurst::Play()
{
    _particles.clear();
    _elapsed = 0.0f;
    _playing = true;
    _played = true;
    const int count = std::max(_settings.Count, 0);
    for (int i = 0; i < count; ++i) {
        // Each particle takes two numbers, angle then speed, so a replayed source depends on this
        // order. Direction 90 with Spread 60 gives 60 degrees for a draw of 0 and 90 for 0.5.
        const float angle = (_settings.Direction + (Next() - 0.5f) * _settings.Spread) * kDegreesToRadians;
        const float speed = Lerp(_settings.SpeedMin, _settings.SpeedMax, Next());
        _particles.push_back({{}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0.0f});
    }
}

void ParticleBurst::Stop()
{
    _particles.clear();
    _playing = false;
}

std::size_t ParticleBurst::AliveCount() const { return _particles.size(); }

void ParticleBurst::OnEnable()
{
    // Play sets `_played` and nothing clears it, so enabling the node again does not repeat the
    // burst.
    if (_playOnEnable && !_played) {
        Play();
    }
}

void ParticleBurst::Update()
{
    if (!_playing) {
        return;
    }
    const float delta = App().Time().DeltaTime();
    _elapsed += delta;
    for (Particle& particle : _particles) {
        particle.age += delta;
        particle.velocity += _settings.Gravity * delta;
        particle.position += particle.velocity * delta;
    }
    std::erase_if(_particles, [&](const Particle& p) { return p.age >= _settings.Lifetime; });
    // Both conditions count: particles may outlive the duration, and a burst of no particles still
    // plays for its duration.
    if (_elapsed >= _settings.Duration && _particles.empty()) {
        _playing = false;
        if (_destroyWhenDone) {
            Destroy(GetNode());
        }
    }
}

void ParticleBurst::Draw(DrawContext& context)
{
    const Engine::Color tint = DrawColor(context);
    for (const Particle& particle : _particles) {
        const float t = _settings.Lifetime > 0.0f ? std::clamp(particle.age / _settings.Lifetime, 0.0f, 1.0f) : 1.0f;
        const float size = Lerp(_settings.SizeStart, _settings.SizeEnd, t);
        if (size <= 0.0f) {
            continue;
        }
        const Engine::Color c = Lerp(_settings.ColorStart, _settings.ColorEnd, t);
        const Rect box{particle.position.x - size * 0.5f, particle.position.y - size * 0.5f, size, size};
        context.List.AddQuad(_sprite.get(), WorldQuad(box),
                             {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
    }
}

} // namespace Tazmerin::Engine
