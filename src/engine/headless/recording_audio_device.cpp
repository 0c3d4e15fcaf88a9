/*
 * Simulates playback against a supplied clock and logs plays and stops. The device and its voices
 * hold one shared state block, so a voice can outlive the device that made it. Voices enter
 * themselves in that block by number when constructed and leave it when destroyed, and the state
 * queries walk those entries. Nothing runs in the background: whether a voice is playing is worked
 * out from its timeline when asked.
 */
#include "engine/headless/recording_audio_device.h"

#include "engine/audio/playback_timeline.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace Tazmerin::Engine::Headless {

// Owned jointly by the device and its voices. The voice pointers do not own; each stays valid
// because the voice's destructor erases its entry.
struct RecordingAudioDevice::Shared {
    std::function<double()> Now;
    std::vector<AudioEvent> Events;
    std::map<int, Voice*> Voices; // live voices by number
    int LastVoice = 0;
};

class RecordingAudioDevice::Voice final : public AudioVoice {
public:
    Voice(std::shared_ptr<Shared> shared, int number) : _shared(std::move(shared)), _number(number)
    {
        _shared->Voices.emplace(_number, this);
    }

    ~Voice() override
    {
        Stop();
        _shared->Voices.erase(_number);
    }

    void Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override
    {
        // Must come before the fields below change, because Record copies them: the Stop event has
        // to carry the old clip and settings.
        if (IsPlaying()) {
            Stop();
        }
        _clip = std::move(clip);
        _volume = volume;
        _pitch = pitch;
        _loop = loop;
        // The clip must not be null, since its length is read here.
        _timeline.Start(_shared->Now(), _clip->Length(), pitch, loop);
        Record(AudioEvent::Kind::Play);
    }

    void Stop() override
    {
        // A clip that has run out no longer counts as playing, so stopping it or playing over it
        // adds no Stop event.
        if (!IsPlaying()) {
            return;
        }
        _timeline.Stop();
        Record(AudioEvent::Kind::Stop);
    }

    // The device is going away: the voice goes silent without recording anything.
    void Silence() { _timeline.Stop(); }

    bool IsPlaying() const override { return _timeline.IsPlaying(_shared->Now()); }

    // Changing a setting records no event; the new value shows in State and in a later Stop event.
    void SetVolume(float volume) override { _volume = volume; }

    void SetPitch(float pitch) override
    {
        _pitch = pitch;
        _timeline.SetPitch(_shared->Now(), pitch);
    }

    void SetLoop(bool loop) override
    {
        _loop = loop;
        _timeline.SetLoop(_shared->Now(), loop);
    }

    // The clip is kept after a stop, so the name and id remain those of the last clip played.
    VoiceState State() const
    {
        return {.Voice = _number,
                .ClipName = _clip ? _clip->Name() : std::string(),
                .ClipId = _clip ? _clip->Id() : 0,
                .Volume = _volume,
                .Pitch = _pitch,
                .Loop = _loop,
                .Playing = IsPlaying()};
    }

private:
    void Record(AudioEvent::Kind kind)
    {
        _shared->Events.push_back({.Type = kind,
                                   .Voice = _number,
                                   .ClipName = _clip->Name(),
                                   .ClipId = _clip->Id(),
                                   .Volume = _volume,
                                   .Pitch = _pitch,
                                   .Loop = _loop,
                                   .Time = _shared->Now()});
    }

    std::shared_ptr<Shared> _shared;
    int _number;
    std::shared_ptr<const AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    PlaybackTimeline _timeline;
};

RecordingAudioDevice::RecordingAudioDevice(std::function<double()> now) : _shared(std::make_shared<Shared>())
{
    _shared->Now = std::move(now);
}

RecordingAudioDevice::~RecordingAudioDevice()
{
    // Voices that outlive the device must not read a clock that may be gone by then.
    for (auto& [number, voice] : _shared->Voices) {
        voice->Silence();
    }
    // The old clock is read once, before the assignment replaces it. If it read 2.5, a surviving
    // voice sees 2.5 from then on.
    _shared->Now = [last = _shared->Now()] { return last; };
}

std::unique_ptr<AudioVoice> RecordingAudioDevice::CreateVoice()
{
    // The counter only goes up, so numbers are not reused and the map's key order is creation
    // order.
    return std::make_unique<Voice>(_shared, ++_shared->LastVoice);
}

// The reference is to the live log, which later events extend and ClearEvents empties; Plays
// returns a copy instead.
const std::vector<AudioEvent>& RecordingAudioDevice::Events() const { return _shared->Events; }

std::vector<AudioEvent> RecordingAudioDevice::Plays() const
{
    std::vector<AudioEvent> plays;
    std::copy_if(_shared->Events.begin(), _shared->Events.end(), std::back_inserter(plays),
                 [](const AudioEvent& event) { return event.Type == AudioEvent::Kind::Play; });
    return plays;
}

void RecordingAudioDevice::ClearEvents() { _shared->Events.clear(); }

std::vector<VoiceState> RecordingAudioDevice::Voices() const
{
    std::vector<VoiceState> voices;
    for (const auto& [number, voice] : _shared->Voices) {
        voices.push_back(voice->State());
    }
    return voices;
}

std::vector<VoiceState> RecordingAudioDevice::PlayingVoices() const
{
    auto voices = Voices();
    std::erase_if(voices, [](const VoiceState& voice) { return !voice.Playing; });
    return voices;
}

} // namespace Tazmerin::Engine::Headless
