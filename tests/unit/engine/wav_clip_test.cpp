/*
 * Builds WAV files in memory and checks what AudioClip makes of them. Helpers nest chunks inside a
 * RIFF wrapper, Parse hands the bytes to AudioClip::FromWav, and each test looks at the result,
 * which holds either a clip in Value or a message in Error. Two tables drive the parameterised
 * tests, one of files that must load and one of files that must be refused with a given reason.
 * Separate tests cover chunk layout, truncation, a missing path and clip ids.
 */
#include "engine/audio/audio_clip.h"
#include "test_media.h"

#include <gtest/gtest.h>

namespace Tazmerin::Engine {
namespace {

using namespace Testing;

// Parses from a heap copy of exactly the file's size, so that the sanitizer catches any read
// past its end.
LoadResult<AudioClip> Parse(const std::string& file)
{
    const std::vector<unsigned char> bytes(file.begin(), file.end());
    return AudioClip::FromWav("clip", bytes);
}

// One row of the accepted formats. The length in seconds is frames / rate, whatever the channels:
// 22050 frames at 44100 give 0.5.
struct GoodWav {
    int channels;
    int rate;
    int bits;
    int frames;
    float seconds;
};

class WellFormedWav : public ::testing::TestWithParam<GoodWav> {};

TEST_P(WellFormedWav, GivesItsFormatAndLength)
{
    const auto& wav = GetParam();
    const auto clip = Parse(Wav(wav.channels, wav.rate, wav.bits, wav.frames));
    // Stops the test on a failed load, since the lines below dereference Value.
    ASSERT_TRUE(clip) << clip.Error;
    EXPECT_EQ(clip.Value->Format().Channels, wav.channels);
    EXPECT_EQ(clip.Value->Format().SampleRate, wav.rate);
    EXPECT_EQ(clip.Value->Format().BitsPerSample, wav.bits);
    EXPECT_EQ(clip.Value->FrameCount(), static_cast<std::size_t>(wav.frames));
    // Sizes are in bytes, and a frame holds one sample per channel: 12000 stereo frames of 16 bits
    // take 12000 * 2 * 16 / 8 = 48000.
    EXPECT_EQ(clip.Value->Samples().size(), static_cast<std::size_t>(wav.frames * wav.channels * wav.bits / 8));
    EXPECT_FLOAT_EQ(clip.Value->Length(), wav.seconds);
}

INSTANTIATE_TEST_SUITE_P(Formats, WellFormedWav,
                         ::testing::Values(GoodWav{1, 8000, 8, 8000, 1.0f}, GoodWav{2, 8000, 8, 3, 3.0f / 8000},
                                           GoodWav{1, 44100, 16, 22050, 0.5f}, GoodWav{2, 48000, 16, 12000, 0.25f},
                                           GoodWav{1, 11025, 16, 1, 1.0f / 11025}));

TEST(WavChunks, OtherChunksAndPaddingAreSkipped)
{
    // "odd" has three bytes, so RIFF pads it to four; a reader that missed the pad byte would look
    // for the next chunk one byte early. The 8 data bytes make 4 mono 16-bit frames.
    const std::string file = Riff(Chunk("LIST", "odd") + Chunk("fmt ", FormatBody(1, 8000, 16)) + Chunk("fact", "abcd") +
                                  Chunk("data", std::string(8, '\x01')) + Chunk("smpl", "x"));
    const auto clip = Parse(file);
    ASSERT_TRUE(clip) << clip.Error;
    EXPECT_EQ(clip.Value->FrameCount(), 4u);
    EXPECT_EQ(clip.Value->Samples(), std::vector<unsigned char>(8, 1));
}

TEST(WavChunks, TheExtensibleFormatWithPcmIsRead)
{
    std::string format = FormatBody(2, 22050, 16, 0xFFFE);
    // The extension is 22 bytes after this field: 2 + 4 + 2 + 14. The fields must be appended in
    // this order, as the format lays them out.
    PutLittle(format, 22, 2);     // size of the extension
    PutLittle(format, 16, 2);     // valid bits
    PutLittle(format, 3, 4);      // channel mask
    PutLittle(format, 1, 2);      // sub-format: PCM ...
    format += std::string(14, '\0'); // ... and the rest of its identifier
    const auto clip = Parse(Riff(Chunk("fmt ", format) + Chunk("data", std::string(8, '\0'))));
    ASSERT_TRUE(clip) << clip.Error;
    EXPECT_EQ(clip.Value->Format().Channels, 2);
    EXPECT_EQ(clip.Value->FrameCount(), 2u);
}

TEST(WavChunks, EveryTruncationIsRefused)
{
    const std::string file = Riff(Chunk("LIST", "abc") + Chunk("fmt ", FormatBody(2, 8000, 16)) + Chunk("data", std::string(16, '\x02')));
    // Cuts the file at each length from 0 up to one byte short, so a cut may fall inside a header,
    // a chunk body or the samples.
    for (std::size_t length = 0; length < file.size(); ++length) {
        const auto clip = Parse(file.substr(0, length));
        EXPECT_FALSE(clip) << "length " << length;
        EXPECT_FALSE(clip.Error.empty());
    }
    // The whole file loads, which shows that the cut alone caused the refusals above.
    EXPECT_TRUE(Parse(file));
}

// One refused file. The name becomes part of the test's name, so it must be unique and
// alphanumeric; error is a fragment to be found in the message, not its full text.
struct BadWav {
    std::string name;
    std::string file;
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadWav's namespace. It
// keeps the binary contents of the file out of test output.
void PrintTo(const BadWav& wav, std::ostream* out) { *out << wav.name; }

class MalformedWav : public ::testing::TestWithParam<BadWav> {};

TEST_P(MalformedWav, IsRefusedWithTheReason)
{
    const auto clip = Parse(GetParam().file);
    EXPECT_FALSE(clip);
    EXPECT_NE(clip.Error.find(GetParam().error), std::string::npos) << clip.Error;
    // Messages begin with the clip's name, here the "clip" that Parse passes in.
    EXPECT_TRUE(clip.Error.starts_with("clip: ")) << clip.Error;
}

// Overwrites bytes 4 to 7, where the RIFF size follows the four-byte tag, and leaves the rest
// alone. The file must have at least 4 bytes, or replace throws.
std::string WithRiffSize(std::string file, std::uint32_t size)
{
    std::string field;
    PutLittle(field, size, 4);
    return file.replace(4, 4, field);
}

// Writes the data header by hand so that its size can disagree with the four bytes that follow.
// 0xFFFFFFFF also catches a bounds check whose 32-bit sum of offset and size would wrap round.
std::string DataChunkClaiming(std::uint32_t size)
{
    std::string chunk = "data";
    PutLittle(chunk, size, 4);
    return Riff(Chunk("fmt ", FormatBody(1, 8000, 16)) + chunk + "abcd");
}

// Each row breaks one thing and keeps the rest plausible, so that the expected reason is the one
// reported: three channels come with 6 bytes, one full frame. PartialFrame has 6 bytes where a
// stereo 16-bit frame takes 4. BadBlockAlign claims 1 byte a frame instead of 4, and passes the
// length 2 because its replacement contains a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedWav,
    ::testing::Values(
        BadWav{"Empty", "", "not a RIFF WAVE file"},
        BadWav{"OtherContainer", Riff("").replace(0, 4, "RIFX"), "not a RIFF WAVE file"},
        BadWav{"NotWave", Riff("").replace(8, 4, "AVI "), "not a RIFF WAVE file"},
        BadWav{"RiffLongerThanFile", WithRiffSize(Wav(1, 8000, 16, 4), 1000), "truncated"},
        BadWav{"ChunkPastTheEnd", DataChunkClaiming(64), "runs past the end"},
        BadWav{"HugeChunk", DataChunkClaiming(0xFFFFFFFFu), "runs past the end"},
        BadWav{"NoFormat", Riff(Chunk("LIST", "info")), "no format chunk"},
        BadWav{"DataFirst", Riff(Chunk("data", "abcd") + Chunk("fmt ", FormatBody(1, 8000, 16))), "before the format chunk"},
        BadWav{"NoData", Riff(Chunk("fmt ", FormatBody(1, 8000, 16))), "no data chunk"},
        BadWav{"ShortFormat", Riff(Chunk("fmt ", FormatBody(1, 8000, 16).substr(0, 10)) + Chunk("data", "ab")), "format chunk too short"},
        BadWav{"Float", Riff(Chunk("fmt ", FormatBody(1, 8000, 32, 3)) + Chunk("data", "abcd")), "unsupported encoding 3"},
        BadWav{"ThreeChannels", Riff(Chunk("fmt ", FormatBody(3, 8000, 16)) + Chunk("data", "abcdef")), "unsupported channel count 3"},
        BadWav{"TwentyFourBits", Riff(Chunk("fmt ", FormatBody(1, 8000, 24)) + Chunk("data", "abc")), "sample size of 24 bits"},
        BadWav{"NoRate", Riff(Chunk("fmt ", FormatBody(1, 0, 16)) + Chunk("data", "ab")), "unsupported sample rate 0"},
        BadWav{"BadBlockAlign", Riff(Chunk("fmt ", FormatBody(2, 8000, 16).replace(12, 2, "\x01\0", 2)) + Chunk("data", "abcd")), "block alignment"},
        BadWav{"PartialFrame", Riff(Chunk("fmt ", FormatBody(2, 8000, 16)) + Chunk("data", "abcdef")), "partial frame"},
        BadWav{"NoSamples", Riff(Chunk("fmt ", FormatBody(1, 8000, 16)) + Chunk("data", "")), "no samples"}),
    [](const auto& info) { return info.param.name; });

TEST(WavFile, AMissingFileIsAnError)
{
    const auto clip = AudioClip::FromWavFile("missing", "/nonexistent/missing.wav");
    EXPECT_FALSE(clip);
    EXPECT_NE(clip.Error.find("not found"), std::string::npos);
}

TEST(AudioClipIds, EveryClipHasItsOwnId)
{
    // Both clips come from identical bytes and the same name, so an id derived from either would
    // collide.
    const auto first = Parse(Wav(1, 8000, 8, 2));
    const auto second = Parse(Wav(1, 8000, 8, 2));
    EXPECT_NE(first.Value->Id(), second.Value->Id());
    EXPECT_NE(first.Value->Id(), 0u);
}

} // namespace
} // namespace Tazmerin::Engine
