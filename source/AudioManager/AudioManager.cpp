/*
 * Drives one process-wide sound layer system and the categories built on it, each a named channel
 * group with a definition document. StartUp must come first: it makes the system through the
 * factory, checks its version, initialises it, creates three DSPs and calls LoadDefinitions. That
 * call builds or refreshes the "foley" and "sfx" categories, applies the stored volumes and
 * enabled flags to their groups, and reads dsp.ini and normalization.ini. The setters clamp and
 * store each value, so it outlasts a reload and reaches the group as soon as the category exists.
 * PlaySound hands an event to every category, and Update unpauses delayed channels once the audio
 * clock passes their start time.
 */
#include "AudioManager/AudioManager.h"

#include "AudioManager/EnumNameTables.h"
#include "core/Logger.h"

#include <INIReader.h>
#include <rapidjson/document.h>

#include <exception>
#include <iostream>
#include <utility>

namespace {

constexpr unsigned int kRequiredVersion = 0x10804u;   // 67588
constexpr int kVirtualChannels = 32;

const char* const kFoley = "foley";
const char* const kSfx = "sfx";
const char* const kMusic = "music";

// A settings file of the sound layer with a line the reader could not take (a damaged or foreign
// file): its other settings still count, the missing ones keep their defaults.
void ReportUnreadLine(const char* path, int parseError)
{
    // INIReader gives -1 for a file it cannot open and the line of the first bad entry otherwise,
    // so only a positive value names a line; the callers report files that cannot be opened
    // themselves.
    if (parseError > 0) {
        std::cout << "WARNING: " << path << " line " << parseError
                  << " is not a setting; the values the file does not give keep their defaults." << std::endl;
    }
}

} // namespace

// Only logs, so a caller carries on after a failed call.
void CheckFmodResult(SoundResult result)
{
    if (result != SOUND_RESULT__OK) {
        std::cout << kSoundLayerName << " error! (" << result << ") " << SoundResultString(result) << std::endl;
    }
}

AudioManager::ChannelData::ChannelData(SoundSystem* system, std::string name)
    : m_name(std::move(name))
    , m_system(system)
{
}

AudioManager::ChannelData::~ChannelData()
{
    // A category made without a system, or whose group was never created, has nothing to release.
    if (m_system && m_channelGroup) {
        m_system->ChannelGroupRelease(m_channelGroup);
    }
}

AudioManager* AudioManager::GetInstance()
{
    // Made on the first call; the static holds a pointer, so no destructor runs for it at program
    // exit.
    static AudioManager* instance = new AudioManager();
    return instance;
}

AudioManager::AudioManager()
    : m_foleyVolume(0.0f)
    , m_foleyEnabled(false)
    , m_soundEffectsVolume(0.0f)
    , m_soundEffectsEnabled(false)
    , m_musicEnabled(false)
    , m_musicVolume(0.0f)
    , m_allAudioEnabled(false)
    , m_audioClock(0.0f)
    , m_reloadDefinitionsBeforePlaying(false)
    , m_result(SOUND_RESULT__OK)
    , m_version(0)
{
}

AudioManager::~AudioManager()
{
    // The categories release their groups while the system still exists.
    m_channelData.clear();
}

void AudioManager::Report(SoundResult result)
{
    // m_result keeps only the latest result, so a later success hides an earlier failure.
    m_result = result;
    CheckFmodResult(result);
}

void AudioManager::ReportFile(SoundResult result, const std::string& path)
{
    m_result = result;
    if (result != SOUND_RESULT__OK) {
        std::cout << kSoundLayerName << " error! (" << result << ") " << SoundResultString(result) << " (" << path
                  << ")" << std::endl;
    }
}

