// The battle of a match as the other client plays it: each of the opponent's actions is replayed on
// the local copy of its character with the results its client rolled, the end of a turn takes effect on
// both clients when its notification arrives, and the match ends with the server's verdict.
#include "game/TeskGame.h"
#include "game/online/MatchRules.h"

#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Easing.h"
#include "core/Logger.h"
#include "gui/PanelFade.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include "notifications.pb.h"

#include <algorithm>
#include <iostream>

namespace {

using matchrules::kHighestKobitIndex;
using matchrules::kOpponentIndexOffset;
using matchrules::RequestOwner;

// Bounds the slot id taken from an equip notification, so a value such as 7 or -1 is logged and
// dropped before it reaches Equip or Unequip.
constexpr int kHighestEquipSlot = 6;   // EquipmentType 0 (right hand) to 6 (accessory)

// What a replayed attack or skill takes in place of the local dice.
template <class Payload>
void TakeReceivedRoll(TeskGame& game, const Payload& payload)
{
    // Both replay handlers call this immediately before ResolveAttack, so the flag and the five
    // received values are in place for that one resolution.
    game.m_useReceivedRoll = true;
    game.m_receivedDamage = payload.damagedone();
    game.m_receivedHitChance = payload.hitchance();
    game.m_receivedHitOverride = payload.hitoverride();
    game.m_receivedSpellProcOverride = payload.spellprocoverride();
    game.m_receivedWeaponProcOverride = payload.weaponprocoverride();
}

// Each replayed opponent action cuts a positive penalty by a quarter, so 30 becomes 22.5 and then
// 16.875. Easing alone never reaches zero, and a zero or negative penalty is left as it is.
// Callers ease even when the named character wasn't found, because the call sits outside their
// lookup.
void EaseOpponentPenalty(float& penalty)
{
    if (penalty > 0.0f) {
        penalty *= 0.75f;
    }
}

// Called after each replayed attack, and after each replayed skill whether or not its skill was
// found; the check keeps RemoveStatusEffect from being called for an effect the character doesn't
// have.
void DropInvisibility(Player& character)
{
    if (character.HasStatusEffect(STATUS_EFFECT__INVISIBLE)) {
        character.RemoveStatusEffect(STATUS_EFFECT__INVISIBLE);
    }
}

// The turn states in which EndTurn's next step is an effect (a charged attack firing, poison, burn
// or regen) and not a new character's turn; OnEndTurnCharacterNotification hides the menus and
// stops there for these.
bool IsEffectTurnState(int turnState)
{
    return turnState == TURN_STATE__CHARGED_ATTACK || turnState == TURN_STATE__POISON ||
           turnState == TURN_STATE__BURN || turnState == TURN_STATE__REGEN;
}

} // namespace

// The indices in own reports are taken as they are: first the battle list, then the opponent
// roster, but only for a charmed character. For opponent reports, 0-9999 names the opponent's own
// character, so 42 becomes 10042, looked up in the roster and then among charmed characters in the
// battle list. 10000-19999 names one of ours, so 10042 becomes our 42, found only while charmed.
// Negative values and values of 20000 or more, or a missing character manager, give null.
Player* TeskGame::FindMatchCharacter(int32_t characterIndex, bool own) const
{
    if (!m_characterManager) {
        return nullptr;
    }
    const std::vector<Player*>& battle = m_characterManager->m_characters;
    const std::vector<Player*>& opponents = m_characterManager->m_opponentRoster;
    // The fallback into the other list counts only while the charm holds; a null or uncharmed
    // match gives null.
    auto whileCharmed = [](Player* p) { return p && p->m_charmed ? p : nullptr; };
    if (own) {
        // The player's own report names a character by its local index.
        if (Player* p = matchrules::FirstWithIndex(battle, characterIndex)) {
            return p;
        }
        return whileCharmed(matchrules::FirstWithIndex(opponents, characterIndex));
    }
    // Negative indices fail here and fall through to the charmed range test and then to the error
    // log.
    if (characterIndex >= 0 && characterIndex <= kHighestKobitIndex) {
        if (Player* p = matchrules::FirstWithIndex(opponents, characterIndex + kOpponentIndexOffset)) {
            return p;
        }
        return whileCharmed(matchrules::FirstWithIndex(battle, characterIndex + kOpponentIndexOffset));
    }
    // The opponent plays one of ours while it is charmed and names it by its own local index, which
    // carries the offset: that is our index + 10000.
    if (characterIndex > kHighestKobitIndex && characterIndex <= kHighestKobitIndex + kOpponentIndexOffset) {
        return whileCharmed(matchrules::FirstWithIndex(battle, characterIndex - kOpponentIndexOffset));
    }
    LOG_ERROR("Match notification names character " << characterIndex << ", outside 0-19999; ignored");
    return nullptr;
}

