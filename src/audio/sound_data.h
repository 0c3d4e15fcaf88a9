// The sound data asset: for each sound id, the interchangeable clips one of which a play picks.
// It is read from a JSON manifest ({"sounds": [{"sound": name, "id": value, "clips": [files]}]})
// whose clip files lie beside it.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "audio/sounds.h"
#include "engine/audio/audio_clip.h"
#include "engine/services/resources.h"

struct SoundData {
    ::Sounds Sound = ::Sounds::Click;
    std::vector<std::shared_ptr<const Tazmerin::Engine::AudioClip>> Clip; // at least one
};

class SoundScriptableData {
public:
    // Reads the manifest at `path` (a resource path such as "sounds/GameSound"). Entries whose name
    // and value disagree, unknown ids, repeated ids and clips that cannot be loaded are logged and
    // left out; an id with no clip gets no entry. None when the manifest itself is unreadable.
    static std::optional<SoundScriptableData> Load(Tazmerin::Engine::Resources& resources, std::string_view path);

    // The first entry for `sound`, or null.
    const SoundData* Get(::Sounds sound) const;

    std::vector<SoundData> Sounds;
};
