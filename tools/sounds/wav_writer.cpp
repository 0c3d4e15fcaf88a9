/*
 * Assembles the complete WAV image in memory, a 44-byte header followed by the samples, and then
 * writes it in a single call. The two Put helpers append to the same buffer, so the order of calls
 * is the file layout.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace Tazmerin::Tools {

namespace {

// Shifting makes the byte order independent of the host: 44100 in four bytes is 44 AC 00 00.
void PutLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// The array type admits only four-character literals; the terminator is not written.
void PutTag(std::vector<char>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, std::span<const double> samples, int sampleRate)
{
    constexpr int kChannels = 1;
    constexpr int kBytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);

    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
    PutLittleEndian(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittleEndian(out, 16, 4);  // size of the PCM format block
    PutLittleEndian(out, 1, 2);   // PCM
    PutLittleEndian(out, kChannels, 2);
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(out, static_cast<std::uint32_t>(sampleRate * kChannels * kBytesPerSample), 4);
    PutLittleEndian(out, kChannels * kBytesPerSample, 2);
    PutLittleEndian(out, 8 * kBytesPerSample, 2);
    PutTag(out, "data");
    PutLittleEndian(out, dataBytes, 4);
    for (const double sample : samples) {
        const double clamped = std::clamp(sample, -1.0, 1.0);
        // Scaling is symmetric, so -1 becomes -32767 and -32768 never occurs; 0.5 rounds to 16384.
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
        PutLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    }

    // Binary mode stops platforms such as Windows from expanding newline bytes within the samples.
    std::ofstream stream(file, std::ios::binary);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!stream) {
        std::cerr << "make-sounds: cannot write " << file << '\n';
        return false;
    }
    return true;
}

}  // namespace Tazmerin::Tools
