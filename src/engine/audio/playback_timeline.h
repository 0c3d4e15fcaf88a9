// Where a clip would be in its playback, worked out from a clock instead of real output: how
// voices without a sound device (the muted real backend, the headless recorder) know when a clip
// has ended. The position advances by elapsed time times the pitch.
#pragma once

namespace Tazmerin::Engine {

class PlaybackTimeline {
public:
    void Start(double now, float length, float pitch, bool loop);
    void Stop() { _playing = false; }
    void SetPitch(double now, float pitch);
    // A loop switched off lets the current pass finish.
    void SetLoop(double now, bool loop);
    bool IsPlaying(double now) const;

private:
    void Advance(double now);
    double PositionAt(double now) const;

    bool _playing = false;
    bool _loop = false;
    float _length = 0.0f;
    float _pitch = 1.0f;
    double _position = 0.0; // seconds into the clip at `_since`
    double _since = 0.0;
};

} // namespace Tazmerin::Engine
