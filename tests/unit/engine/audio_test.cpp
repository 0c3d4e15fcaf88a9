/*
 * Exercises AudioSource against a device that records plays and stops instead of making sound. The
 * fixture gives the device a clock that reads _now, so a test moves time forward by assigning that
 * field, and a voice ends once its clip length divided by the pitch has passed. The event list
 * shows what was started and stopped, while the voice lists show the present state.
 */
#include "engine/audio/audio_source.h"
#include "engine/headless/recording_audio_device.h"
#include "test_media.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Tazmerin::Engine {
namespace {

using Headless::AudioEvent;
using Headless::RecordingAudioDevice;

// 4000 samples at 8000 per second last 0.5 s, the length on which the times in these tests are
// based.
std::shared_ptr<const AudioClip> HalfSecondClip(const char* name)
{
    const std::string wav = Testing::Wav(1, 8000, 16, 4000);
    return AudioClip::FromWav(name, std::vector<unsigned char>(wav.begin(), wav.end())).Value;
}

class RecordedAudio : public ::testing::Test {
protected:
    // The order of these members matters: the source is declared last and so destroyed first,
    // while the device and the clock value it reads still exist.
    double _now = 10.0;
    RecordingAudioDevice _device{[this] { return _now; }};
    std::shared_ptr<const AudioClip> _clip = HalfSecondClip("Countdown");
    AudioSource _source{_device};
};

TEST_F(RecordedAudio, APlayIsRecordedWithItsSettingsAndEndsAfterTheClip)
{
    _source.SetClip(_clip);
    _source.SetVolume(0.25f);
    _source.SetPitch(1.0f);
    _source.Play();
    ASSERT_EQ(_device.Events().size(), 1u);
    const AudioEvent& play = _device.Events()[0];
    EXPECT_EQ(play.Type, AudioEvent::Kind::Play);
    EXPECT_EQ(play.ClipName, "Countdown");
    EXPECT_EQ(play.ClipId, _clip->Id());
    EXPECT_EQ(play.Volume, 0.25f);
    EXPECT_EQ(play.Pitch, 1.0f);
    EXPECT_FALSE(play.Loop);
    EXPECT_EQ(play.Time, 10.0);

    _now = 10.49;
    EXPECT_TRUE(_source.IsPlaying());
    // The end is exact: started at 10.0, the half-second clip no longer counts as playing at 10.5.
    _now = 10.5;
    EXPECT_FALSE(_source.IsPlaying());
    EXPECT_TRUE(_device.PlayingVoices().empty());
    EXPECT_EQ(_device.Events().size(), 1u); // a natural end is not a stop
}

struct PitchCase {
    float pitch;
    double stillPlayingAt;
    double endedAt;
};

class PitchedPlayback : public RecordedAudio, public ::testing::WithParamInterface<PitchCase> {};

// The two times bracket the end of the clip. At pitch 2 it lasts 0.5 / 2 = 0.25 s; at pitch 3 it
// lasts about 0.167 s, between 0.16 and 0.17.
TEST_P(PitchedPlayback, LastsTheClipLengthOverThePitch)
{
    _source.SetClip(_clip);
    _source.SetPitch(GetParam().pitch);
    _source.Play();
    _now = 10.0 + GetParam().stillPlayingAt;
    EXPECT_TRUE(_source.IsPlaying());
    _now = 10.0 + GetParam().endedAt;
    EXPECT_FALSE(_source.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchedPlayback,
                         ::testing::Values(PitchCase{1.0f, 0.49, 0.5}, PitchCase{2.0f, 0.24, 0.25},
                                           PitchCase{0.5f, 0.99, 1.0}, PitchCase{3.0f, 0.16, 0.17},
                                           PitchCase{7.0f, 0.16, 0.17})); // beyond the range: clamped to 3

TEST_F(RecordedAudio, APitchChangeWhilePlayingCountsFromThen)
{
    _source.SetClip(_clip);
    _source.Play();
    _now = 10.25; // half of the clip played
    // The remaining 0.25 s of clip takes 0.5 s at half pitch, so the end moves to 10.75. Applying
    // the new pitch to the whole play would give 11.0.
    _source.SetPitch(0.5f);
    _now = 10.74;
    EXPECT_TRUE(_source.IsPlaying());
    _now = 10.75;
    EXPECT_FALSE(_source.IsPlaying());
}

TEST_F(RecordedAudio, ALoopPlaysUntilStoppedOrUntilItsLastPass)
{
    _source.SetClip(_clip);
    _source.SetLoop(true);
    _source.Play();
    // Passes last 0.5 s from 10.0, so one begins exactly at 100.0 and ends at 100.5.
    _now = 100.0;
    EXPECT_TRUE(_source.IsPlaying());
    _now = 100.1; // 0.1 s into a pass: switching the loop off lets this pass finish
    _source.SetLoop(false);
    _now = 100.49;
    EXPECT_TRUE(_source.IsPlaying());
    _now = 100.5;
    EXPECT_FALSE(_source.IsPlaying());
    // The event keeps the setting from the moment of the play, even though the loop was switched
    // off later.
    EXPECT_TRUE(_device.Plays()[0].Loop);
}

TEST_F(RecordedAudio, VolumeChangesShowAtOnceAndStopsAreRecorded)
{
    _source.SetClip(_clip);
    _source.SetLoop(true);
    _source.SetVolume(0.05f);
    _source.Play();
    // The change reaches the sounding voice without adding an event: after the stop below there
    // are just two, the play and the stop.
    _source.SetVolume(0.02f);
    ASSERT_EQ(_device.PlayingVoices().size(), 1u);
    EXPECT_EQ(_device.PlayingVoices()[0].Volume, 0.02f);
    EXPECT_EQ(_device.PlayingVoices()[0].ClipName, "Countdown");
    EXPECT_TRUE(_device.PlayingVoices()[0].Loop);

    _now = 11.0;
    _source.Stop();
    _source.Stop(); // nothing is playing any more: no second stop
    ASSERT_EQ(_device.Events().size(), 2u);
    EXPECT_EQ(_device.Events()[1].Type, AudioEvent::Kind::Stop);
    EXPECT_EQ(_device.Events()[1].Time, 11.0);
    EXPECT_FALSE(_source.IsPlaying());
}

TEST_F(RecordedAudio, SettingsAreClampedToTheirRanges)
{
    _source.SetVolume(1.5f);
    EXPECT_EQ(_source.Volume(), 1.0f);
    _source.SetVolume(-1.0f);
    EXPECT_EQ(_source.Volume(), 0.0f);
    _source.SetPitch(-2.0f);
    EXPECT_EQ(_source.Pitch(), 0.0f);
    // NaN fails every ordered comparison, so clamping by comparison alone can let it through; the
    // pitch must still read 0.
    _source.SetPitch(std::nanf(""));
    EXPECT_EQ(_source.Pitch(), 0.0f);
}

TEST_F(RecordedAudio, NoClipPlaysNothingAndANewClipStopsTheOldOne)
{
    _source.Play();
    EXPECT_TRUE(_device.Events().empty());
    _source.SetClip(_clip);
    _source.Play();
    // Changing the clip records the stop, which makes the three events play, stop, play.
    _source.SetClip(HalfSecondClip("Typing"));
    EXPECT_FALSE(_source.IsPlaying());
    _source.Play();
    ASSERT_EQ(_device.Events().size(), 3u);
    EXPECT_EQ(_device.Events()[1].Type, AudioEvent::Kind::Stop);
    EXPECT_EQ(_device.Events()[2].ClipName, "Typing");
}

TEST_F(RecordedAudio, ASourceDestroyedWhilePlayingRecordsAStop)
{
    {
        AudioSource shortLived(_device);
        shortLived.SetClip(_clip);
        shortLived.Play();
        // The fixture's own idle source holds a voice too, hence two here and one after the inner
        // source is gone.
        EXPECT_EQ(_device.Voices().size(), 2u);
    }
    EXPECT_EQ(_device.Voices().size(), 1u);
    ASSERT_EQ(_device.Events().size(), 2u);
    EXPECT_EQ(_device.Events()[1].Type, AudioEvent::Kind::Stop);
}

TEST(RecordingDeviceLifetime, ASourceMayOutliveItsDevice)
{
    auto clock = std::make_unique<double>(0.0);
    // The lambda reads through the unique_ptr itself, so any clock read after the reset below
    // would dereference null.
    auto device = std::make_unique<RecordingAudioDevice>([&clock] { return *clock; });
    AudioSource source(*device);
    source.SetClip(HalfSecondClip("Click"));
    source.Play();
    device.reset();
    clock.reset();
    EXPECT_FALSE(source.IsPlaying());
    source.Play(); // plays nothing and reads no clock
    source.Stop();
}

} // namespace
} // namespace Tazmerin::Engine
