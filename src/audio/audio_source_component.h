// An audio source on a scene node: the node's sound emitter, made from the device the sound
// manager plays through. Its sound stops when the node goes.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class AudioSourceComponent final : public Tazmerin::Engine::Component {
public:
    explicit AudioSourceComponent(Tazmerin::Engine::AudioDevice& device) : _source(device) {}

    Tazmerin::Engine::AudioSource& Source() { return _source; }
    const Tazmerin::Engine::AudioSource& Source() const { return _source; }

private:
    Tazmerin::Engine::AudioSource _source;
};