// Only the battle list is checked, so an empty list or a missing character manager counts as
// settled. Any character still walking a path, turning, awaiting a result or running an action
// makes it false.
bool TeskGame::IsMatchReplaySettled() const
{
    if (!m_characterManager) {
        return true;
    }
    for (const Player* p : m_characterManager->m_characters) {
        if (p->m_pathActive || p->m_turning || p->m_pendingResult || p->IsActionRunning()) {
            return false;
        }
    }
    return true;
}

// Like the other action handlers, it replays only the opponent's report; the player's own report
// is logged and then dropped.
void TeskGame::OnMoveCharacterNotification(const Lumex::MoveCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    const int32_t x = payload.targetposition().x();
    const int32_t y = payload.targetposition().y();
    LOG_INFO("MoveCharacterNotification: " << RequestOwner(own) << ": " << x << ", " << y
                                           << ", kobit=" << payload.characterindex());
    if (own) {
        return;
    }
    // The index is read as the opponent's numbering; an unknown character simply isn't walked.
    if (Player* character = FindMatchCharacter(payload.characterindex(), false)) {
        WalkToCell(*character, x, y);
    }
    EaseOpponentPenalty(m_opponentTimePenalty);
}

void TeskGame::OnSetDirectionCharacterNotification(const Lumex::SetDirectionCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    const glm::vec3 direction(payload.targetdirection().x(), payload.targetdirection().y(),
                              payload.targetdirection().z());
    LOG_INFO("SetDirectionCharacterNotification: " << RequestOwner(own) << ": " << direction.x << ", " << direction.y
                                                   << ", " << direction.z << ", kobit = " << payload.characterindex());
    if (own) {
        return;
    }
    Player* character = FindMatchCharacter(payload.characterindex(), false);
    // No direction at all turns nobody.
    if (character && (direction.x != 0.0f || direction.z != 0.0f)) {
        // Only x and z are tested, so a purely vertical direction such as (0, 1, 0) also turns
        // nobody.
        character->TurnTowardDirection(direction);
    }
}

// Unlike the action handlers, this one acts on both sides' reports, looking up own indices locally
// and opponent indices with the offset.
void TeskGame::OnEndTurnCharacterNotification(const Lumex::EndTurnCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    LOG_INFO("EndTurnCharacterNotification: " << RequestOwner(own) << ": kobit = " << payload.characterindex()
                                              << ", REDUCE TIMER = " << payload.reducetimer());
    Player* character = FindMatchCharacter(payload.characterindex(), own);
    if (payload.reducetimer()) {
        // Each time-out takes 10 s more off that side's turns, at most 30 s.
        float& penalty = own ? m_ownTimePenalty : m_opponentTimePenalty;
        // The penalty grows even when the named character isn't found: 0, then 10, 20, 30, and it
        // stays at 30 after that.
        penalty = std::min(penalty + 10.0f, 30.0f);
    }
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // A report for anyone but the current character (a repeated one) changes no turn.
    if (!character || character != current) {
        return;
    }
    bool ended = false;
    // The ended flag EndTurn fills in isn't used; what follows depends on the turn state EndTurn
    // leaves behind.
    EndTurn(current, ended, true, false);
    // For an effect state, the turn stays where EndTurn put it: the tiles aren't cleared and no
    // move to the next character is started.
    if (IsEffectTurnState(m_turnState)) {
        // Each fade is paired with the setter that hides its panel, so the loop hides only the
        // panels that are showing.
        const struct {
            const PanelFade* fade;
            void (TeskGame::*hide)(bool);
        } panels[] = {
            {&m_turnMenuFade, &TeskGame::SetTurnMenuPanelVisible},
            {&m_targetCharacterFade, &TeskGame::SetTargetCharacterPanelVisible},
            {&m_activeCharacterFade, &TeskGame::SetActiveCharacterPanelVisible},
            {&m_equipMenuFade, &TeskGame::SetEquipMenuPanelVisible},
            {&m_actionMenuFade, &TeskGame::SetActionMenuPanelVisible},
            {&m_skillMenuFade, &TeskGame::SetSkillMenuPanelVisible},
        };
        for (const auto& panel : panels) {
            if (panel.fade->visible) {
                (this->*panel.hide)(false);
                // The tooltip is hidden together with the action menu, and only when that menu was
                // visible.
                if (panel.fade == &m_actionMenuFade) {
                    SetTooltipPanelVisible(false);
                }
            }
        }
        return;
    }
    // The tile ranges are emptied before the turn passes to the next character; without a tile
    // manager this step is skipped.
    if (m_tileManager) {
        m_tileManager->m_movementTiles.clear();
        m_tileManager->m_attackTiles.clear();
    }
    SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
    // Set after the state change, so the turn menu is refreshed for the character the new state
    // moves to.
    m_turnMenuRefresh = true;
}

