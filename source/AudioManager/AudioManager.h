#pragma once
// The one object through which the game makes sound. It owns the sound system, the two sound
// categories ("foley" and "sfx") with their channel groups and definition documents, the three DSP
// effects put into "sfx" channels, the player's volumes and enable flags, the clock on which delayed
// sounds wait and the cache of opened effect streams. Game code describes what happened in a
// SoundEvent and calls PlaySound; music is streamed with PlaySound2D and faded by the game object.

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundSystem.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class INIReader;

// A channel created paused that waits for its start time on the audio clock.
struct DelayedChannel {
    ChannelHandle m_channel;
    float m_startTime = 0.0f;   // seconds on AudioManager::m_audioClock
};

// One definition node that matched an event in one category.
struct MatchedNode {
    const rapidjson::Value* m_node = nullptr;   // inside the category's document
    bool m_canOverlap = true;
    bool m_stillPlaying = false;
    float m_volumeMultiplier = 1.0f;
};

// Prints "<layer> error! (<code>) <text>" for a failed sound-system call; the caller goes on.
void CheckFmodResult(SoundResult result);

// Prints "loading audio definitions <name>" and reads media/<name>.json. A file that can't be read,
// doesn't parse or whose root isn't an object is reported on standard error and gives an empty
// object, so the loader never throws and never hands out a broken document.
std::shared_ptr<rapidjson::Document> LoadDefinitionDocument(const std::string& name);
// The same for text already in memory; error (when given) receives the reason of a failure.
std::shared_ptr<rapidjson::Document> ParseDefinitionDocument(const char* text, std::size_t length,
                                                             std::string* error);
// Every sound file a definition document names: the "path" strings and path lists at any depth.
void CollectDefinitionPaths(const rapidjson::Value& value, std::set<std::string>& paths);

class AudioManager {
public:
    // One effect the latest event started in a category.
    struct PreviousChannelDataEffect {
        std::string m_name;       // event type name + "0"
        std::string m_path;       // the sound path as written in the definition
        ChannelHandle m_channel;
        float m_fadeOutStart = -1.0f;
        float m_fadeOutEnd = -1.0f;
    };

    // One sound category.
    struct ChannelData {
        ChannelData(SoundSystem* system, std::string name);
        ~ChannelData();   // releases the channel group
        ChannelData(const ChannelData&) = delete;
        ChannelData& operator=(const ChannelData&) = delete;

        bool m_stopPreviousEffects = false;
        std::vector<std::shared_ptr<PreviousChannelDataEffect>> m_effects;
        ChannelGroupHandle m_channelGroup;
        std::shared_ptr<rapidjson::Document> m_definitions;
        std::string m_name;
        int m_compressorIndex = -1;
        int m_threeBandEqIndex = -1;
        int m_paramEqIndex = -1;
        SoundSystem* m_system = nullptr;   // not owned: the manager's system
    };

    // The game's manager, created on first use and never destroyed.
    static AudioManager* GetInstance();

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // The start-up: makes the system with m_systemFactory, checks its version, initialises it with
    // 32 channels, creates the three effects and loads the definitions.
    void StartUp(bool reloadDefinitionsBeforePlaying);
    // Stops the sound output at the game's shutdown; the manager itself lives on.
    void CloseOutput();
    // Builds or refreshes the categories and reads media/sounds/dsp.ini and normalization.ini.
    void LoadDefinitions();
    // Advances the audio clock and starts the delayed channels that are due.
    void Update(float dt);

    void PlaySound(SoundEvent event);
    // Streams one file as looping music on the master group; the channel goes to *channel. The caller
    // owns the returned sound and the channel.
    SoundHandle PlaySound2D(ChannelHandle* channel, const char* path);

    void SetSoundEffectsVolume(float volume);
    void SetMusicVolume(float volume);
    void SetFoleyVolume(float volume);
    void SetSoundEffectsEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void SetFoleyEnabled(bool enabled);
    void SetAllAudioEnabled(bool enabled);
    bool IsAudioEnabled() const { return m_allAudioEnabled; }

    // Evaluates the event in one category and starts its sounds.
    void EvaluateCategory(SoundEvent event, std::shared_ptr<ChannelData> category);
    // Starts one effect of a matched node.
    std::shared_ptr<PreviousChannelDataEffect> PlayEffect(const rapidjson::Value& node, const std::string& effectName,
                                                          const std::set<std::string>& previousPaths,
                                                          ChannelGroupHandle group, float volumeProduct,
                                                          int compressorIndex, int paramEqIndex, int threeBandEqIndex);
    // Appends every node of value (one node or a node list) that matches the event, in order.
    static void CollectMatchingNodes(const SoundEvent& event, const rapidjson::Value& value,
                                     std::vector<MatchedNode>& list);

    float m_foleyVolume;
    bool m_foleyEnabled;
    float m_soundEffectsVolume;
    bool m_soundEffectsEnabled;
    bool m_musicEnabled;
    float m_musicVolume;
    bool m_allAudioEnabled;
    float m_audioClock;
    bool m_reloadDefinitionsBeforePlaying;
    std::unique_ptr<SoundSystem> m_system;
    DspHandle m_compressor;
    DspHandle m_paramEq;
    DspHandle m_threeBandEq;
    SoundResult m_result;
    unsigned int m_version;
    std::unique_ptr<INIReader> m_normalization;
    std::map<std::string, std::shared_ptr<ChannelData>> m_channelData;
    std::deque<DelayedChannel> m_delayedChannels;
    std::map<std::string, SoundHandle> m_soundCache;
    // Makes the system at start-up. The game puts the software mixer here (CreateSoftwareSoundSystem)
    // unless a test has put another; without one the start-up finds no system.
    SoundSystemFactory m_systemFactory;

    // Stores the result of a reported call and prints it when it failed.
    void Report(SoundResult result);
    // As Report, with the file the call was about named in the line.
    void ReportFile(SoundResult result, const std::string& path);

private:
    void ApplyVolume(const char* category, float volume);
    void ApplyEnabled(const char* category, bool enabled);
    void ReadDspSettings();
    float NormalizationFactor(const std::string& path) const;
};
