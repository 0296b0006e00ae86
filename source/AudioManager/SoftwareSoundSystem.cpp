/*
 * Implements the software sound system as a front end that answers on the main thread and a mixer
 * that runs on the output's thread. Each call checks its handle against the system's own record
 * vectors, updates them and queues a MixerCommand in m_batch. Update moves the batch into
 * m_handoff under m_handoffMutex, and Render takes m_handoff only when its try-lock succeeds,
 * applies the commands to m_mixer and then mixes. Handles pack a slot stored plus one together
 * with a generation. A channel's end is learned lazily through IsActive, which asks the mixer.
 * Init must come before any call that creates or plays, because it sizes the channel records and
 * starts the output.
 */
#include "AudioManager/SoftwareSoundSystem.h"

#include <algorithm>
#include <cmath>

namespace {

// Handle ids: a channel's slot in the low 8 bits and its generation above; every other object's slot
// in the low 16 bits. Slot numbers are stored plus one so that no handle is 0.
constexpr std::uint32_t kChannelSlotBits = 8;
// Because ClaimSlot stops at 65535 records, slots run from 0 to 65534 and are stored as 1 to
// 65535, which always fits in these 16 bits.
constexpr std::uint32_t kObjectSlotBits = 16;
// ChannelSetPitch accepts a pitch from 0 to this value, both ends included.
constexpr float kMaxPitch = 8.0f;

// The limit is the largest generation that fits above the slot bits: 0xFFFF for objects and
// 0xFFFFFF for channels. At the limit the generation wraps to 1, never 0, so a generation of 0
// never names anything that was issued.
std::uint32_t NextGeneration(std::uint32_t generation, std::uint32_t slotBits)
{
    const std::uint32_t limit = 0xFFFFFFFFu >> slotBits;
    return generation >= limit ? 1 : generation + 1;
}

// Example: slot 2 at generation 3 with 16 slot bits gives (3 << 16) | 3 = 0x30003. The plus one
// keeps every id nonzero.
std::uint32_t MakeId(int slot, std::uint32_t generation, std::uint32_t slotBits)
{
    return (generation << slotBits) | static_cast<std::uint32_t>(slot + 1);
}

// An id of 0 yields slot -1, which every caller rejects. The id 0x30003 yields 3 - 1 = 2.
int SlotOf(std::uint32_t id, std::uint32_t slotBits)
{
    return static_cast<int>(id & ((1u << slotBits) - 1)) - 1;
}

std::uint32_t GenerationOf(std::uint32_t id, std::uint32_t slotBits)
{
    return id >> slotBits;
}

// Claims a free record (appended when none is) under its next generation; -1 when the id space is full.
template <typename Records>
int ClaimSlot(Records& records)
{
    // First fit: the lowest dead record is reused before the vector grows.
    std::size_t slot = 0;
    while (slot < records.size() && records[slot].alive) {
        ++slot;
    }
    if (slot == records.size()) {
        // Growing is refused once another record would leave no room for slot plus one in 16 bits.
        if (records.size() + 1 >= (std::size_t {1} << kObjectSlotBits)) {
            return -1;
        }
        records.emplace_back();
    }
    // Bumping the generation on each claim makes handles to the slot's earlier occupant stop
    // matching in FindLiving.
    records[slot].generation = NextGeneration(records[slot].generation, kObjectSlotBits);
    records[slot].alive = true;
    return static_cast<int>(slot);
}

// A change for the mixer; slot and generation are filled in by whoever queues it.
MixerCommand Change(MixerCommand::Type type, float value = 0.0f, int index = 0)
{
    // The slot and generation keep their defaults until ChangeChannel or ChangeGroup sets them.
    MixerCommand command;
    command.type = type;
    command.value = value;
    command.index = index;
    return command;
}

} // namespace

// Tries the platform's default driver first, then the named dummy driver, and falls back to the
// none output timed by secondsNow. An empty openDevice goes straight to the none output.
std::unique_ptr<SoundOutput> OpenGameSoundOutput(const SoundOutputChoice& choice)
{
    if (choice.openDevice) {
        if (auto output = choice.openDevice(nullptr)) {
            return output;
        }
        // Without a sound card the default driver fails; SDL's dummy driver still keeps time.
        if (auto output = choice.openDevice("dummy")) {
            return output;
        }
    }
    return std::make_unique<NullSoundOutput>(choice.secondsNow);
}

