/*
 * Runs the fade as a coroutine and keeps its handle, so that a new fade first ends the earlier
 * one.
 */
#include "audio/fade_in_audio.h"

#include <algorithm>

#include "audio/audio_source_component.h"

using namespace Tazmerin::Engine;

void FadeInAudio::FadeIn(float targetVolume, bool destroyAfterFadeIn)
{
    Stop();
    _fade = StartCoroutine(Fade(targetVolume, destroyAfterFadeIn));
}

void FadeInAudio::Stop()
{
    StopCoroutine(_fade);
}

Coroutine FadeInAudio::Fade(float targetVolume, bool destroyAfterFadeIn)
{
    auto* emitter = GetComponent<AudioSourceComponent>();
    if (emitter == nullptr) {
        co_return;
    }
    // A source never plays louder than 1, so a higher target would never be reached.
    const float target = std::min(targetVolume, 1.0f);
    // A volume already at the target is left alone, never lowered. From 0 to 0.5 takes about ten
    // steps, roughly 4 seconds.
    while (emitter->Source().Volume() < target) {
        emitter->Source().SetVolume(emitter->Source().Volume() + kStep);
        co_await WaitForSeconds(kStepSeconds);
    }
    if (destroyAfterFadeIn) {
        Destroy(GetNode());
    }
}
