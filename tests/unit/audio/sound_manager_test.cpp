// The sound manager against the recording device: the volume arithmetic, looped sounds tracked
// by id with their fade-out, volume changes, clip choice and the lifetimes of sound objects.
#include "sound_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "audio/button_sound.h"
#include "engine/headless/ui_driver.h"
#include "engine/ui/button.h"
#include "engine/ui/default_controls.h"
#include "session/event_bus.h"
#include "support/temp_dir.h"

namespace Tazmerin::Testing {
namespace {

using Engine::Headless::AudioEvent;

// Plays sounds through the static SoundManager and checks what reaches the recording device as the
// harness moves its manual clock. Requests go in by sound id and the effects volume through
// UserData; results are read from the device's plays, events and voices, or from nodes named
// Sound_ plus the id. Tests that change the effects volume while a loop runs raise
// EventBus::OnVolumeChanged after it. The OwnSoundData tests swap in a temporary asset folder and
// write a manifest there, before the first play or load except where a late manifest is the point.
struct VolumeCase {
    const char* Label;
    float EffectsVolume;
    Sounds Sound;
    bool Loop;
    float Volume;
    bool FadeIn;
    float AtStart;      // the volume the clip starts playing at
    float Later;   // a looped sound 1.9 seconds later (after steps at 0, 0.4, ... 1.6 seconds)
};

// Serves both TEST_P and TEST_F bodies. GetParam() works in the TEST_P one; a TEST_F on this
// fixture runs without a parameter, so calling it there would abort the run.
class PlayVolume : public SoundTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(PlayVolume, IsTheRequestedVolumeTimesTheEffectsVolume)
{
    const VolumeCase& c = GetParam();
    UserData::SetSFXVolume(c.EffectsVolume);
    SoundManager::PlayAudio(c.Sound, c.Loop, c.Volume, c.FadeIn, 1.0f);

