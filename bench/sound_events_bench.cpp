// Matching one sound event against a category's node list, and evaluating it in a category over the
// recording sound system (console lines switched off), as every played game event does.
#include "AudioManager/AudioManager.h"
#include "AudioManager/RecordingSoundSystem.h"
#include "AudioManager/SoundEventEnums.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstring>
#include <iostream>

namespace {

// The definition document parsed by both benchmarks. The first node carries "continue": true, and
// the last node has no conditions.
const char* const kDefinitions = R"({"attackHit": [
    {"conditions": {"currentCharacter/defenseType": "defending"}, "path": "block.wav", "continue": true},
    {"conditions": {"currentCharacter/skillUsedForAttack/elementType": "fire"}, "path": "fire.wav"},
    {"conditions": {"currentCharacter/skillUsedForAttack/elementType": "ice"}, "path": "ice.wav"},
    {"conditions": {"currentCharacter/skillUsedForAttack/attackType": "magic"}, "path": "magic.wav"},
    {"conditions": {"attackingCharacter/equipment/weaponRight/weaponClass": "sword"},
     "path": ["sword_1.wav", "sword_2.wav", "sword_3.wav"], "effects": {"randomizePitch": [0.95, 1.05]}},
    {"path": ["hit_1.wav", "hit_2.wav", "hit_3.wav"], "effects": {"randomizePitch": [0.9, 1.1]}}]})";

SoundEvent SwordHit()
{
    SoundEvent event(SOUND_EVENT_TYPE__ATTACK_HIT);
    event.currentCharacter.characterClass = 11;
    event.currentCharacter.defenseType = 1;
    event.currentCharacter.pet = "Sprout";
    event.attackingCharacter.characterClass = 2;
    event.attackingCharacter.equipment.weaponRight.weaponClass = 0;
    return event;
}

void BM_CollectMatchingNodes(benchmark::State& state)
{
    // Parsed once outside the loop, so only the matching is timed.
    const auto document = ParseDefinitionDocument(kDefinitions, std::strlen(kDefinitions), nullptr);
    const SoundEvent event = SwordHit();
    std::vector<MatchedNode> list;
    for (auto _ : state) {
        // Cleared on each pass so every collection starts empty and the list doesn't grow across
        // iterations.
        list.clear();
        AudioManager::CollectMatchingNodes(event, (*document)["attackHit"], list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_CollectMatchingNodes);

void BM_EvaluateCategory(benchmark::State& state)
{
    AudioManager audio;
    auto recording = std::make_unique<RecordingSoundSystem>();
    RecordingSoundSystem* system = recording.get();
    // Marked initialised directly, so no device setup runs.
    system->m_initialised = true;
    // Ownership moves into audio. The raw pointer stays usable for as long as audio lives.
    audio.m_system = std::move(recording);
    auto category = std::make_shared<AudioManager::ChannelData>(system, "sfx");
    // The channel group is created on the recording system and stored in the category's handle.
    system->CreateChannelGroup("sfx", &category->m_channelGroup);
    category->m_definitions = ParseDefinitionDocument(kDefinitions, std::strlen(kDefinitions), nullptr);
    const SoundEvent event = SwordHit();
    // Setting failbit makes std::cout drop output during the loop. It is cleared again after
    // timing.
    std::cout.setstate(std::ios::failbit);
    for (auto _ : state) {
        audio.EvaluateCategory(event, category);
        // The recording system keeps one entry per call. Past 100000 entries it is cleared with
        // timing paused, so memory stays bounded and the clearing is not measured.
        if (system->m_calls.size() > 100000) {
            state.PauseTiming();
            system->m_calls.clear();
            state.ResumeTiming();
        }
    }
    std::cout.clear();
}
BENCHMARK(BM_EvaluateCategory);

} // namespace
