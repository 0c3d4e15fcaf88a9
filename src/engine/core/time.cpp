/*
 * Takes one clock reading per frame and derives from it both the raw times and the capped, scaled
 * ones.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace Tazmerin::Engine {

Time::Time(const Clock& clock) : _clock(clock), _startedAt(clock.Now()), _lastFrameAt(_startedAt) {}

double Time::RealtimeSinceStartup() const { return _clock.Now() - _startedAt; }

void Time::BeginFrame()
{
    const double now = _clock.Now();
    const double realDelta = std::max(0.0, now - _lastFrameAt);
    _lastFrameAt = now;
    ++_frameCount;
    _unscaledDeltaTime = static_cast<float>(realDelta);
    _unscaledElapsed = now - _startedAt;
    // With the default cap of 1/3 s and a scale of 0.5, a 2 s stall adds about 0.167 s.
    const double capped = std::min(realDelta, static_cast<double>(_maximumDeltaTime));
    _deltaTime = static_cast<float>(capped * _timeScale);
    _elapsed += capped * _timeScale;
}

} // namespace Tazmerin::Engine