// A null output is replaced with a none output without a clock, so m_output is never null. The
// destructor, Description, Init and Update all rely on that.
SoftwareSoundSystem::SoftwareSoundSystem(std::unique_ptr<SoundOutput> output)
    : m_output(output ? std::move(output) : std::make_unique<NullSoundOutput>(nullptr))
{
}

SoftwareSoundSystem::~SoftwareSoundSystem()
{
    // The output's thread uses the mixer: it stops before anything goes.
    m_output->Close();
}

std::string SoftwareSoundSystem::Description() const
{
    return std::string(kSoundLayerName) + " (output " + m_output->Name() + ")";
}

// The try-lock means the output thread never waits for Update. When the lock is busy or nothing is
// waiting, the commands stay in m_handoff for a later callback.
void SoftwareSoundSystem::Render(float* stereo, int frames)
{
    {
        std::unique_lock<std::mutex> lock(m_handoffMutex, std::try_to_lock);
        if (lock.owns_lock() && !m_handoff.empty()) {
            // m_rendering is empty here because it is cleared after each pass, so the swap leaves
            // m_handoff empty while reusing the old buffer.
            m_rendering.swap(m_handoff);
        }
    }
    // Commands are applied in queue order before any mixing. A Play and a SetVolume queued in the
    // same frame therefore both take effect before the first frame is mixed.
    for (MixerCommand& command : m_rendering) {
        m_mixer.Apply(command);
    }
    m_rendering.clear();
    m_mixer.Render(stereo, frames);
}

// Only the main thread touches m_batch, so no lock is taken. Nothing queued here reaches the mixer
// until the next Update.
void SoftwareSoundSystem::Queue(MixerCommand command)
{
    m_batch.push_back(std::move(command));
}

SoundResult SoftwareSoundSystem::GetVersion(unsigned int* version)
{
    if (!version) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *version = kSoundSystemVersion;
    return SOUND_RESULT__OK;
}

// A second Init is refused, and the flags and driver data are ignored. The output starts last, so
// Render can only run once the channel records exist.
SoundResult SoftwareSoundSystem::Init(int maxChannels, unsigned int, void*)
{
    if (m_initialised) {
        return SOUND_RESULT__ERR_INITIALIZED;
    }
    if (maxChannels < 1 || maxChannels > kMixerMaxChannels) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    m_maxChannels = maxChannels;
    m_channels.assign(static_cast<std::size_t>(maxChannels), ChannelRecord {});
    m_initialised = true;
    m_output->Start([this](float* stereo, int frames) { Render(stereo, frames); });
    return SOUND_RESULT__OK;
}

// These values are only stored; nothing in this file reads them.
SoundResult SoftwareSoundSystem::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (!m_initialised) {
        return SOUND_RESULT__ERR_UNINITIALIZED;
    }
    m_3dSettings[0] = dopplerScale;
    m_3dSettings[1] = distanceFactor;
    m_3dSettings[2] = rolloffScale;
    return SOUND_RESULT__OK;
}

// The out handle is cleared before any check, so every failure leaves a null handle. Effects are
// never freed, and each DSP handle has generation 1.
SoundResult SoftwareSoundSystem::CreateDSPByType(int type, DspHandle* dsp)
{
    if (!dsp) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *dsp = DspHandle {};
    if (!m_initialised) {
        return SOUND_RESULT__ERR_UNINITIALIZED;
    }
    if (!SoundEffect::IsKnownType(type)) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    if (m_effects.size() + 1 >= (std::size_t {1} << kObjectSlotBits)) {
        return SOUND_RESULT__ERR_MEMORY;
    }
    // Each effect runs at the mixer rate and its slot is its index in m_effects.
    m_effects.push_back(std::make_shared<SoundEffect>(type, kMixerSampleRate));
    const int slot = static_cast<int>(m_effects.size() - 1);
    // The mixer receives a const copy, while the main thread keeps the original that the parameter
    // setters edit.
    QueueEffect(slot);
    dsp->id = MakeId(slot, 1, kObjectSlotBits);
    return SOUND_RESULT__OK;
}

