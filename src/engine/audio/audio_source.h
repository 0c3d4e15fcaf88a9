// A sound emitter as game code uses it: a clip, volume (0 to 1), pitch (0 to 3, 1 is normal
// speed), loop flag, and Play/Stop/IsPlaying. Settings may change at any time, also while it plays.
#pragma once

#include "engine/audio/audio_device.h"

namespace Tazmerin::Engine {

class AudioSource {
public:
    static constexpr float kMaxPitch = 3.0f;

    explicit AudioSource(AudioDevice& device);

    // Changing the clip stops the one that plays.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }

    void SetVolume(float volume);
    float Volume() const { return _volume; }
    void SetPitch(float pitch);
    float Pitch() const { return _pitch; }
    void SetLoop(bool loop);
    bool Loop() const { return _loop; }

    // Plays the clip from its start (again, if it was playing); does nothing without a clip.
    void Play();
    void Stop();
    bool IsPlaying() const;

private:
    std::unique_ptr<AudioVoice> _voice;
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
};

} // namespace Tazmerin::Engine
