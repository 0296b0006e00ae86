/*
 * Owns heap-allocated Equipment records in several lists and answers the screens' queries over
 * them. Definitions enter the data store through AddEquipmentDefinition. AddToInventory copies a
 * definition into the inventory as a record of its own, and revives a retired record of the same
 * id when ClearInventory left one. Inventory and shop queries go through an ItemListIndex whose
 * key starts with the query kind, 0 to 4. Each add to or clear of those two lists here calls
 * Invalidate, so the gathered rows are rebuilt. Destroy frees every list, the retired records
 * included, and also runs from the destructor.
 */
#include "items/ItemManager.h"

#include "core/Printable.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemType.h"

#include <cstdio>

namespace {
// For any other slot, both equipType and weaponClass must match. Asking for the off hand needs
// only the class, so a main-hand weapon of that class is listed there too.
bool MatchesWeaponRule(const Equipment* e, int slot, int weaponClass)
{
    // Asking for the off hand lists every item of the class, main-hand weapons included.
    return e->weaponClass == weaponClass && (e->equipType == slot || slot == EQUIPMENT_TYPE__WEAPON_LEFT);
}

// An armor piece is listed only under its own slot. A piece of ARMOR_CLASS__ANY appears under
// every armor class asked for in that slot.
bool MatchesArmorRule(const Equipment* e, int slot, int armorClass)
{
    return e->equipType == slot && (e->armorClass == armorClass || e->armorClass == ARMOR_CLASS__ANY);
}

// The reverse does not hold: asking for EQUIPMENT_TYPE__WEAPON_LEFT lists off-hand entries only.
bool MatchesShopRule(const Equipment* e, int slot)
{
    // The weapons tab shows main-hand and off-hand entries together.
    return e->equipType == slot ||
           (slot == EQUIPMENT_TYPE__WEAPON_RIGHT && e->equipType == EQUIPMENT_TYPE__WEAPON_LEFT);
}

// Linear scan in insertion order. The first exact match wins, so a later record with the same id
// is never returned; an empty list or an unknown id gives null.
Equipment* FindById(const std::vector<Equipment*>& list, const std::string& id)
{
    for (Equipment* e : list) {
        if (e->equipmentId == id) {
            return e;
        }
    }
    return nullptr;
}

// What an inventory copy takes from its definition.
void CopyDefinition(const Equipment& from, Equipment& to)
{
    // Type, classes, names, quantity and cost are not copied here. The constructor takes them for
    // a new copy, and AddToInventory assigns them for a revived one.
    to.SetStats(from.strength, from.dexterity, from.intelligence, from.luck, from.armor, from.movement,
                from.health, from.magic);
    to.displayDescription = from.displayDescription;
    to.lowDamage = from.lowDamage;
    to.highDamage = from.highDamage;
    to.effectChance = from.effectChance;
    to.rarity = from.rarity;
    to.elementalType = from.elementalType;
    to.nftItem = from.nftItem;
    // The equipment screen and the wearer's resistances read the bonuses of the worn copy.
    to.elementalBonus = from.elementalBonus;
}
}

ItemManager::ItemManager()
    : m_currency(0.0f)
{
    // Every companion starts with -1 owned and 0 in use, so GetCounterDifference returns -1 - 0 =
    // -1 until the owned count is set.
    for (int i = 0; i < kPetCounterCount; ++i) {
        m_petsOwned[i] = -1;
        m_petsInUse[i] = 0;
    }
}

ItemManager::~ItemManager()
{
    // Copying is deleted, so each record has this one owner and is freed once.
    Destroy();
}

void ItemManager::DestroyList(std::vector<Equipment*>& list)
{
    // Each record is destroyed before the list is emptied, so the list never keeps a pointer to a
    // freed record.
    for (Equipment* e : list) {
        DestroyEquipment(e);
    }
    list.clear();
}

