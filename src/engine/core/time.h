// Frame time: scaled and unscaled deltas and elapsed times, real time since start, the time scale,
// the frame count and the time since the active scene finished loading. The clock is injected, so
// the headless backend can drive it by hand.
#pragma once

#include <chrono>
#include <cstdint>

namespace Tazmerin::Engine {

// A monotonic source of seconds.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

// The real clock: seconds since it was created.
class SteadyClock final : public Clock {
public:
    double Now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

// "Game time" is scaled by `TimeScale`; "unscaled" and "real" time are not. Every value except
// `RealtimeSinceStartup` is fixed for the whole frame (read at its start).
class Time {
public:
    explicit Time(const Clock& clock);

    // Seconds of game time since the previous frame: the real delta, capped at
    // `MaximumDeltaTime` (a stall does not make the game jump), times the time scale.
    float DeltaTime() const { return _deltaTime; }
    // Real seconds since the previous frame, uncapped and unscaled.
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    // Game seconds since start (sum of `DeltaTime`).
    double ElapsedTime() const { return _elapsed; }
    // Real seconds since start, at the start of this frame.
    double UnscaledTime() const { return _unscaledElapsed; }
    // Real seconds since start, read from the clock now.
    double RealtimeSinceStartup() const;
    // Game seconds since the active scene finished loading.
    double TimeSinceSceneLoad() const { return _elapsed - _sceneLoadedAt; }
    std::uint64_t FrameCount() const { return _frameCount; }

    float TimeScale() const { return _timeScale; }
    // Negative scales are treated as 0 (time never runs backwards).
    void SetTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds; }

    // Called by the frame loop.
    void BeginFrame();
    void MarkSceneLoaded() { _sceneLoadedAt = _elapsed; }

private:
    const Clock& _clock;
    double _startedAt = 0.0;
    double _lastFrameAt = 0.0;
    double _elapsed = 0.0;
    double _unscaledElapsed = 0.0;
    double _sceneLoadedAt = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    float _timeScale = 1.0f;
    float _maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t _frameCount = 0;
};

} // namespace Tazmerin::Engine
