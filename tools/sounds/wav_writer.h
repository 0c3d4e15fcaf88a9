// Writes a clip as a 16-bit PCM mono WAV file, the one format every clip of the game uses.
#pragma once

#include <filesystem>
#include <span>

namespace Tazmerin::Tools {

// `samples` are in [-1, 1] (clamped); returns false, with a message on stderr, on failure.
bool WriteWav(const std::filesystem::path& file, std::span<const double> samples,
              int sampleRate);

}  // namespace Tazmerin::Tools
