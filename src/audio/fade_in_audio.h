// Raises the volume of the audio source on its own node in steps of 0.05 every 0.4 seconds until
// it reaches a target (the last step may overshoot by less than 0.05).
#pragma once

#include "engine/core/component.h"

class FadeInAudio final : public Tazmerin::Engine::Behaviour {
public:
    static constexpr float kStep = 0.05f;
    static constexpr float kStepSeconds = 0.4f;

    // Replaces a fade that is running. With `destroyAfterFadeIn` the node goes once the target is reached.
    void FadeIn(float targetVolume, bool destroyAfterFadeIn);
    // Leaves the volume where it is.
    void Stop();

private:
    Tazmerin::Engine::Coroutine Fade(float targetVolume, bool destroyAfterFadeIn);

    Tazmerin::Engine::CoroutineHandle _fade;
};