void TeskGame::OnAttackCharacterNotification(const Lumex::AttackCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    const int32_t x = payload.targetposition().x();
    const int32_t y = payload.targetposition().y();
    LOG_INFO("AttackCharacterNotification: " << RequestOwner(own) << ": x =" << x << ", y= " << y
                                             << ", damage= " << payload.damagedone()
                                             << ", hitchance= " << payload.hitchance()
                                             << ", hitOverride= " << payload.hitoverride()
                                             << ", spellProcOverride= " << payload.spellprocoverride()
                                             << ", weaponProcOverride= " << payload.weaponprocoverride()
                                             << ", kobit = " << payload.characterindex());
    if (own) {
        return;
    }
    // Without a tile manager the tile is null, and the attack is still resolved with it, unlike a
    // skill replay, which needs a tile.
    Tile* tile = m_tileManager ? m_tileManager->GetTileAt(x, y) : nullptr;
    if (Player* attacker = FindMatchCharacter(payload.characterindex(), false)) {
        // Clearing the selected skill before UpdateAttackType keeps a skill chosen earlier from
        // carrying into this plain attack.
        attacker->m_selectedSkill = nullptr;
        attacker->UpdateAttackType();
        TakeReceivedRoll(*this, payload);
        bool done = false;
        // The done flag ResolveAttack sets isn't read here.
        ResolveAttack(attacker, tile, done, false, true);
        DropInvisibility(*attacker);
    }
    EaseOpponentPenalty(m_opponentTimePenalty);
}

void TeskGame::OnEquipCharacterNotification(const Lumex::EquipCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    const int32_t slot = payload.equip_slot_id();
    LOG_INFO("EquipCharacterNotification: " << RequestOwner(own) << ": equipSlot = " << slot
                                            << ", equipItem = " << payload.equip_item()
                                            << ", kobit = " << payload.characterindex());
    if (own) {
        return;
    }
    if (slot < 0 || slot > kHighestEquipSlot) {
        LOG_ERROR("Equip_Slot_Id " << slot << " outside 0-6; the equip is ignored");
        return;
    }
    Player* character = FindMatchCharacter(payload.characterindex(), false);
    if (!character) {
        return;
    }
    // Without an item manager the item is null, so the slot is emptied.
    Equipment* item = m_itemManager ? m_itemManager->FindEquipmentById(payload.equip_item()) : nullptr;
    if (item) {
        character->Equip(slot, item, false);
    } else {
        // An id the catalogue doesn't know (the empty one too) empties the slot.
        character->Unequip(slot, false);
    }
}

void TeskGame::OnDefendCharacterNotification(const Lumex::DefendCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    LOG_INFO("DefendCharacterNotification: " << RequestOwner(own) << ": x = " << payload.targetposition().x()
                                             << ", y = " << payload.targetposition().y()
                                             << ", kobit = " << payload.characterindex());
    if (own) {
        return;
    }
    if (Player* character = FindMatchCharacter(payload.characterindex(), false)) {
        character->StartDefending();
    }
}

