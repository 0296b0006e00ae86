// The set-up of a match as the server drives it: the side, map and clue, both teams into the rosters,
// the loading, the move to the battle map, the opponent's cursor, placements and readiness, and the
// start of the battle. Handlers run on the main thread, one notification per frame.
#include "game/TeskGame.h"
#include "game/online/MatchRules.h"

#include "battle/Player.h"
#include "core/Logger.h"
#include "gui/PanelFade.h"
#include "party/CharacterManager.h"
#include "scene/SceneSequencer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include "notifications.pb.h"

#include <algorithm>
#include <cmath>

namespace {

using matchrules::kHighestKobitIndex;
using matchrules::kOpponentIndexOffset;
using matchrules::RequestOwner;

constexpr int32_t kHighestKobitClass = 20;   // 20: no class

// The opponent's roster character a set-up notification names by its wire index; none outside 0-9999.
Player* FindOpponentRosterCharacter(const CharacterManager* characters, int32_t wireIndex)
{
    if (!characters || wireIndex < 0 || wireIndex > kHighestKobitIndex) {
        return nullptr;
    }
    return matchrules::FirstWithIndex(characters->m_opponentRoster, wireIndex + kOpponentIndexOffset);
}

} // namespace

bool TeskGame::IsOwnMatchUser(const std::string& userId) const
{
    // An empty id is nobody's: not even a player whose name is empty owns it.
    return !userId.empty() && userId == m_username;
}

void TeskGame::ApplyMatchSide(bool secondTeam)
{
    m_secondTeam = secondTeam;
    if (m_characterManager) {
        m_characterManager->m_localSecondTeam = secondTeam;
    }
    // The second team looks at the map from the other side, the light mirrored with it.
    m_cameraPresets[0] = secondTeam ? glm::vec3(-14.0f, 14.0f, -16.0f) : glm::vec3(14.0f, 14.0f, 16.0f);
    m_lightOffset = secondTeam ? glm::vec3(48.0f, 33.0f, 24.0f) : glm::vec3(-48.0f, 33.0f, -24.0f);
}

void TeskGame::OnInitNotification(const Lumex::InitNotification& payload)
{
    LOG_INFO("InitNotification received");
    m_randomNumberClue = payload.randomnumberclue();
    LOG_INFO("UserId: " << payload.user_id());
    LOG_INFO("OpponentUserId: " << payload.opponent_user_id());
    LOG_INFO("TeamId: " << payload.team_id());
    LOG_INFO("Mapname: " << payload.mapname());
    LOG_INFO("RandomNumberClue: " << m_randomNumberClue);
    // The battle-map event of Start_Game loads the map; its readers refuse a name unfit for a path.
    m_mapName = payload.mapname();
    m_matchUserId = payload.user_id();
    m_opponentUserId = payload.opponent_user_id();
    ApplyMatchSide(payload.team_id() == 1);
    if (m_characterManager) {
        // The battle list refers to roster characters: it goes first.
        m_characterManager->ClearAllEquipment();
        m_characterManager->ClearCharacters();
        m_characterManager->ClearPartyRoster();
        m_characterManager->ClearOpponentRoster();
    }
    m_multiplayerMatch = true;
}

void TeskGame::OnInitMultiplayerKobitTeam(const Lumex::InitMultiplayerKobitTeam& payload)
{
    const int32_t team = payload.team_id();
    const bool own = (team == 0 && !m_secondTeam) || (team == 1 && m_secondTeam);
    LOG_INFO("InitMultiplayerKobitTeam received: " << RequestOwner(own));
    for (const Lumex::Character& c : payload.characters()) {
        LOG_INFO("teamId = " << team);
        LOG_INFO("Kobit index: " << c.kobitindex() << ", name: " << c.kobitname() << ", class: " << c.kobitclass()
                                 << ", level: " << c.level_stat() << ", speedScore: " << c.speed_score()
                                 << ", IsRecruit: " << c.is_recruit());
        LOG_INFO("Kobit index: " << c.kobitindex() << ", left: " << c.equip_left_weapon()
                                 << ", right: " << c.equip_right_weapon() << ", head: " << c.equip_head()
                                 << ", body: " << c.equip_body() << ", hands: " << c.equip_hands()
                                 << ", feet: " << c.equip_feet() << ", accessory: " << c.equip_accessory()
                                 << ", pet: " << c.equip_pet());
        // The collection has 10,000 records and 20 classes (20 standing for none): anything else names no
        // character of it, and an index past it would fall into the opponent's offset range.
        if (c.kobitindex() < 0 || c.kobitindex() > kHighestKobitIndex) {
            LOG_ERROR("Team character with KobitIndex " << c.kobitindex() << " outside 0-9999 left out");
            continue;
        }
        if (c.kobitclass() < 0 || c.kobitclass() > kHighestKobitClass) {
            LOG_ERROR("Team character " << c.kobitindex() << " with KobitClass " << c.kobitclass()
                                        << " outside 0-20 left out");
            continue;
        }
        if (m_characterManager) {
            m_characterManager->QueueRosterCharacter(
                own ? c.kobitindex() : c.kobitindex() + kOpponentIndexOffset, !own, c.equip_right_weapon(),
                c.equip_left_weapon(), c.equip_head(), c.equip_body(), c.equip_hands(), c.equip_feet(),
                c.equip_accessory(), c.equip_pet(), own, c.kobitname(), c.level_stat(), c.kobitclass(),
                c.is_recruit(), c.speed_score());
        }
        ++m_matchLoadTotal;
    }
    m_matchLoading = true;
    m_loadingCompleteSent = false;
}

