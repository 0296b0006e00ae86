/*
 * Holds the item tables compiled into the game and the functions that turn a table row into a
 * data-store definition. Each Add function first creates the definition through
 * ItemManager::AddEquipmentDefinition with quantity 1 and cost 100. It then fills the remaining
 * values with Equipment's setters and returns the pointer the item store gave it. Catalogue rows
 * derive their model and icon paths from the slot and the id, while the further definitions carry
 * their own paths.
 */
#include "items/EquipmentCatalogue.h"

#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"

namespace {

// Both Add functions give these two values to every definition they create.
constexpr int kQuantity = 1;
constexpr float kCurrencyCost = 100.0f;

// Anything in slot 0 or 1 counts as a weapon here, whatever its weapon class.
bool IsWeaponSlot(int equipType)
{
    return equipType == EQUIPMENT_TYPE__WEAPON_RIGHT || equipType == EQUIPMENT_TYPE__WEAPON_LEFT;
}

// Slot 6 maps to the accessory folder; every other non-weapon slot, including 7 and 8, maps to
// armor.
const char* Folder(int equipType)
{
    if (IsWeaponSlot(equipType)) {
        return "weapons";
    }
    return equipType == EQUIPMENT_TYPE__EQUIP_ACCESSORY ? "accessory" : "armor";
}

// clang-format off
const ItemDefinitionEntry kOtherItemDefinitions[] = {
    // id              display name        slot                          class                   armour                     model                          icon                                        str dex int lck arm  hp  mp  rarity             description
    {"BOW_QUIVER",    "Quiver of Arrows", EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR, "items/quiver",                "equipment/icons/accessory/BOW_QUIVER.png", 0, 2, 0, 0,  0,  0,  0, RARITY__NONE,     "Quiver for storing hunting arrows."},
    {"FLOWERS",       "Flowers",          EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR, "items/flowers",               "equipment/icons/items/FLOWERS.png",        3, 3, 3, 0,  0,  0,  0, RARITY__NONE,     "What an intoxicating fragrance."},
    {"COIN",          "Coin",             EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR, "items/coin",                  "equipment/icons/items/COIN.png",           0, 0, 0, 0,  0, 50,  0, RARITY__NONE,     "Newly minted and fresh off the chain."},
    {"DOGECOIN",      "Dogecoin",         EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR, "items/dogecoin",              "equipment/icons/items/DOGECOIN.png",       0, 0, 3, 0,  0,  0, 10, RARITY__NONE,     "It's a meme! It's a coin! ...It's Dogecoin!"},
    {"DIAMOND",       "Diamond",          EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR, "items/diamond",               "equipment/icons/items/DIAMOND.png",        0, 0, 0, 10, 0,  0, 10, RARITY__NONE,     "This priceless gem shines alluringly."},
    {"HEALTH_POTION", "Health Potion",    EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR, "items/potion",                "equipment/icons/items/HEALTH_POTION.png",  0, 0, 0, 0,  0,  0,  0, RARITY__NONE,     "Health potion."},
    {"MANA_POTION",   "Mana Potion",      EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR, "items/mana_potion",           "equipment/icons/items/MANA_POTION.png",    0, 0, 0, 0,  0,  0,  0, RARITY__NONE,     "Mana potion"},
    {"HOODIE",        "Hoodie",           EQUIPMENT_TYPE__EQUIP_BODY,  WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,       "armor/hoodie/hoodie_armor",   "equipment/icons/armor/HOODIE.png",         1, 2, 0, 0, 26, 10,  0, RARITY__UNCOMMON, "A standard Hoodie; bandit attire."},
    {"JACKET",        "Jacket",           EQUIPMENT_TYPE__EQUIP_BODY,  WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,       "armor/jacket/jacket_armor",   "equipment/icons/armor/JACKET.png",         3, 2, 0, 0, 26, 10,  0, RARITY__UNCOMMON, "A standard Jacket; bandit attire."},
    {"VEST",          "Vest",             EQUIPMENT_TYPE__EQUIP_BODY,  WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,       "armor/vest/vest_armor",       "equipment/icons/armor/VEST.png",           4, 0, 0, 0, 26, 15,  0, RARITY__UNCOMMON, "A standard Vest; bandit attire."},
    {"TSHIRT",        "T-shirt",          EQUIPMENT_TYPE__EQUIP_BODY,  WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,       "armor/tshirt/tshirt_armor",   "equipment/icons/armor/TSHIRT.png",         3, 0, 0, 0, 26, 10,  0, RARITY__UNCOMMON, "A standard T-shirt; bandit attire."},
};

const char* const kOpenBetaGrant[] = {
    "OB_CASTER_HANDS",   "OB_CASTER_LEGS",   "OB_CASTER_HAT",     "OB_CASTER_ARMOR",
    "OB_FIGHTER_GLOVES", "OB_FIGHTER_BOOTS", "OB_FIGHTER_HELM",   "OB_FIGHTER_ARMOR",
    "OB_SKILL_GLOVES",   "OB_SKILL_BOOTS",   "OB_SKILL_HOOD",     "OB_SKILL_ARMOR",
    "OB_BRAWLER_ARMOR",  "OB_BRAWLER_BOOTS", "OB_BRAWLER_GLOVES", "OB_BRAWLER_HOOD",
    "OB_CHAMPION_ARMOR", "OB_CHAMPION_BOOTS", "OB_CHAMPION_GLOVES", "OB_CHAMPION_HELM",
    "OB_TWOSWORD", "OB_STAFF", "OB_ARTIFACT", "OB_KATANA", "OB_PISTOL", "OB_SWORD", "OB_SHIELD", "OB_BOW",
    "OB_FISTS", "OB_BARD", "OB_CROSSBOW", "OB_STRBOW", "OB_DAGGER", "OB_SPEAR", "OB_WAND", "OB_AXE",
};
// clang-format on

} // namespace

