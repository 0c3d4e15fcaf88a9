// What a sound backend offers: voices, each playing one clip at a time with a volume, a pitch
// and a loop flag. OpenAL Soft implements it in the SDL backend, a recorder in the headless one.
#pragma once

#include "engine/audio/audio_clip.h"

#include <memory>

namespace Tazmerin::Engine {

class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    // Starts `clip` from its beginning, replacing whatever the voice played.
    virtual void Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;

    // Take effect at once, also on a clip that is playing.
    virtual void SetVolume(float volume) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetLoop(bool loop) = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A voice may outlive its device; it then plays nothing.
    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
};

} // namespace Tazmerin::Engine
