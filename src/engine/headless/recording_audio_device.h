// The headless backend's sound device: plays nothing, but records every play and stop and
// keeps each voice's current clip, volume, pitch and loop flag for tests to read. A clip counts
// as playing until its length (divided by the pitch) has passed on the clock it is given.
#pragma once

#include "engine/audio/audio_device.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tazmerin::Engine::Headless {

struct AudioEvent {
    enum class Kind { Play, Stop };

    Kind Type = Kind::Play;
    int Voice = 0;          // which voice, numbered from 1 in creation order
    std::string ClipName;
    std::uint64_t ClipId = 0;
    float Volume = 0.0f;    // the settings at the moment of the event
    float Pitch = 1.0f;
    bool Loop = false;
    double Time = 0.0;      // the clock's reading
};

// A voice as it is now.
struct VoiceState {
    int Voice = 0;
    std::string ClipName; // empty when the voice has never played
    std::uint64_t ClipId = 0;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    bool Loop = false;
    bool Playing = false;
};

class RecordingAudioDevice final : public Engine::AudioDevice {
public:
    // `now` reads the (manual) clock in seconds.
    explicit RecordingAudioDevice(std::function<double()> now);
    ~RecordingAudioDevice() override;

    std::unique_ptr<AudioVoice> CreateVoice() override;

    // Plays and stops in the order they happened; a voice destroyed while playing records a stop.
    const std::vector<AudioEvent>& Events() const;
    std::vector<AudioEvent> Plays() const;
    void ClearEvents();

    // Every voice that exists, in creation order, and those of them that are playing now.
    std::vector<VoiceState> Voices() const;
    std::vector<VoiceState> PlayingVoices() const;

private:
    struct Shared;
    class Voice;

    std::shared_ptr<Shared> _shared;
};

} // namespace Tazmerin::Engine::Headless
