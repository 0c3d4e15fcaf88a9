/*
 * Turns WAV or raw PCM bytes into a clip, or into a failure with its reason. FromWavFile reads the
 * file and passes the bytes to FromWav, which walks the RIFF chunks, takes the format and a copy
 * of the samples, and ends in FromPcm. Clips are built only in FromPcm, so its checks hold
 * whichever way the samples came. The walk stops at the first data chunk, and the format chunk
 * must come before it.
 */
#include "engine/audio/audio_clip.h"

#include "engine/services/file_io.h"

#include <atomic>
#include <cctype>
#include <optional>

namespace Tazmerin::Engine {
namespace {

using Clip = LoadResult<AudioClip>;

constexpr int kMaxSampleRate = 768000;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t Little16(std::span<const unsigned char> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Each byte is widened before its shift, because a top byte of 128 or more shifted by 24 would not
// fit a 32-bit int. The caller makes sure that four bytes exist at `at`.
std::uint32_t Little32(std::span<const unsigned char> bytes, std::size_t at)
{
    return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16) |
           (std::uint32_t{bytes[at + 3]} << 24);
}

bool HasTag(std::span<const unsigned char> bytes, std::size_t at, std::string_view tag)
{
    return bytes.size() >= at + 4 && std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// A chunk id for an error message, with anything unprintable shown as '?'.
std::string TagText(std::span<const unsigned char> bytes, std::size_t at)
{
    std::string tag;
    for (std::size_t index = at; index < at + 4; ++index) {
        tag += std::isprint(bytes[index]) ? static_cast<char>(bytes[index]) : '?';
    }
    return tag;
}

// The "fmt " chunk's body: the encoding must be plain PCM (possibly wrapped as "extensible").
std::optional<PcmFormat> ParseFormat(std::span<const unsigned char> body, std::string& error)
{
    if (body.size() < 16) {
        error = "format chunk too short";
        return std::nullopt;
    }
    std::uint16_t encoding = Little16(body, 0);
    // The sub-format starts at offset 24, so 26 bytes are needed; a shorter extensible chunk keeps
    // 65534 and is refused as an unsupported encoding.
    if (encoding == kFormatExtensible && body.size() >= 26) {
        encoding = Little16(body, 24); // the first two bytes of the sub-format identifier
    }
    if (encoding != kFormatPcm) {
        error = "unsupported encoding " + std::to_string(encoding) + " (only PCM is read)";
        return std::nullopt;
    }
    // The rate is capped one above the limit before the cast, so a huge value cannot turn
    // negative: 4000000000 becomes 768001, which FromPcm then refuses.
    PcmFormat format{.Channels = Little16(body, 2),
                     .SampleRate = static_cast<int>(std::min<std::uint32_t>(Little32(body, 4), kMaxSampleRate + 1)),
                     .BitsPerSample = Little16(body, 14)};
    // For 16-bit stereo the header must state 2 * 16 / 8 = 4 bytes.
    if (Little16(body, 12) != format.BytesPerFrame()) {
        error = "block alignment does not match the channels and sample size";
        return std::nullopt;
    }
    return format;
}

} // namespace

Clip AudioClip::FromPcm(std::string name, PcmFormat format, std::vector<unsigned char> samples)
{
    if (format.Channels != 1 && format.Channels != 2) {
        return Clip::Failed(name + ": unsupported channel count " + std::to_string(format.Channels));
    }
    if (format.BitsPerSample != 8 && format.BitsPerSample != 16) {
        return Clip::Failed(name + ": unsupported sample size of " + std::to_string(format.BitsPerSample) + " bits");
    }
    if (format.SampleRate <= 0 || format.SampleRate > kMaxSampleRate) {
        return Clip::Failed(name + ": unsupported sample rate " + std::to_string(format.SampleRate));
    }
    if (samples.empty()) {
        return Clip::Failed(name + ": no samples");
    }
    // Channels and sample size are checked by now, so the divisor is 1 to 4: 10 bytes of 16-bit
    // stereo leave a remainder of 2 and are refused.
    if (samples.size() % static_cast<std::size_t>(format.BytesPerFrame()) != 0) {
        return Clip::Failed(name + ": the samples end in a partial frame");
    }
    // Atomic, so clips made on different threads still get different ids; refused input uses up
    // none.
    static std::atomic<std::uint64_t> nextId{1};
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->_name = std::move(name);
    clip->_id = nextId.fetch_add(1);
    clip->_format = format;
    clip->_samples = std::move(samples);
    return {std::move(clip), {}};
}

Clip AudioClip::FromWav(std::string name, std::span<const unsigned char> bytes)
{
    if (bytes.size() < 12 || !HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE")) {
        return Clip::Failed(name + ": not a RIFF WAVE file");
    }
    // The RIFF size leaves out the first 8 bytes, so a 48-byte file states 40. The sum is done in
    // 64 bits so that a size near the 32-bit limit cannot wrap.
    const std::uint64_t declaredEnd = 8 + std::uint64_t{Little32(bytes, 4)};
    if (declaredEnd > bytes.size()) {
        return Clip::Failed(name + ": truncated (shorter than its RIFF header says)");
    }
    const std::size_t end = static_cast<std::size_t>(declaredEnd);
    std::optional<PcmFormat> format;
    std::span<const unsigned char> data;
    bool dataFound = false;
    for (std::size_t at = 12; at + 8 <= end && !dataFound;) {
        const std::uint32_t size = Little32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, which cannot wrap because the loop condition keeps `body` at or
        // below `end`.
        if (size > end - body) {
            return Clip::Failed(name + ": truncated (chunk \"" + TagText(bytes, at) + "\" runs past the end)");
        }
        if (HasTag(bytes, at, "fmt ")) {
            std::string error;
            format = ParseFormat(bytes.subspan(body, size), error);
            if (!format) {
                return Clip::Failed(name + ": " + error);
            }
        } else if (HasTag(bytes, at, "data")) {
            if (!format) {
                return Clip::Failed(name + ": the data chunk comes before the format chunk");
            }
            data = bytes.subspan(body, size);
            dataFound = true;
        }
        // A 5-byte chunk at 36 puts the next one at 36 + 8 + 5 + 1 = 50.
        at = body + size + (size & 1u); // chunks are padded to an even size
    }
    if (!format) {
        return Clip::Failed(name + ": no format chunk");
    }
    if (!dataFound) {
        return Clip::Failed(name + ": no data chunk");
    }
    return FromPcm(std::move(name), *format, std::vector<unsigned char>(data.begin(), data.end()));
}

Clip AudioClip::FromWavFile(std::string name, const std::filesystem::path& file)
{
    const FileReadResult read = ReadWholeFile(file);
    if (read.Outcome != FileReadResult::Status::Ok) {
        // A missing file gets a message with its path; other failures pass on the reader's own
        // text.
        return Clip::Failed(read.Outcome == FileReadResult::Status::NotFound ? file.string() + ": not found" : read.Error);
    }
    const auto* start = reinterpret_cast<const unsigned char*>(read.Contents.data());
    return FromWav(std::move(name), std::span(start, read.Contents.size()));
}

} // namespace Tazmerin::Engine
