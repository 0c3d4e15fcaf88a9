// Plays every sound effect of the client by id: each play makes a short-lived sound object with
// one of the id's clips, picked at random, at the requested volume times the user's effects
// volume. Looped sounds are tracked by id (at most one each) so that they can be stopped and
// follow the volume setting. The device, the application and the resources are given at
// start-up (the real sound device in the client, a recording one in tests). Main thread only.
#pragma once

#include <map>

#include "audio/audio_source_component.h"
#include "audio/sound_data.h"
#include "audio/sounds.h"
#include "engine/core/application.h"
#include "engine/core/event.h"
#include "engine/core/weak.h"
#include "engine/services/random.h"
#include "engine/services/resources.h"

// A looped sound that plays: its source and the volume its caller asked for, before scaling.
struct PlayingSound {
    Tazmerin::Engine::Weak<AudioSourceComponent> Source;
    float InitialVolume = 0.0f;
};

class SoundManager {
public:
    // The resource path of the sound data asset.
    static constexpr std::string_view kSoundDataPath = "Sound/GameSound";
    static constexpr float kStopFadeSeconds = 0.3f;

    SoundManager() = delete;

    // Where sound objects are made and what they play on. Until this is called nothing plays.
    static void Configure(Tazmerin::Engine::Application& app, Tazmerin::Engine::AudioDevice& device,
                          Tazmerin::Engine::Resources& resources);
    // Forgets the configuration, the loaded data, the tracked sounds and the volume subscription.
    static void Reset();

    // Loads the sound data asset and follows EventBus::OnVolumeChanged.
    static void LoadSounds();
    // The loaded asset, or null before the first load.
    static const SoundScriptableData* SoundData();

    // The same as PlayAudio(sound, false, 0.5, false, pitch).
    static void PlayAudio(Sounds sound, float pitch = 1.0f);
    // Fire and forget: a looped sound is tracked until StopAudio, a one-shot one removes itself
    // when its clip has played. Both survive scene loads.
    static void PlayAudio(Sounds sound, bool loop, float volume, bool fadeIn, float pitch);
    // Plays once at pitch 1 on an object of the current scene that the caller stops or destroys;
    // null when the id has no clips.
    static AudioSourceComponent* PlayAudioTracked(Sounds sound, float volume, bool fadeIn);
    // A silent sound source under `parent` holding the clip at `clipPath` (a path of the assets,
    // "sounds/bomb_ticking"), for a screen that keeps its own sound playing; null until the
    // manager is configured or when the clip is missing.
    static AudioSourceComponent* AddSource(Tazmerin::Engine::Node& parent, std::string_view clipPath);
    // Fades a tracked looped sound out over 0.3 seconds and removes it; nothing when it is not tracked.
    static void StopAudio(Sounds sound);
    static bool IsPlaying(Sounds sound);
    // Sets every tracked sound to the effects volume times the volume its caller asked for.
    static void OnVolumeChanged();

private:
    // Steps 1 to 6 of a play: the object under `parent`, its pitch, volume (or fade-in), a clip,
    // started. Null when there is nothing to play.
    static AudioSourceComponent* Start(Sounds sound, Tazmerin::Engine::Node& parent, bool loop, float volume,
                                       bool fadeIn, float pitch);

    static inline Tazmerin::Engine::Application* _app = nullptr;
    static inline Tazmerin::Engine::AudioDevice* _device = nullptr;
    static inline Tazmerin::Engine::Resources* _resources = nullptr;
    static inline std::optional<SoundScriptableData> _soundData;
    static inline std::map<Sounds, PlayingSound> _playingSongs;
    static inline Tazmerin::Engine::Subscription _volumeSubscription;
    static inline Tazmerin::Engine::Random _random;
};
