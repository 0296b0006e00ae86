// The game's requests in a match: each sender builds one request from its arguments and the game's
// state and queues it on the match connection, whose request thread sends it. What a request means
// comes back to both clients as a notification.
#include "game/TeskGame.h"

#include "MatchClue.h"
#include "party/CharacterManager.h"

#include "requests.pb.h"

#include <algorithm>
#include <iostream>

namespace {

// Fills both coordinates of a wire position; callers hand it the submessage from a mutable_
// accessor, which creates it when absent.
void SetCell(Lumex::Position& position, int32_t x, int32_t y)
{
    position.set_x(x);
    position.set_y(y);
}

} // namespace

// Reports how much of the announced roster is already built, as a fraction from 0 to 1.
void TeskGame::SendLoadingProgress()
{
    // Sent only between the team notification and LoadingComplete: once m_loadingCompleteSent is
    // set, progress reports stop.
    if (!m_multiplayerMatch || !m_matchLoading || m_loadingCompleteSent) {
        return;
    }
    // Without a character manager nothing counts as pending, so the report is 1.
    const int pending = m_characterManager ? m_characterManager->GetPendingRosterCount() : 0;
    // Nothing announced leaves nothing to load.
    float progress = 1.0f;
    if (m_matchLoadTotal > 0) {
        // The share of announced characters no longer pending: with 10 announced and 4 pending
        // this is 1 - 4/10 = 0.6, and the clamp turns a pending count above the total into 0
        // rather than a negative value.
        progress = std::clamp(1.0f - static_cast<float>(pending) / static_cast<float>(m_matchLoadTotal), 0.0f, 1.0f);
    }
    std::cout << "SENDING LOADING PROGRESS" << std::endl;
    Lumex::Request request;
    // NewRequest runs on the empty request before its payload is filled in, the order every
    // Lumex::Request sender here keeps.
    m_messageHandler.NewRequest(request);
    request.mutable_loadingprogress()->set_loading_progress(progress);
    m_messageHandler.EnqueueRequest(request);
}

// Sends nothing outside a multiplayer match, though by then its caller below has already marked
// the completion as sent.
void TeskGame::SendLoadingComplete()
{
    if (!m_multiplayerMatch) {
        return;
    }
    std::cout << "SENDING LOADING COMPLETE" << std::endl;
    Lumex::Request request;
    m_messageHandler.NewRequest(request);
    request.mutable_loadingcomplete();
    m_messageHandler.EnqueueRequest(request);
}

// Called each frame from ProcessOnlineResponses; it fires once per load, when the queued roster
// has been fully built.
void TeskGame::CheckMatchLoadingComplete()
{
    // A missing character manager also blocks this, so a load without one never reports
    // completion.
    if (!m_matchLoading || m_loadingCompleteSent || !m_characterManager ||
        m_characterManager->GetPendingRosterCount() > 0) {
        return;
    }
    // The flag is raised before the send so that a later frame can't send it twice;
    // OnInitMultiplayerKobitTeam clears it for the next team.
    m_loadingCompleteSent = true;
    SendLoadingComplete();
}

// Sends the current local readiness, so a false m_readyToPlay withdraws it; the other client
// stores the value as m_opponentReady.
void TeskGame::SendReadyToPlay()
{
    if (!m_multiplayerMatch || !m_matchStarted) {
        return;
    }
    Lumex::Request request;
    m_messageHandler.NewRequest(request);
    request.mutable_ready_to_play()->set_ready(m_readyToPlay);
    m_messageHandler.EnqueueRequest(request);
}

void TeskGame::SendCursorPosition(int32_t x, int32_t y)
{
    if (!m_multiplayerMatch || !m_matchStarted) {
        return;
    }
    Lumex::Request request;
    m_messageHandler.NewRequest(request);
    // The position goes along even for (0, 0), when it carries no field.
    SetCell(*request.mutable_move_cursor()->mutable_position(), x, y);
    m_messageHandler.EnqueueRequest(request);
}

// One request carries either the placement or the removal, never both. The index is the local
// roster index; the receiving client looks it up with its opponent offset added.
void TeskGame::SendPlaceOrRemoveCharacter(int32_t x, int32_t y, int32_t kobitIndex, bool place)
{
    if (!m_multiplayerMatch || !m_matchStarted) {
        return;
    }
    Lumex::Request request;
    m_messageHandler.NewRequest(request);
    if (place) {
        Lumex::PlaceCharacterRequest* placed = request.mutable_place_characters();
        placed->set_characterindex(kobitIndex);
        SetCell(*placed->mutable_position(), x, y);
    } else {
        Lumex::RemoveCharacterRequest* removed = request.mutable_remove_character();
        removed->set_characterindex(kobitIndex);
        SetCell(*removed->mutable_position(), x, y);
    }
    m_messageHandler.EnqueueRequest(request);
}

// The turn-time penalty of the local side eases with every move or action the opponent hears of, as the
// opponent's client eases its copy with every such notification.

