// What a tween animates, as the manager sees it: an opaque key that `Kill(target)` matches, and
// optionally a liveness token, so a tween whose target has gone stops without touching it.
#pragma once

#include <memory>

namespace Tazmerin::Engine {

class TweenTarget {
public:
    TweenTarget() = default;
    // A target known only by its key; its owner kills its tweens before it goes away.
    TweenTarget(const void* key) : _key(key) {} // NOLINT(google-explicit-constructor): reads as the target itself
    // A target that is gone once `alive` has expired.
    TweenTarget(const void* key, std::weak_ptr<const void> alive)
        : _key(key), _alive(std::move(alive)), _watched(true) {}

    const void* Key() const { return _key; }
    bool IsGone() const { return _watched && _alive.expired(); }

private:
    const void* _key = nullptr;
    std::weak_ptr<const void> _alive;
    bool _watched = false;
};

} // namespace Tazmerin::Engine
