// Playing a sound event in one category: the overlap check, the volume product and the start of
// each matched node's file with its effects.

#include "AudioManager/AudioManager.h"

#include "AudioManager/EnumNameTables.h"
#include "core/Random.h"

#include <rapidjson/document.h>

#include <cmath>
#include <iostream>

namespace {

// A fresh random factor from 0 up to just under 1.
float RandomUnit()
{
    return static_cast<float>(static_cast<double>(RandomUInt32()) * (1.0 / 4294967296.0));
}

// [min, max] of a two-number array; false for any other value.
bool ReadRange(const rapidjson::Value& value, float& low, float& high)
{
    if (!value.IsArray() || value.Size() != 2 || !value[0].IsNumber() || !value[1].IsNumber()) {
        return false;
    }
    low = static_cast<float>(value[0].GetDouble());
    high = static_cast<float>(value[1].GetDouble());
    return true;
}

// Seconds to output samples, truncated. A negative time counts as 0 and a time past the clock's
// range as its end, so an odd definition can't make the conversion undefined.
std::uint64_t SecondsToSamples(float seconds, int sampleRate)
{
    const float samples = static_cast<float>(sampleRate) * seconds;
    if (!(samples > 0.0f)) {
        return 0;
    }
    if (samples >= 18446744073709551615.0f) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(samples);
}

} // namespace

void AudioManager::EvaluateCategory(SoundEvent event, std::shared_ptr<ChannelData> category)
{
    if (!category) {
        return;
    }
    const std::string* typeName = FindEnumName(ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, event.type);
    const std::string name = typeName ? *typeName : std::to_string(event.type);
    const rapidjson::Value* member = nullptr;
    if (category->m_definitions && category->m_definitions->IsObject()) {
        const rapidjson::Value& definitions = *category->m_definitions;
        const auto it = definitions.FindMember(name.c_str());
        if (it != definitions.MemberEnd()) {
            member = &it->value;
        }
    }
    if (!member) {
        std::cout << "Sound effect " << name << " not found in definition file " << category->m_name << std::endl;
        return;
    }
    // Held so the nodes stay valid even if the category's document is replaced meanwhile.
    const std::shared_ptr<rapidjson::Document> document = category->m_definitions;

    std::vector<MatchedNode> matched;
    CollectMatchingNodes(event, *member, matched);

    const std::string effectName = name + "0";
    float volumeProduct = 1.0f;
    for (MatchedNode& node : matched) {
        if (!node.m_canOverlap) {
            for (const auto& effect : category->m_effects) {
                if (effect && effect->m_channel && effect->m_name == effectName && m_system) {
                    bool playing = false;
                    Report(m_system->ChannelIsPlaying(effect->m_channel, &playing));
                    node.m_stillPlaying = playing;
                }
            }
        }
        volumeProduct *= node.m_stillPlaying ? 1.0f : node.m_volumeMultiplier;
    }

    // No category ends its previous effects (m_stopPreviousEffects is never set): they play out.
    std::set<std::string> previousPaths;
    for (const auto& effect : category->m_effects) {
        if (effect) {
            previousPaths.insert(effect->m_path);
        }
    }
    category->m_effects.clear();

    for (const MatchedNode& node : matched) {
        if (node.m_stillPlaying) {
            std::cout << "Effect " << effectName << " cannot be overlapped and is still playing, ignoring ..."
                      << std::endl;
            continue;
        }
        category->m_effects.push_back(PlayEffect(*node.m_node, effectName, previousPaths, category->m_channelGroup,
                                                 volumeProduct, category->m_compressorIndex, category->m_paramEqIndex,
                                                 category->m_threeBandEqIndex));
    }
}

