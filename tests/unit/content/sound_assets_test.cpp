// The committed sound clips and their manifest: every sound id named with its value, every id
// the game plays backed by one to three clips, and each clip a clean 16-bit mono WAV.
#include "asset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Tazmerin::Testing {
namespace {

// Checks the committed sound manifest against a table of ids and inspects the samples of its
// clips. The manifest is loaded once for the suite; AllClips then gathers the files it names,
// takes the loop flag from the table or from the extra entry, and parses each with ReadWav. The
// tests on format, peak level, silent ends and loop seams work on those samples. Table rows are
// looked up by id as an index, so a row's position must equal its id.
struct SoundId {
    const char* Name;
    int Id;
    bool Played;  // some screen plays it
    bool Loop;    // played looped
};

// The sound enumeration with its values; every id is played somewhere.
const SoundId kSoundIds[] = {
    {"Click", 0, true, false},          {"BombExplode", 1, true, false},
    {"Eliminated", 2, true, false},     {"ChangedPlayer", 3, true, false},
    {"YourTurn", 4, true, false},       {"Wrong", 5, true, false},
    {"GameStarting", 6, true, false},  {"TensionRising", 7, true, true},
    {"Typing", 8, true, false},         {"Correct", 9, true, false},
    {"NewAvatarUnlocked", 10, true, false}, {"NewMessage", 11, true, false},
    {"NewLetter", 12, true, false},     {"Countdown", 13, true, false},
    {"BombTimerNearEnd", 14, true, false},  {"BLUP", 15, true, false},
};

// Holds the format fields the tests check and the samples as signed 16-bit values. With several
// channels the samples would stay interleaved.
struct Wav {
    std::uint16_t Format = 0;
    std::uint16_t Channels = 0;
    std::uint32_t SampleRate = 0;
    std::uint16_t Bits = 0;
    std::vector<std::int16_t> Samples;
};

// Walks the RIFF chunks for "fmt " and "data"; returns an error text, empty when the file is
// a well-formed WAV.
std::string ReadWav(const std::vector<std::uint8_t>& bytes, Wav& wav)
{
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        return "no RIFF/WAVE header";
    }
    // The RIFF size leaves out its own 8 leading bytes, so a file of 1044 bytes must say 1036. The
    // length check above keeps the subtraction from wrapping.
    if (LittleEndian(bytes, 4, 4) != bytes.size() - 8) {
        return "RIFF size does not match the file";
    }
    bool haveFormat = false;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const std::size_t size = LittleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Ensures that the reads inside the chunk stay within the file; LittleEndian uses at(),
        // which would throw instead of giving an error text.
        if (body + size > bytes.size()) {
            return "chunk " + id + " runs past the end";
        }
        // Offset 14 holds the bits per sample, hence the minimum of 16 bytes. A shorter fmt chunk
        // is passed over and ends as the missing chunk error.
        if (id == "fmt " && size >= 16) {
            wav.Format = static_cast<std::uint16_t>(LittleEndian(bytes, body, 2));
            wav.Channels = static_cast<std::uint16_t>(LittleEndian(bytes, body + 2, 2));
            wav.SampleRate = LittleEndian(bytes, body + 4, 4);
            wav.Bits = static_cast<std::uint16_t>(LittleEndian(bytes, body + 14, 2));
            haveFormat = true;
        } else if (id == "data") {
            if (size % 2 != 0) {
                return "odd data size";
            }
            for (std::size_t i = 0; i < size; i += 2) {
                // The cast brings back the sign: the bytes FF FF are read as 65535 and become -1.
                wav.Samples.push_back(static_cast<std::int16_t>(LittleEndian(bytes, body + i, 2)));
            }
            haveData = true;
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count. A chunk at 12
        // with size 5 puts the next one at 12 + 8 + 5 + 1 = 26.
        at = body + size + (size % 2);
    }
    if (!haveFormat || !haveData) {
        return "missing fmt or data chunk";
    }
    return {};
}

struct Clip {
    std::string File;
    bool Loop = false;
    Wav Sound;
};

class SoundAssets : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the tests share this manifest and must not
    // change it.
    static void SetUpTestSuite() { Manifest = ReadJson(AssetPath("sounds/GameSound.json")); }

    // Every clip file the manifest names, read and parsed; a file that fails fails the test.
    std::vector<Clip> AllClips() const
    {
        std::vector<Clip> clips;
        for (const nlohmann::json& entry : Manifest.value("sounds", nlohmann::json::array())) {
            const int id = entry.value("id", -1);
            // The range check comes first because the id is used as an index; an unknown id counts
            // as not looped.
            const bool loop = id >= 0 && id < static_cast<int>(std::size(kSoundIds)) && kSoundIds[id].Loop;
            for (const nlohmann::json& file : entry.value("clips", nlohmann::json::array())) {
                clips.push_back({file.get<std::string>(), loop, {}});
            }
        }
        // Extras have no id in the table, so they carry their own loop flag.
        for (const nlohmann::json& extra : Manifest.value("extras", nlohmann::json::array())) {
            clips.push_back({extra.value("clip", std::string()), extra.value("loop", false), {}});
        }
        for (Clip& clip : clips) {
            const auto path = AssetPath("sounds/" + clip.File);
            // A missing file reads as no bytes and gives the header error. The clip stays in the
            // list with whatever was parsed, so callers have to cope with empty samples.
            const std::string error = ReadWav(ReadBytes(path), clip.Sound);
            EXPECT_TRUE(error.empty()) << path << ": " << error;
        }
        return clips;
    }

    static inline nlohmann::json Manifest;
};