void TeskGame::OnLoadingProgressNotification(const Lumex::LoadingProgresstNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    LOG_INFO("LoadingProgresstNotification: " << RequestOwner(own) << ": progress=" << payload.loading_progress());
    if (!own) {
        const float progress = payload.loading_progress();
        m_opponentLoadingProgress = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    }
}

void TeskGame::OnStartGameNotification(const Lumex::StartGameNotification&)
{
    LOG_INFO("StartGameNotification received");
    m_matchStarted = true;
    if (m_lobbyFade.visible) {
        SetPanelFade(m_lobbyFade, false, 0.65f);
    }
    m_matchmaking = false;
    m_matchFound = false;
    // Fade out, the battle map in SetupBattle, fade in, and the opponent's cursor.
    if (m_sceneSequencer) {
        m_sceneSequencer->PlaySteps({{0.0f, 0.45f, SCENE_EVENT__SCREEN_FADE_OUT},
                                     {0.655f, 0.45f, SCENE_EVENT__SCREEN_FADE_IN},
                                     {0.7f, 0.0f, SCENE_EVENT__BATTLE_MAP},
                                     {0.85f, 0.0f, SCENE_EVENT__GRID_CURSOR}});
    }
}

void TeskGame::OnCursorPositionNotification(const Lumex::CursorPositionNotification& payload)
{
    if (IsOwnMatchUser(payload.user_id()) || !m_tileManager) {
        return;
    }
    // Clamped into the grid; the selector's cached tile is dropped with the change.
    m_tileManager->SetOpponentCursorGridPosition(payload.position().x(), payload.position().y());
}

void TeskGame::OnPlacedCharacterNotification(const Lumex::PlacedCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    const int32_t x = payload.position().x();
    const int32_t y = payload.position().y();
    LOG_INFO("PlacedCharacterNotification: " << RequestOwner(own) << ": " << x << ", " << y
                                             << ", kobit=" << payload.characterindex());
    LOG_INFO("UserId: " << payload.user_id());
    LOG_INFO("UserId: " << m_username);
    if (own || !m_characterManager || !m_tileManager) {
        return;
    }
    Player* character = FindOpponentRosterCharacter(m_characterManager, payload.characterindex());
    Tile* tile = m_tileManager->GetTileAt(x, y);
    if (!character || !tile) {
        return;
    }
    // The opponent's side: the first team's start facing when the player plays the second.
    SettleOnPlacementTile(*character, *tile, m_secondTeam ? 1 : 2);
    character->m_team = 1;
    character->m_aiControlled = false;
    // Placed again (a repeated report) it moves; it never stands in the battle list twice.
    std::vector<Player*>& battle = m_characterManager->m_characters;
    if (std::find(battle.begin(), battle.end(), character) == battle.end()) {
        battle.push_back(character);
    }
    character->Update(0.0f);
}

void TeskGame::OnRemoveCharacterNotification(const Lumex::RemoveCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    LOG_INFO("RemoveCharacterNotification: " << RequestOwner(own) << ": " << payload.position().x() << ", "
                                             << payload.position().y() << ", kobit=" << payload.characterindex());
    if (own || !m_characterManager) {
        return;
    }
    Player* character = FindOpponentRosterCharacter(m_characterManager, payload.characterindex());
    const std::vector<Player*>& battle = m_characterManager->m_characters;
    // Only one in the battle is taken out; the roster keeps it for a later placement.
    if (character && std::find(battle.begin(), battle.end(), character) != battle.end()) {
        m_characterManager->RemoveCharacter(character);
    }
}

void TeskGame::OnReadyToPlayNotification(const Lumex::ReadyToPlayNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    LOG_INFO("ReadyToPlayNotification: " << RequestOwner(own) << ": " << payload.ready());
    if (!own) {
        m_opponentReady = payload.ready();
    }
}

void TeskGame::OnBattleStartedNotification(const Lumex::BattleStartedNotification&)
{
    LOG_INFO("BattleStartedNotification! - STARTING BATTLE");
    FinishCharacterPlacement();
}