void SoftwareSoundSystem::QueueEffect(int slot)
{
    MixerCommand command;
    command.type = MixerCommand::SetEffect;
    command.slot = slot;
    command.effect = std::make_shared<const SoundEffect>(*m_effects[static_cast<std::size_t>(slot)]);
    Queue(std::move(command));
}

// The name is ignored, and groups get only a slot and a generation.
SoundResult SoftwareSoundSystem::CreateChannelGroup(const std::string&, ChannelGroupHandle* group)
{
    if (!group) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *group = ChannelGroupHandle {};
    if (!m_initialised) {
        return SOUND_RESULT__ERR_UNINITIALIZED;
    }
    const int slot = ClaimSlot(m_groups);
    if (slot < 0) {
        return SOUND_RESULT__ERR_MEMORY;
    }
    GroupRecord& record = m_groups[static_cast<std::size_t>(slot)];
    MixerCommand command;
    command.type = MixerCommand::CreateGroup;
    command.slot = slot;
    Queue(std::move(command));
    group->id = MakeId(slot, record.generation, kObjectSlotBits);
    return SOUND_RESULT__OK;
}

// A read or decode failure is returned unchanged. The slot is claimed only after the file decodes,
// so a bad file leaves no record behind.
SoundResult SoftwareSoundSystem::CreateStream(const std::string& path, unsigned int mode, SoundHandle* sound)
{
    if (!sound) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *sound = SoundHandle {};
    if (!m_initialised) {
        return SOUND_RESULT__ERR_UNINITIALIZED;
    }
    SoundFileBytes bytes;
    SoundResult result = ReadSoundFileBytes(path, bytes);
    if (result != SOUND_RESULT__OK) {
        return result;
    }
    std::unique_ptr<SoundDecoder> decoder;
    result = OpenSoundDecoder(bytes, decoder);
    if (result != SOUND_RESULT__OK) {
        return result;
    }
    const int slot = ClaimSlot(m_sounds);
    if (slot < 0) {
        return SOUND_RESULT__ERR_MEMORY;
    }
    SoundRecord& record = m_sounds[static_cast<std::size_t>(slot)];
    record.mode = mode;
    MixerCommand command;
    command.type = MixerCommand::CreateSound;
    command.slot = slot;
    command.mode = mode;
    const SoundFileFormat& format = decoder->Format();
    // The sound is short when its frame count is at most kSoundSampleMaxSeconds times its own
    // sample rate. Anything longer keeps its bytes and the decoder opened here for the first
    // PlaySound to take.
    if (format.frames <= kSoundSampleMaxSeconds * format.sampleRate) {
        // Short: decoded once, every channel reads the same frames.
        auto sample = std::make_shared<SoundSample>();
        DecodeSoundSample(*decoder, *sample);
        record.sample = sample;
        command.sample = std::move(sample);
    } else {
        record.streamBytes = std::move(bytes);
        record.spareDecoder = std::move(decoder);
    }
    Queue(std::move(command));
    sound->id = MakeId(slot, record.generation, kObjectSlotBits);
    return SOUND_RESULT__OK;
}