void ItemManager::Destroy()
{
    // ClearInventory moves the inventory records into m_retiredInventory, which the next line
    // frees. In this order the inventory's records are freed as well.
    ClearInventory();
    DestroyList(m_retiredInventory);
    DestroyList(m_dataStore);
    // Item types are plain new'd objects, so delete is enough.
    for (ItemType* type : m_itemTypes) {
        delete type;
    }
    m_itemTypes.clear();
    ClearShop();
    ClearOnlineInventory();
    m_dataStore.shrink_to_fit();
    m_inventory.shrink_to_fit();
    m_shop.shrink_to_fit();
    m_onlineInventory.shrink_to_fit();
    // Bumped after the lists are emptied, so a query after the store is reused rebuilds its rows
    // instead of returning pointers to freed records.
    m_inventoryIndex.Invalidate();
    m_shopIndex.Invalidate();
}

// ---- definitions ----

Equipment* ItemManager::AddEquipmentDefinition(int equipType, int weaponClass, int armorClass, std::string displayName,
                                               std::string fileName, std::string equipmentId,
                                               std::string equipmentImagePath, int quantity, float currencyCost)
{
    // Example: two imports of the same id with quantities 3 and 2 leave one definition with
    // quantity 5.
    if (Equipment* existing = FindById(m_dataStore, equipmentId)) {
        existing->quantity += quantity;
        return existing;
    }
    // The pointer is owned by m_dataStore from here on and freed by Destroy.
    auto* e = new Equipment(m_guiImageLoader, equipType, weaponClass, armorClass, std::move(displayName),
                            std::move(fileName), std::move(equipmentId), std::move(equipmentImagePath), quantity,
                            currencyCost);
    m_dataStore.push_back(e);
    return e;
}

Equipment* ItemManager::FindEquipmentById(std::string id) const
{
    return FindById(m_dataStore, id);
}

// ---- inventory ----

Equipment* ItemManager::AddToInventory(std::string id, int amount)
{
    // Inventory records are made only from a definition, so the data store is checked first.
    const Equipment* definition = FindById(m_dataStore, id);
    if (!definition) {
        std::printf("WARNING: Trying to add an item to the players inventory that doesnt exist in the data store: %s\n",
                    Printable(id).c_str());
        std::fflush(stdout);
        return nullptr;
    }
    // Only the quantity grows. Membership and the matched fields are unchanged, so the gathered
    // rows stay correct without Invalidate.
    if (Equipment* owned = FindById(m_inventory, id)) {
        owned->quantity += amount;
        return owned;
    }

    for (auto it = m_retiredInventory.begin(); it != m_retiredInventory.end(); ++it) {
        Equipment* e = *it;
        if (e->equipmentId != id) {
            continue;
        }
        // Back in the inventory: the record characters may still point at becomes current again. It
        // keeps its equipped count, since those characters still wear it.
        m_retiredInventory.erase(it);
        // The fields are refreshed from the current definition. The quantity is set, not added: a
        // record retired with 4 and added again with amount 1 now holds 1.
        e->equipType = definition->equipType;
        e->weaponClass = definition->weaponClass;
        e->armorClass = definition->armorClass;
        e->displayName = definition->displayName;
        e->fileName = definition->fileName;
        e->currencyCost = definition->currencyCost;
        e->quantity = amount;
        e->lootTier = 1;
        CopyDefinition(*definition, *e);
        // Appended at the end, so a revived item lists after every current one, not in its former
        // place.
        m_inventory.push_back(e);
        m_inventoryIndex.Invalidate();
        return e;
    }

    // A separate object, so later changes to the inventory copy leave the definition untouched.
    auto* e = new Equipment(m_guiImageLoader, definition->equipType, definition->weaponClass,
                            definition->armorClass, definition->displayName, definition->fileName,
                            definition->equipmentId, definition->equipmentImagePath, amount,
                            definition->currencyCost);
    CopyDefinition(*definition, *e);
    m_inventory.push_back(e);
    m_inventoryIndex.Invalidate();
    return e;
}

Equipment* ItemManager::FindInventoryEquipmentById(std::string id) const
{
    return FindById(m_inventory, id);
}

