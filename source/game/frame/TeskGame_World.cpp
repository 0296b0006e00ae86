/*
 * Builds and tears down the world's object manager and tile manager and links them to each other,
 * to the particle system, the item store and a new map progression table. CreateWorldObjects has
 * to run before CreateTileManager, because the tile manager copies the object manager pointer when
 * it is made and then sets itself on the object manager. The tile manager keeps its own copy of
 * the game's mode, states and map name, which is only as fresh as the last RefreshWorldView call.
 * DestroyTileManager clears the particle system's and object manager's pointers to the tile
 * manager before deleting it.
 */
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "render/ParticleSystem.h"
#include "world/MapProgression.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

void TeskGame::CreateWorldObjects()
{
    m_objectManager = new ObjectManager(m_renderer, m_instanceRenderer, m_camera);
    m_objectManager->m_audioManager = AudioManager::GetInstance();
    m_objectManager->m_inExploration = [this] { return m_gameState == GAME_STATE__EXPLORATION; };
    // The exploration test reads m_gameState each time it is called, so the object manager sees
    // state changes without a refresh.
    m_objectManager->LoadObjectCatalogue();
}

void TeskGame::LinkItemStoreToWorldObjects()
{
    if (m_objectManager) {
        m_objectManager->m_itemManager = m_itemManager;
    }
}

void TeskGame::CreateTileManager()
{
    m_tileManager = new TileManager(m_renderer, m_instanceRenderer, m_camera);
    m_tileManager->m_objectManager = m_objectManager;
    m_tileManager->m_particleSystem = m_particleSystem;
    if (m_particleSystem) {
        m_particleSystem->m_tileManager = m_tileManager;
    }
    if (m_objectManager) {
        m_objectManager->m_tileManager = m_tileManager;
    }
    // RefreshWorldView returns early without a tile manager, so this is the first point where the
    // view copy can be filled.
    RefreshWorldView();
    m_tileManager->m_sendCursorPosition = [this](int32_t x, int32_t y) { SendCursorPosition(x, y); };
    m_tileManager->LoadTilesetModelNames();
    m_mapProgression = new MapProgressionTable();
}

void TeskGame::RefreshWorldView()
{
    if (!m_tileManager) {
        return;
    }
    WorldGameView& view = m_tileManager->m_view;
    view.gameMode = static_cast<GameMode>(m_gameMode);
    view.gameState = static_cast<GameState>(m_gameState);
    view.turnState = static_cast<TurnState>(m_turnState);
    view.multiplayerMatch = m_multiplayerMatch;
    view.secondTeam = m_secondTeam;
    view.mouseControls = m_mouseControls;
    view.mapName = m_mapName;
}

void TeskGame::DestroyTileManager()
{
    if (m_objectManager) {
        m_objectManager->m_tileManager = nullptr;
    }
    if (m_particleSystem) {
        m_particleSystem->m_tileManager = nullptr;
    }
    // The object manager itself is left alone here; DestroyWorldObjects deletes it separately.
    delete m_tileManager;
    m_tileManager = nullptr;
    delete m_mapProgression;
    m_mapProgression = nullptr;
}

void TeskGame::DestroyWorldObjects()
{
    delete m_objectManager;
    m_objectManager = nullptr;
}