void AudioManager::StartUp(bool reloadDefinitionsBeforePlaying)
{
    m_reloadDefinitionsBeforePlaying = reloadDefinitionsBeforePlaying;

    // What an earlier system made belongs to it: let it go before the system does.
    m_channelData.clear();
    m_delayedChannels.clear();
    m_soundCache.clear();
    m_system.reset();
    // Without a factory the result is an internal error and m_system stays null, which the next
    // step reports as an invalid handle.
    Report(m_systemFactory ? m_systemFactory(m_system) : SOUND_RESULT__ERR_INTERNAL);
    if (m_system) {
        Report(m_system->GetVersion(&m_version));
    } else {
        Report(SOUND_RESULT__ERR_INVALID_HANDLE);
    }

    // The lines name our layer and the output it really opened: no outside library is loaded.
    const std::string name = m_system ? m_system->Description() : std::string(kSoundLayerName);
    // A version below the required one ends StartUp before Init, so no DSP or category is made.
    if (m_version < kRequiredVersion) {
        std::cout << "Error! You are using an old version of " << name << " " << m_version
                  << ".  This program requires " << kRequiredVersion << std::endl;
        return;
    }
    std::cout << "Info: " << name << " Version " << m_version << " (" << std::hex << m_version << std::dec
              << ") correctly loaded." << std::endl;

    Report(m_system->Init(kVirtualChannels, kSoundInitNormal, nullptr));
    Report(m_system->Set3DSettings(1.0f, 1.0f, 1.0f));
    Report(m_system->CreateDSPByType(SOUND_DSP_TYPE__COMPRESSOR, &m_compressor));
    Report(m_system->CreateDSPByType(SOUND_DSP_TYPE__PARAMEQ, &m_paramEq));
    Report(m_system->CreateDSPByType(SOUND_DSP_TYPE__THREE_EQ, &m_threeBandEq));
    // Comes last because ReadDspSettings sets parameters on the three DSPs just created.
    LoadDefinitions();
}

void AudioManager::CloseOutput()
{
    if (m_system) {
        m_system->CloseOutput();
    }
}

void AudioManager::LoadDefinitions()
{
    // Without a system there is nothing to build the categories on.
    if (!m_system) {
        return;
    }
    static const std::pair<const char*, const char*> kCategories[] = {
        {kFoley, "sounds/foley"},
        {kSfx, "sounds/sfx"},
    };
    for (const auto& [name, definition] : kCategories) {
        // operator[] inserts an empty pointer for a new name, which the branch fills; on a reload
        // an existing category keeps its group and only its definitions are replaced.
        std::shared_ptr<ChannelData>& category = m_channelData[name];
        if (!category) {
            category = std::make_shared<ChannelData>(m_system.get(), name);
            Report(m_system->CreateChannelGroup(name, &category->m_channelGroup));
        }
        category->m_definitions = LoadDefinitionDocument(definition);
    }

    // These indices are defaults that dsp.ini overrides when it loads; m_stopPreviousEffects
    // returns to false on every load.
    ChannelData& sfx = *m_channelData[kSfx];
    sfx.m_stopPreviousEffects = false;
    sfx.m_compressorIndex = 0;
    sfx.m_threeBandEqIndex = 1;
    sfx.m_paramEqIndex = 2;

    // Pushes the stored flags and volumes onto newly made groups; before any setter was called
    // these are the constructor's false and 0.
    SetMusicEnabled(m_musicEnabled);
    SetMusicVolume(m_musicVolume);
    SetSoundEffectsEnabled(m_soundEffectsEnabled);
    SetSoundEffectsVolume(m_soundEffectsVolume);
    SetFoleyEnabled(m_foleyEnabled);
    SetFoleyVolume(m_foleyVolume);

    ReadDspSettings();

    // A new reader on each load, so edits to the file count from the next reload.
    m_normalization = std::make_unique<INIReader>("media/sounds/normalization.ini");
    if (m_normalization->ParseError() == -1) {
        std::cerr << "Cannot load normalization.ini" << std::endl;
    }
    ReportUnreadLine("media/sounds/normalization.ini", m_normalization->ParseError());
}

