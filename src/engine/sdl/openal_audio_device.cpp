/*
 * Plays clips through OpenAL, and keeps time for them when no sound can be made. The device and
 * its voices share one context object that holds the OpenAL handles and a buffer for each clip in
 * use; playing a clip finds or makes its buffer and attaches it to the voice's own source. A voice
 * without a source or buffer runs on its timeline alone, so callers still see clips start and end.
 * Voices may outlive the device: its destructor silences them, and the last owner of the shared
 * context closes OpenAL.
 */
#include "engine/sdl/openal_audio_device.h"

#include "engine/audio/playback_timeline.h"
#include "engine/services/log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <map>
#include <set>

namespace Tazmerin::Engine::Sdl {
namespace {

// alBufferData gets the clip's bytes as they are and reads 16-bit samples in the machine's own
// order.
static_assert(std::endian::native == std::endian::little, "16-bit clip samples are little-endian");

// OpenAL refuses a pitch of 0; this is slow enough to count as stopped.
constexpr float kMinPitch = 1.0f / 1024.0f;

// A steady clock, so that changes of the system time cannot shift a clip's end; only the
// difference between two readings means anything.
double SecondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ALenum FormatOf(const PcmFormat& format)
{
    if (format.Channels == 2) {
        return format.BitsPerSample == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
    }
    return format.BitsPerSample == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8;
}

} // namespace

// The device, its context and the clips' buffers; shared with the voices so that whichever
// goes last closes the device.
struct OpenAlAudioDevice::Context {
    ALCdevice* Device = nullptr;
    ALCcontext* Handle = nullptr;
    bool Failed = false; // an OpenAL call failed; logged once
    bool Closed = false; // the device object is gone: voices left over play nothing
    std::set<ALuint> Sources; // of the live voices

    struct Buffer {
        // Weak, so that the cache does not keep a clip alive; its expiry is the sign that the
        // buffer can go.
        std::weak_ptr<const AudioClip> Clip;
        ALuint Name = 0;
    };
    std::map<std::uint64_t, Buffer> Buffers; // by clip id

    bool Muted() const { return Handle == nullptr; }

    // Sources are only stopped and detached here. Deleting them is left to the voices, which keep
    // the context alive until they have done so.
    void Close()
    {
        Closed = true;
        for (const ALuint source : Sources) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
    }

    void ReportFailure(const char* what)
    {
        if (!Failed) {
            Failed = true;
            Log::Error(std::string("Sound output failed (") + what + "); the sounds concerned stay silent");
        }
    }

    // The buffer holding `clip`'s samples, made on first use; 0 when OpenAL refused it.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip)
    {
        ReleaseUnusedBuffers();
        if (const auto found = Buffers.find(clip->Id()); found != Buffers.end()) {
            return found->second.Name;
        }
        // Clears any earlier error, so that the one check below speaks for these two calls only. A
        // refused clip is not stored, so the next Play tries it again.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        const auto& samples = clip->Samples();
        alBufferData(name, FormatOf(clip->Format()), samples.data(), static_cast<ALsizei>(samples.size()),
                     clip->Format().SampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &name);
            ReportFailure("a clip could not be loaded");
            return 0;
        }
        Buffers.emplace(clip->Id(), Buffer{clip, name});
        return name;
    }

    // A clip nobody holds any more is playing nowhere (a voice holds its clip while it plays).
    void ReleaseUnusedBuffers()
    {
        std::erase_if(Buffers, [](auto& entry) {
            if (!entry.second.Clip.expired()) {
                return false;
            }
            alDeleteBuffers(1, &entry.second.Name);
            return true;
        });
    }

    ~Context()
    {
        if (Muted()) {
            return;
        }
        // No voice is left by now, as each holds the context. Buffers go while the context is
        // still current, and the context goes before its device.
        for (auto& [id, buffer] : Buffers) {
            alDeleteBuffers(1, &buffer.Name);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Handle);
        alcCloseDevice(Device);
    }
};

class OpenAlAudioDevice::Voice final : public AudioVoice {
public:
    explicit Voice(std::shared_ptr<Context> context) : _context(std::move(context))
    {
        if (_context->Muted()) {
            return;
        }
        alGetError();
        alGenSources(1, &_source);
        if (alGetError() != AL_NO_ERROR) {
            // 0 means no source: the voice's later calls then leave OpenAL's sources alone.
            _source = 0;
            _context->ReportFailure("no more sound sources");
            return;
        }
        _context->Sources.insert(_source);
    }

