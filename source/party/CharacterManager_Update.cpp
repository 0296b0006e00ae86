// The manager's frame: queued roster characters made one at a time, the turn passed on from a
// knocked-out current character, every character's update and the team blink; and the list of
// characters still to be placed before a battle.
#include "party/CharacterManager.h"

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "party/BattleTurnHost.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float kRosterIntakeInterval = 0.125f;
constexpr float kTeamBlinkStep = 0.35f;

} // namespace

void CharacterManager::Update(float dt)
{
    // 1. Roster intake, one character per interval.
    if (m_rosterCountdown > 0.0f) {
        m_rosterCountdown -= dt;
    } else {
        if (!m_pendingRoster.empty()) {
            PendingRosterCharacter& entry = *m_pendingRoster.front();
            Player* p = CreateKobitCharacter(entry.kobitIndex);
            p->SetName(entry.name);
            p->m_progress.m_level = entry.level;
            if (entry.isOpponent) {
                std::printf("INFO: Adding a Kobit to the multiplayer roster for opponent with KobitIndex: %d\n",
                            entry.kobitIndex);
                m_opponentRoster.push_back(p);
            }
            p->EquipByNames(entry.weaponRight, entry.weaponLeft, entry.equipHead, entry.equipBody, entry.equipHands,
                            entry.equipFeet, entry.equipAccessory, entry.isLocalTeam, !entry.isOpponent);
            p->EquipPet(entry.equipPet, false);
            p->m_isRecruit = entry.isRecruit;
            p->m_speedScore = entry.speedScore;
            if (!entry.isOpponent) {
                AddToPartyRoster(p);
            }
            entry.processed = true;
            m_rosterCountdown = kRosterIntakeInterval;
        }
        m_pendingRoster.erase(std::remove_if(m_pendingRoster.begin(), m_pendingRoster.end(),
                                             [](const auto& entry) { return entry->processed; }),
                              m_pendingRoster.end());
        // The match hears how far the roster has come (the sender holds it back outside a loading match).
        if (m_battleTurnHost) {
            m_battleTurnHost->SendLoadingProgress();
        }
    }

    // 2. A knocked-out current character passes the turn, unless its charged action is being carried
    // out or the battle is over.
    const int turnState = m_context ? m_context->GetTurnState() : TURN_STATE__NO_ACTION;
    if (m_battleTurnHost && m_currentCharacter && m_currentCharacter->IsKnockedOut() &&
        turnState != TURN_STATE__CHARGED_ATTACK && !m_battleTurnHost->IsBattleDecided()) {
        m_battleTurnHost->PassTurnFromKnockedOutCharacter();
    }

    // 3. By index: an update may not add to the list, but a stale iterator would be worse than a bound.
    for (size_t i = 0; i < m_characters.size(); ++i) {
        m_characters[i]->Update(dt);
    }
    if (m_placingCharacter) {
        m_placingCharacter->Update(dt);
    }

    // 4. Team blink: each member alternates lit and normal halves of 0.35 s until the blink ends.
    if (m_teamBlinkActive) {
        if (m_teamBlinkTimer < m_teamBlinkDuration) {
            m_teamBlinkTimer += dt;
            for (Player* p : m_characters) {
                if ((m_teamBlinkTeam == -1 || p->m_team == m_teamBlinkTeam) && !p->m_blinkStep) {
                    p->m_blinkStep = true;
                    p->m_blinkLit = !p->m_blinkLit;
                    p->m_blinkTimer = 0.0f;
                    p->m_blinkDuration = kTeamBlinkStep;
                }
            }
        } else {
            m_teamBlinkActive = false;
        }
    }
}

void CharacterManager::AddPlacementCharacter(Player* character)
{
    if (!character) {
        return;
    }
    m_placementCharacters.push_back(character);
    if (m_placementCharacters.size() == 1) {
        m_placingCharacter = character;
    }
}

void CharacterManager::RemovePlacementCharacter(Player* character)
{
    if (character) {
        m_placementCharacters.erase(std::remove(m_placementCharacters.begin(), m_placementCharacters.end(), character),
                                    m_placementCharacters.end());
    }
    if (m_placementCharacters.empty()) {
        m_placingCharacter = nullptr;
        return;
    }
    const int count = static_cast<int>(m_placementCharacters.size());
    if (m_placingIndex < 0) {
        m_placingIndex = count - 1;
    } else if (m_placingIndex >= count) {
        m_placingIndex = 0;
    }
    m_placingCharacter = m_placementCharacters[static_cast<size_t>(m_placingIndex)];
}
