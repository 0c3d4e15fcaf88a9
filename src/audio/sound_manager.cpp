/*
 * Makes a node with an audio source for each play and arranges its end: one-shot sounds are
 * destroyed after their playing time, looped ones stay in a map by id until stopped, and tracked
 * ones are left to the caller. All state is static and shared by these paths. Configuring comes
 * first; the sound data is then loaded by the first play unless that was done earlier. A volume
 * change is applied to the looped sounds in the map.
 */
#include "audio/sound_manager.h"

#include <algorithm>
#include <string>

#include "audio/fade_in_audio.h"
#include "engine/services/log.h"
#include "engine/ui/ui_context.h"
#include "session/event_bus.h"
#include "session/user_data.h"

using namespace Tazmerin::Engine;

namespace {

// The generated sound manifest in the assets' sounds folder is what "Sound/GameSound" names.
constexpr std::string_view kSoundDataAsset = "sounds/GameSound";

// A clip at a low pitch lasts longer than its length; the object must outlive it.
float PlayedSeconds(const AudioSource& source)
{
    const float length = source.Clip() ? source.Clip()->Length() : 0.0f;
    // A 2-second clip at pitch 0.5 gives 4 seconds. At pitch 2 it stays at 2, because the divisor
    // is capped at 1, so the object may outlast its sound but is not cut short. The test also
    // avoids dividing by zero.
    return source.Pitch() > 0.0f ? length / std::min(source.Pitch(), 1.0f) : length;
}

} // namespace

void SoundManager::Configure(Application& app, AudioDevice& device, Resources& resources)
{
    // Drops data loaded under an earlier configuration, so the next play loads again through the
    // new resources.
    Reset();
    _app = &app;
    _device = &device;
    _resources = &resources;
}

void SoundManager::Reset()
{
    _app = nullptr;
    _device = nullptr;
    _resources = nullptr;
    _soundData.reset();
    _playingSongs.clear();
    _volumeSubscription.Reset();
}

void SoundManager::LoadSounds()
{
    if (_resources == nullptr) {
        Log::Error("SoundManager: no resources configured, sounds not loaded");
        return;
    }
    // A failed load keeps an empty asset, so that later plays do not read the disk again.
    _soundData = SoundScriptableData::Load(*_resources, kSoundDataAsset).value_or(SoundScriptableData{});
    _volumeSubscription = EventBus::OnVolumeChanged.Subscribe([] { OnVolumeChanged(); });
}

const SoundScriptableData* SoundManager::SoundData()
{
    return _soundData ? &*_soundData : nullptr;
}

void SoundManager::PlayAudio(Sounds sound, float pitch)
{
    PlayAudio(sound, false, 0.5f, false, pitch);
}

void SoundManager::PlayAudio(Sounds sound, bool loop, float volume, bool fadeIn, float pitch)
{
    if (_app == nullptr) {
        return;
    }
    Node& persistent = _app->PersistentRoot();
    // Starting a looped id again would leave the old loop playing with nothing to stop it.
    if (loop && IsPlaying(sound)) {
        StopAudio(sound);
    }
    AudioSourceComponent* emitter = Start(sound, persistent, loop, volume, fadeIn, pitch);
    if (emitter == nullptr) {
        return;
    }
    if (loop) {
        // Keeps the requested volume, not the scaled one, because OnVolumeChanged multiplies it by
        // the setting again. A request of 0.8 plays at 0.4 with the setting at 0.5, and at 0.8
        // once the setting is 1.
        _playingSongs[sound] = PlayingSound{.Source = emitter, .InitialVolume = volume};
    } else {
        // The delay depends on the clip and the pitch, which Start has set by now.
        _app->Destroy(emitter->GetNode(), PlayedSeconds(emitter->Source()));
    }
}

AudioSourceComponent* SoundManager::PlayAudioTracked(Sounds sound, float volume, bool fadeIn)
{
    if (_app == nullptr) {
        return nullptr;
    }
    // Placed under the scene's root rather than the persistent one, and with no removal scheduled
    // here.
    return Start(sound, _app->SceneRoot(), false, volume, fadeIn, 1.0f);
}