    const auto plays = device.Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NEAR(plays[0].Volume, c.AtStart, 1e-5f);
    EXPECT_EQ(plays[0].Loop, c.Loop);
    if (c.Loop) {
        // 1.9 lies between the fade steps at 1.6 and 2.0 seconds, so the reading does not hang on
        // the exact frame in which a step falls.
        harness.Run(1.9);
        EXPECT_NEAR(VolumeOf(1), c.Later, 1e-5f);
    }
}

// Without a fade AtStart is the plain product, 0.2 * 0.5 = 0.1. With a fade the clip starts one
// step up, at 0.05, whatever its target: the long fade aims at 1.0 * 0.5 = 0.5 and has made five
// steps by 1.9 seconds, 5 * 0.05 = 0.25. The labels become part of the test names, so they must be
// unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, PlayVolume,
    ::testing::Values(VolumeCase{"ClickAtLowEffects", 0.2f, Sounds::Click, false, 0.5f, false, 0.1f, 0.1f},
                      VolumeCase{"TypingAtDefault", 0.5f, Sounds::Typing, false, 0.03f, false, 0.015f, 0.015f},
                      VolumeCase{"MutedEffects", 0.0f, Sounds::Correct, false, 0.5f, false, 0.0f, 0.0f},
                      // One step of 0.05 overshoots a target of 0.02 and the fade ends there.
                      VolumeCase{"TensionFadeOneStep", 0.2f, Sounds::TensionRising, true, 0.1f, true, 0.05f, 0.05f},
                      VolumeCase{"TensionFadeTwoSteps", 1.0f, Sounds::TensionRising, true, 0.1f, true, 0.05f, 0.1f},
                      VolumeCase{"LongFadeStepsEveryFourTenths", 1.0f, Sounds::TensionRising, true, 0.5f, true, 0.05f, 0.25f}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(PlayVolume, FadeInStepsEveryFourTenthsOfASecond)
{
    UserData::SetSFXVolume(1.0f);
    SoundManager::PlayAudio(Sounds::TensionRising, true, 1.0f, true, 1.0f);
    // Steps of 0.05 seconds put the three readings at 0.35, 0.45 and 0.75, on both sides of the
    // fade step at 0.4 and short of the one at 0.8.
    harness.SetStep(0.05);
    harness.Run(0.35);
    EXPECT_NEAR(VolumeOf(), 0.05f, 1e-5f);
    harness.Run(0.1);
    EXPECT_NEAR(VolumeOf(), 0.10f, 1e-5f);
    harness.Run(0.3);
    EXPECT_NEAR(VolumeOf(), 0.10f, 1e-5f);
}

TEST_F(PlayVolume, VolumeChangeRescalesLoopsAtOnceAndLeavesOneShotsAlone)
{
    UserData::SetSFXVolume(0.2f);
    // The target is 0.1 * 0.2 = 0.02, but the first fade step leaves the loop at 0.05, which gives
    // the event below a visible correction to make.
    SoundManager::PlayAudio(Sounds::TensionRising, true, 0.1f, true, 1.0f);
    SoundManager::PlayAudio(Sounds::Countdown, false, 0.5f, false, 1.0f);
    harness.Run(1.0);
    EXPECT_NEAR(VolumeOf(1), 0.05f, 1e-5f);
    EXPECT_NEAR(VolumeOf(2), 0.1f, 1e-5f);

    EventBus::OnVolumeChanged.Raise(); // the setting is still 0.2: the loop comes down to 0.02
    EXPECT_NEAR(VolumeOf(1), 0.02f, 1e-5f);
    UserData::SetSFXVolume(0.8f);
    // The loop is worked out again from its requested volume, 0.1 * 0.8 = 0.08, while the one-shot
    // keeps the 0.5 * 0.2 = 0.1 it started with.
    EventBus::OnVolumeChanged.Raise();
    EXPECT_NEAR(VolumeOf(1), 0.08f, 1e-5f);
    EXPECT_NEAR(VolumeOf(2), 0.1f, 1e-5f);
}

TEST_F(PlayVolume, VolumeChangeDuringAFadeInIsFinal)
{
    UserData::SetSFXVolume(1.0f);
    SoundManager::PlayAudio(Sounds::TensionRising, true, 0.5f, true, 1.0f);
    UserData::SetSFXVolume(0.0f);
    // The event brings the loop to 0.5 * 0 = 0 and must also end the fade; one still running would
    // lift the volume again at its 0.4 second step.
    EventBus::OnVolumeChanged.Raise();
    harness.Run(2.0);
    EXPECT_EQ(VolumeOf(), 0.0f);
}

using LoopedSound = SoundTest;

TEST_F(LoopedSound, IsTrackedUntilStopAudioFadesItOutAndRemovesIt)
{
    SoundManager::PlayAudio(Sounds::TensionRising, true, 1.0f, false, 1.0f);
    ASSERT_TRUE(SoundManager::IsPlaying(Sounds::TensionRising));
    harness.Run(5.0);
    EXPECT_EQ(device.PlayingVoices().size(), 1u) << "a loop keeps playing";

    harness.SetStep(0.05);
    SoundManager::StopAudio(Sounds::TensionRising);
    // The id is released at once, while the node and its voice live on for the fade-out, so
    // IsPlaying is false although the sound can still be heard.
    EXPECT_FALSE(SoundManager::IsPlaying(Sounds::TensionRising));
    harness.Run(0.15);
    // The loose bounds catch the fade part way, 0.15 seconds in, without fixing its curve. By 0.35
    // seconds the node must be gone and the voice stopped.
    EXPECT_GT(VolumeOf(), 0.1f);
    EXPECT_LT(VolumeOf(), 0.4f);
    ASSERT_NE(harness.Find("Sound_TensionRising"), nullptr);
    harness.Run(0.2);
    EXPECT_EQ(harness.Find("Sound_TensionRising"), nullptr);
    EXPECT_TRUE(device.PlayingVoices().empty());
    EXPECT_EQ(device.Events().back().Type, AudioEvent::Kind::Stop);
}

TEST_F(LoopedSound, StopAudioOfAnIdThatIsNotPlayingDoesNothing)
{
    SoundManager::PlayAudio(Sounds::TensionRising, true, 0.1f, false, 1.0f);
    // Drops the loop's own play event, so whatever is recorded from here on comes from the
    // StopAudio call or the second that follows it.
    device.ClearEvents();
    SoundManager::StopAudio(Sounds::Click);
    harness.Run(1.0);
    EXPECT_TRUE(device.Events().empty());
    EXPECT_TRUE(SoundManager::IsPlaying(Sounds::TensionRising));
}

TEST_F(LoopedSound, StartingTheSameIdAgainReplacesTheOldLoop)
{
    SoundManager::PlayAudio(Sounds::TensionRising, true, 0.1f, false, 1.0f);
    // A loop is stopped by its id, so this second start has to end the first loop itself; a later
    // StopAudio would reach the newer one and leave the older playing.
    SoundManager::PlayAudio(Sounds::TensionRising, true, 0.1f, false, 1.0f);
    harness.Run(1.0);
    EXPECT_EQ(device.PlayingVoices().size(), 1u);
    SoundManager::StopAudio(Sounds::TensionRising);
    harness.Run(1.0);
    EXPECT_TRUE(device.PlayingVoices().empty()) << "no loop is left that nothing can stop";
}

TEST_F(LoopedSound, StopDuringAFadeInFadesOutForGood)
{
    UserData::SetSFXVolume(1.0f);
    SoundManager::PlayAudio(Sounds::TensionRising, true, 1.0f, true, 1.0f);
    // The fade-in has now stepped at 0, 0.4 and 0.8 seconds and stands at 0.15 of its 1.0 target,
    // which is the ceiling checked below.
    harness.Run(1.0);
    SoundManager::StopAudio(Sounds::TensionRising);
    float loudest = 0.0f;
    // Looks at the volume after each frame, because a fade-in still running beside the fade-out
    // could push it up for a moment that a single reading at the end would miss.
    for (int frame = 0; frame < 60; ++frame) {
        harness.RunFrames(1);
        for (const auto& voice : device.Voices()) {
            loudest = std::max(loudest, voice.Volume);
        }
    }
    EXPECT_LE(loudest, 0.15f + 1e-5f);
    EXPECT_TRUE(device.PlayingVoices().empty());
}

using SoundObjects = SoundTest;

TEST_F(SoundObjects, OneShotIsNamedAfterItsIdSurvivesSceneLoadsAndGoesWhenItsClipEnds)
{
    harness.RegisterScene("Other", [](Engine::Node&) {});
    SoundManager::PlayAudio(Sounds::Countdown, false, 0.5f, false, 1.0f);
    Engine::Node* sound = harness.Find("Sound_Countdown");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Parent(), &harness.App().PersistentRoot());
    // The length is copied out now, since the node and its audio source are gone once the clip has
    // ended.
    const float length = sound->GetComponent<AudioSourceComponent>()->Source().Clip()->Length();

    harness.LoadScene("Other");
    harness.Run(length * 0.5);
    EXPECT_NE(harness.Find("Sound_Countdown"), nullptr);
    harness.Run(length * 0.5 + 0.1);
    EXPECT_EQ(harness.Find("Sound_Countdown"), nullptr);
}

TEST_F(SoundObjects, ALowPitchKeepsTheObjectUntilTheSlowerClipHasPlayed)
{
    SoundManager::PlayAudio(Sounds::BLUP, false, 0.5f, false, 0.5f);
    Engine::Node* sound = harness.Find("Sound_BLUP");
    ASSERT_NE(sound, nullptr);
    const float length = sound->GetComponent<AudioSourceComponent>()->Source().Clip()->Length();
    EXPECT_FLOAT_EQ(device.Plays().at(0).Pitch, 0.5f);
    // At pitch 0.5 a clip of length L takes L / 0.5 = 2L to play. An object kept for just L would
    // already be missing here at 1.5L; the second run ends at 2L + 0.1, past the real end.
    harness.Run(length * 1.5);
    EXPECT_NE(harness.Find("Sound_BLUP"), nullptr);
    EXPECT_EQ(device.PlayingVoices().size(), 1u);
    harness.Run(length * 0.5 + 0.1);
    EXPECT_EQ(harness.Find("Sound_BLUP"), nullptr);
}

TEST_F(SoundObjects, TrackedPlayBelongsToTheSceneAndStaysUntilItsOwnerEndsIt)
{
    harness.RegisterScene("Other", [](Engine::Node&) {});
    UserData::SetSFXVolume(0.4f);
    AudioSourceComponent* tracked = SoundManager::PlayAudioTracked(Sounds::BombTimerNearEnd, 0.25f, false);
    ASSERT_NE(tracked, nullptr);
    // Here the parent is the scene's root, not the persistent one that PlayAudio's one-shot gets,
    // which is why the scene load below takes the node away.
    EXPECT_EQ(tracked->GetNode().Parent(), &harness.SceneRoot());
    EXPECT_NEAR(tracked->Source().Volume(), 0.1f, 1e-6f);
    EXPECT_FALSE(tracked->Source().Loop());
    EXPECT_FALSE(SoundManager::IsPlaying(Sounds::BombTimerNearEnd));
    // A second past the clip's end the node must still exist, because the caller holds a pointer
    // to its component. That pointer must not be used after LoadScene.
    harness.Run(tracked->Source().Clip()->Length() + 1.0);
    ASSERT_NE(harness.Find("Sound_BombTimerNearEnd"), nullptr);
    harness.LoadScene("Other");
    harness.RunFrames(1);
    EXPECT_EQ(harness.Find("Sound_BombTimerNearEnd"), nullptr);
}

TEST_F(SoundObjects, EveryClipOfAnIdIsChosenOverRepeatedPlays)
{
    // If the three clips are equally likely, 200 plays miss a given one with a chance of
    // (2/3)^200, so the random choice does not make this test flaky.
    for (int i = 0; i < 200; ++i) {
        SoundManager::PlayAudio(Sounds::Typing, false, 0.03f, false, 1.0f);
    }
    std::set<std::string> chosen;
    for (const AudioEvent& play : device.Plays()) {
        chosen.insert(play.ClipName);
    }
    EXPECT_EQ(chosen, (std::set<std::string>{"typing_1", "typing_2", "typing_3"}));
}

TEST_F(SoundObjects, ButtonSoundPlaysTheClickOnEveryClick)
{
    UserData::SetSFXVolume(0.2f);
    harness.Build([](Engine::Node& root) {
        Engine::Button& button = Engine::DefaultControls::CreateButton(root, "Play", "Play", {200, 60});
        button.GetNode().AddComponent<Tovik::UI::ButtonSound>();
    });
    auto& ui = harness.Extension<Engine::Headless::UiDriver>();
    ui.Click("Play");
    ui.Click("Play");
    const auto plays = device.Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_TRUE(plays[0].ClipName.starts_with("click_"));
    // The button's request is 0.5, which the effects volume of 0.2 turns into 0.1. The clip is
    // matched by prefix because the number after it may vary.
    EXPECT_NEAR(plays[0].Volume, 0.1f, 1e-6f);
}

// A sound data asset of its own, beside a copy of one committed clip.
class OwnSoundData : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        std::filesystem::create_directories(root / "sounds");
        std::filesystem::copy_file(Engine::Resources::DefaultRoot() / "sounds" / "click_1.wav",
                                   root / "sounds" / "only.wav");
        // The base SetUp configured the manager with the previous Resources object, which this
        // assignment destroys, so Configure has to run again before a sound is loaded.
        resources = std::make_unique<Engine::Resources>(root.Path());
        SoundManager::Configure(harness.App(), device, *resources);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the caller's next line. The asset is read once, so call this before the first play or
    // LoadSounds.
    void WriteManifest(const std::string& json) { std::ofstream(root / "sounds" / "GameSound.json") << json; }

