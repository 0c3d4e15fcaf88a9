// make-sounds OUTPUT_DIR: synthesises every clip of the game into OUTPUT_DIR/*.wav and writes
// OUTPUT_DIR/GameSound.json, the map from sound id to clip files. The output is the same on
// every run.

#include "clips.h"
#include "synth.h"
#include "wav_writer.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace Tazmerin::Tools {

namespace {

// Every clip peaks at -3 dBFS; how loud each one plays is the game's choice of volume.
const double kPeak = std::pow(10.0, -3.0 / 20.0);

// Fading comes before normalising because the peak is measured on the faded samples; the other way
// round, a clip whose loudest point lies in a fade would end up below kPeak. A silent clip stays
// silent.
bool Render(const std::filesystem::path& output, const ClipRecipe& recipe)
{
    Signal clip = recipe.Make(recipe.Variant);
    if (!recipe.Loop) {
        // At 44100 Hz these fades span 88 and 529 samples.
        clip.FadeEdges(0.002, 0.012);
    }
    clip.Normalise(kPeak);
    return WriteWav(output / recipe.File, clip.Samples(), kSampleRate);
}

nlohmann::ordered_json ClipFiles(const std::vector<ClipRecipe>& clips)
{
    // Starting from an explicit array makes a sound without clips come out as [] rather than null.
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const ClipRecipe& clip : clips) {
        files.push_back(clip.File);
    }
    return files;
}

// Stops at the first failure and returns 1. The manifest is written only after every clip has
// rendered, though clips already written stay on disk.
int Run(const std::filesystem::path& output)
{
    std::error_code error;
    // With the error_code overload a failure is reported here instead of thrown, and a directory
    // that already exists is no error.
    std::filesystem::create_directories(output, error);
    if (error) {
        std::cerr << "make-sounds: cannot create " << output << ": " << error.message() << '\n';
        return 1;
    }
    nlohmann::ordered_json sounds = nlohmann::ordered_json::array();
    int clipCount = 0;
    for (const SoundEntry& entry : GameSounds()) {
        for (const ClipRecipe& clip : entry.Clips) {
            if (!Render(output, clip)) {
                return 1;
            }
            ++clipCount;
        }
        // Entries without clips are listed too, so the manifest covers every id.
        sounds.push_back({{"sound", entry.Name}, {"id", entry.Id}, {"clips", ClipFiles(entry.Clips)}});
    }
    nlohmann::ordered_json extras = nlohmann::ordered_json::array();
    for (const ExtraClip& extra : ExtraClips()) {
        if (!Render(output, extra.Clip)) {
            return 1;
        }
        ++clipCount;
        extras.push_back({{"name", extra.Name}, {"clip", extra.Clip.File}, {"loop", extra.Clip.Loop}});
    }
    const auto manifest = output / "GameSound.json";
    std::ofstream out(manifest);
    out << nlohmann::ordered_json{{"sampleRate", kSampleRate}, {"sounds", sounds}, {"extras", extras}}
               .dump(2)
        << '\n';
    // This also catches a failed open, since writing to a failed stream leaves it failed.
    if (!out) {
        std::cerr << "make-sounds: cannot write " << manifest << '\n';
        return 1;
    }
    std::cout << "make-sounds: " << clipCount << " clips in " << output << '\n';
    return 0;
}

}  // namespace

}  // namespace Tazmerin::Tools

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-sounds OUTPUT_DIR\n";
        return 2;
    }
    return Tazmerin::Tools::Run(argv[1]);
}
