/*
 * Computes a playback position from the time passed since the last change, and folds that time in
 * whenever pitch or loop changes.
 */
#include "engine/audio/playback_timeline.h"

#include <algorithm>
#include <cmath>

namespace Tazmerin::Engine {

void PlaybackTimeline::Start(double now, float length, float pitch, bool loop)
{
    _playing = length > 0.0f;
    _loop = loop;
    _length = length;
    _pitch = pitch;
    _position = 0.0;
    _since = now;
}

double PlaybackTimeline::PositionAt(double now) const
{
    const double position = _position + std::max(0.0, now - _since) * _pitch;
    return _loop ? std::fmod(position, static_cast<double>(_length)) : position;
}

void PlaybackTimeline::Advance(double now)
{
    if (!_playing) {
        return;
    }
    _position = PositionAt(now);
    _since = now;
    if (_position >= _length) {
        _playing = false;
    }
}

void PlaybackTimeline::SetPitch(double now, float pitch)
{
    // Settles the time so far at the old pitch first: 2 s at pitch 1, then 1 s at pitch 3, gives
    // position 5, not 9.
    Advance(now);
    _pitch = pitch;
}

void PlaybackTimeline::SetLoop(double now, bool loop)
{
    Advance(now);
    _loop = loop;
}

bool PlaybackTimeline::IsPlaying(double now) const { return _playing && (_loop || PositionAt(now) < _length); }

} // namespace Tazmerin::Engine