    Tazmerin::Testing::TempDir root;
};

TEST_F(OwnSoundData, ASingleClipIsAlwaysPlayed)
{
    WriteManifest(R"({"sounds": [{"sound": "Wrong", "id": 5, "clips": ["only.wav"]}]})");
    for (int i = 0; i < 20; ++i) {
        SoundManager::PlayAudio(Sounds::Wrong, 1.0f);
    }
    // This loop would pass on an empty list; the count of 20 after it proves that the sounds were
    // played.
    for (const AudioEvent& play : device.Plays()) {
        EXPECT_EQ(play.ClipName, "only");
    }
    EXPECT_EQ(device.Plays().size(), 20u);
}

TEST_F(OwnSoundData, AnIdWithoutClipsPlaysNothing)
{
    WriteManifest(R"({"sounds": [{"sound": "BombExplode", "id": 1, "clips": []},
        {"sound": "Eliminated", "id": 2, "clips": []}, {"sound": "GameStarting", "id": 6, "clips": []}]})");
    // Covers the three ways in: one-shot, loop and tracked. The loop must not be registered
    // either, or IsPlaying would report a sound that has no voice.
    SoundManager::PlayAudio(Sounds::BombExplode, false, 0.5f, false, 1.0f);
    SoundManager::PlayAudio(Sounds::GameStarting, true, 0.5f, false, 1.0f);
    EXPECT_EQ(SoundManager::PlayAudioTracked(Sounds::Eliminated, 0.5f, false), nullptr);
    EXPECT_TRUE(device.Events().empty());
    EXPECT_FALSE(SoundManager::IsPlaying(Sounds::GameStarting));
}

