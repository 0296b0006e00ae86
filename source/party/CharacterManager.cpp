// The character manager's life cycle, its floating-text bookkeeping and the tile grid's seam.
#include "party/CharacterManager.h"

#include "battle/Player.h"
#include "render/QbtFileCache.h"

#include <algorithm>

// Appended in call order, with no check for repeats.
void AddClassUnlockRequirement(ClassUnlockList& list, int characterClass, int level)
{
    auto requirement = std::make_unique<ClassUnlockRequirement>();
    requirement->characterClass = characterClass;
    requirement->level = level;
    list.push_back(std::move(requirement));
}

CharacterManager::CharacterManager(Renderer* renderer, TileManager* tileManager, Camera* camera)
    : m_renderer(renderer)
    , m_tileManager(tileManager)
    , m_camera(camera)
    , m_indicatorModelCache(std::make_unique<QbtFileCache>())
{
    // The tables are filled here, before any character is created, because creation reads them.
    InitClassTables();
}

CharacterManager::~CharacterManager()
{
    // Pending entries go first, so none is made into a character during teardown.
    m_pendingRoster.clear();
    // Must run before the rosters are cleared: it deletes only characters of neither roster and
    // needs the rosters to tell them apart.
    ClearCharacters();
    // Only the pointers go; the placement list owns nothing.
    m_placementCharacters.clear();
    m_placingCharacter = nullptr;
    ClearPartyRoster();
    ClearOpponentRoster();
}

void CharacterManager::ForgetFloatingText(const FloatingText* text)
{
    if (!text) {
        return;
    }
    // Roster and placement characters out of the battle list may still hold a text of theirs.
    auto forget = [text](Player* p) {
        // Compares all four text slots and nulls each one that points at the expiring text.
        for (FloatingText** slot : {&p->m_combatText, &p->m_experienceText, &p->m_jobPointText, &p->m_levelUpText}) {
            if (*slot == text) {
                *slot = nullptr;
            }
        }
    };
    for (const std::vector<Player*>* list : {&m_characters, &m_partyRoster, &m_opponentRoster, &m_placementCharacters}) {
        for (Player* p : *list) {
            forget(p);
        }
    }
    if (m_placingCharacter) {
        // The one being placed may sit in none of the lists, so it is checked on its own.
        forget(m_placingCharacter);
    }
}

int CharacterManager::GetBattleCharacterCount() const
{
    return static_cast<int>(m_characters.size());
}

GridCharacter* CharacterManager::GetBattleCharacter(int index) const
{
    // Out-of-range indices, negative ones included, give null instead of reading past the list.
    if (index < 0 || index >= static_cast<int>(m_characters.size())) {
        return nullptr;
    }
    return m_characters[index];
}

GridCharacter* CharacterManager::GetCurrentCharacter() const
{
    return m_currentCharacter;
}