AudioSourceComponent* SoundManager::Start(Sounds sound, Node& parent, bool loop, float volume, bool fadeIn,
                                          float pitch)
{
    // The data stays unset after this call only when no resources are configured; the lookup below
    // then yields null.
    if (!_soundData) {
        LoadSounds();
    }
    const ::SoundData* data = _soundData ? _soundData->Get(sound) : nullptr;
    if (data == nullptr || data->Clip.empty() || _device == nullptr) {
        return nullptr;
    }
    Node& node = parent.AddChild("Sound_" + std::string(SoundName(sound)));
    auto& emitter = node.AddComponent<AudioSourceComponent>(*_device);
    AudioSource& source = emitter.Source();
    source.SetPitch(pitch);
    const float scaled = UserData::SFXVolume() * volume;
    // The fade has to start from silence, since FadeIn only raises the volume it finds. Its target
    // is already scaled by the user's setting.
    if (fadeIn) {
        source.SetVolume(0.0f);
        node.AddComponent<FadeInAudio>().FadeIn(scaled, false);
    } else {
        source.SetVolume(scaled);
    }
    const int pick = _random.Range(0, static_cast<int>(data->Clip.size()));
    source.SetClip(data->Clip[static_cast<std::size_t>(pick)]);
    source.SetLoop(loop);
    // Comes last, so that the sound starts with its pitch, volume, clip and loop flag in place.
    source.Play();
    return &emitter;
}

AudioSourceComponent* SoundManager::AddSource(Node& parent, std::string_view clipPath)
{
    if (_device == nullptr || _resources == nullptr) {
        return nullptr;
    }
    // Loaded before the component is added, so a missing clip leaves the parent unchanged.
    std::shared_ptr<const AudioClip> clip = _resources->LoadAudioClip(clipPath);
    if (!clip) {
        return nullptr;
    }
    auto& emitter = parent.AddComponent<AudioSourceComponent>(*_device);
    emitter.Source().SetClip(std::move(clip));
    return &emitter;
}

void SoundManager::StopAudio(Sounds sound)
{
    const auto tracked = _playingSongs.find(sound);
    if (tracked == _playingSongs.end()) {
        return;
    }
    // Read before the erase, which invalidates the iterator. With the entry gone at once, the same
    // id can be started anew while the old sound is still fading.
    AudioSourceComponent* emitter = tracked->second.Source.Get();
    _playingSongs.erase(tracked);
    if (emitter == nullptr || _app == nullptr) {
        return;
    }
    // A fade-in still running would raise the volume again while it fades out.
    if (auto* fade = emitter->GetComponent<FadeInAudio>()) {
        fade->Stop();
    }
    // Starts from the volume at this moment, whatever it is. The life token ties the tween to the
    // emitter, which the two lambdas hold as a bare pointer.
    Tweens(*_app).To<float>(
        TweenTarget(emitter, emitter->LifeToken()), [emitter] { return emitter->Source().Volume(); },
        [emitter](float value) { emitter->Source().SetVolume(value); }, 0.0f, kStopFadeSeconds).SetEase(Ease::Linear);
    // The same 0.3 seconds as the fade, so the node goes when the sound has become silent.
    _app->Destroy(emitter->GetNode(), kStopFadeSeconds);
}

// Answers for tracked loops alone: one-shot sounds and loops already fading out give false.
bool SoundManager::IsPlaying(Sounds sound)
{
    return _playingSongs.contains(sound);
}

void SoundManager::OnVolumeChanged()
{
    const float effects = UserData::SFXVolume();
    for (auto& [sound, playing] : _playingSongs) {
        AudioSourceComponent* emitter = playing.Source.Get();
        // The node may have been destroyed by other means, which leaves an entry with an empty
        // reference.
        if (emitter == nullptr) {
            continue;
        }
        // The new setting is final: a fade-in towards the old one would override it.
        if (auto* fade = emitter->GetComponent<FadeInAudio>()) {
            fade->Stop();
        }
        emitter->Source().SetVolume(effects * playing.InitialVolume);
    }
}
