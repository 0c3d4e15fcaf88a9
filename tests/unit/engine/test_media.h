// Small media files built in memory for tests: WAV files chunk by chunk (so that tests can
// damage any part) and the start of a PNG with a chosen size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tazmerin::Engine::Testing {

inline void PutLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index) {
        out += static_cast<char>((value >> (8 * index)) & 0xFF);
    }
}

inline void PutBig32(std::string& out, std::uint32_t value)
{
    for (int index = 3; index >= 0; --index) {
        out += static_cast<char>((value >> (8 * index)) & 0xFF);
    }
}

// A RIFF chunk: id, little-endian size, body and the pad byte of odd sizes.
inline std::string Chunk(std::string_view id, std::string_view body)
{
    std::string chunk(id);
    PutLittle(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk += body;
    if (body.size() % 2 == 1) {
        chunk += '\0';
    }
    return chunk;
}

inline std::string FormatBody(int channels, int rate, int bits, std::uint16_t encoding = 1)
{
    std::string body;
    const int blockAlign = channels * bits / 8;
    PutLittle(body, encoding, 2);
    PutLittle(body, static_cast<std::uint32_t>(channels), 2);
    PutLittle(body, static_cast<std::uint32_t>(rate), 4);
    PutLittle(body, static_cast<std::uint32_t>(rate * blockAlign), 4);
    PutLittle(body, static_cast<std::uint32_t>(blockAlign), 2);
    PutLittle(body, static_cast<std::uint32_t>(bits), 2);
    return body;
}

// "RIFF", the size of what follows, "WAVE" and the given chunks.
inline std::string Riff(std::string_view chunks)
{
    std::string file = "RIFF";
    PutLittle(file, static_cast<std::uint32_t>(4 + chunks.size()), 4);
    file += "WAVE";
    file += chunks;
    return file;
}

// A well-formed PCM WAV of `frames` frames of silence.
inline std::string Wav(int channels, int rate, int bits, int frames)
{
    const std::size_t bytes = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels * bits / 8);
    return Riff(Chunk("fmt ", FormatBody(channels, rate, bits)) + Chunk("data", std::string(bytes, bits == 8 ? '\x80' : '\0')));
}

// Signature and header chunk of a PNG of the given size (enough for reading its size).
inline std::string PngStart(std::uint32_t width, std::uint32_t height)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutBig32(png, 13);
    png += "IHDR";
    PutBig32(png, width);
    PutBig32(png, height);
    png += std::string("\x08\x06\x00\x00\x00", 5);
    PutBig32(png, 0); // checksum: not read by the size reader
    return png;
}

} // namespace Tazmerin::Engine::Testing
