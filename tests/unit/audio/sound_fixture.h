// A headless application whose sound manager plays on a recording device read on the harness's
// manual clock, with the stored settings (the effects volume) in a fresh temporary store.
#pragma once

#include <memory>

#include "audio/sound_manager.h"
#include "engine/headless/harness.h"
#include "engine/headless/recording_audio_device.h"
#include "engine/services/resources.h"
#include "support/client_state.h"

namespace Tazmerin::Testing {

class SoundTest : public ClientStateTest {
protected:
    void SetUp() override
    {
        ClientStateTest::SetUp();
        SoundManager::Configure(harness.App(), device, *resources);
    }
    void TearDown() override
    {
        SoundManager::Reset();
        ClientStateTest::TearDown();
    }

    // The volume a voice of the recorder plays at now (the last voice made when none is named).
    float VolumeOf(int voice = 0) const
    {
        const auto voices = device.Voices();
        return voice == 0 ? voices.back().Volume : voices.at(static_cast<std::size_t>(voice - 1)).Volume;
    }

    Engine::Headless::Harness harness;
    Engine::Headless::RecordingAudioDevice device{[this] { return harness.Backend().ManualTime().Now(); }};
    std::unique_ptr<Engine::Resources> resources = std::make_unique<Engine::Resources>();
};

} // namespace Tazmerin::Testing