TEST_F(OwnSoundData, BadEntriesAreLeftOutAndTheRestLoads)
{
    // Wrong is 5, so an id of 9 contradicts its name. Correct has the right id but no usable clip:
    // the first path leads through .. to a file that exists, so it is refused for its form, and
    // the second file is missing. The first Click stays; the repeated one lists two clips, which
    // would show in the clip count if they were added to it. The last entry has an unknown name
    // and an id past 15.
    WriteManifest(R"({"sounds": [
        {"sound": "Wrong", "id": 9, "clips": ["only.wav"]},
        {"sound": "Correct", "id": 9, "clips": ["../sounds/only.wav", "missing.wav"]},
        {"sound": "Click", "id": 0, "clips": ["only.wav"]},
        {"sound": "Click", "id": 0, "clips": ["only.wav", "only.wav"]},
        {"sound": "Nothing", "id": 16, "clips": ["only.wav"]}
    ]})");
    SoundManager::LoadSounds();
    const SoundScriptableData* data = SoundManager::SoundData();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Sounds.size(), 1u);
    EXPECT_EQ(data->Sounds[0].Sound, Sounds::Click);
    EXPECT_EQ(data->Sounds[0].Clip.size(), 1u);
    EXPECT_EQ(data->Get(Sounds::Wrong), nullptr);
}