// A null group handle is allowed and leaves groupSlot at -1. The channel handle is optional and is
// cleared first.
SoundResult SoftwareSoundSystem::PlaySound(SoundHandle sound, ChannelGroupHandle group, bool paused,
                                           ChannelHandle* channel)
{
    if (channel) {
        *channel = ChannelHandle {};
    }
    if (!m_initialised) {
        return SOUND_RESULT__ERR_UNINITIALIZED;
    }
    int soundSlot = -1;
    SoundRecord* record = FindSound(sound, &soundSlot);
    if (!record) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    int groupSlot = -1;
    if (group && !FindGroup(group, &groupSlot)) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // For a long sound, the first play takes the spare decoder and every later play opens a fresh
    // one from the kept bytes. A failed channel allocation drops a decoder that was already taken.
    std::unique_ptr<SoundDecoder> stream;
    if (record->streamBytes) {
        // A long file: each channel decodes it on its own.
        if (record->spareDecoder) {
            stream = std::move(record->spareDecoder);
        } else {
            const SoundResult result = OpenSoundDecoder(record->streamBytes, stream);
            if (result != SOUND_RESULT__OK) {
                return result;
            }
        }
    }
    // AllocateChannel may queue a Stop for the oldest channel. Because that Stop is queued before
    // this Play, the mixer ends the old channel before it starts the new one in the same slot.
    const int slot = AllocateChannel();
    if (slot < 0) {
        return SOUND_RESULT__ERR_CHANNEL_ALLOC;
    }
    ChannelRecord& playing = m_channels[static_cast<std::size_t>(slot)];
    // The new generation makes every earlier handle to this slot stop matching.
    playing.generation = NextGeneration(playing.generation, kChannelSlotBits);
    playing.active = true;
    playing.sound = soundSlot;
    // The serial records start order, and AllocateChannel uses it to pick the oldest channel.
    playing.serial = ++m_serial;
    playing.effects.clear();

    MixerCommand command;
    command.type = MixerCommand::Play;
    command.slot = slot;
    command.generation = playing.generation;
    // The sound slot travels in other and the group slot in index, where -1 means no group.
    command.other = soundSlot;
    command.index = groupSlot;
    command.paused = paused;
    command.stream = std::move(stream);
    Queue(std::move(command));
    if (channel) {
        channel->id = MakeId(slot, playing.generation, kChannelSlotBits);
    }
    return SOUND_RESULT__OK;
}

SoundResult SoftwareSoundSystem::GetSoftwareFormat(int* sampleRate)
{
    if (!sampleRate) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *sampleRate = kMixerSampleRate;
    return SOUND_RESULT__OK;
}

SoundResult SoftwareSoundSystem::Set3DListenerAttributes(int listener, const SoundVector& position,
                                                         const SoundVector& velocity, const SoundVector& forward,
                                                         const SoundVector& up)
{
    if (!m_initialised) {
        return SOUND_RESULT__ERR_UNINITIALIZED;
    }
    // Only listener 0 exists, and its attributes are kept for GetListener.
    if (listener != 0) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    // Every sound is 2D: the listener is kept, nothing is panned by it.
    m_listener = Listener {position, velocity, forward, up};
    return SOUND_RESULT__OK;
}

// Batches are appended to m_handoff rather than replacing it, so frames the output has not taken
// yet are applied later, in order.
SoundResult SoftwareSoundSystem::Update()
{
    if (!m_initialised) {
        return SOUND_RESULT__ERR_UNINITIALIZED;
    }
    if (m_outputClosed) {
        // Nothing renders any more: what would wait for it is dropped.
        m_batch.clear();
        return SOUND_RESULT__OK;
    }
    if (!m_batch.empty()) {
        const std::lock_guard<std::mutex> lock(m_handoffMutex);
        for (MixerCommand& command : m_batch) {
            m_handoff.push_back(std::move(command));
        }
    }
    m_batch.clear();
    m_output->Advance();
    return SOUND_RESULT__OK;
}

// The output is closed before the queues are cleared, so no callback can be reading them. Later
// Updates drop their batches because m_outputClosed is set.
SoundResult SoftwareSoundSystem::CloseOutput()
{
    m_output->Close();
    m_outputClosed = true;
    m_batch.clear();
    const std::lock_guard<std::mutex> lock(m_handoffMutex);
    m_handoff.clear();
    return SOUND_RESULT__OK;
}

SoundResult SoftwareSoundSystem::DspSetParameterFloat(DspHandle dsp, int index, float value)
{
    return ChangeEffect(dsp, [index, value](SoundEffect& effect) { return effect.SetParameterFloat(index, value); });
}

SoundResult SoftwareSoundSystem::DspSetParameterInt(DspHandle dsp, int index, int value)
{
    return ChangeEffect(dsp, [index, value](SoundEffect& effect) { return effect.SetParameterInt(index, value); });
}

// The edit is made on the main thread's copy, and the effect's own result is returned. A fresh
// snapshot goes to the mixer only when the edit succeeds.
SoundResult SoftwareSoundSystem::ChangeEffect(DspHandle dsp, const std::function<SoundResult(SoundEffect&)>& change)
{
    int slot = -1;
    SoundEffect* effect = FindEffect(dsp, &slot);
    if (!effect) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    const SoundResult result = change(*effect);
    if (result == SOUND_RESULT__OK) {
        QueueEffect(slot);
    }
    return result;
}

