#pragma once
// Set-up shared by the GL tests that drive a battle in the running game: fixed 0.025 s frames and the
// battle map built from code as the front end opens it.
#include "TeskGame.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <cstdint>

namespace gametest {

// Every following frame lasts 0.025 s; the world runs from the next frame and the GUI is hidden.
inline void UseFixedFrames(TeskGame& game)
{
    game.m_previousCounter = 0;
    game.m_counterSource = [&game, now = int64_t(0)]() mutable {
        now += game.m_counterFrequency / 40;
        return now;
    };
    game.m_worldHold.active = false;
    game.m_hideGui = true;
}

// The battle map as the front end opens it, with map files off, the camera centred on it.
inline void BuildBattleMapFromCode(TeskGame& game)
{
    game.m_objectManager->Clear();
    game.m_gameMode = GAME_MODE__GAME;
    game.SetGameState(GAME_STATE__SETUP_BATTLE);
    game.m_mapFilesEnabled = false;
    game.LoadLevel();
    game.CreateEmptyMap(false);
    game.SetupPlacementTiles();
    game.CenterCameraOnMap();
    game.StoreCameraInAllModeSlots();
}

} // namespace gametest
