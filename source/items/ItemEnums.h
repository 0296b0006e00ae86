#pragma once
// Enumerations that classify equipment. The numbering is fixed: item files, map loot, the match
// protocol and sound definitions name these values.

// The slot an item goes into.
enum EquipmentType : int {
    EQUIPMENT_TYPE__WEAPON_RIGHT = 0,
    EQUIPMENT_TYPE__WEAPON_LEFT = 1,    // off-hand items and the other item definitions
    EQUIPMENT_TYPE__EQUIP_HEAD = 2,
    EQUIPMENT_TYPE__EQUIP_BODY = 3,
    EQUIPMENT_TYPE__EQUIP_HANDS = 4,
    EQUIPMENT_TYPE__EQUIP_FEET = 5,
    EQUIPMENT_TYPE__EQUIP_ACCESSORY = 6,
    EQUIPMENT_TYPE__ONLINE_CONSUMABLE = 7,  // a consumable offered by the online shop
    EQUIPMENT_TYPE__ONLINE_ITEM = 8,        // an item of the online inventory
};
constexpr int kEquipmentSlotCount = 7;     // the slots 0 to 6 that characters wear

enum WeaponClass : int {
    WEAPON_CLASS__SWORD = 0,
    WEAPON_CLASS__AXE = 1,
    WEAPON_CLASS__MACE = 2,
    WEAPON_CLASS__DAGGER = 3,
    WEAPON_CLASS__TWO_HANDED_SWORD = 4,
    WEAPON_CLASS__SPEAR = 5,
    WEAPON_CLASS__KATANA = 6,
    WEAPON_CLASS__BARE_HANDS = 7,
    WEAPON_CLASS__BOW = 8,
    WEAPON_CLASS__CROSSBOW = 9,
    WEAPON_CLASS__PISTOL = 10,
    WEAPON_CLASS__WAND = 11,
    WEAPON_CLASS__MUSICAL_INSTRUMENT = 12,
    WEAPON_CLASS__STAFF = 13,
    WEAPON_CLASS__SHIELD = 14,
    WEAPON_CLASS__MAGIC_ARTIFACT = 15,
    WEAPON_CLASS__ITEMS = 16,
    WEAPON_CLASS__ARMOR = 17,           // every armour piece and accessory
    WEAPON_CLASS__ONLINE = 18,          // items of the online shop and the online inventory
};

enum ArmorClass : int {
    ARMOR_CLASS__NONE = 0,              // weapons
    ARMOR_CLASS__CLOTH = 1,
    ARMOR_CLASS__LEATHER = 2,
    ARMOR_CLASS__MAIL = 3,
    ARMOR_CLASS__PLATE = 4,
    ARMOR_CLASS__ANY = 5,               // fits every armour class
    ARMOR_CLASS__NOT_ARMOR = 6,
};

enum Rarity : int {
    RARITY__NONE = 0,
    RARITY__STARTER = 1,
    RARITY__COMMON = 2,
    RARITY__UNCOMMON = 3,
    RARITY__RARE = 4,
    RARITY__EPIC = 5,
    RARITY__LEGENDARY = 6,
    RARITY__GODLY = 7,
    RARITY__SPECIAL = 8,
};
