// The game object's battle characters: the character manager and what its characters read of the game.
#include "TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEvent.h"
#include "party/CharacterManager.h"
#include "render/FloatingTextManager.h"
#include "world/TileManager.h"

#include <algorithm>

// Fills the character context with the addresses of the game's own fields, not copies of their
// values. Characters therefore read the current values, including later reassignments of the
// pointer members such as the item store or the skill database. The game object must outlive the
// manager.
void TeskGame::CreateCharacterManager()
{
    m_characterContext.onlineOnlyBuild = &m_onlineOnlyBuild;
    m_characterContext.multiplayerMatch = &m_multiplayerMatch;
    m_characterContext.gameState = &m_gameState;
    m_characterContext.guiImageLoader = &m_guiImageLoader;
    m_characterContext.skillDatabase = &m_skillDatabase;
    m_characterContext.itemManager = &m_itemManager;
    m_characterContext.lumexBuddyDatabase = &m_lumexBuddyDatabase;
    m_characterContext.lumexBuddyContext = &m_lumexBuddyContext;
    m_characterContext.equipChangeOpen = &m_equipChangeFade.visible;
    m_characterContext.equipChangeSlot = &m_selectedEquipSlot;
    m_characterContext.menuCursor = &m_menuCursor;
    m_characterContext.listScrollOffset = &m_listScrollOffset;
    m_characterContext.equipListKind = &m_equipListKind;
    m_characterContext.listTab = &m_listTab;
    m_characterContext.gameMode = &m_gameMode;
    m_characterContext.mapName = &m_mapName;

    // The particle, object and trail subsystems are attached after construction, taking whatever
    // those members hold at this point.
    m_characterManager = new CharacterManager(m_renderer, m_tileManager, m_camera);
    m_characterManager->m_particleSystem = m_particleSystem;
    m_characterManager->m_objectManager = m_objectManager;
    m_characterManager->m_trailManager = m_trailManager;
    m_characterManager->m_context = &m_characterContext;
    // Character sounds go to the audio singleton. Each event is moved into PlaySound.
    m_characterManager->m_playSound = [](SoundEvent event) { AudioManager::GetInstance()->PlaySound(std::move(event)); };
    // Gives the tile manager a back-link to the characters. DestroyCharacterManager clears this
    // link before it deletes the manager.
    if (m_tileManager) {
        m_tileManager->m_characterManager = m_characterManager;
    }
    // A character the manager deletes leaves the roster screen and the target previews first.
    m_characterManager->m_characterDeleted = [this](const Player* character) {
        if (m_rosterCharacter == character) {
            m_rosterCharacter = nullptr;
        }
        // Uses erase-remove, so every occurrence of the deleted character leaves the target list,
        // not just the first.
        m_actionTargets.erase(std::remove(m_actionTargets.begin(), m_actionTargets.end(), character),
                              m_actionTargets.end());
    };
    // Checks the manager when it runs, not when it is created, so it does nothing if the manager
    // pointer has been cleared.
    m_clearPartyRoster = [this]() {
        if (m_characterManager) {
            m_characterManager->ClearPartyRoster();
        }
    };
}

// Clears every back-link and cached character pointer before the delete, so the tile manager, the
// floating text manager, the roster screen and the target previews are not left holding pointers
// into the deleted manager. It also empties the roster hook again.
void TeskGame::DestroyCharacterManager()
{
    if (m_tileManager) {
        m_tileManager->m_characterManager = nullptr;
    }
    if (m_floatingTextManager) {
        m_floatingTextManager->m_characterManager = nullptr;
    }
    m_rosterCharacter = nullptr;
    m_actionTargets.clear();
    m_clearPartyRoster = nullptr;
    delete m_characterManager;
    m_characterManager = nullptr;
}
