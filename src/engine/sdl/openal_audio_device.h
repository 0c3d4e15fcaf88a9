// The real backend's sound device, on OpenAL Soft. A machine without a sound device is normal
// (servers, CI): the device then stays muted, says so once in the log, and its voices still
// report playing for the clip's length so that game code behaves the same.
#pragma once

#include "engine/audio/audio_device.h"

#include <memory>
#include <string>

namespace Tazmerin::Engine::Sdl {

class OpenAlAudioDevice final : public Engine::AudioDevice {
public:
    // Opens the default output device. One per process: OpenAL has one current context.
    OpenAlAudioDevice();
    // Opens the output device of that name (as the sound system lists it); a name it does not
    // know leaves the device muted, whichever drivers the process uses.
    explicit OpenAlAudioDevice(const std::string& outputName);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    bool IsMuted() const;
    // The output device's name; empty when muted.
    std::string DeviceName() const;

    std::unique_ptr<AudioVoice> CreateVoice() override;

private:
    // Null: the default output.
    explicit OpenAlAudioDevice(const char* outputName);

    struct Context;
    class Voice;

    std::shared_ptr<Context> _context;
};

} // namespace Tazmerin::Engine::Sdl
