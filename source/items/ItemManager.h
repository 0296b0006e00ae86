#pragma once
// The item store: every equipment definition (the data store), the player's inventory, the open
// shop, the online inventory, the consumable item types, the currency and the pet counters.
// All lists own their records and keep insertion order; searches return the first exact,
// case-sensitive match.

#include "items/ItemListIndex.h"

#include <string>
#include <vector>

class Equipment;
class GuiImageLoader;
struct ItemType;

constexpr int kPetCounterCount = 30;    // companion values 0 to 29

class ItemManager {
public:
    ItemManager();
    ~ItemManager();
    ItemManager(const ItemManager&) = delete;
    ItemManager& operator=(const ItemManager&) = delete;

    // Destroys every record of every list and every item type.
    void Destroy();

    // ---- definitions ----
    // A known id only grows in quantity (the other arguments are dropped); else a new definition.
    Equipment* AddEquipmentDefinition(int equipType, int weaponClass, int armorClass, std::string displayName,
                                      std::string fileName, std::string equipmentId,
                                      std::string equipmentImagePath, int quantity, float currencyCost);
    Equipment* FindEquipmentById(std::string id) const;

    // ---- inventory ----
    // Adds amount copies of the definition; null after a warning when the data store lacks the id.
    Equipment* AddToInventory(std::string id, int amount);
    Equipment* FindInventoryEquipmentById(std::string id) const;
    void ClearInventory();
    int CountInventoryByWeaponClass(int weaponClass) const;
    int CountInventoryByArmorClass(int armorClass) const;
    int CountInventoryWeapons(int slot, int weaponClass) const;
    Equipment* GetInventoryWeapon(int slot, int weaponClass, int index) const;
    int CountInventoryArmor(int slot, int armorClass) const;
    Equipment* GetInventoryArmor(int slot, int armorClass, int index) const;

    // ---- item types ----
    void RegisterItemTypes();
    void RegisterItemType(std::string id, int type, std::string displayName);
    ItemType* FindItemType(int type) const;
    ItemType* FindItemTypeById(std::string id) const;
    // Both return the type's position in the list, or the number of types when it isn't registered.
    int AddItemQuantity(int type, int amount);
    int SetItemQuantity(int type, int value);

    // ---- shop and online inventory ----
    void ClearShop();
    Equipment* AddShopEquipment(int equipType, int weaponClass, int armorClass, std::string displayName,
                                std::string fileName, std::string equipmentId, std::string equipmentImagePath,
                                int quantity, float currencyCost);
    int CountShopEquipment(int slot) const;
    Equipment* GetShopEquipment(int slot, int index) const;
    void ClearOnlineInventory();
    Equipment* AddOnlineInventoryItem(std::string displayName, std::string fileName, std::string equipmentId,
                                      std::string equipmentImagePath, float currencyCost);

    // ---- currency and pets ----
    // The currency never drops below 0.
    void AddCurrency(float amount);
    // Owned minus in-use pets of the companion value (0 to 29); 0 for any other value.
    int GetCounterDifference(int companion) const;

    // ---- files (ItemManager_Files.cpp) ----
    bool ImportShop(std::string shopName);
    bool ExportShop(std::string shopName);
    bool ImportEquipment();
    void ExportEquipment();
    bool ImportItems();
    // The debug export of the items save: creates or empties save/items.dat.
    void ExportItems();

    std::vector<Equipment*> m_dataStore;
    std::vector<Equipment*> m_inventory;
    std::vector<Equipment*> m_shop;
    std::vector<Equipment*> m_onlineInventory;
    std::vector<ItemType*> m_itemTypes;
    float m_currency;
    GuiImageLoader* m_guiImageLoader = nullptr;     // loads the records' pictures; set once the GUI layer exists
    int m_petsOwned[kPetCounterCount];
    int m_petsInUse[kPetCounterCount];

private:
    static void DestroyList(std::vector<Equipment*>& list);

    // Inventory records that ClearInventory took out of the inventory. Characters may still point at
    // them, so they live on until Destroy, and the next AddToInventory of the same id revives the
    // record instead of making a new one.
    std::vector<Equipment*> m_retiredInventory;

    // The rows of the inventory and shop queries, kept until the list changes (see ItemListIndex).
    ItemListIndex m_inventoryIndex;
    ItemListIndex m_shopIndex;
};

// Shop names come from map data: only [A-Za-z0-9_-] may become part of a path.
bool IsValidShopName(const std::string& shopName);