// The record's mode is also kept, because AllocateChannel reads it to spare looping channels.
SoundResult SoftwareSoundSystem::SoundSetMode(SoundHandle sound, unsigned int mode)
{
    int slot = -1;
    SoundRecord* record = FindSound(sound, &slot);
    if (!record) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    record->mode = mode;
    MixerCommand command;
    command.type = MixerCommand::SetSoundMode;
    command.slot = slot;
    command.mode = mode;
    Queue(std::move(command));
    return SOUND_RESULT__OK;
}

// The handle is checked before the count, and -1 means loop for ever.
SoundResult SoftwareSoundSystem::SoundSetLoopCount(SoundHandle sound, int loopCount)
{
    int slot = -1;
    if (!FindSound(sound, &slot)) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (loopCount < -1) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    MixerCommand command;
    command.type = MixerCommand::SetSoundLoopCount;
    command.slot = slot;
    command.index = loopCount;
    Queue(std::move(command));
    return SOUND_RESULT__OK;
}

// Active channels of this sound are stopped first, so their Stop commands reach the mixer ahead of
// ReleaseSound. Clearing the record drops the system's references to the sample, the bytes and the
// decoder.
SoundResult SoftwareSoundSystem::SoundRelease(SoundHandle sound)
{
    int slot = -1;
    SoundRecord* record = FindSound(sound, &slot);
    if (!record) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (m_channels[i].sound == slot && IsActive(static_cast<int>(i))) {
            StopChannel(static_cast<int>(i));
        }
    }
    record->alive = false;
    record->sample.reset();
    record->streamBytes.reset();
    record->spareDecoder.reset();
    MixerCommand command;
    command.type = MixerCommand::ReleaseSound;
    command.slot = slot;
    Queue(std::move(command));
    return SOUND_RESULT__OK;
}

SoundResult SoftwareSoundSystem::ChannelGroupSetVolume(ChannelGroupHandle group, float volume)
{
    // Any finite volume is accepted, negative values included, while NaN and infinity give an
    // invalid-parameter result.
    return ChangeGroup(group, std::isfinite(volume), Change(MixerCommand::SetGroupVolume, volume));
}

SoundResult SoftwareSoundSystem::ChannelGroupSetMute(ChannelGroupHandle group, bool mute)
{
    return ChangeGroup(group, true, Change(MixerCommand::SetGroupMute, 0.0f, mute ? 1 : 0));
}

SoundResult SoftwareSoundSystem::ChannelGroupRelease(ChannelGroupHandle group)
{
    return ChangeGroup(group, true, Change(MixerCommand::ReleaseGroup));
}

SoundResult SoftwareSoundSystem::ChannelSetVolume(ChannelHandle channel, float volume)
{
    return ChangeChannel(channel, std::isfinite(volume), Change(MixerCommand::SetVolume, volume));
}

SoundResult SoftwareSoundSystem::ChannelSetPitch(ChannelHandle channel, float pitch)
{
    return ChangeChannel(channel, pitch >= 0.0f && pitch <= kMaxPitch, Change(MixerCommand::SetPitch, pitch));
}

SoundResult SoftwareSoundSystem::ChannelSetPaused(ChannelHandle channel, bool paused)
{
    return ChangeChannel(channel, true, Change(MixerCommand::SetPaused, 0.0f, paused ? 1 : 0));
}

// A generation newer than the slot's current one was never issued and is rejected. An older one
// stays valid but reports not playing. Example: with slot 0 at generation 3, a handle of
// generation 2 gives OK and false, while generation 4 gives an invalid handle.
SoundResult SoftwareSoundSystem::ChannelIsPlaying(ChannelHandle channel, bool* playing)
{
    if (!playing) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    *playing = false;
    const int slot = SlotOf(channel.id, kChannelSlotBits);
    const std::uint32_t generation = GenerationOf(channel.id, kChannelSlotBits);
    if (slot < 0 || slot >= static_cast<int>(m_channels.size()) || generation == 0 ||
        generation > m_channels[static_cast<std::size_t>(slot)].generation) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // A channel that has ended stays a valid handle that no longer plays.
    *playing = m_channels[static_cast<std::size_t>(slot)].generation == generation && IsActive(slot);
    return SOUND_RESULT__OK;
}

