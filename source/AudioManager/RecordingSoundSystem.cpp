/*
 * Stands in for a sound back end by logging its calls and simulating the objects it would create.
 * Each sound call passes its name and space-joined arguments to Record before checking pointers or
 * handles, so rejected calls still appear in m_calls. Record returns OK unless m_failingCalls
 * holds a result for that name. DSPs, groups, sounds and channels live in maps keyed by ids from
 * the shared m_lastId counter. Released sounds and groups stay in their maps, flagged, so later
 * calls with their handles get the invalid-handle result. CountCalls, Channels and FindGroup
 * expose the recorded state.
 */
#include "AudioManager/RecordingSoundSystem.h"

#include <sstream>
#include <stdexcept>

namespace {
// Joins the arguments with single spaces by folding over the comma operator. Each step writes the
// current separator and then the argument, and the separator becomes a space after the first step,
// so Join(32, 0u, "null") gives "32 0 null" with no leading or trailing space. Bools print as 1 or
// 0.
template <typename... Args>
std::string Join(const Args&... args)
{
    std::ostringstream out;
    const char* separator = "";
    ((out << separator << args, separator = " "), ...);
    return out.str();
}
} // namespace

void RecordingSoundSystem::FinishChannel(ChannelHandle channel)
{
    if (ChannelState* state = FindChannel(channel)) {
        state->playing = false;
    }
}

// Linear search by name that skips released groups. If two live groups share a name, the first one
// met in the map's iteration order is returned.
const RecordingSoundSystem::GroupState* RecordingSoundSystem::FindGroup(const std::string& name) const
{
    for (const auto& [id, group] : m_groups) {
        if (group.name == name && !group.released) {
            return &group;
        }
    }
    return nullptr;
}

ChannelGroupHandle RecordingSoundSystem::FindGroupHandle(const std::string& name) const
{
    for (const auto& [id, group] : m_groups) {
        if (group.name == name && !group.released) {
            return ChannelGroupHandle {id};
        }
    }
    return ChannelGroupHandle {};
}

// Counts log lines that start with prefix. compare clamps to the line's length, so a line shorter
// than prefix never matches, and an empty prefix counts every line. For example, "Channel" matches
// both "ChannelStop 7" and "ChannelGroupRelease 3", while "ChannelStop" matches only the first.
int RecordingSoundSystem::CountCalls(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : m_calls) {
        count += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

std::vector<ChannelHandle> RecordingSoundSystem::Channels() const
{
    std::vector<ChannelHandle> channels;
    for (const auto& [id, state] : m_channels) {
        channels.push_back(ChannelHandle {id});
    }
    return channels;
}

// The log line is the name alone when there are no arguments, otherwise name, space and arguments.
// The failure lookup is by name only, so a configured result applies to every call of that name.
SoundResult RecordingSoundSystem::Record(const std::string& name, const std::string& arguments)
{
    m_calls.push_back(arguments.empty() ? name : name + " " + arguments);
    const auto failing = m_failingCalls.find(name);
    return failing == m_failingCalls.end() ? SOUND_RESULT__OK : failing->second;
}

RecordingSoundSystem::ChannelState* RecordingSoundSystem::FindChannel(ChannelHandle channel)
{
    const auto it = m_channels.find(channel.id);
    return it == m_channels.end() ? nullptr : &it->second;
}

// A released group counts as missing here, so every group call after ChannelGroupRelease,
// including a second release, returns the invalid-handle result.
RecordingSoundSystem::GroupState* RecordingSoundSystem::FindGroupState(ChannelGroupHandle group)
{
    const auto it = m_groups.find(group.id);
    return it == m_groups.end() || it->second.released ? nullptr : &it->second;
}

SoundResult RecordingSoundSystem::GetVersion(unsigned int* version)
{
    const SoundResult result = Record("GetVersion", "");
    if (version) {
        *version = m_version;
    }
    return result;
}

SoundResult RecordingSoundSystem::Init(int maxChannels, unsigned int flags, void* extraDriverData)
{
    // The driver-data pointer is logged as "data" or "null" rather than as an address, so the log
    // line is the same from run to run. Only a successful Init sets the initialised flag, which
    // CreateStream requires.
    const SoundResult result = Record("Init", Join(maxChannels, flags, extraDriverData ? "data" : "null"));
    if (result == SOUND_RESULT__OK) {
        m_initialised = true;
        m_maxChannels = maxChannels;
    }
    return result;
}

SoundResult RecordingSoundSystem::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    return Record("Set3DSettings", Join(dopplerScale, distanceFactor, rolloffScale));
}

SoundResult RecordingSoundSystem::CreateDSPByType(int type, DspHandle* dsp)
{
    const SoundResult result = Record("CreateDSPByType", Join(type));
    if (!dsp) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *dsp = DspHandle {};
    if (result != SOUND_RESULT__OK) {
        return result;
    }
    // One counter serves DSPs, groups, sounds and channels, so ids are unique across all kinds. If
    // the last id was 4, this DSP gets 5 and the next stream gets 6.
    dsp->id = ++m_lastId;
    m_dsps[dsp->id].type = type;
    return result;
}

