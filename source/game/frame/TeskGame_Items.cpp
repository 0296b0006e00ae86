// The item tables built at start-up and the open-beta grant.
#include "game/TeskGame.h"

#include "items/EquipmentCatalogue.h"
#include "items/ItemManager.h"

// Runs in a fixed order: the roster-clearing callback if one is set, then the catalogue, then the
// other item definitions, and the grants last.
void TeskGame::BuildItemTables()
{
    if (m_clearPartyRoster) {
        m_clearPartyRoster();
    }
    BuildEquipmentCatalogue();
    RegisterItemDefinitions();
    GrantOpenBetaEquipment();
}

void TeskGame::BuildEquipmentCatalogue()
{
    // Dereferences the item manager, so CreateItemStore must have run first.
    for (const EquipmentCatalogueEntry& entry : EquipmentCatalogue()) {
        AddCatalogueEntry(*m_itemManager, entry);
    }
}

void TeskGame::RegisterItemDefinitions()
{
    for (const ItemDefinitionEntry& entry : OtherItemDefinitions()) {
        AddItemDefinition(*m_itemManager, entry);
    }
}

void TeskGame::GrantOpenBetaEquipment()
{
    // Only online-only builds get the grant; each listed id is added once.
    if (!IsOnlineOnlyBuild()) {
        return;
    }
    for (const char* id : OpenBetaGrantIds()) {
        m_itemManager->AddToInventory(id, 1);
    }
}

void TeskGame::CreateItemStore()
{
    m_itemManager = new ItemManager();
    // Relinks the world objects so they see the new store.
    LinkItemStoreToWorldObjects();
}

void TeskGame::DestroyItemStore()
{
    if (m_itemManager) {
        m_itemManager->Destroy();
        delete m_itemManager;
        m_itemManager = nullptr;
        // Relinking after the pointer is reset hands the world objects a null store, not a freed
        // one.
        LinkItemStoreToWorldObjects();
    }
}
