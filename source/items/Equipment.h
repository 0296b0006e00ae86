#pragma once
// The one record type for every piece of equipment: a definition in the item store's data store,
// the player's owned copy, a shop entry, an online item, a map loot entry or a world object's item.
// Each record owns the GUI picture it loads when it is constructed.

#include <map>
#include <string>

class GuiImageLoader;
struct ItemFileRecord;

class Equipment {
public:
    // Loads the picture "media/images/<equipmentImagePath>" through the loader into imageId (0 when it
    // can't be loaded); the loader must outlive the record, which deletes the picture with it.
    Equipment(GuiImageLoader* imageLoader, int equipType, int weaponClass, int armorClass, std::string displayName,
              std::string fileName, std::string equipmentId, std::string equipmentImagePath, int quantity,
              float currencyCost);
    // Deletes the picture when one was loaded.
    ~Equipment();
    Equipment(const Equipment&) = delete;
    Equipment& operator=(const Equipment&) = delete;

    void SetStats(int strength, int dexterity, int intelligence, int luck, int armor, int movement, int health,
                  int magic);
    // Inserts or replaces the bonus for the element, then makes it the item's element.
    void SetElementalBonus(int element, float value);
    void SetEffect(int low, int high);
    void SetDescription(std::string text);
    void SetRarity(int rarity);
    void SetElementalType(int element);
    void SetEffectChance(float percent);

    // The resistance bonus for the element; 0 when it isn't listed.
    float GetElementalBonus(int element) const;

    int equipType;              // EquipmentType
    int weaponClass;            // WeaponClass
    int armorClass;             // ArmorClass
    int rarity;                 // Rarity
    int elementalType;          // ElementalType
    float effectChance;         // percent
    std::string displayName;
    std::string displayDescription;
    std::string fileName;       // model path, relative to media/assets/qbt/ without extension
    std::string equipmentId;    // the key; compared exactly
    std::string equipmentImagePath;     // below media/images/
    int imageId;                // GUI image id; 0 when none loaded
    int quantity;               // meaning depends on the list; -1 in a shop is unlimited stock
    int equippedCount;
    bool nftItem;
    int lootTier;
    int strength;
    int dexterity;
    int intelligence;
    int luck;
    int armor;
    int movement;
    int health;
    int magic;
    int lowDamage;
    int highDamage;
    float currencyCost;
    std::map<int, float> elementalBonus;    // ElementalType -> resistance percent
    GuiImageLoader* imageLoader;            // the loader the picture came from; not owned
};

// A new record with every value an item file stores (map loot and chest contents).
Equipment* NewEquipmentFromRecord(GuiImageLoader* imageLoader, const ItemFileRecord& record);

// Ends a record and its picture. Every owner destroys its records this way.
void DestroyEquipment(Equipment* equipment);