SoundResult SoftwareSoundSystem::ChannelStop(ChannelHandle channel)
{
    int slot = -1;
    if (!FindActiveChannel(channel, &slot)) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    StopChannel(slot);
    return SOUND_RESULT__OK;
}

// The chain kept here clamps the insert position, while the mixer receives the raw index. Example:
// with chain [5, 7] and index 9, the position is 2 and the effect is appended.
SoundResult SoftwareSoundSystem::ChannelAddDSP(ChannelHandle channel, int index, DspHandle dsp)
{
    int slot = -1;
    ChannelRecord* record = FindActiveChannel(channel, &slot);
    int effect = -1;
    if (!record || !FindEffect(dsp, &effect)) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // An effect sits at most once in a chain.
    if (index < 0 || std::find(record->effects.begin(), record->effects.end(), effect) != record->effects.end()) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    const std::size_t position = std::min<std::size_t>(static_cast<std::size_t>(index), record->effects.size());
    record->effects.insert(record->effects.begin() + static_cast<std::ptrdiff_t>(position), effect);
    MixerCommand command;
    command.type = MixerCommand::AddEffect;
    command.slot = slot;
    command.generation = record->generation;
    command.index = index;
    command.other = effect;
    Queue(std::move(command));
    return SOUND_RESULT__OK;
}

// Both outputs are optional and receive the same value.
SoundResult SoftwareSoundSystem::ChannelGetDSPClock(ChannelHandle channel, std::uint64_t* clock,
                                                    std::uint64_t* parentClock)
{
    int slot = -1;
    if (!FindActiveChannel(channel, &slot)) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    // A channel runs on its parent's clock: the mixer's frame count.
    const std::uint64_t now = m_mixer.Clock();
    if (clock) {
        *clock = now;
    }
    if (parentClock) {
        *parentClock = now;
    }
    return SOUND_RESULT__OK;
}

// Change has no clock argument, so the command is built first and given its clock before
// validation.
SoundResult SoftwareSoundSystem::ChannelAddFadePoint(ChannelHandle channel, std::uint64_t dspClock, float volume)
{
    MixerCommand command = Change(MixerCommand::AddFadePoint, volume);
    command.clock = dspClock;
    return ChangeChannel(channel, std::isfinite(volume), std::move(command));
}

// The handle is checked before the value, so an unknown channel reports an invalid handle even
// when the value is also bad.
SoundResult SoftwareSoundSystem::ChangeChannel(ChannelHandle channel, bool valid, MixerCommand command)
{
    int slot = -1;
    ChannelRecord* record = FindActiveChannel(channel, &slot);
    if (!record) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (!valid) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    command.slot = slot;
    command.generation = record->generation;
    Queue(std::move(command));
    return SOUND_RESULT__OK;
}

SoundResult SoftwareSoundSystem::ChangeGroup(ChannelGroupHandle group, bool valid, MixerCommand command)
{
    int slot = -1;
    GroupRecord* record = FindGroup(group, &slot);
    if (!record) {
        return SOUND_RESULT__ERR_INVALID_HANDLE;
    }
    if (!valid) {
        return SOUND_RESULT__ERR_INVALID_PARAM;
    }
    // The record dies at once, so the handle fails from the next call on and ClaimSlot may reuse
    // the slot straight away.
    if (command.type == MixerCommand::ReleaseGroup) {
        record->alive = false;
    }
    command.slot = slot;
    Queue(std::move(command));
    return SOUND_RESULT__OK;
}

namespace {

// The record a handle names, while it is alive and of the handle's generation.
template <typename Record>
Record* FindLiving(std::vector<Record>& records, std::uint32_t id, int* slot)
{
    // Both the alive flag and the generation must match, so a released object's handle fails even
    // before its slot is reused.
    const int index = SlotOf(id, kObjectSlotBits);
    if (index < 0 || index >= static_cast<int>(records.size())) {
        return nullptr;
    }
    Record& record = records[static_cast<std::size_t>(index)];
    if (!record.alive || record.generation != GenerationOf(id, kObjectSlotBits)) {
        return nullptr;
    }
    *slot = index;
    return &record;
}

} // namespace

