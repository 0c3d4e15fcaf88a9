// The game's sound catalogue: every sound id with its value, and the recipes of its clips.
#pragma once

#include "synth.h"

#include <span>
#include <string_view>
#include <vector>

namespace Tazmerin::Tools {

struct ClipRecipe {
    std::string_view File;
    Signal (*Make)(int variant);
    int Variant = 0;
    // A loop is left exactly periodic: no edge fades, which would put a dip at every repeat.
    bool Loop = false;
};

struct SoundEntry {
    std::string_view Name;  // the id's name in the sound enumeration
    int Id = 0;             // its value
    std::vector<ClipRecipe> Clips;  // empty for ids the game never plays
};

// Every sound id, in value order.
std::span<const SoundEntry> GameSounds();

// Clips a screen plays through its own source rather than by sound id (the bomb's ticking).
struct ExtraClip {
    std::string_view Name;
    ClipRecipe Clip;
};
std::span<const ExtraClip> ExtraClips();

}  // namespace Tazmerin::Tools