TEST_F(OwnSoundData, AMissingAssetPlaysNothingAndIsReadOnce)
{
    SoundManager::PlayAudio(Sounds::Click, 1.0f);
    WriteManifest(R"({"sounds": [{"sound": "Click", "id": 0, "clips": ["only.wav"]}]})");
    // The first play already looked for the asset and found none, and that result is kept, so the
    // manifest written since goes unseen. SoundData still gives an object, not null.
    SoundManager::PlayAudio(Sounds::Click, 1.0f);
    EXPECT_TRUE(device.Events().empty());
    ASSERT_NE(SoundManager::SoundData(), nullptr);
}

TEST(SoundIds, NamesAndValuesAgreeWithTheCommittedAsset)
{
    Engine::Resources resources;
    const auto data = SoundScriptableData::Load(resources, "sounds/GameSound");
    ASSERT_TRUE(data.has_value());
    // Turning an id into its name and back must return the same id, so a name that is missing or
    // used twice fails here.
    for (int id = 0; id < kSoundCount; ++id) {
        const auto sound = static_cast<Sounds>(id);
        EXPECT_EQ(SoundFromName(SoundName(sound)), sound);
        // Every id has its clips.
        EXPECT_NE(data->Get(sound), nullptr) << SoundName(sound);
    }
    EXPECT_EQ(SoundName(static_cast<Sounds>(16)), "");
    EXPECT_EQ(static_cast<std::int32_t>(Sounds::BLUP), 15);
    static_assert(sizeof(Sounds) == 4);
}

} // namespace
} // namespace Tazmerin::Testing