void TeskGame::OnSkillCharacterNotification(const Lumex::SkillCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    const int32_t x = payload.targetposition().x();
    const int32_t y = payload.targetposition().y();
    const std::string& id = payload.skill_used();
    LOG_INFO("SkillCharacterNotification: " << RequestOwner(own) << ": x = " << x << ", y = " << y
                                            << ", damage= " << payload.damagedone()
                                            << ", hitchance= " << payload.hitchance()
                                            << ", hitOverride= " << payload.hitoverride()
                                            << ", spellProcOverride= " << payload.spellprocoverride()
                                            << ", weaponProcOverride= " << payload.weaponprocoverride()
                                            << ", skill_used = " << id << ", kobit = " << payload.characterindex());
    if (own) {
        return;
    }
    // A missing caster or tile skips the whole replay; only the penalty easing at the end still
    // runs.
    Player* caster = FindMatchCharacter(payload.characterindex(), false);
    Tile* tile = m_tileManager ? m_tileManager->GetTileAt(x, y) : nullptr;
    if (caster && tile) {
        // The skill database is searched first; only a miss falls back to the caster's special
        // skills, matched by m_id with null entries skipped.
        Skill* skill = m_skillDatabase ? m_skillDatabase->FindSkill(id) : nullptr;
        if (!skill) {
            if (const SkillCategory* special = caster->GetSpecialSkills()) {
                const auto found = std::find_if(special->m_skills.begin(), special->m_skills.end(),
                                                [&id](const Skill* s) { return s && s->m_id == id; });
                skill = found == special->m_skills.end() ? nullptr : *found;
            }
        }
        if (!skill) {
            std::cout << "WARNING: Unable to find player SPECIAL skill with id: " << id << std::endl;
        } else {
            // The hits of a charged skill firing: its MP went when it was started.
            const QueuedAction* due = GetPendingQueuedAction(false);
            // A remote charged action that is due for this caster means its charge is firing now;
            // OnChargeSkillCharacterNotification already took its MP, so it isn't taken again.
            const bool firingCharge =
                m_turnState == TURN_STATE__CHARGED_ATTACK && due && due->remote && due->actor == caster;
            caster->m_selectedSkill = skill;
            caster->UpdateAttackType();
            TakeReceivedRoll(*this, payload);
            bool done = false;
            ResolveAttack(caster, tile, done, false, true);
            // As the caster's own client spends it.
            if (!firingCharge && (caster->m_attackType == ATTACK_TYPE__MAGIC || skill->m_mpCost > 0.0f)) {
                caster->StartManaEase(-skill->m_mpCost);
            }
        }
        // Checked even when no skill with this id was found, so the ghost state still ends.
        if (id == "GHOST_SKILL_1") {
            // The ghost comes back to life as when its ghost turns run out.
            if (caster->m_ghost && caster->m_lumexBuddy && caster->m_lumexBuddy->m_record) {
                // The buddy and its heights are reset only for a ghost caster whose buddy has a
                // record, but m_ghost is cleared for any caster.
                caster->m_lumexBuddy->m_isGhost = 0;
                caster->m_hoverHeight = 0.0f;
                caster->m_floatHeight = 0.0f;
            }
            caster->m_ghost = false;
        }
        DropInvisibility(*caster);
    }
    EaseOpponentPenalty(m_opponentTimePenalty);
}

void TeskGame::OnChargeSkillCharacterNotification(const Lumex::ChargeSkillCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    const int32_t x = payload.targetposition().x();
    const int32_t y = payload.targetposition().y();
    LOG_INFO("ChargeSkillCharacterNotification: " << RequestOwner(own) << ": x = " << x << ", y = " << y
                                                  << ", skill_used = " << payload.skill_used()
                                                  << ", turnScore= " << payload.turnscore()
                                                  << ", followCharacter= " << payload.followcharacter()
                                                  << ", kobit = " << payload.characterindex());
    if (own) {
        return;
    }
    Player* actor = FindMatchCharacter(payload.characterindex(), false);
    // Unlike the skill handler, this one looks only in the skill database; a special skill that
    // isn't in it is never charged here.
    Skill* skill = actor && m_skillDatabase ? m_skillDatabase->FindSkill(payload.skill_used()) : nullptr;
    if (actor && skill && m_actionQueue && m_characterManager) {
        actor->m_selectedSkill = skill;
        actor->UpdateAttackType();
        Tile* tile = m_tileManager ? m_tileManager->GetTileAt(x, y) : nullptr;
        Tile* aimed = tile;
        Player* followed = nullptr;
        // When following, the action aims at no tile but at the first battle character still on
        // the target tile and not removed. With no such character, or no tile, both stay null.
        if (payload.followcharacter()) {
            aimed = nullptr;
            for (Player* p : m_characterManager->m_characters) {
                if (tile && !p->m_removed && p->m_tile == tile) {
                    followed = p;
                    break;
                }
            }
        }
        // The opponent's client carries it out; this one waits for its completion.
        QueuedAction* action =
            m_actionQueue->AddAction(payload.turnscore(), actor, actor, aimed, followed, skill, false, true);
        // Only the first pending charge is recorded; a second charge while one is pending is
        // queued, but m_chargingAction keeps the earlier action.
        if (!actor->m_pendingChargedAction) {
            actor->m_pendingChargedAction = true;
            actor->m_chargingAction = action;
        }
        // The charging pose follows the attack type UpdateAttackType just set; other types get no
        // pose.
        switch (actor->m_attackType) {
        case ATTACK_TYPE__MELEE: actor->SetChargingSword(true); break;
        case ATTACK_TYPE__RANGED: actor->SetChargingBow(true); break;
        case ATTACK_TYPE__MAGIC: actor->SetChargingSpell(true); break;
        default: break;
        }
        // MP is taken when the charge starts, which is why the firing replay in
        // OnSkillCharacterNotification skips it.
        if (actor->m_attackType == ATTACK_TYPE__MAGIC || skill->m_mpCost > 0.0f) {
            actor->StartManaEase(-skill->m_mpCost);
        }
    }
    EaseOpponentPenalty(m_opponentTimePenalty);
}