std::shared_ptr<AudioManager::PreviousChannelDataEffect>
AudioManager::PlayEffect(const rapidjson::Value& node, const std::string& effectName,
                         const std::set<std::string>& previousPaths, ChannelGroupHandle group, float volumeProduct,
                         int compressorIndex, int paramEqIndex, int threeBandEqIndex)
{
    // 1. The path: one string, or a random pick from a list that avoids the previous event's files.
    // Matching hands over only objects; anything else has neither a path nor effects.
    static const rapidjson::Value kNoNode(rapidjson::kObjectType);
    const rapidjson::Value& source = node.IsObject() ? node : kNoNode;
    std::string path;
    const auto pathMember = source.FindMember("path");
    if (pathMember != source.MemberEnd()) {
        const rapidjson::Value& value = pathMember->value;
        if (value.IsString()) {
            path.assign(value.GetString(), value.GetStringLength());
        } else if (value.IsArray()) {
            std::vector<std::string> all;
            for (const auto& element : value.GetArray()) {
                if (element.IsString()) {
                    all.emplace_back(element.GetString(), element.GetStringLength());
                }
            }
            std::vector<std::string> candidates;
            if (value.Size() == 1) {
                candidates = all;
            } else {
                for (const std::string& candidate : all) {
                    if (!previousPaths.count(candidate)) {
                        candidates.push_back(candidate);
                    }
                }
                // Every file was played just before: repeat one rather than pick from nothing.
                if (candidates.empty()) {
                    candidates = all;
                }
            }
            const std::uint64_t low = RandomUInt32();
            const std::uint64_t high = RandomUInt32();
            if (!candidates.empty()) {
                path = candidates[((high << 32) | low) % candidates.size()];
            }
        }
    }

    // 2. and 3.
    const float normalization = NormalizationFactor(path);
    const std::string fullPath = "media/" + path;
    std::cout << "Playing audio file " << fullPath << " " << normalization << std::endl;

    auto effect = std::make_shared<PreviousChannelDataEffect>();
    effect->m_name = effectName;
    effect->m_path = path;
    if (!m_system) {
        return effect;
    }

    // 4. Each file is opened once; a file that can't be opened keeps an empty entry.
    SoundHandle sound;
    const auto cached = m_soundCache.find(fullPath);
    if (cached != m_soundCache.end()) {
        sound = cached->second;
    } else {
        ReportFile(m_system->CreateStream(fullPath, kSoundMode2D, &sound), fullPath);
        m_soundCache[fullPath] = sound;
    }

    // 5. and 6.
    ChannelHandle channel;
    Report(m_system->PlaySound(sound, group, false, &channel));
    effect->m_channel = channel;
    // Nothing started: there is no channel to shape.
    if (!channel) {
        return effect;
    }

    // 7.
    if (compressorIndex >= 0) {
        Report(m_system->ChannelAddDSP(channel, compressorIndex, m_compressor));
    }
    if (paramEqIndex >= 0) {
        Report(m_system->ChannelAddDSP(channel, paramEqIndex, m_paramEq));
    }
    if (threeBandEqIndex >= 0) {
        Report(m_system->ChannelAddDSP(channel, threeBandEqIndex, m_threeBandEq));
    }

    // 8.
    int sampleRate = 0;
    Report(m_system->GetSoftwareFormat(&sampleRate));
    std::uint64_t parentClock = 0;
    Report(m_system->ChannelGetDSPClock(channel, nullptr, &parentClock));

    // 9. The effects in document order.
    float volume = normalization;
    const auto effects = source.FindMember("effects");
    if (effects != source.MemberEnd() && effects->value.IsObject()) {
        for (const auto& member : effects->value.GetObject()) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            const rapidjson::Value& value = member.value;
            float low = 0.0f;
            float high = 0.0f;
            if (key == "randomizePitch") {
                if (ReadRange(value, low, high)) {
                    Report(m_system->ChannelSetPitch(channel, low + RandomUnit() * (high - low)));
                }
            } else if (key == "randomizeVolume") {
                if (ReadRange(value, low, high)) {
                    volume *= low + RandomUnit() * (high - low);
                }
            } else if (key == "loop") {
                if (value.IsInt()) {
                    // On the cached sound: the mode and count stay with the file for later plays.
                    Report(m_system->SoundSetMode(sound, kSoundModeLoopNormal));
                    Report(m_system->SoundSetLoopCount(sound, value.GetInt()));
                }
            } else if (key == "fadeIn") {
                if (ReadRange(value, low, high)) {
                    Report(m_system->ChannelAddFadePoint(channel, parentClock + SecondsToSamples(low, sampleRate), 0.0f));
                    Report(m_system->ChannelAddFadePoint(channel, parentClock + SecondsToSamples(high, sampleRate), 1.0f));
                }
            } else if (key == "fadeOut") {
                if (ReadRange(value, low, high)) {
                    effect->m_fadeOutStart = low;
                    effect->m_fadeOutEnd = high;
                }
            } else if (key == "delay") {
                if (value.IsNumber()) {
                    m_system->ChannelSetPaused(channel, true);
                    m_delayedChannels.push_front(
                        DelayedChannel {channel, static_cast<float>(value.GetDouble()) + m_audioClock});
                }
            }
        }
    }

    // 10.
    m_system->ChannelSetVolume(channel, volume * volumeProduct);
    return effect;
}
