// The debug menu behind key B (18 entries, run by a second B) and the debug walk of key C. Both act
// only with the DebugControls setting, which the online-only build forces off.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "core/Easing.h"
#include "core/Settings.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "world/MapProgression.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <vector>

namespace {

// Each matching character's hit waits this many seconds times its place in the team, so the hits
// of a team land one after another. For example, the third member (index 2) waits 0.55 s.
constexpr float kDebugHitStagger = 0.275f;

// Stop, Stone and Freeze hold a character still: the hit shows without its knock-back.
void DebugHit(Player& character, float damage, float delay)
{
    // The hit's direction is the negation of the character's own facing. The attacker is cleared
    // afterwards, so the debug hit leaves no attacking character recorded.
    character.StartHitReaction(damage, delay, -character.m_facing, true, true, nullptr, 0, false, false, false);
    character.m_attackingCharacter = nullptr;
}

} // namespace

// The first press only opens the menu and sets its full entry count. The second press runs the
// entry at m_debugMenuSelection and closes the menu. StartGui leaves the selection at 0, which
// falls to the default case and runs nothing.
void TeskGame::PressDebugMenuKey()
{
    if (!m_debugMenuOpen) {
        m_debugMenuOpen = true;
        m_debugMenuCount = kDebugMenuEntryCount;
        return;
    }
    RunDebugMenuEntry(m_debugMenuSelection);
    m_debugMenuOpen = false;
}

