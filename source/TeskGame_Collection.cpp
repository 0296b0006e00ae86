// The game object's collection database: created at start-up, filled and reported on in the
// character viewer mode, freed at shutdown.
#include "TeskGame.h"

#include "characters/LumexBuddyDatabase.h"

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