void AudioManager::ReadDspSettings()
{
    INIReader dsp("media/sounds/dsp.ini");
    // With no dsp.ini the DSPs keep their own defaults and sfx keeps the indices LoadDefinitions
    // just set.
    if (dsp.ParseError() == -1) {
        std::cerr << "Cannot load dsp.ini" << std::endl;
        return;
    }
    ReportUnreadLine("media/sounds/dsp.ini", dsp.ParseError());
    ChannelData& sfx = *m_channelData[kSfx];
    // A key the file lacks gives the fallback, so a partial file changes only the values it names.
    auto real = [&dsp](const char* section, const char* key, double fallback) {
        return static_cast<float>(dsp.GetReal(section, key, fallback));
    };
    auto integer = [&dsp](const char* section, const char* key, long fallback) {
        return static_cast<int>(dsp.GetInteger(section, key, fallback));
    };

    const float threshold = real("compressor", "threshold", -6.0);
    const float ratio = real("compressor", "ratio", 2.0);
    const float attack = real("compressor", "attack", 20.0);
    const float release = real("compressor", "release", 250.0);
    const float gainMakeup = real("compressor", "gainmakeup", 0.0);
    // Each index read here falls back to the same default LoadDefinitions set.
    sfx.m_compressorIndex = integer("compressor", "index", 0);
    Report(m_system->DspSetParameterFloat(m_compressor, SOUND_COMPRESSOR_PARAM__THRESHOLD, threshold));
    Report(m_system->DspSetParameterFloat(m_compressor, SOUND_COMPRESSOR_PARAM__RATIO, ratio));
    Report(m_system->DspSetParameterFloat(m_compressor, SOUND_COMPRESSOR_PARAM__ATTACK, attack));
    Report(m_system->DspSetParameterFloat(m_compressor, SOUND_COMPRESSOR_PARAM__RELEASE, release));
    Report(m_system->DspSetParameterFloat(m_compressor, SOUND_COMPRESSOR_PARAM__GAINMAKEUP, gainMakeup));

    const float lowGain = real("3bandeq", "lowgain", 0.0);
    const float midGain = real("3bandeq", "midgain", 0.0);
    const float highGain = real("3bandeq", "highgain", 0.0);
    const float lowCrossover = real("3bandeq", "lowcrossover", 400.0);
    const float highCrossover = real("3bandeq", "highcrossover", 4000.0);
    const int slope = integer("3bandeq", "slope", 1);
    sfx.m_threeBandEqIndex = integer("3bandeq", "index", 1);
    Report(m_system->DspSetParameterFloat(m_threeBandEq, SOUND_THREE_EQ_PARAM__LOWGAIN, lowGain));
    Report(m_system->DspSetParameterFloat(m_threeBandEq, SOUND_THREE_EQ_PARAM__MIDGAIN, midGain));
    Report(m_system->DspSetParameterFloat(m_threeBandEq, SOUND_THREE_EQ_PARAM__HIGHGAIN, highGain));
    Report(m_system->DspSetParameterFloat(m_threeBandEq, SOUND_THREE_EQ_PARAM__LOWCROSSOVER, lowCrossover));
    Report(m_system->DspSetParameterFloat(m_threeBandEq, SOUND_THREE_EQ_PARAM__HIGHCROSSOVER, highCrossover));
    Report(m_system->DspSetParameterInt(m_threeBandEq, SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE, slope));

    const float center = real("parameq", "center", 8500.0);
    const float bandwidth = real("parameq", "bandwidth", 1.5);
    const float gain = real("parameq", "gain", -4.0);
    sfx.m_paramEqIndex = integer("parameq", "index", 2);
    Report(m_system->DspSetParameterFloat(m_paramEq, SOUND_PARAMEQ_PARAM__CENTER, center));
    Report(m_system->DspSetParameterFloat(m_paramEq, SOUND_PARAMEQ_PARAM__BANDWIDTH, bandwidth));
    Report(m_system->DspSetParameterFloat(m_paramEq, SOUND_PARAMEQ_PARAM__GAIN, gain));
}

float AudioManager::NormalizationFactor(const std::string& path) const
{
    // With no readable file every sound plays at factor 1.
    if (!m_normalization || m_normalization->ParseError() == -1) {
        return 1.0f;
    }
    // The sound's path is the key under [volume]; a path the file does not list gives 1.0.
    return static_cast<float>(m_normalization->GetReal("volume", path, 1.0));
}

void AudioManager::Update(float dt)
{
    m_audioClock += dt;
    for (auto it = m_delayedChannels.begin(); it != m_delayedChannels.end();) {
        // The comparison is strict: a channel whose start time equals the clock waits one more
        // Update.
        if (it->m_startTime < m_audioClock) {
            if (m_system) {
                m_system->ChannelSetPaused(it->m_channel, false);
            }
            // Erased even with no system, so the list does not grow; erase returns the next
            // element, which keeps the loop valid.
            it = m_delayedChannels.erase(it);
        } else {
            ++it;
        }
    }
}

