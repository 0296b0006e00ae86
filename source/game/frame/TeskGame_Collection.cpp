// The game object's collection database and viewer model: created at start-up, the database filled
// and reported on in the character viewer mode, both freed at shutdown.
#include "game/TeskGame.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "render/QbtFileCache.h"

void TeskGame::InitCollectionDatabase()
{
    ShutdownCollectionDatabase();
    m_lumexBuddyDatabase = new LumexBuddyDatabase();
    if (m_gameMode == GAME_MODE__LUMEX_BUDDY) {
        m_lumexBuddyDatabase->ImportDatabase();
        m_lumexBuddyDatabase->GenerateCollection();
        m_lumexBuddyDatabase->PrintCompanionStatistics();
        m_lumexBuddyDatabase->BuildAttributeLists();
    }
}

void TeskGame::ShutdownCollectionDatabase()
{
    delete m_lumexBuddyDatabase;
    m_lumexBuddyDatabase = nullptr;
}

void TeskGame::CreateViewerModel()
{
    DestroyViewerModel();
    m_lumexBuddyPartCache = new QbtFileCache();
    m_lumexBuddyContext.gameMode = &m_gameMode;
    m_lumexBuddyContext.frontEndMode = &m_frontEndMode;
    m_lumexBuddyContext.objectManager = &m_objectManager;
    m_lumexBuddyContext.tileManager = &m_tileManager;
    m_lumexBuddyContext.backgroundColours = m_backgroundColours;
    m_lumexBuddyContext.partCache = m_lumexBuddyPartCache;
    // What the companions of every model read: the state, a playing scene or timeline, the aimed tile.
    m_lumexBuddyContext.gameState = &m_gameState;
    m_lumexBuddyContext.cutscenePlaying = [this]() { return IsCutscenePlaying(); };
    m_lumexBuddyContext.pendingTargetTile = &m_pendingTargetTile;
    m_lumexBuddy = new LumexBuddy(m_renderer, m_lumexBuddyDatabase, 0.5f, &m_lumexBuddyContext);
}

void TeskGame::DestroyViewerModel()
{
    delete m_lumexBuddy;
    m_lumexBuddy = nullptr;
    m_lumexBuddyContext.partCache = nullptr;
    delete m_lumexBuddyPartCache;
    m_lumexBuddyPartCache = nullptr;
}

void TeskGame::StartCollectionViewer()
{
    InitCollectionDatabase();
    CreateViewerModel();
    m_viewerIndex = 0;
    m_viewerRecordCount = 10000;
    m_viewerAdvanceTimer = 0.0f;
    m_viewerAdvanceInterval = 0.125f;
}
