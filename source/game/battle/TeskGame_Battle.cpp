// Battle actions on the grid carried out for the current choice of a character.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <algorithm>
#include <iostream>

void TeskGame::MoveCharacterToTile(Player* character, Tile* target, bool& moved)
{
    moved = false;
    if (!character || !m_tileManager) {
        return;
    }
    if (!target) {
        std::cout << "WARNING: Cannot move to this tile, because the tile is not valid.\n";
        return;
    }
    int32_t ownX = 0, ownY = 0;
    m_tileManager->NodeToGrid(character->m_currentNode, ownX, ownY);
    const Tile* own = character->m_currentNode >= 0 ? m_tileManager->GetGridTile(ownX, ownY) : nullptr;
    if (target == own) {
        std::cout << "WARNING: Cannot move to this tile, because the tile is the current player's tile. grid: ("
                  << target->gridCoords[0] << ", " << target->gridCoords[1] << ")\n";
        return;
    }
    const std::vector<Tile*>& movement = m_tileManager->m_movementTiles;
    if (std::find(movement.begin(), movement.end(), target) == movement.end()) {
        std::cout << "WARNING: Cannot move to this tile, since it is not the movement list.\n";
        return;
    }
    if (!WalkToCell(*character, target->gridCoords[0], target->gridCoords[1])) {
        return;
    }
    character->m_actedThisTurn = true;
    m_ownTimePenalty *= 0.75f;
    moved = true;
    if (m_multiplayerMatch) {
        SendMoveTurn(character->m_kobitIndex, target->gridCoords[0], target->gridCoords[1]);
    }
}

bool TeskGame::WalkToCell(Player& character, int x, int y)
{
    character.SetPathToTile(x, y);
    if (character.m_pathStepsLeft < 0) {
        return false;
    }
    character.m_moving = true;
    // The follower walks only an active path, and heads for the first step at once (a fresh character
    // has no earlier arrival that would have asked it to).
    character.m_pathActive = true;
    character.m_pathAdvance = true;
    character.SetChargingSpell(false);
    character.SetChargingBow(false);
    character.SetChargingSword(false);
    if (character.m_hasLumexBuddy && character.m_lumexBuddy && character.m_lumexBuddy->m_record) {
        character.m_lumexBuddy->m_pathDelay = 0.4f;   // the companion's trail restarts with the walk
    }
    return true;
}
