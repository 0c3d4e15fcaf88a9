// A sound held in memory: interleaved PCM samples (8-bit unsigned or 16-bit signed
// little-endian, mono or stereo, any rate) with their length, read from WAV files.
#pragma once

#include "engine/services/load_result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Tazmerin::Engine {

struct PcmFormat {
    int Channels = 1;      // 1 or 2
    int SampleRate = 44100; // frames per second
    int BitsPerSample = 16; // 8 or 16

    int BytesPerFrame() const { return Channels * BitsPerSample / 8; }
};

class AudioClip {
public:
    // Checks the format and that `samples` holds whole frames.
    static LoadResult<AudioClip> FromPcm(std::string name, PcmFormat format, std::vector<unsigned char> samples);
    // Reads a RIFF WAVE file's bytes; anything malformed or truncated is refused with the reason.
    static LoadResult<AudioClip> FromWav(std::string name, std::span<const unsigned char> bytes);
    static LoadResult<AudioClip> FromWavFile(std::string name, const std::filesystem::path& file);

    const std::string& Name() const { return _name; }
    // Unique for each clip made in this run; backends key their buffers by it.
    std::uint64_t Id() const { return _id; }
    const PcmFormat& Format() const { return _format; }
    const std::vector<unsigned char>& Samples() const { return _samples; }
    std::size_t FrameCount() const { return _samples.size() / static_cast<std::size_t>(_format.BytesPerFrame()); }
    // Seconds the clip lasts at normal pitch.
    float Length() const { return static_cast<float>(static_cast<double>(FrameCount()) / _format.SampleRate); }

private:
    AudioClip() = default;

    std::string _name;
    std::uint64_t _id = 0;
    PcmFormat _format;
    std::vector<unsigned char> _samples;
};

} // namespace Tazmerin::Engine
