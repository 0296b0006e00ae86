/*
 * Builds equipment records and releases their GUI picture. The constructor fills every field from
 * a default or an argument and loads the picture once. The setters only overwrite fields, and
 * NewEquipmentFromRecord copies an item-file record onto a fresh record. The destructor hands the
 * picture back to the same loader, so a record must be ended through DestroyEquipment or delete
 * while that loader still exists.
 */
#include "items/Equipment.h"

#include "core/GuiImageLoader.h"
#include "items/ItemFile.h"

#include <cstdio>

namespace {
// The picture path is at most 255 characters ("media/images/" + up to 242).
constexpr size_t kMaxPicturePath = 255;
}

Equipment::Equipment(GuiImageLoader* imageLoader_, int equipType_, int weaponClass_, int armorClass_,
                     std::string displayName_, std::string fileName_, std::string equipmentId_,
                     std::string equipmentImagePath_, int quantity_, float currencyCost_)
    : equipType(equipType_)
    , weaponClass(weaponClass_)
    , armorClass(armorClass_)
    , rarity(0)
    , elementalType(0)
    , effectChance(100.0f)
    , displayName(std::move(displayName_))
    , displayDescription("---")
    , fileName(std::move(fileName_))
    , equipmentId(std::move(equipmentId_))
    , equipmentImagePath(std::move(equipmentImagePath_))
    , imageId(0)
    , quantity(quantity_)
    , equippedCount(0)
    , nftItem(false)
    , lootTier(1)
    , strength(0)
    , dexterity(0)
    , intelligence(0)
    , luck(0)
    , armor(0)
    , movement(0)
    , health(0)
    , magic(0)
    , lowDamage(15)
    , highDamage(25)
    , currencyCost(currencyCost_)
    , imageLoader(imageLoader_)
{
    const std::string path = "media/images/" + equipmentImagePath;
    if (path.size() > kMaxPicturePath) {
        // Refused rather than cut short, so no other file is loaded in its place.
        std::printf("ERROR: Could not load image - %s.\n", path.c_str());
        std::fflush(stdout);
        return;
    }
    // This runs only after every member is initialised, so the path is built from the moved-in
    // member rather than from the argument.
    LoadGuiImageOrReport(imageLoader, path, imageId);
}

Equipment::~Equipment()
{
    // An imageId of 0 marks a record with no picture, including one refused for its path length,
    // so nothing is deleted for it.
    if (imageId != 0 && imageLoader) {
        imageLoader->DeleteImage(imageId);
    }
    imageId = 0;
}

void Equipment::SetStats(int strength_, int dexterity_, int intelligence_, int luck_, int armor_, int movement_,
                         int health_, int magic_)
{
    strength = strength_;
    dexterity = dexterity_;
    intelligence = intelligence_;
    luck = luck_;
    armor = armor_;
    movement = movement_;
    health = health_;
    magic = magic_;
}

void Equipment::SetElementalBonus(int element, float value)
{
    elementalBonus[element] = value;
    elementalType = element;
}

void Equipment::SetEffect(int low, int high)
{
    lowDamage = low;
    highDamage = high;
}

void Equipment::SetDescription(std::string text)
{
    displayDescription = std::move(text);
}

void Equipment::SetRarity(int rarity_)
{
    rarity = rarity_;
}

void Equipment::SetElementalType(int element)
{
    elementalType = element;
}

void Equipment::SetEffectChance(float percent)
{
    effectChance = percent;
}

float Equipment::GetElementalBonus(int element) const
{
    auto it = elementalBonus.find(element);
    // The lookup uses find rather than operator[], so it never adds an entry to the map.
    return it == elementalBonus.end() ? 0.0f : it->second;
}

void DestroyEquipment(Equipment* equipment)
{
    // Deleting a null pointer does nothing, so a null argument is harmless.
    delete equipment;
}

Equipment* NewEquipmentFromRecord(GuiImageLoader* imageLoader, const ItemFileRecord& r)
{
    // The record's quantity and cost pass through the constructor, and the picture loads here,
    // before the remaining fields are copied.
    auto* e = new Equipment(imageLoader, r.equipType, r.weaponClass, r.armorClass, r.displayName, r.fileName,
                            r.equipmentId, r.equipmentImagePath, r.quantity, r.currencyCost);
    // Fields the constructor doesn't take are assigned directly. lootTier, equippedCount,
    // effectChance, the damage range and the bonus map keep their constructor values (1, 0, 100,
    // 15-25, empty).
    e->displayDescription = r.displayDescription;
    e->rarity = r.rarity;
    e->elementalType = r.elementalType;
    e->nftItem = r.nftItem;
    // Movement comes from the record here, unlike the catalogue's Add functions, which always pass
    // 0.
    e->SetStats(r.strength, r.dexterity, r.intelligence, r.luck, r.armor, r.movement, r.health, r.magic);
    return e;
}