void TeskGame::SendAttackTurn(int32_t kobitIndex, int32_t x, int32_t y, int32_t damage, float hitChance,
                              bool hitOverride, bool spellProcOverride, bool weaponProcOverride)
{
    // Turn senders check no match state and don't call NewRequest: the bare MakeTurnRequest goes
    // to the handler's turn queue call.
    Lumex::MakeTurnRequest turn;
    Lumex::AttackRequest* attack = turn.mutable_action()->mutable_attack();
    SetCell(*attack->mutable_target_position(), x, y);
    attack->set_damagedone(damage);
    attack->set_hitchance(hitChance);
    attack->set_hitoverride(hitOverride);
    attack->set_spellprocoverride(spellProcOverride);
    attack->set_weaponprocoverride(weaponProcOverride);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
    // Each attack cuts the penalty by a quarter: a penalty of 8 becomes 6, then 4.5.
    m_ownTimePenalty *= 0.75f;
}

void TeskGame::SendClassSkillTurn(int32_t kobitIndex, int32_t x, int32_t y, int32_t damage, float hitChance,
                                  bool hitOverride, bool spellProcOverride, bool weaponProcOverride,
                                  const std::string& skillId)
{
    Lumex::MakeTurnRequest turn;
    Lumex::UseClassSkillRequest* skill = turn.mutable_action()->mutable_use_class_skill();
    SetCell(*skill->mutable_target_position(), x, y);
    skill->set_skill_used(skillId);
    skill->set_damagedone(damage);
    skill->set_hitchance(hitChance);
    skill->set_hitoverride(hitOverride);
    skill->set_spellprocoverride(spellProcOverride);
    skill->set_weaponprocoverride(weaponProcOverride);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
    // The same quarter cut as an attack.
    m_ownTimePenalty *= 0.75f;
}

void TeskGame::SendChargeSkillTurn(int32_t kobitIndex, int32_t x, int32_t y, const std::string& skillId,
                                   int32_t turnScore, bool followCharacter)
{
    Lumex::MakeTurnRequest turn;
    Lumex::ChargeSkillRequest* charge = turn.mutable_action()->mutable_chargeskill();
    SetCell(*charge->mutable_target_position(), x, y);
    charge->set_skill_used(skillId);
    charge->set_turnscore(turnScore);
    charge->set_followcharacter(followCharacter);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
    // A charge cuts it too; the defend, equip, direction, move and end-turn senders leave the
    // penalty unchanged.
    m_ownTimePenalty *= 0.75f;
}

void TeskGame::SendDefendTurn(int32_t kobitIndex, int32_t x, int32_t y)
{
    Lumex::MakeTurnRequest turn;
    SetCell(*turn.mutable_action()->mutable_defend()->mutable_target_position(), x, y);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
}

void TeskGame::SendEquipTurn(int32_t kobitIndex, int32_t slot, const std::string& itemId)
{
    Lumex::MakeTurnRequest turn;
    Lumex::EquipRequest* equip = turn.mutable_equip();
    equip->set_equip_slot_id(slot);
    equip->set_equip_item(itemId);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
}

// The facing goes out as three floats, unrounded.
void TeskGame::SendSetDirectionTurn(int32_t kobitIndex, const glm::vec3& direction)
{
    Lumex::MakeTurnRequest turn;
    Lumex::FacingDirection* facing = turn.mutable_setdirection()->mutable_direction();
    facing->set_x(direction.x);
    facing->set_y(direction.y);
    facing->set_z(direction.z);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
}

void TeskGame::SendMoveTurn(int32_t kobitIndex, int32_t x, int32_t y)
{
    Lumex::MakeTurnRequest turn;
    SetCell(*turn.mutable_move()->mutable_target_position(), x, y);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
}

void TeskGame::SendEndTurn(int32_t kobitIndex, bool reduceTimer)
{
    Lumex::MakeTurnRequest turn;
    turn.mutable_endturn()->set_reducetimer(reduceTimer);
    turn.set_characterindex(kobitIndex);
    m_messageHandler.EnqueueMakeTurnRequest(turn);
}

void TeskGame::SendChargeSkillCompleted()
{
    // The server only relays it: which character's action it was is not told.
    Lumex::MakeTurnRequest turn;
    turn.mutable_action()->mutable_chargeskillcompleted()->set_skill_used("TEST");
    m_messageHandler.EnqueueMakeTurnRequest(turn);
}

void TeskGame::SendWin()
{
    Lumex::WinRequest win;
    // The win names the team as 1 or 2, from the side OnInitNotification set; its team_id of 1
    // made this client the second team.
    win.set_team_id(m_secondTeam ? 2 : 1);
    // The answer is derived from the clue that the init notification carried.
    win.set_randomnumberanswer(Networking::RandomNumberAnswer(m_randomNumberClue));
    m_messageHandler.EnqueueWinRequest(win);
}