// The array converts to a span of its full length. The table has static storage, so the span stays
// valid for the whole program.
std::span<const ItemDefinitionEntry> OtherItemDefinitions()
{
    return kOtherItemDefinitions;
}

std::span<const char* const> OpenBetaGrantIds()
{
    return kOpenBetaGrant;
}

// Rows without a model get "---". Otherwise a slot-0 row with id AXE gives weapons/AXE, with no
// extension.
std::string CatalogueFileName(const EquipmentCatalogueEntry& entry)
{
    if (!entry.hasModel) {
        return "---";
    }
    return std::string(Folder(entry.equipType)) + "/" + entry.equipmentId;
}

std::string CatalogueImagePath(const EquipmentCatalogueEntry& entry)
{
    // iconStem lets a row borrow another icon. With none, the id names the file, so a slot-4 row
    // with id GLOVES gives equipment/icons/armor/GLOVES.png.
    const char* stem = entry.iconStem ? entry.iconStem : entry.equipmentId;
    return std::string("equipment/icons/") + Folder(entry.equipType) + "/" + stem + ".png";
}

Equipment* AddCatalogueEntry(ItemManager& items, const EquipmentCatalogueEntry& entry)
{
    // Both paths are built fresh from the row's slot, id and icon stem; the row itself holds no
    // path strings.
    Equipment* definition =
        items.AddEquipmentDefinition(entry.equipType, entry.weaponClass, entry.armorClass, entry.displayName,
                                     CatalogueFileName(entry), entry.equipmentId, CatalogueImagePath(entry),
                                     kQuantity, kCurrencyCost);
    // The armor passed here is the armour stat, separate from the armorClass given above.
    definition->SetStats(entry.strength, entry.dexterity, entry.intelligence, entry.luck, entry.armor, 0,
                         entry.health, entry.magic);
    if (IsWeaponSlot(entry.equipType)) {
        // Only weapon slots replace the constructor's 15-25 damage range.
        definition->SetEffect(entry.lowDamage, entry.highDamage);
        // Element 0 means none, so in that case the record keeps the constructor's 0.
        if (entry.elementalType != 0) {
            definition->SetElementalType(entry.elementalType);
        }
        // A weapon without an element keeps its chance of 100 (the one exception sets 50).
        if (entry.elementalType != 0 || entry.effectChance != 100) {
            // A row with no element and chance 50 still takes the 50. A row with no element and
            // chance 100 skips the call and keeps the same 100.
            definition->SetEffectChance(static_cast<float>(entry.effectChance));
        }
    } else if (entry.elementalType != 0) {
        // Non-weapon rows ignore lowDamage, highDamage and effectChance. With an element, they
        // take the type and a resistance bonus for that same element.
        definition->SetElementalType(entry.elementalType);
        // The int percent becomes the float bonus. An element with bonus 0 still gets a map entry
        // holding 0.
        definition->SetElementalBonus(entry.elementalType, static_cast<float>(entry.elementalBonus));
    }
    // Description and rarity are set last for every kind. Rarity is set even when it is
    // RARITY__NONE, unlike in AddItemDefinition.
    definition->SetDescription(entry.description);
    definition->SetRarity(entry.rarity);
    return definition;
}

Equipment* AddItemDefinition(ItemManager& items, const ItemDefinitionEntry& entry)
{
    // The row's own model and icon paths are passed as written.
    Equipment* definition =
        items.AddEquipmentDefinition(entry.equipType, entry.weaponClass, entry.armorClass, entry.displayName,
                                     entry.fileName, entry.equipmentId, entry.equipmentImagePath, kQuantity,
                                     kCurrencyCost);
    // These rows set no damage, element or effect chance, so those keep the constructor's values.
    definition->SetStats(entry.strength, entry.dexterity, entry.intelligence, entry.luck, entry.armor, 0,
                         entry.health, entry.magic);
    definition->SetDescription(entry.description);
    // RARITY__NONE skips the call, which leaves the 0 the constructor set.
    if (entry.rarity != RARITY__NONE) {
        definition->SetRarity(entry.rarity);
    }
    return definition;
}