void ItemManager::ClearInventory()
{
    // Characters dressed from the inventory point at these records: keep them alive (see
    // m_retiredInventory). One retired record per id at most, so this stays bounded.
    for (Equipment* e : m_inventory) {
        if (FindById(m_retiredInventory, e->equipmentId)) {
            DestroyEquipment(e);    // unreachable in practice: an id is never both listed and retired
        } else {
            m_retiredInventory.push_back(e);
        }
    }
    m_inventory.clear();
    // The inventory is empty now; bumping the version stops rows gathered before the clear from
    // being served.
    m_inventoryIndex.Invalidate();
}

int ItemManager::CountInventoryByWeaponClass(int weaponClass) const
{
    // Key kinds: 0 weapon class, 1 armor class, 2 weapon slot and class, 3 armor slot and class.
    // The index trusts the key alone, so one key must always come with the same rule.
    return m_inventoryIndex.Count(m_inventory, {0, weaponClass, 0},
                                  [&](const Equipment* e) { return e->weaponClass == weaponClass; });
}

int ItemManager::CountInventoryByArmorClass(int armorClass) const
{
    return m_inventoryIndex.Count(m_inventory, {1, armorClass, 0},
                                  [&](const Equipment* e) { return e->armorClass == armorClass; });
}

int ItemManager::CountInventoryWeapons(int slot, int weaponClass) const
{
    return m_inventoryIndex.Count(m_inventory, {2, slot, weaponClass},
                                  [&](const Equipment* e) { return MatchesWeaponRule(e, slot, weaponClass); });
}

Equipment* ItemManager::GetInventoryWeapon(int slot, int weaponClass, int index) const
{
    // Same key as CountInventoryWeapons, so a screen asking for the count and then indices 0 to
    // count-1 reads one gathered list. With 3 matching rows, index 3 or -1 gives null.
    return m_inventoryIndex.Nth(m_inventory, {2, slot, weaponClass}, index,
                                [&](const Equipment* e) { return MatchesWeaponRule(e, slot, weaponClass); });
}

int ItemManager::CountInventoryArmor(int slot, int armorClass) const
{
    return m_inventoryIndex.Count(m_inventory, {3, slot, armorClass},
                                  [&](const Equipment* e) { return MatchesArmorRule(e, slot, armorClass); });
}

Equipment* ItemManager::GetInventoryArmor(int slot, int armorClass, int index) const
{
    // Shares key kind 3 with CountInventoryArmor, so both read the same gathered rows.
    return m_inventoryIndex.Nth(m_inventory, {3, slot, armorClass}, index,
                                [&](const Equipment* e) { return MatchesArmorRule(e, slot, armorClass); });
}

// ---- item types ----

void ItemManager::RegisterItemTypes()
{
    // Calling this twice only prints three warnings, since each type number already exists.
    RegisterItemType("POTION", 1, "Potion");
    RegisterItemType("ETHER", 2, "Ether");
    RegisterItemType("PHOENIX_DOWN", 3, "Phoenix Down");
}

void ItemManager::RegisterItemType(std::string id, int type, std::string displayName)
{
    // Duplicates are judged by type number only: a new id with a known number is rejected, while a
    // known id with a new number is added.
    if (FindItemType(type)) {
        std::printf("WARNING: Creating an item type that already exists - ItemTpe: %d with name: %s\n", type,
                    displayName.c_str());
        std::fflush(stdout);
        return;
    }
    auto* itemType = new ItemType();
    itemType->m_id = std::move(id);
    itemType->m_displayName = std::move(displayName);
    itemType->m_type = type;
    itemType->m_quantity = 0;
    m_itemTypes.push_back(itemType);
}

ItemType* ItemManager::FindItemType(int type) const
{
    for (ItemType* itemType : m_itemTypes) {
        if (itemType->m_type == type) {
            return itemType;
        }
    }
    return nullptr;
}

ItemType* ItemManager::FindItemTypeById(std::string id) const
{
    for (ItemType* itemType : m_itemTypes) {
        if (itemType->m_id == id) {
            return itemType;
        }
    }
    return nullptr;
}

