// A shake: the target's value (a position or a scale) wanders around where it was when the
// shake started, along a random zigzag of swings, and comes back exactly there at the end.
#pragma once

#include "engine/core/math.h"
#include "engine/tween/tween_core.h"

#include <algorithm>
#include <concepts>
#include <functional>
#include <utility>
#include <vector>

namespace Tazmerin::Engine {

// Uniform random numbers in [0, 1); injected so that tests can replay a shake exactly.
using RandomSource = std::function<float()>;

struct ShakeSettings {
    float duration = 0.5f;
    // The largest offset along each axis; a zero z keeps the swings in the x-y plane.
    Vector3 strength = Vector3::One();
    // Swings per second (at least one swing in all).
    float vibrato = 10.0f;
    // How far, in degrees (0..180), each swing's direction may stray from straight back along
    // the previous one: 0 shakes along one line, 180 in any direction.
    float randomness = 90.0f;
    // The swings shrink evenly to nothing over the duration.
    bool fadeOut = true;
};

// The corners of the zigzag, as offsets from the rest value: it starts and ends at zero, and
// every offset's component along an axis is within that axis's strength.
std::vector<Vector3> ShakePath(const ShakeSettings& settings, bool planar, const RandomSource& random);

// The offset at eased progress 0..1 along the path, at constant speed per swing.
Vector3 ShakeOffset(const std::vector<Vector3>& path, float progress);

template <class T>
concept ShakeValue = std::same_as<T, Vector2> || std::same_as<T, Vector3>;

template <ShakeValue T, class Getter, class Setter>
class ShakeTween final : public TweenCore {
public:
    ShakeTween(TweenTarget target, Getter getter, Setter setter, const ShakeSettings& settings,
               const RandomSource& random)
        : TweenCore(std::move(target), settings.duration, Ease::Linear), _getter(std::move(getter)),
          _setter(std::move(setter)),
          _path(ShakePath(settings, std::same_as<T, Vector2> || settings.strength.z == 0.0f, random))
    {
    }

private:
    void Start() override { _origin = static_cast<T>(_getter()); }

    void Render(int loop, float position) override
    {
        const Vector3 offset = ShakeOffset(_path, std::clamp(EasedProgress(loop, position), 0.0f, 1.0f));
        if constexpr (std::same_as<T, Vector2>) {
            _setter(_origin + Vector2{offset.x, offset.y});
        } else {
            _setter(_origin + offset);
        }
    }

    Getter _getter;
    Setter _setter;
    std::vector<Vector3> _path;
    T _origin{};
};

} // namespace Tazmerin::Engine