// Entries 1 to 17 act; any other number does nothing. Every case checks its own manager or
// character for null and skips silently when it is missing.
void TeskGame::RunDebugMenuEntry(int entry)
{
    CharacterManager* characters = m_characterManager;
    Player* selected = m_rosterCharacter;
    switch (entry) {
    case 1:
    case 2: {
        if (!characters) {
            break;
        }
        // Entry 1 hits team 1 and entry 2 hits team 0.
        const int team = entry == 1 ? 1 : 0;
        // This counts only characters of the chosen team, so the stagger follows each one's place
        // in the team rather than in the whole list.
        int index = 0;
        // A copy: the hits may change the list's order while it is walked.
        const std::vector<Player*> list = characters->m_characters;
        for (Player* character : list) {
            if (character->m_team != team) {
                continue;
            }
            DebugHit(*character, 500.0f, kDebugHitStagger * static_cast<float>(index));
            ++index;
            // In a match the enemies' defeat goes out as sure hits of the current character.
            Player* current = characters->m_currentCharacter;
            // Only team 1's defeats are sent, and only in a multiplayer match that has a current
            // character and a tile manager. The message carries the current character's Kobit
            // index and the grid cell of the character that was hit.
            if (m_multiplayerMatch && team == 1 && current && m_tileManager) {
                int32_t x = 0, y = 0;
                m_tileManager->NodeToGrid(character->m_currentNode, x, y);
                SendAttackTurn(current->m_kobitIndex, x, y, 500, 100.0f, true, true, true);
            }
        }
        break;
    }
    case 3:
        // A running ease is left alone, so repeated use does not restart it. A new ease starts
        // from the current experience and adds 30 over 0.75 s with no delay.
        if (selected && !selected->m_experienceEaseActive) {
            selected->m_experienceEaseActive = true;
            selected->m_experienceEaseDelay = 0.0f;
            selected->m_experienceEaseDelayTimer = 0.0f;
            selected->m_experienceEaseStart = selected->m_progress.m_experience;
            selected->m_experienceEaseAmount = 30.0f;
            selected->m_experienceEaseElapsed = 0.0f;
            selected->m_experienceEaseDuration = 0.75f;
            selected->m_experienceEaseShown = false;
        }
        break;
    case 4:
        if (selected) {
            DebugHit(*selected, 100.0f, 0.0f);
        }
        break;
    case 5:
        if (selected) {
            // Each use advances the knock-out countdown by a single tick.
            selected->TickKnockOutCountdown();
        }
        break;
    case 6:
        if (selected) {
            selected->StartManaEase(-100.0f);
        }
        break;
    case 7:
        // A transition that is already running is not interrupted.
        if (!m_screenTransition.active) {
            // Each start goes the other way: covering the screen, then clearing it.
            ScreenTransition& t = m_screenTransition;
            // The direction is worked out from the previous covering flag before that flag flips.
            // For example, if covering was false, then rising and covering both become true and
            // value starts at 0. On the next start rising is false, covering becomes false and
            // value starts at 1.1.
            t.rising = !t.covering;
            t.covering = !t.covering;
            t.active = true;
            t.elapsed = 0.0f;
            t.duration = 4.0f;
            t.value = t.rising ? 0.0f : 1.1f;
            t.easing = EaseInQuad;
        }
        break;
    case 8:
        if (characters) {
            for (Player* character : characters->m_characters) {
                character->ReloadBodyPartModels();
            }
        }
        break;
    case 9:
        if (characters) {
            characters->ImportParty();
        }
        break;
    case 10:
        if (characters) {
            characters->ExportParty();
        }
        break;
    case 11:
        if (m_itemManager) {
            m_itemManager->ImportEquipment();
            m_itemManager->ImportItems();
        }
        break;
    case 12:
        if (m_itemManager) {
            m_itemManager->ExportEquipment();
            m_itemManager->ExportItems();
        }
        break;
    case 13:
        // This acts only on the party roster's focus state with the abilities panel showing. The
        // class on the highlighted row (scroll offset plus cursor) gets 50 job points.
        if (m_gameMode == GAME_MODE__PARTY_ROSTER && m_gameState == GAME_STATE__PARTY_ROSTER_FOCUS &&
            m_rosterAbilitiesFade.visible && selected) {
            selected->AddJobPoints(selected->GetUnlockedClassAt(m_listScrollOffset + m_menuCursor), 50, true, 0.0f);
        }
        break;
    case 14:
        if (m_mapProgression) {
            m_mapProgression->Import();
        }
        break;
    case 15:
        if (m_mapProgression) {
            m_mapProgression->Export();
        }
        break;
    case 16:
        if (m_tileManager) {
            if (Tile* cursor = m_tileManager->GetCursorTile()) {
                m_tileManager->BounceTile(cursor);
            }
        }
        break;
    case 17:
        if (characters && characters->m_currentCharacter) {
            // The ended result is not read.
            bool ended = false;
            EndTurn(characters->m_currentCharacter, ended, false, false);
        }
        break;
    default:
        break;
    }
}

// Returns without change when there is no current character, no cursor tile, or the character
// already stands on the cursor tile.
void TeskGame::SendCurrentCharacterToCursor()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    Tile* cursor = m_tileManager ? m_tileManager->GetCursorTile() : nullptr;
    if (!current || !cursor || cursor == current->m_tile) {
        return;
    }
    current->SetPathToTile(cursor->gridCoords[0], cursor->gridCoords[1]);
    // A negative step count is taken as no path: nothing is started and no state changes.
    if (current->m_pathStepsLeft < 0) {
        return;
    }
    current->m_moving = true;
    current->m_pathActive = true;
    current->m_pathAdvance = true;
    // The buddy gets a 0.4 s path delay only when the character has one and its pointer is set.
    if (current->m_hasLumexBuddy && current->m_lumexBuddy) {
        current->m_lumexBuddy->m_pathDelay = 0.4f;
    }
    m_tileManager->m_cursorSendCooldown = 0.25f;
    SetTurnState(TURN_STATE__MENU_SELECT);
    const bool menusShown = m_actionMenuFade.visible || m_skillMenuFade.visible;
    // The turn menu fades back in over 0.25 s. The last argument is 0 when the action or skill
    // menu shows, and 0.1 when neither does.
    SetPanelFade(m_turnMenuFade, true, 0.25f, menusShown ? 0.0f : 0.1f);
}
