/*
 * Keeps a clip and its settings and passes them to one device voice, so a later Play starts with
 * the values last set.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

namespace Tazmerin::Engine {
namespace {

// NaN is caught first, since std::clamp would return it unchanged; it becomes the low bound.
float Clamped(float value, float low, float high) { return std::isnan(value) ? low : std::clamp(value, low, high); }

} // namespace

AudioSource::AudioSource(AudioDevice& device) : _voice(device.CreateVoice()) {}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    // Setting the same clip again leaves it playing.
    if (clip == _clip) {
        return;
    }
    _voice->Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume)
{
    _volume = Clamped(volume, 0.0f, 1.0f);
    _voice->SetVolume(_volume);
}

void AudioSource::SetPitch(float pitch)
{
    _pitch = Clamped(pitch, 0.0f, kMaxPitch);
    _voice->SetPitch(_pitch);
}

void AudioSource::SetLoop(bool loop)
{
    _loop = loop;
    _voice->SetLoop(loop);
}

void AudioSource::Play()
{
    if (_clip) {
        _voice->Play(_clip, _volume, _pitch, _loop);
    }
}

void AudioSource::Stop() { _voice->Stop(); }

bool AudioSource::IsPlaying() const { return _voice->IsPlaying(); }

} // namespace Tazmerin::Engine