int ItemManager::AddItemQuantity(int type, int amount)
{
    // Example: with three types registered, adding to type 9 changes nothing and returns 3, so a
    // caller can compare the result with the list size to detect a miss.
    const int count = static_cast<int>(m_itemTypes.size());
    for (int i = 0; i < count; ++i) {
        if (m_itemTypes[i]->m_type == type) {
            m_itemTypes[i]->m_quantity += amount;
            return i;
        }
    }
    return count;
}

int ItemManager::SetItemQuantity(int type, int value)
{
    const int count = static_cast<int>(m_itemTypes.size());
    // Same search and return rule as AddItemQuantity, but the quantity is replaced instead of
    // increased.
    for (int i = 0; i < count; ++i) {
        if (m_itemTypes[i]->m_type == type) {
            m_itemTypes[i]->m_quantity = value;
            return i;
        }
    }
    return count;
}

// ---- shop and online inventory ----

void ItemManager::ClearShop()
{
    // Pointers handed out earlier by AddShopEquipment or GetShopEquipment are no longer valid
    // after this.
    DestroyList(m_shop);
    m_shopIndex.Invalidate();
}

Equipment* ItemManager::AddShopEquipment(int equipType, int weaponClass, int armorClass, std::string displayName,
                                         std::string fileName, std::string equipmentId,
                                         std::string equipmentImagePath, int quantity, float currencyCost)
{
    // No id check: the same id added twice gives two shop rows.
    auto* e = new Equipment(m_guiImageLoader, equipType, weaponClass, armorClass, std::move(displayName),
                            std::move(fileName), std::move(equipmentId), std::move(equipmentImagePath), quantity,
                            currencyCost);
    m_shop.push_back(e);
    m_shopIndex.Invalidate();
    return e;
}

int ItemManager::CountShopEquipment(int slot) const
{
    // Example: a shop with two main-hand and one off-hand weapon counts 3 for
    // EQUIPMENT_TYPE__WEAPON_RIGHT and 1 for EQUIPMENT_TYPE__WEAPON_LEFT.
    return m_shopIndex.Count(m_shop, {4, slot, 0}, [&](const Equipment* e) { return MatchesShopRule(e, slot); });
}

Equipment* ItemManager::GetShopEquipment(int slot, int index) const
{
    return m_shopIndex.Nth(m_shop, {4, slot, 0}, index, [&](const Equipment* e) { return MatchesShopRule(e, slot); });
}

void ItemManager::ClearOnlineInventory()
{
    // The online list has no ItemListIndex, so there is nothing to invalidate.
    DestroyList(m_onlineInventory);
}

Equipment* ItemManager::AddOnlineInventoryItem(std::string displayName, std::string fileName, std::string equipmentId,
                                               std::string equipmentImagePath, float currencyCost)
{
    // Every online item gets the fixed online type and class, no armor class, and quantity 1.
    auto* e = new Equipment(m_guiImageLoader, EQUIPMENT_TYPE__ONLINE_ITEM, WEAPON_CLASS__ONLINE,
                            ARMOR_CLASS__NOT_ARMOR, std::move(displayName), std::move(fileName), std::move(equipmentId),
                            std::move(equipmentImagePath), 1, currencyCost);
    m_onlineInventory.push_back(e);
    return e;
}

// ---- currency and pets ----

void ItemManager::AddCurrency(float amount)
{
    m_currency += amount;
    // Example: with currency 10, AddCurrency(-25) leaves 0, not -15.
    if (m_currency < 0.0f) {
        m_currency = 0.0f;
    }
}

int ItemManager::GetCounterDifference(int companion) const
{
    // Checked before indexing the fixed arrays of kPetCounterCount entries: companion 30 or -1
    // prints a warning and gives 0.
    if (companion < 0 || companion >= kPetCounterCount) {
        std::printf("WARNING: Pet counter index out of range: %d\n", companion);
        std::fflush(stdout);
        return 0;
    }
    // The result can be negative, as with the initial -1 owned.
    return m_petsOwned[companion] - m_petsInUse[companion];
}
