#pragma once
// Every slot in which the game keeps a REST request's reply until its per-frame pass takes it.

#include "game/TeskGame.h"

#include <vector>

namespace nettest {

inline std::vector<PendingRestResponse*> ReplySlots(TeskGame& game)
{
    return {&game.m_versionResponse,           &game.m_loginResponse,           &game.m_walletResponse,
            &game.m_accountResponse,           &game.m_registerAccountResponse, &game.m_recruitCharactersResponse,
            &game.m_updateRecruitsResponse,    &game.m_accountCharactersResponse, &game.m_ownedKobitsResponse,
            &game.m_inventoryResponse,         &game.m_getEquipmentResponse,    &game.m_setEquipmentResponse,
            &game.m_lumexBalanceResponse,      &game.m_pendingClaimResponse,    &game.m_claimLumexResponse,
            &game.m_classChangeResponse,       &game.m_consumablesConfigResponse, &game.m_buyConsumableResponse,
            &game.m_useConsumableResponse,     &game.m_multiplayerStatsResponse, &game.m_playerRankingResponse,
            &game.m_leaderboardPageResponse,   &game.m_usersStatsResponse,      &game.m_playerTimeoutsResponse};
}

} // namespace nettest