    ~Voice() override
    {
        if (_source != 0) {
            _context->Sources.erase(_source);
            alSourceStop(_source);
            alDeleteSources(1, &_source);
        }
    }

    void Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch, bool loop) override
    {
        // The parameter still holds the clip while Stop lets go of the old one, so replaying the
        // same clip finds its buffer again.
        Stop();
        if (_context->Closed) {
            return;
        }
        _clip = std::move(clip);
        // Started before the checks below, so that a voice which returns early still ends its clip
        // on time. The clip must not be null.
        _timeline.Start(SecondsNow(), _clip->Length(), pitch, loop);
        if (_source == 0) {
            return;
        }
        const ALuint buffer = _context->BufferFor(_clip);
        if (buffer == 0) {
            return;
        }
        _silent = false;
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
        SetVolume(volume);
        SetPitch(pitch);
        SetLoop(loop);
        alSourcePlay(_source);
    }

    void Stop() override
    {
        _timeline.Stop();
        if (_source != 0) {
            alSourceStop(_source);
            // A source has to be stopped before its buffer can be changed, and detached before the
            // clip is dropped, since OpenAL refuses to delete a buffer in use.
            alSourcei(_source, AL_BUFFER, 0);
        }
        _silent = true;
        _clip.reset();
    }

    bool IsPlaying() const override
    {
        if (_silent) {
            return _timeline.IsPlaying(SecondsNow());
        }
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    void SetVolume(float volume) override
    {
        if (_source != 0) {
            alSourcef(_source, AL_GAIN, volume);
        }
    }

    void SetPitch(float pitch) override
    {
        // The timeline gets the pitch as given and only OpenAL's value is raised: 0 becomes
        // 1/1024, at which one second of sound takes 1024 seconds.
        _timeline.SetPitch(SecondsNow(), pitch);
        if (_source != 0) {
            alSourcef(_source, AL_PITCH, std::max(pitch, kMinPitch));
        }
    }

    void SetLoop(bool loop) override
    {
        _timeline.SetLoop(SecondsNow(), loop);
        if (_source != 0) {
            alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        }
    }

private:
    std::shared_ptr<Context> _context;
    ALuint _source = 0;
    std::shared_ptr<const AudioClip> _clip;
    // Without real output (muted device, refused source or clip) the timeline tells when the
    // clip would have ended.
    bool _silent = true;
    PlaybackTimeline _timeline;
};

OpenAlAudioDevice::OpenAlAudioDevice() : OpenAlAudioDevice(static_cast<const char*>(nullptr)) {}

OpenAlAudioDevice::OpenAlAudioDevice(const std::string& outputName) : OpenAlAudioDevice(outputName.c_str()) {}

OpenAlAudioDevice::OpenAlAudioDevice(const char* outputName) : _context(std::make_shared<Context>())
{
    // A null name asks OpenAL for its default device.
    ALCdevice* device = alcOpenDevice(outputName);
    if (device == nullptr) {
        Log::Info("No sound device: sound is muted");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        Log::Info("The sound device cannot be used: sound is muted");
        return;
    }
    // Set only once the context is current: after a failure both stay null, so the device counts
    // as muted and ~Context does not release the handles a second time. DeviceName below needs
    // them too.
    _context->Device = device;
    _context->Handle = context;
    Log::Info("Sound device: " + DeviceName());
}

OpenAlAudioDevice::~OpenAlAudioDevice() { _context->Close(); }

bool OpenAlAudioDevice::IsMuted() const { return _context->Muted(); }

std::string OpenAlAudioDevice::DeviceName() const
{
    if (IsMuted()) {
        return {};
    }
    const ALCchar* name = alcGetString(_context->Device, ALC_DEVICE_SPECIFIER);
    return name != nullptr ? name : "";
}

// Works on a muted device too: the voice then runs on its timeline.
std::unique_ptr<AudioVoice> OpenAlAudioDevice::CreateVoice() { return std::make_unique<Voice>(_context); }

} // namespace Tazmerin::Engine::Sdl