SoundResult RecordingSoundSystem::CreateChannelGroup(const std::string& name, ChannelGroupHandle* group)
{
    const SoundResult result = Record("CreateChannelGroup", name);
    if (!group) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *group = ChannelGroupHandle {};
    if (result != SOUND_RESULT__OK) {
        return result;
    }
    group->id = ++m_lastId;
    m_groups[group->id].name = name;
    return result;
}

// The checks run in a fixed order: null output, then the throwing path, then the recorded result,
// then initialisation, then unopenable paths. A failure configured in m_failingCalls therefore
// wins over the uninitialised and file-not-found results, while the throwing path throws even when
// a failure is configured.
SoundResult RecordingSoundSystem::CreateStream(const std::string& path, unsigned int mode, SoundHandle* sound)
{
    SoundResult result = Record("CreateStream", Join(path, mode));
    if (!sound) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *sound = SoundHandle {};
    if (!m_throwOnStreamPath.empty() && path == m_throwOnStreamPath) {
        throw std::runtime_error("stream refused: " + path);
    }
    if (result == SOUND_RESULT__OK && !m_initialised) {
        result = SOUND_RESULT__ERR_UNINITIALIZED;
    }
    if (result == SOUND_RESULT__OK && m_unopenablePaths.count(path)) {
        result = SOUND_RESULT__ERR_FILE_NOT_FOUND;
    }
    if (result != SOUND_RESULT__OK) {
        return result;
    }
    sound->id = ++m_lastId;
    SoundState& state = m_sounds[sound->id];
    state.path = path;
    state.mode = mode;
    return result;
}