void AudioManager::PlaySound(SoundEvent event)
{
    // A sound plays only if both the sound-effect flag and the master flag are on, for foley
    // events as well.
    if (!m_soundEffectsEnabled || !m_allAudioEnabled) {
        return;
    }
    const std::string* typeName = FindEnumName(ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, event.type);
    // A reload or category failure that throws is logged and the event dropped, not passed to the
    // caller.
    try {
        if (m_reloadDefinitionsBeforePlaying) {
            LoadDefinitions();
        }
        if (!typeName) {
            std::cout << "Sound effect " << event.type << " not found in effect map" << std::endl;
            return;
        }
        // The map's order visits "foley" before "sfx".
        for (const auto& [name, category] : m_channelData) {
            // The copy gives EvaluateCategory a reference of its own, so the category lives
            // through the call.
            std::shared_ptr<ChannelData> held = category;
            EvaluateCategory(event, held);
        }
    } catch (const std::exception& exception) {
        LOG_ERROR("Parse error: " << exception.what());
    }
}

SoundHandle AudioManager::PlaySound2D(ChannelHandle* channel, const char* path)
{
    std::cout << ">>> PlaySound2D " << (path ? path : "") << " " << 1 << 1 << std::endl;
    // The caller's handle is cleared first, so every early return leaves it empty.
    if (channel) {
        *channel = ChannelHandle {};
    }
    if (!m_system || !path) {
        return SoundHandle {};
    }
    SoundHandle sound;
    ReportFile(m_system->CreateStream(path, kSoundMode2D, &sound), path);
    if (!sound) {
        return sound;
    }
    Report(m_system->SoundSetMode(sound, kSoundModeLoopNormal));
    ChannelHandle played;
    // The empty group handle puts the sound in none of the category groups, so their volume and
    // mute do not reach it.
    Report(m_system->PlaySound(sound, ChannelGroupHandle {}, false, &played));
    if (channel) {
        *channel = played;
    }
    return sound;
}

void AudioManager::ApplyVolume(const char* category, float volume)
{
    const auto it = m_channelData.find(category);
    if (it != m_channelData.end() && it->second->m_channelGroup && m_system) {
        // Volumes are stored from 0 to 100 and the group takes 0 to 1: 50 becomes 0.5.
        m_system->ChannelGroupSetVolume(it->second->m_channelGroup, volume / 100.0f);
    }
}

void AudioManager::ApplyEnabled(const char* category, bool enabled)
{
    const auto it = m_channelData.find(category);
    if (it != m_channelData.end() && it->second->m_channelGroup && m_system) {
        // A group plays only when both its own flag and the master flag are on: sfx enabled with
        // all audio off is muted.
        m_system->ChannelGroupSetMute(it->second->m_channelGroup, !(enabled && m_allAudioEnabled));
    }
}

namespace {
// Example: 150 becomes 100, -3 becomes 0, and 42.5 stays as it is.
float ClampVolume(float volume)
{
    // A NaN fails the first test and becomes 0.
    if (!(volume > 0.0f)) {
        volume = 0.0f;
    }
    if (volume >= 100.0f) {
        volume = 100.0f;
    }
    return volume;
}
} // namespace

void AudioManager::SetSoundEffectsVolume(float volume)
{
    m_soundEffectsVolume = ClampVolume(volume);
    ApplyVolume(kSfx, m_soundEffectsVolume);
}

void AudioManager::SetMusicVolume(float volume)
{
    m_musicVolume = ClampVolume(volume);
    ApplyVolume(kMusic, m_musicVolume);
}

void AudioManager::SetFoleyVolume(float volume)
{
    m_foleyVolume = ClampVolume(volume);
    ApplyVolume(kFoley, m_foleyVolume);
}

void AudioManager::SetSoundEffectsEnabled(bool enabled)
{
    m_soundEffectsEnabled = enabled;
    ApplyEnabled(kSfx, enabled);
}

void AudioManager::SetMusicEnabled(bool enabled)
{
    m_musicEnabled = enabled;
    ApplyEnabled(kMusic, enabled);
}

void AudioManager::SetFoleyEnabled(bool enabled)
{
    m_foleyEnabled = enabled;
    std::cout << "Setting foley enabled to " << (enabled ? 1 : 0) << std::endl;
    ApplyEnabled(kFoley, enabled);
}

void AudioManager::SetAllAudioEnabled(bool enabled)
{
    m_allAudioEnabled = enabled;
    // Passes each stored flag again, so every group's mute follows the new master flag while the
    // categories' own flags stay as they were.
    SetMusicEnabled(m_musicEnabled);
    SetSoundEffectsEnabled(m_soundEffectsEnabled);
    SetFoleyEnabled(m_foleyEnabled);
}