void TeskGame::OnChargeSkillCompletedCharacterNotification(
    const Lumex::ChargeSkillCompletedCharacterNotification& payload)
{
    const bool own = IsOwnMatchUser(payload.user_id());
    LOG_INFO("ChargeSkillCompletedCharacterNotification: " << RequestOwner(own)
                                                           << ", skill_used = " << payload.skill_used());
    // Only the opponent's completion sets the flag; the player's own is only logged.
    if (!own) {
        m_opponentChargeCompleted = true;
    }
}

// ---- end of match ----

void TeskGame::OnOpponentLeftGameNotification()
{
    LOG_INFO("OpponentLeftGameNotification");
    // Set in every game mode; only in the front end, during matchmaking or loading, is matchmaking
    // also cancelled.
    m_opponentLeft = true;
    if (m_gameMode == GAME_MODE__FRONT_END) {
        std::cout << "Opponent left during the matchmaking/loading so we will cancel matchmaking matchmaking."
                  << std::endl;
        CancelMatchmaking();
    }
}

void TeskGame::OnEndMatchGameNotification(const Lumex::EndMatchGameNotification& payload)
{
    // The verdict is read from the user the server names, so this side won when that id is its
    // own.
    const bool won = IsOwnMatchUser(payload.user_id());
    m_matchEnded = true;
    if (won) {
        std::cout << "WIN - Opponent left the multiplayer match, therefore we have won." << std::endl;
        std::vector<std::string> ids;
        // Item ids are collected in the order the server sent them and handed on with their count.
        for (const Lumex::ItemReward& reward : payload.item_rewards()) {
            ids.push_back(reward.item_id());
        }
        ShowMatchVictory(payload.lumex_reward(), static_cast<int32_t>(ids.size()), &ids);
    } else {
        LOG_INFO("EndMatchGameNotification: YOU LOST!");
    }
    // The connection is stopped after a win and after a loss alike.
    m_messageHandler.StopConnection();
}

// A count larger than the ids vector is clamped to its size, and a count of zero or less, or null
// ids, stores no ids.
void TeskGame::ShowMatchVictory(float reward, int32_t count, const std::vector<std::string>* ids)
{
    m_matchTokenReward = reward;
    m_matchItemRewardCount = count;
    // A match that ends during placement first hides the placement panel and moves to the battle
    // state, so the victory is shown from battle as usual.
    if (m_gameState == GAME_STATE__SETUP_BATTLE) {
        // The match ended during the placement.
        if (m_placementFade.visible) {
            SetPanelFade(m_placementFade, false, kPlacementPanelFade);
        }
        SetGameState(GAME_STATE__BATTLE);
    }
    m_battleWon = true;
    // The end-of-battle timer starts again from zero, with a 3 s delay.
    m_endBattleTimer = 0.0f;
    m_endBattleDelay = 3.0f;
    // The end-of-battle transition covers the screen; the flyover that leaves the battle uncovers it.
    StartCoveringTransition(m_screenTransition, 3.0f, 0.0f);
    if (m_battleHudFade.visible) {
        SetPanelFade(m_battleHudFade, false, 1.5f);
    }
    LOG_INFO("EndMatchGameNotification: YOU WON!");
    LOG_INFO("Lumex rewards:" << reward);
    LOG_INFO("Number of item rewards: " << count);
    if (count > 0 && ids) {
        // With count 5 and 3 ids, 3 ids are stored and the stored count drops to 3; with count 2
        // and 3 ids, only the first 2 are kept.
        m_matchItemRewardIds.assign(ids->begin(), ids->begin() + std::min<size_t>(ids->size(), count));
        m_matchItemRewardCount = static_cast<int32_t>(m_matchItemRewardIds.size());
        for (const std::string& id : m_matchItemRewardIds) {
            LOG_INFO("itemId: " << id);
        }
    }
}