TEST_F(SoundAssets, ManifestNamesEveryIdWithItsValueInOrder)
{
    ASSERT_TRUE(Manifest.contains("sounds") && Manifest["sounds"].is_array());
    const nlohmann::json& sounds = Manifest["sounds"];
    ASSERT_EQ(sounds.size(), std::size(kSoundIds));
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_EQ(sounds[i].value("sound", std::string()), kSoundIds[i].Name);
        EXPECT_EQ(sounds[i].value("id", -1), kSoundIds[i].Id);
        EXPECT_TRUE(sounds[i].contains("clips") && sounds[i]["clips"].is_array());
    }
}

TEST_F(SoundAssets, EveryPlayedIdHasOneToThreeExistingClips)
{
    for (const nlohmann::json& entry : Manifest.value("sounds", nlohmann::json::array())) {
        const int id = entry.value("id", -1);
        // Asserted, not just expected, because the next line indexes the table with it.
        ASSERT_TRUE(id >= 0 && id < static_cast<int>(std::size(kSoundIds)));
        SCOPED_TRACE(kSoundIds[id].Name);
        const nlohmann::json clips = entry.value("clips", nlohmann::json::array());
        if (kSoundIds[id].Played) {
            EXPECT_GE(clips.size(), 1u);
        }
        EXPECT_LE(clips.size(), 3u);
        for (const nlohmann::json& file : clips) {
            EXPECT_TRUE(std::filesystem::is_regular_file(AssetPath("sounds/" + file.get<std::string>())))
                << file;
        }
    }
}

TEST_F(SoundAssets, ClipsAreMono16BitPcmAt44100Hz)
{
    const std::vector<Clip> clips = AllClips();
    EXPECT_FALSE(clips.empty());
    for (const Clip& clip : clips) {
        SCOPED_TRACE(clip.File);
        EXPECT_EQ(clip.Sound.Format, 1) << "not PCM";
        EXPECT_EQ(clip.Sound.Channels, 1);
        EXPECT_EQ(clip.Sound.Bits, 16);
        EXPECT_EQ(clip.Sound.SampleRate, 44100u);
        EXPECT_FALSE(clip.Sound.Samples.empty());
    }
}

TEST_F(SoundAssets, ClipsPeakNearMinusThreeDecibels)
{
    for (const Clip& clip : AllClips()) {
        int peak = 0;
        for (const std::int16_t sample : clip.Sound.Samples) {
            // Widened to int first, so that the lowest sample, -32768, has a positive counterpart.
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        // The floor of 1 keeps a silent clip from taking the logarithm of zero; it comes out near
        // -90 and fails. A peak of about 23200 gives -3 dB, and the tolerance admits roughly 20700
        // to 26000.
        const double dbfs = 20 * std::log10(std::max(peak, 1) / 32767.0);
        EXPECT_NEAR(dbfs, -3.0, 1.0) << clip.File;
    }
}

TEST_F(SoundAssets, OneShotClipsStartAndEndInSilence)
{
    // A clip that starts or stops away from zero clicks when it plays.
    constexpr int kSilence = 64;  // about -54 dBFS
    for (const Clip& clip : AllClips()) {
        if (clip.Loop || clip.Sound.Samples.empty()) {
            continue;
        }
        EXPECT_LE(std::abs(clip.Sound.Samples.front()), kSilence) << clip.File;
        EXPECT_LE(std::abs(clip.Sound.Samples.back()), kSilence) << clip.File;
    }
}

TEST_F(SoundAssets, LoopsLastOneToThreeSecondsAndWrapWithoutAJump)
{
    int loops = 0;
    for (const Clip& clip : AllClips()) {
        const auto& samples = clip.Sound.Samples;
        // One-shots are left out, and so are clips with fewer than two samples, which have no step
        // to measure. The count at the end keeps the test from passing when no loop was looked at.
        if (!clip.Loop || samples.size() < 2) {
            continue;
        }
        ++loops;
        SCOPED_TRACE(clip.File);
        // Uses the rate that the format test demands, so 1 to 3 seconds means 44100 to 132300
        // samples.
        const double seconds = static_cast<double>(samples.size()) / 44100;
        EXPECT_GE(seconds, 1.0);
        EXPECT_LE(seconds, 3.0);
        // Going from the last sample back to the first must be no bigger a step than the
        // clip takes anywhere inside itself.
        int largestStep = 0;
        for (std::size_t i = 1; i < samples.size(); ++i) {
            // The subtraction is done in int, so even a jump from -32768 to 32767 does not
            // overflow.
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        }
        // If the clip ends on -200 and starts on 100, the seam is a step of 300, and some pair of
        // neighbouring samples must differ by at least that much.
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep);
    }
    EXPECT_GE(loops, 1);
}

}  // namespace
}  // namespace Tazmerin::Testing