SoftwareSoundSystem::SoundRecord* SoftwareSoundSystem::FindSound(SoundHandle sound, int* slot)
{
    return FindLiving(m_sounds, sound.id, slot);
}

SoftwareSoundSystem::GroupRecord* SoftwareSoundSystem::FindGroup(ChannelGroupHandle group, int* slot)
{
    return FindLiving(m_groups, group.id, slot);
}

SoundEffect* SoftwareSoundSystem::FindEffect(DspHandle dsp, int* slot)
{
    const int index = SlotOf(dsp.id, kObjectSlotBits);
    // Effects have no alive flag: any index that exists with generation 1 is accepted.
    if (index < 0 || index >= static_cast<int>(m_effects.size()) || GenerationOf(dsp.id, kObjectSlotBits) != 1) {
        return nullptr;
    }
    *slot = index;
    return m_effects[static_cast<std::size_t>(index)].get();
}

bool SoftwareSoundSystem::IsActive(int slot)
{
    ChannelRecord& record = m_channels[static_cast<std::size_t>(slot)];
    // The flag is cleared only when the mixer's ended generation matches the current one, so an
    // end reported for an earlier channel in the slot never stops its successor. Once cleared, it
    // stays false until PlaySound sets it again.
    if (record.active && m_mixer.EndedGeneration(slot) == record.generation) {
        record.active = false;
    }
    return record.active;
}

SoftwareSoundSystem::ChannelRecord* SoftwareSoundSystem::FindActiveChannel(ChannelHandle channel, int* slot)
{
    const int index = SlotOf(channel.id, kChannelSlotBits);
    if (index < 0 || index >= static_cast<int>(m_channels.size())) {
        return nullptr;
    }
    ChannelRecord& record = m_channels[static_cast<std::size_t>(index)];
    if (record.generation != GenerationOf(channel.id, kChannelSlotBits) || !IsActive(index)) {
        return nullptr;
    }
    *slot = index;
    return &record;
}

// The first inactive slot within m_maxChannels wins. Otherwise the non-looping channel with the
// lowest serial is stopped and its slot returned. Example: with serials 4 (looping), 5 and 6, the
// slot holding serial 5 is chosen. When every channel loops, the result is -1 and PlaySound
// reports a channel allocation error.
int SoftwareSoundSystem::AllocateChannel()
{
    int oldest = -1;
    for (int slot = 0; slot < m_maxChannels; ++slot) {
        if (!IsActive(slot)) {
            return slot;
        }
        const ChannelRecord& record = m_channels[static_cast<std::size_t>(slot)];
        // Looping is read from the mode stored in the sound's record, which SoundSetMode keeps
        // current.
        const bool looping = (m_sounds[static_cast<std::size_t>(record.sound)].mode & kSoundModeLoopNormal) != 0;
        if (!looping && (oldest < 0 || record.serial < m_channels[static_cast<std::size_t>(oldest)].serial)) {
            oldest = slot;
        }
    }
    if (oldest >= 0) {
        StopChannel(oldest);
    }
    return oldest;
}

void SoftwareSoundSystem::StopChannel(int slot)
{
    ChannelRecord& record = m_channels[static_cast<std::size_t>(slot)];
    // The slot is marked inactive immediately, so it can be reused without waiting for the mixer
    // to confirm the stop.
    record.active = false;
    MixerCommand command;
    command.type = MixerCommand::Stop;
    command.slot = slot;
    command.generation = record.generation;
    Queue(std::move(command));
}

// This always succeeds, because OpenGameSoundOutput falls back to the none output when no device
// opens.
SoundResult CreateSoftwareSoundSystem(std::unique_ptr<SoundSystem>& system)
{
    system = std::make_unique<SoftwareSoundSystem>(OpenGameSoundOutput(SoundOutputChoice {}));
    return SOUND_RESULT__OK;
}

SoundSystemFactory SoftwareSoundSystemFactory(std::function<std::unique_ptr<SoundOutput>()> openOutput)
{
    // A missing openOutput, or one that returns null, leaves the constructor to use its none
    // output.
    return [openOutput](std::unique_ptr<SoundSystem>& system) {
        system = std::make_unique<SoftwareSoundSystem>(openOutput ? openOutput() : nullptr);
        return SOUND_RESULT__OK;
    };
}
