#pragma once
// The game's modes, states and flags as the world subsystems read them. The game fills it at the
// start of every update and whenever it switches state; tests set it directly.

#include "core/GameEnums.h"

#include <string>

struct WorldGameView {
    GameMode gameMode = GAME_MODE__DEBUG;
    GameState gameState = GAME_STATE__NO_STATE;
    TurnState turnState = TURN_STATE__NO_ACTION;
    bool multiplayerMatch = false;   // a match against another player is running
    bool secondTeam = false;         // the local player plays the match's second team
    bool mouseControls = false;      // the mouse-controls option
    std::string mapName;             // the game's current map folder
};
