// OpenAL Soft reads ALSOFT_DRIVERS once per process, at its first use. The whole process uses
// the null driver, set before main() and so before any case, whatever runs first: the cases
// pass alike one by one under ctest and all together in one process, on machines with or
// without sound. A missing device is an output name no driver offers.
#include "engine/audio/audio_source.h"
#include "engine/sdl/openal_audio_device.h"
#include "engine/services/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Tazmerin::Engine::Sdl {
namespace {

const bool kNullDriver = [] { return ::setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// A tenth of a second of a 440 Hz square wave, 16-bit mono.
std::shared_ptr<const AudioClip> Tone(int channels = 1, int bits = 16)
{
    constexpr int kRate = 22050;
    std::vector<unsigned char> samples;
    for (int frame = 0; frame < kRate / 10; ++frame) {
        const bool high = (frame * 440 * 2 / kRate) % 2 == 0;
        for (int channel = 0; channel < channels; ++channel) {
            if (bits == 8) {
                samples.push_back(high ? 0xC0 : 0x40);
            } else {
                const std::int16_t value = high ? 8000 : -8000;
                samples.push_back(static_cast<unsigned char>(value & 0xFF));
                samples.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
            }
        }
    }
    return AudioClip::FromPcm("tone", {.Channels = channels, .SampleRate = kRate, .BitsPerSample = bits}, samples).Value;
}

void PlayEveryWay(AudioDevice& device)
{
    AudioSource source(device);
    source.SetClip(Tone());
    source.SetVolume(0.5f);
    source.SetPitch(1.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.SetVolume(0.1f);
    source.SetPitch(0.0f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    AudioSource loop(device);
    loop.SetClip(Tone(2, 8));
    loop.SetLoop(true);
    loop.Play();
    EXPECT_TRUE(loop.IsPlaying());
    loop.Play(); // again from the start
    EXPECT_TRUE(loop.IsPlaying());
    loop.SetClip(Tone(2, 16));
    EXPECT_FALSE(loop.IsPlaying());
}

TEST(OpenAlAudioDevice, PlaysOnTheNullDevice)
{
    ASSERT_TRUE(kNullDriver);
    ScopedLogCapture log;
    OpenAlAudioDevice device;
    ASSERT_FALSE(device.IsMuted());
    EXPECT_FALSE(device.DeviceName().empty());
    PlayEveryWay(device);
    for (int round = 0; round < 3; ++round) { // clips made and dropped: their buffers are released
        AudioSource source(device);
        source.SetClip(Tone());
        source.Play();
    }
    EXPECT_FALSE(log.HasError("Sound output failed"));
}

TEST(OpenAlAudioDevice, WithoutADeviceIsMutedAndSaysSoOnce)
{
    ScopedLogCapture log;
    OpenAlAudioDevice device(std::string("Tazmerin: no such sound output"));
    EXPECT_TRUE(device.IsMuted());
    EXPECT_TRUE(device.DeviceName().empty());
    // Muted voices still play for the clip's length, so game code behaves the same.
    PlayEveryWay(device);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, "No sound device: sound is muted");
}

TEST(OpenAlAudioDevice, SourcesMayOutliveTheDevice)
{
    ASSERT_TRUE(kNullDriver);
    auto device = std::make_unique<OpenAlAudioDevice>();
    AudioSource source(*device);
    source.SetClip(Tone());
    source.SetLoop(true);
    source.Play();
    device.reset();
    EXPECT_FALSE(source.IsPlaying());
    source.SetVolume(0.2f);
    source.Play(); // plays nothing now
    EXPECT_FALSE(source.IsPlaying());
}

} // namespace
} // namespace Tazmerin::Engine::Sdl
