#pragma once
// Our sound layer: the calls the audio manager makes of a sound system (system set-up, streams,
// channels and channel groups, the three DSP effects, fade points on the DSP clock, the 3D listener
// and the per-frame update). The audio manager talks only to this interface; the game uses the
// software mixer (SoftwareSoundSystem.h) and tests use the recording one (RecordingSoundSystem.h).
//
// Every call returns a SoundResult. A call on a null or unknown handle does nothing and returns
// SOUND_RESULT__ERR_INVALID_HANDLE, so a failed open or a finished channel is never a crash.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using SoundResult = int;

enum SoundResultCode : int {
    SOUND_RESULT__OK = 0,
    SOUND_RESULT__ERR_FILE_NOT_FOUND = 1,
    SOUND_RESULT__ERR_FORMAT = 2,
    SOUND_RESULT__ERR_INVALID_HANDLE = 3,
    SOUND_RESULT__ERR_INVALID_PARAM = 4,
    SOUND_RESULT__ERR_UNINITIALIZED = 5,
    SOUND_RESULT__ERR_OUTPUT_INIT = 6,
    SOUND_RESULT__ERR_MEMORY = 7,
    SOUND_RESULT__ERR_INTERNAL = 8,
    SOUND_RESULT__ERR_INITIALIZED = 9,
    SOUND_RESULT__ERR_CHANNEL_ALLOC = 10,
};

// The text of a result code; "Unknown error." for a code outside the list.
const char* SoundResultString(SoundResult result);

// The interface level this layer offers; the audio manager refuses anything older.
constexpr unsigned int kSoundSystemVersion = 0x00010804u;
// How the start-up lines name this layer.
constexpr const char* kSoundLayerName = "Orvane sound layer";

// Flags and modes.
constexpr unsigned int kSoundInitNormal = 0;
constexpr unsigned int kSoundModeLoopNormal = 2;
constexpr unsigned int kSoundMode2D = 8;

// Effect types that CreateDSPByType makes.
enum SoundDspType : int {
    SOUND_DSP_TYPE__PARAMEQ = 12,
    SOUND_DSP_TYPE__COMPRESSOR = 18,
    SOUND_DSP_TYPE__THREE_EQ = 28,
};

// Parameter indices of the effects.
enum SoundCompressorParam : int {
    SOUND_COMPRESSOR_PARAM__THRESHOLD = 0,   // dB
    SOUND_COMPRESSOR_PARAM__RATIO = 1,
    SOUND_COMPRESSOR_PARAM__ATTACK = 2,      // ms
    SOUND_COMPRESSOR_PARAM__RELEASE = 3,     // ms
    SOUND_COMPRESSOR_PARAM__GAINMAKEUP = 4,  // dB
};
enum SoundThreeEqParam : int {
    SOUND_THREE_EQ_PARAM__LOWGAIN = 0,       // dB
    SOUND_THREE_EQ_PARAM__MIDGAIN = 1,
    SOUND_THREE_EQ_PARAM__HIGHGAIN = 2,
    SOUND_THREE_EQ_PARAM__LOWCROSSOVER = 3,  // Hz
    SOUND_THREE_EQ_PARAM__HIGHCROSSOVER = 4, // Hz
    SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE = 5, // integer slope code
};
enum SoundParamEqParam : int {
    SOUND_PARAMEQ_PARAM__CENTER = 0,         // Hz
    SOUND_PARAMEQ_PARAM__BANDWIDTH = 1,      // octaves
    SOUND_PARAMEQ_PARAM__GAIN = 2,           // dB
};

// Opaque handles; 0 is none. Only the system that made a handle understands it.
template <typename Tag>
struct SoundObjectHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(SoundObjectHandle a, SoundObjectHandle b) { return a.id == b.id; }
    friend bool operator<(SoundObjectHandle a, SoundObjectHandle b) { return a.id < b.id; }
};
using SoundHandle = SoundObjectHandle<struct SoundHandleTag>;
using ChannelHandle = SoundObjectHandle<struct ChannelHandleTag>;
using ChannelGroupHandle = SoundObjectHandle<struct ChannelGroupHandleTag>;
using DspHandle = SoundObjectHandle<struct DspHandleTag>;

struct SoundVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class SoundSystem {
public:
    virtual ~SoundSystem() = default;

    // System
    // The layer's name and the output it plays through, as the start-up lines print it.
    virtual std::string Description() const = 0;
    virtual SoundResult GetVersion(unsigned int* version) = 0;
    virtual SoundResult Init(int maxChannels, unsigned int flags, void* extraDriverData) = 0;
    virtual SoundResult Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) = 0;
    virtual SoundResult CreateDSPByType(int type, DspHandle* dsp) = 0;
    // A group connected under the master group.
    virtual SoundResult CreateChannelGroup(const std::string& name, ChannelGroupHandle* group) = 0;
    virtual SoundResult CreateStream(const std::string& path, unsigned int mode, SoundHandle* sound) = 0;
    // A null group plays on the master group.
    virtual SoundResult PlaySound(SoundHandle sound, ChannelGroupHandle group, bool paused, ChannelHandle* channel) = 0;
    virtual SoundResult GetSoftwareFormat(int* sampleRate) = 0;
    virtual SoundResult Set3DListenerAttributes(int listener, const SoundVector& position, const SoundVector& velocity,
                                                const SoundVector& forward, const SoundVector& up) = 0;
    virtual SoundResult Update() = 0;
    // Stops the output for good (the game's shutdown); later calls are accepted and play nothing.
    virtual SoundResult CloseOutput() = 0;

    // DSP
    virtual SoundResult DspSetParameterFloat(DspHandle dsp, int index, float value) = 0;
    virtual SoundResult DspSetParameterInt(DspHandle dsp, int index, int value) = 0;

    // Sound
    virtual SoundResult SoundSetMode(SoundHandle sound, unsigned int mode) = 0;
    virtual SoundResult SoundSetLoopCount(SoundHandle sound, int loopCount) = 0;
    virtual SoundResult SoundRelease(SoundHandle sound) = 0;

    // Channel group
    virtual SoundResult ChannelGroupSetVolume(ChannelGroupHandle group, float volume) = 0;
    virtual SoundResult ChannelGroupSetMute(ChannelGroupHandle group, bool mute) = 0;
    virtual SoundResult ChannelGroupRelease(ChannelGroupHandle group) = 0;

    // Channel. A channel whose sound has ended stays a valid handle that reports not playing.
    virtual SoundResult ChannelSetVolume(ChannelHandle channel, float volume) = 0;
    virtual SoundResult ChannelSetPitch(ChannelHandle channel, float pitch) = 0;
    virtual SoundResult ChannelSetPaused(ChannelHandle channel, bool paused) = 0;
    virtual SoundResult ChannelIsPlaying(ChannelHandle channel, bool* playing) = 0;
    virtual SoundResult ChannelStop(ChannelHandle channel) = 0;
    virtual SoundResult ChannelAddDSP(ChannelHandle channel, int index, DspHandle dsp) = 0;
    // Either clock may be null. Clocks count output samples.
    virtual SoundResult ChannelGetDSPClock(ChannelHandle channel, std::uint64_t* clock, std::uint64_t* parentClock) = 0;
    virtual SoundResult ChannelAddFadePoint(ChannelHandle channel, std::uint64_t dspClock, float volume) = 0;
};

// Makes a system; on failure leaves the pointer empty and returns the reason.
using SoundSystemFactory = std::function<SoundResult(std::unique_ptr<SoundSystem>& system)>;
