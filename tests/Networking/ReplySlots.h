#pragma once
// Every slot in which the game keeps a REST request's reply until its per-frame pass takes it, and a wait
// for the replies asked for: a test that waits for them before each game step takes each reply at the
// same step on every run, however long the servers or the machine took.

#include "game/TeskGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest {

inline std::vector<std::pair<const char*, PendingRestResponse*>> NamedReplySlots(TeskGame& game)
{
    return {{"version", &game.m_versionResponse},
            {"login", &game.m_loginResponse},
            {"wallet", &game.m_walletResponse},
            {"account", &game.m_accountResponse},
            {"account registration", &game.m_registerAccountResponse},
            {"recruit characters", &game.m_recruitCharactersResponse},
            {"recruits update", &game.m_updateRecruitsResponse},
            {"account characters", &game.m_accountCharactersResponse},
            {"owned Kobits", &game.m_ownedKobitsResponse},
            {"inventory", &game.m_inventoryResponse},
            {"get equipment", &game.m_getEquipmentResponse},
            {"set equipment", &game.m_setEquipmentResponse},
            {"token balance", &game.m_lumexBalanceResponse},
            {"pending claim", &game.m_pendingClaimResponse},
            {"token claim", &game.m_claimLumexResponse},
            {"class change", &game.m_classChangeResponse},
            {"consumables config", &game.m_consumablesConfigResponse},
            {"consumable purchase", &game.m_buyConsumableResponse},
            {"consumable use", &game.m_useConsumableResponse},
            {"multiplayer statistics", &game.m_multiplayerStatsResponse},
            {"player ranking", &game.m_playerRankingResponse},
            {"leaderboard page", &game.m_leaderboardPageResponse},
            {"users' statistics", &game.m_usersStatsResponse},
            {"player time-outs", &game.m_playerTimeoutsResponse}};
}

inline std::vector<PendingRestResponse*> ReplySlots(TeskGame& game)
{
    std::vector<PendingRestResponse*> slots;
    for (const auto& [name, slot] : NamedReplySlots(game)) {
        slots.push_back(slot);
    }
    return slots;
}

// Waits until every reply the game has asked for is in, for at most `limit` of wall-clock time. Returns
// the name of the one still missing then (empty when all came).
inline std::string AwaitReplies(TeskGame& game, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const auto& [name, slot] : NamedReplySlots(game)) {
        while (!slot->IsEmpty() && !slot->IsReady()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return name;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return {};
}

// For a test's frame hook: waits for the replies (60 s at most) before the game's next step; a reply that
// does not come fails the test, naming it, and ends the game. False then.
inline bool AwaitRepliesOrQuit(TeskGame& game)
{
    constexpr std::chrono::seconds kLimit(60);
    const std::string missing = AwaitReplies(game, kLimit);
    if (missing.empty()) {
        return true;
    }
    ADD_FAILURE() << "no reply to the " << missing << " request within " << kLimit.count() << " s";
    game.m_quitRequested = true;
    return false;
}

} // namespace nettest
