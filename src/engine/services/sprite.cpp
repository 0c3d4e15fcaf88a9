/*
 * Builds sprites from PNG files or buffers after checking just the first 24 bytes, without
 * decoding pixels. Both factories pass the start of the picture to ReadPngSize, turn its error
 * text into a failed result, and otherwise let Make create the sprite before they attach the file
 * path or the bytes.
 */
#include "engine/services/sprite.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <fstream>

namespace Tazmerin::Engine {
namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, chunk length, "IHDR", width, height.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;
// The PNG format's own limit on a dimension.
constexpr std::uint32_t kMaxDimension = 0x7FFFFFFFu;

// The caller must make sure that four bytes exist from offset on. Widening before the shift keeps
// a high first byte out of the sign bit of int; 00 00 01 40 gives 320.
std::uint32_t BigEndian32(std::span<const unsigned char> bytes, std::size_t offset)
{
    return (std::uint32_t{bytes[offset]} << 24) | (std::uint32_t{bytes[offset + 1]} << 16) |
           (std::uint32_t{bytes[offset + 2]} << 8) | std::uint32_t{bytes[offset + 3]};
}

} // namespace

// Leaves size untouched on failure. The length check comes first because the fixed offsets below
// rely on it.
std::string ReadPngSize(std::span<const unsigned char> start, PngSize& size)
{
    if (start.size() < kHeaderBytes) {
        return "too short to be a PNG picture";
    }
    if (!std::equal(kSignature.begin(), kSignature.end(), start.begin())) {
        return "not a PNG picture";
    }
    const std::array<unsigned char, 4> ihdr{'I', 'H', 'D', 'R'};
    // A header chunk holds 13 bytes: two 4-byte dimensions and five single-byte fields. Its length
    // is at offset 8, its type at 12.
    if (BigEndian32(start, 8) != 13 || !std::equal(ihdr.begin(), ihdr.end(), start.begin() + 12)) {
        return "PNG picture without its header chunk";
    }
    const std::uint32_t width = BigEndian32(start, 16);
    const std::uint32_t height = BigEndian32(start, 20);
    // The upper limit also makes the casts to int below lossless.
    if (width == 0 || height == 0 || width > kMaxDimension || height > kMaxDimension) {
        return "PNG picture with an invalid size";
    }
    size = {static_cast<int>(width), static_cast<int>(height)};
    return {};
}

std::shared_ptr<Sprite> Sprite::Make(std::string name, PngSize size)
{
    std::shared_ptr<Sprite> sprite(new Sprite());
    static std::atomic<std::uint64_t> serials{0};
    sprite->_name = std::move(name);
    // Counting up before use makes the first serial 1, so 0 stays the value of a sprite not yet
    // numbered; the atomic lets threads create sprites at once.
    sprite->_serial = ++serials;
    sprite->_width = size.Width;
    sprite->_height = size.Height;
    return sprite;
}

LoadResult<Sprite> Sprite::FromPngFile(std::string name, std::filesystem::path file)
{
    std::ifstream stream(file, std::ios::binary);
    std::array<unsigned char, kHeaderBytes> start{};
    stream.read(reinterpret_cast<char*>(start.data()), start.size());
    // A short file also sets the fail state, so only zero bytes count as unreadable; a 10-byte
    // file goes on and is reported as too short.
    if (!stream && stream.gcount() == 0) {
        return LoadResult<Sprite>::Failed("cannot read " + file.string());
    }
    PngSize size;
    const auto got = static_cast<std::size_t>(stream.gcount());
    if (auto error = ReadPngSize(std::span(start).first(got), size); !error.empty()) {
        return LoadResult<Sprite>::Failed(file.string() + ": " + error);
    }
    auto sprite = Make(std::move(name), size);
    sprite->_file = std::move(file);
    return {std::move(sprite), {}};
}

LoadResult<Sprite> Sprite::FromPngData(std::string name, std::vector<unsigned char> data)
{
    PngSize size;
    if (auto error = ReadPngSize(data, size); !error.empty()) {
        return LoadResult<Sprite>::Failed(name + ": " + error);
    }
    auto sprite = Make(std::move(name), size);
    sprite->_data = std::move(data);
    return {std::move(sprite), {}};
}

} // namespace Tazmerin::Engine
