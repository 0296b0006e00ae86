// The party the REST client loads after the login: an owned-Kobit reply of 10,000 entries parsed and
// queued (the characters themselves are made later, a frame at a time), and the set_equipment body of
// a roster of 100 fully dressed characters.
#include "BattleBenchContext.h"

#include "game/TeskGame.h"
#include "battle/Player.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The 10,000-entry reply is built once. Every iteration first empties the pending roster outside
// the timing, so each parse queues into an empty roster, and the final count can be checked
// against exactly 10,000.
void BM_OwnedKobitReply10000(benchmark::State& state)
{
    CharacterManager manager(nullptr, nullptr, nullptr);
    TeskGame game;
    game.m_characterManager = &manager;
    Networking::Http::Response response;
    response.status_code = 200;
    response.text = "{\"data\": [";
    for (int i = 0; i < 10000; ++i) {
        // Entry 0 reads {"kobitId": "0", "name": "Kobit #0"}. Every later entry is preceded by ",
        // ".
        response.text += (i ? ", " : "") + std::string("{\"kobitId\": \"") + std::to_string(i) +
                         "\", \"name\": \"Kobit #" + std::to_string(i) + "\"}";
    }
    response.text += "]}";
    for (auto _ : state) {
        state.PauseTiming();
        manager.m_pendingRoster.clear();
        state.ResumeTiming();
        game.ApplyOwnedKobitsReply(response);
        benchmark::DoNotOptimize(manager.m_pendingRoster.data());
    }
    if (manager.GetPendingRosterCount() != 10000) {
        state.SkipWithError("the reply was not queued whole");
    }
    manager.m_pendingRoster.clear();
    game.m_characterManager = nullptr;
    // The bytes processed are the iterations multiplied by the length of the reply text.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(response.text.size()));
}
BENCHMARK(BM_OwnedKobitReply10000)->Unit(benchmark::kMillisecond);

// Builds 100 party members who all share one item per equipment slot, then times only
// BuildSetEquipmentBody.
void BM_SetEquipmentBody100(benchmark::State& state)
{
    BattleBenchContext context;
    std::vector<std::unique_ptr<Equipment>> items;
    for (int slot = 0; slot < kEquipmentSlots; ++slot) {
        const std::string id = "BENCH_ITEM_OF_SLOT_" + std::to_string(slot);
        // There is one item per slot, and its id carries the slot number, for example
        // "BENCH_ITEM_OF_SLOT_0". The same string fills all three name arguments.
        items.push_back(std::make_unique<Equipment>(nullptr, slot, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, id, id, id,
                                                    "", 1, 0.0f));
    }
    for (int i = 0; i < 100; ++i) {
        auto* p = new Player(nullptr, &context.manager, "player/warrior", "portrait_2", true,
                             "member" + std::to_string(i), 2.5f, -1);
        // The indices run 7, 107, ..., 9907, so every member gets a distinct one.
        p->m_kobitIndex = 100 * i + 7;
        // Every fourth member is a recruit (i = 0, 4, ..., 96), which makes 25 of the 100.
        p->m_isRecruit = i % 4 == 0;
        for (int slot = 0; slot < kEquipmentSlots; ++slot) {
            p->m_equipment[slot] = items[static_cast<size_t>(slot)].get();
        }
        p->m_petName = "Mini-Dragon";
        context.manager.m_partyRoster.push_back(p);
    }
    TeskGame game;
    game.m_characterManager = &context.manager;
    game.m_username = "a-player-name";
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string body = game.BuildSetEquipmentBody();
        // Only the size of the last body built is kept for the counter.
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
    game.m_characterManager = nullptr;
    // The records are the bench's, not counted copies: the characters let go of them before they end.
    for (Player* p : context.manager.m_partyRoster) {
        for (Equipment*& item : p->m_equipment) {
            item = nullptr;
        }
    }
    // The roster is emptied while the items vector still holds the equipment, after every slot has
    // been set to null.
    context.manager.ClearPartyRoster();
}
BENCHMARK(BM_SetEquipmentBody100)->Unit(benchmark::kMicrosecond);

} // namespace