// The sound must exist and not be released. The group is optional: an empty group handle plays
// without one, while a non-empty handle must name a live group.
SoundResult RecordingSoundSystem::PlaySound(SoundHandle sound, ChannelGroupHandle group, bool paused,
                                            ChannelHandle* channel)
{
    SoundResult result = Record("PlaySound", Join(sound.id, group.id, paused));
    if (!channel) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *channel = ChannelHandle {};
    const auto it = m_sounds.find(sound.id);
    if (result == SOUND_RESULT__OK && (it == m_sounds.end() || it->second.released)) {
        result = SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (result == SOUND_RESULT__OK && group && !FindGroupState(group)) {
        result = SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (result != SOUND_RESULT__OK) {
        return result;
    }
    channel->id = ++m_lastId;
    ChannelState& state = m_channels[channel->id];
    state.sound = sound;
    state.group = group;
    state.paused = paused;
    return result;
}

SoundResult RecordingSoundSystem::GetSoftwareFormat(int* sampleRate)
{
    const SoundResult result = Record("GetSoftwareFormat", "");
    if (sampleRate) {
        *sampleRate = m_sampleRate;
    }
    return result;
}

SoundResult RecordingSoundSystem::Set3DListenerAttributes(int listener, const SoundVector& position,
                                                          const SoundVector& velocity, const SoundVector& forward,
                                                          const SoundVector& up)
{
    return Record("Set3DListenerAttributes", Join(listener, position.x, position.y, position.z, forward.x, forward.y,
                                                  forward.z, up.x, up.y, up.z));
}

SoundResult RecordingSoundSystem::Update()
{
    ++m_updates;
    return Record("Update", "");
}

SoundResult RecordingSoundSystem::CloseOutput()
{
    m_outputClosed = true;
    return Record("CloseOutput", "");
}

std::string RecordingSoundSystem::Description() const
{
    return std::string(kSoundLayerName) + " (output recording)";
}

SoundResult RecordingSoundSystem::DspSetParameterFloat(DspHandle dsp, int index, float value)
{
    // An unknown DSP id returns the invalid-handle result even when a different failure is
    // configured. The parameter is stored only on an OK result, and a later value for the same
    // index replaces the earlier one.
    SoundResult result = Record("DspSetParameterFloat", Join(dsp.id, index, value));
    const auto it = m_dsps.find(dsp.id);
    if (it == m_dsps.end()) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (result == SOUND_RESULT__OK) {
        it->second.floatParameters[index] = value;
    }
    return result;
}

SoundResult RecordingSoundSystem::DspSetParameterInt(DspHandle dsp, int index, int value)
{
    SoundResult result = Record("DspSetParameterInt", Join(dsp.id, index, value));
    const auto it = m_dsps.find(dsp.id);
    if (it == m_dsps.end()) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (result == SOUND_RESULT__OK) {
        it->second.intParameters[index] = value;
    }
    return result;
}

SoundResult RecordingSoundSystem::SoundSetMode(SoundHandle sound, unsigned int mode)
{
    const SoundResult result = Record("SoundSetMode", Join(sound.id, mode));
    const auto it = m_sounds.find(sound.id);
    if (it == m_sounds.end() || it->second.released) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (result == SOUND_RESULT__OK) {
        it->second.mode = mode;
    }
    return result;
}

SoundResult RecordingSoundSystem::SoundSetLoopCount(SoundHandle sound, int loopCount)
{
    const SoundResult result = Record("SoundSetLoopCount", Join(sound.id, loopCount));
    const auto it = m_sounds.find(sound.id);
    if (it == m_sounds.end() || it->second.released) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (result == SOUND_RESULT__OK) {
        it->second.loopCount = loopCount;
    }
    return result;
}

SoundResult RecordingSoundSystem::SoundRelease(SoundHandle sound)
{
    const SoundResult result = Record("SoundRelease", Join(sound.id));
    const auto it = m_sounds.find(sound.id);
    if (it == m_sounds.end() || it->second.released) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // The sound is flagged rather than erased, so a second release or any later use of the handle
    // returns the invalid-handle result. The flag is set even when a configured failure is
    // returned.
    it->second.released = true;
    return result;
}

SoundResult RecordingSoundSystem::ChannelGroupSetVolume(ChannelGroupHandle group, float volume)
{
    const SoundResult result = Record("ChannelGroupSetVolume", Join(group.id, volume));
    GroupState* state = FindGroupState(group);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // The volume is stored even when a configured failure is returned; only a missing or released
    // group prevents it.
    state->volume = volume;
    return result;
}

SoundResult RecordingSoundSystem::ChannelGroupSetMute(ChannelGroupHandle group, bool mute)
{
    const SoundResult result = Record("ChannelGroupSetMute", Join(group.id, mute));
    GroupState* state = FindGroupState(group);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    state->mute = mute;
    return result;
}

SoundResult RecordingSoundSystem::ChannelGroupRelease(ChannelGroupHandle group)
{
    const SoundResult result = Record("ChannelGroupRelease", Join(group.id));
    GroupState* state = FindGroupState(group);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // After this the group is invisible to FindGroup and FindGroupHandle, so a new group created
    // under the same name is the one they find.
    state->released = true;
    return result;
}

SoundResult RecordingSoundSystem::ChannelSetVolume(ChannelHandle channel, float volume)
{
    const SoundResult result = Record("ChannelSetVolume", Join(channel.id, volume));
    ChannelState* state = FindChannel(channel);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    state->volume = volume;
    return result;
}

SoundResult RecordingSoundSystem::ChannelSetPitch(ChannelHandle channel, float pitch)
{
    const SoundResult result = Record("ChannelSetPitch", Join(channel.id, pitch));
    ChannelState* state = FindChannel(channel);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    state->pitch = pitch;
    return result;
}

SoundResult RecordingSoundSystem::ChannelSetPaused(ChannelHandle channel, bool paused)
{
    const SoundResult result = Record("ChannelSetPaused", Join(channel.id, paused));
    ChannelState* state = FindChannel(channel);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    state->paused = paused;
    return result;
}

SoundResult RecordingSoundSystem::ChannelIsPlaying(ChannelHandle channel, bool* playing)
{
    const SoundResult result = Record("ChannelIsPlaying", Join(channel.id));
    if (!playing) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *playing = false;
    // The output was set to false first, so an unknown channel reads as not playing. For a known
    // channel the stored flag is reported even when a configured failure is returned.
    ChannelState* state = FindChannel(channel);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    *playing = state->playing;
    return result;
}

SoundResult RecordingSoundSystem::ChannelStop(ChannelHandle channel)
{
    const SoundResult result = Record("ChannelStop", Join(channel.id));
    ChannelState* state = FindChannel(channel);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // Stopping only clears the flag, and the channel stays in m_channels, so ChannelIsPlaying then
    // reports false rather than an invalid handle.
    state->playing = false;
    return result;
}

SoundResult RecordingSoundSystem::ChannelAddDSP(ChannelHandle channel, int index, DspHandle dsp)
{
    const SoundResult result = Record("ChannelAddDSP", Join(channel.id, index, dsp.id));
    ChannelState* state = FindChannel(channel);
    if (!state || !m_dsps.count(dsp.id)) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (result == SOUND_RESULT__OK) {
        // Pairs of index and DSP are appended in call order without checking for repeats, so
        // adding the same DSP twice stores it twice.
        state->dsps.emplace_back(index, dsp);
    }
    return result;
}

SoundResult RecordingSoundSystem::ChannelGetDSPClock(ChannelHandle channel, std::uint64_t* clock,
                                                     std::uint64_t* parentClock)
{
    const SoundResult result = Record("ChannelGetDSPClock", Join(channel.id));
    if (clock) {
        *clock = 0;
    }
    if (parentClock) {
        *parentClock = 0;
    }
    if (!FindChannel(channel)) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // Both outputs receive the same m_parentClock value, so that one field sets both clocks the
    // caller sees.
    if (clock) {
        *clock = m_parentClock;
    }
    if (parentClock) {
        *parentClock = m_parentClock;
    }
    return result;
}

SoundResult RecordingSoundSystem::ChannelAddFadePoint(ChannelHandle channel, std::uint64_t dspClock, float volume)
{
    const SoundResult result = Record("ChannelAddFadePoint", Join(channel.id, dspClock, volume));
    ChannelState* state = FindChannel(channel);
    if (!state) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // Fade points are appended in call order rather than sorted by clock, and are kept even when a
    // configured failure is returned.
    state->fadePoints.emplace_back(dspClock, volume);
    return result;
}
