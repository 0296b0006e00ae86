#include "AudioManager/SoundSystem.h"

#include <filesystem>
#include <system_error>

const char* SoundResultString(SoundResult result)
{
    switch (result) {
    case SOUND_RESULT__OK: return "No errors.";
    case SOUND_RESULT__ERR_FILE_NOT_FOUND: return "File not found.";
    case SOUND_RESULT__ERR_FORMAT: return "Unsupported file or audio format.";
    case SOUND_RESULT__ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case SOUND_RESULT__ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case SOUND_RESULT__ERR_UNINITIALIZED: return "The sound system has not been initialised.";
    case SOUND_RESULT__ERR_OUTPUT_INIT: return "Error initialising the output device.";
    case SOUND_RESULT__ERR_MEMORY: return "Not enough memory or resources.";
    case SOUND_RESULT__ERR_INTERNAL: return "An internal error occurred.";
    default: return "Unknown error.";
    }
}

namespace {

class SilentSoundSystem final : public SoundSystem {
public:
    SoundResult GetVersion(unsigned int* version) override { return Out(version, kSoundSystemVersion); }
    SoundResult Init(int, unsigned int, void*) override { return SOUND_RESULT__OK; }
    SoundResult Set3DSettings(float, float, float) override { return SOUND_RESULT__OK; }
    SoundResult CreateDSPByType(int, DspHandle* dsp) override { return New(dsp); }
    SoundResult CreateChannelGroup(const std::string&, ChannelGroupHandle* group) override { return New(group); }
    SoundResult CreateStream(const std::string& path, unsigned int, SoundHandle* sound) override
    {
        if (!sound) {
            return SOUND_RESULT__ERR_INVALID_PARAM;
        }
        *sound = SoundHandle {};
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            return SOUND_RESULT__ERR_FILE_NOT_FOUND;
        }
        return New(sound);
    }
    SoundResult PlaySound(SoundHandle sound, ChannelGroupHandle, bool, ChannelHandle* channel) override
    {
        if (channel) {
            *channel = ChannelHandle {};
        }
        return sound ? New(channel) : SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    SoundResult GetSoftwareFormat(int* sampleRate) override { return Out(sampleRate, 48000); }
    SoundResult Set3DListenerAttributes(int, const SoundVector&, const SoundVector&, const SoundVector&,
                                        const SoundVector&) override
    {
        return SOUND_RESULT__OK;
    }
    SoundResult Update() override { return SOUND_RESULT__OK; }
    SoundResult DspSetParameterFloat(DspHandle dsp, int, float) override { return Check(dsp); }
    SoundResult DspSetParameterInt(DspHandle dsp, int, int) override { return Check(dsp); }
    SoundResult SoundSetMode(SoundHandle sound, unsigned int) override { return Check(sound); }
    SoundResult SoundSetLoopCount(SoundHandle sound, int) override { return Check(sound); }
    SoundResult SoundRelease(SoundHandle sound) override { return Check(sound); }
    SoundResult ChannelGroupSetVolume(ChannelGroupHandle group, float) override { return Check(group); }
    SoundResult ChannelGroupSetMute(ChannelGroupHandle group, bool) override { return Check(group); }
    SoundResult ChannelGroupRelease(ChannelGroupHandle group) override { return Check(group); }
    SoundResult ChannelSetVolume(ChannelHandle channel, float) override { return Check(channel); }
    SoundResult ChannelSetPitch(ChannelHandle channel, float) override { return Check(channel); }
    SoundResult ChannelSetPaused(ChannelHandle channel, bool) override { return Check(channel); }
    // Nothing is heard, so nothing is still playing.
    SoundResult ChannelIsPlaying(ChannelHandle channel, bool* playing) override
    {
        return playing ? (*playing = false, Check(channel)) : SOUND_RESULT__ERR_INVALID_PARAM;
    }
    SoundResult ChannelStop(ChannelHandle channel) override { return Check(channel); }
    SoundResult ChannelAddDSP(ChannelHandle channel, int, DspHandle dsp) override
    {
        return channel && dsp ? SOUND_RESULT__OK : SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    SoundResult ChannelGetDSPClock(ChannelHandle channel, std::uint64_t* clock, std::uint64_t* parentClock) override
    {
        if (clock) {
            *clock = 0;
        }
        if (parentClock) {
            *parentClock = 0;
        }
        return Check(channel);
    }
    SoundResult ChannelAddFadePoint(ChannelHandle channel, std::uint64_t, float) override { return Check(channel); }

private:
    template <typename T>
    static SoundResult Out(T* out, T value)
    {
        if (!out) {
            return SOUND_RESULT__ERR_INVALID_PARAM;
        }
        *out = value;
        return SOUND_RESULT__OK;
    }
    template <typename H>
    SoundResult New(H* handle)
    {
        if (!handle) {
            return SOUND_RESULT__ERR_INVALID_PARAM;
        }
        handle->id = ++m_lastId;
        return SOUND_RESULT__OK;
    }
    template <typename H>
    static SoundResult Check(H handle)
    {
        return handle ? SOUND_RESULT__OK : SOUND_RESULT__ERR_INVALID_HANDLE;
    }

    std::uint32_t m_lastId = 0;
};

} // namespace

SoundResult CreateSilentSoundSystem(std::unique_ptr<SoundSystem>& system)
{
    system = std::make_unique<SilentSoundSystem>();
    return SOUND_RESULT__OK;
}
