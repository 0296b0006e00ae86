#pragma once
// The item tables the game carries in code: the equipment catalogue (one row per definition, in
// the order the data store keeps), the eleven further item definitions, and the open-beta set that
// every player is granted. TeskGame::BuildItemTables (TeskGame_Items.cpp) puts them in the item store.

#include <span>
#include <string>

class Equipment;
class ItemManager;

// One catalogue definition. The model and icon paths follow from the slot and the id:
// "<folder>/<id>" and "equipment/icons/<folder>/<stem>.png", the folder being "weapons", "armor"
// or "accessory".
struct EquipmentCatalogueEntry {
    const char* equipmentId;
    const char* displayName;
    int equipType;          // EquipmentType
    int weaponClass;        // WeaponClass
    int armorClass;         // ArmorClass
    int rarity;             // Rarity
    int elementalType;      // ElementalType; 0 for none
    int effectChance;       // percent; weapons set it when they have an element (or differ from 100)
    int elementalBonus;     // armour with an element: its resistance percent to that element
    int strength;
    int dexterity;
    int intelligence;
    int luck;
    int armor;
    int health;
    int magic;              // movement is 0 in every entry
    int lowDamage;          // weapons, shields and artifacts only; armour keeps the record's 15-25
    int highDamage;
    bool hasModel;          // false: the fileName is "---"
    const char* iconStem;   // null: the id itself; else a base item's id or "MISSING_ICON"
    const char* description;
};

// A definition outside the catalogue, with its own paths.
struct ItemDefinitionEntry {
    const char* equipmentId;
    const char* displayName;
    int equipType;
    int weaponClass;
    int armorClass;
    const char* fileName;
    const char* equipmentImagePath;
    int strength;
    int dexterity;
    int intelligence;
    int luck;
    int armor;
    int health;
    int magic;
    int rarity;             // 0 (none) leaves the record's rarity alone
    const char* description;
};

// The catalogue in catalogue order.
std::span<const EquipmentCatalogueEntry> EquipmentCatalogue();
// BOW_QUIVER ... TSHIRT, in the order they are added after the catalogue.
std::span<const ItemDefinitionEntry> OtherItemDefinitions();
// The 36 open-beta ids in grant order.
std::span<const char* const> OpenBetaGrantIds();

// The model path ("weapons/AXE_COMMON_FOREST_AXE", or "---") and the icon path of an entry.
std::string CatalogueFileName(const EquipmentCatalogueEntry& entry);
std::string CatalogueImagePath(const EquipmentCatalogueEntry& entry);

// Adds one catalogue entry to the data store (quantity 1, cost 100) and completes the definition
// with the setters, in the order that fits its kind. Returns the definition.
Equipment* AddCatalogueEntry(ItemManager& items, const EquipmentCatalogueEntry& entry);
// Adds one of the further definitions the same way.
Equipment* AddItemDefinition(ItemManager& items, const ItemDefinitionEntry& entry);
