// Equipment slots and the pet: class permissions, the two hands' rules, the item store's equipped
// counts, the part models on the character and on its attached collectible model.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"

#include <algorithm>
#include <cstdio>

namespace {

// Equip, Unequip, EquipByNames and ReleaseEquipmentForDestruction all leave the accessory slot
// alone when the attached record has this m_gameClass.
constexpr int kFlyingGameClass = 14;   // the collection class whose wings are the accessory
// The base attack range restored when the right hand is emptied.
constexpr int kEmptyAttackLow = 10;
constexpr int kEmptyAttackHigh = 20;

// name is matched exactly by FindPet. model is the file given to SetCompanion. companion indexes
// ItemManager's m_petsInUse and GetCounterDifference.
struct PetRow {
    const char* name;
    const char* model;
    int companion;
};

constexpr PetRow kPets[] = {
    {"Giraffe", "companion_giraffe", 6},     {"Golden Panda", "companion_golden_panda", 7},
    {"Golden Dragon", "companion_golden_dragon", 8}, {"Ape", "companion_ape", 9},
    {"Cat", "companion_cat", 10},            {"Dog", "companion_dog", 11},
    {"Piglet", "companion_piglet", 12},      {"Bear", "companion_bear", 13},
    {"Squirrel", "companion_squirrel", 14},  {"Panda", "companion_panda", 15},
    {"Parrot", "companion_parrot", 16},      {"Bat", "companion_bat", 17},
    {"Eagle", "companion_eagle", 18},        {"Bees", "companion_bees", 19},
    {"Pigeon", "companion_pigeon", 20},      {"Goldfish", "companion_goldfish", 21},
    {"Turtle", "companion_turtle", 22},      {"Crab", "companion_crab", 23},
    {"Frog", "companion_frog", 24},          {"Penguin", "companion_penguin", 25},
    {"Slime", "companion_blue_slime", 26},   {"Ghost", "companion_ghost", 27},
    {"Mini-Dragon", "companion_green_dragon", 28}, {"Mini-skeleton", "companion_skeleton", 29},
};

// Linear, case-sensitive search. An unknown name gives null, and callers then fall back to
// companion slot 0.
const PetRow* FindPet(const std::string& name)
{
    for (const PetRow& row : kPets) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// Only these four classes block the left hand. A null item counts as one-handed.
bool IsTwoHanded(const Equipment* item)
{
    if (!item) {
        return false;
    }
    const int c = item->weaponClass;
    return c == WEAPON_CLASS__TWO_HANDED_SWORD || c == WEAPON_CLASS__SPEAR || c == WEAPON_CLASS__KATANA ||
           c == WEAPON_CLASS__BOW;
}

bool IsBareHands(const Equipment* item)
{
    return item && item->weaponClass == WEAPON_CLASS__BARE_HANDS;
}

bool Contains(const std::vector<int32_t>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Indexed body, hands, feet. EmptyArmourSlot reads the matching config after clearing that armour
// on an attached model.
const char* kBaseArmour[] = {"armor/base_models/base_body_human", "armor/base_models/base_hands_human",
                             "armor/base_models/base_feet_human"};

} // namespace

Equipment* Player::GetEquipment(int slot) const
{
    // An index out of range gives null rather than reading past the slots.
    return slot >= 0 && slot < kEquipmentSlots ? m_equipment[slot] : nullptr;
}

// Only lowers current HP and MP to the new maxima; it never raises them. It runs at the end of
// every Equip path, including refusals.
void Player::ClampHPAndMP()
{
    m_progress.m_hp = std::min(m_progress.m_hp, GetMaxHP());
    m_progress.m_mp = std::min(m_progress.m_mp, GetMaxMP());
}

void Player::ReturnCopy(int slot)
{
    // The decrement only happens for a copy this character counted, and never goes below 0. The
    // slot pointer itself is left in place.
    Equipment* item = m_equipment[slot];
    if (item && m_equipmentCounted[slot]) {
        item->equippedCount = std::max(0, item->equippedCount - 1);
    }
    m_equipmentCounted[slot] = false;
}

// Clears the counted flag without decrementing, so callers run ReturnCopy first or the item's
// equippedCount stays raised.
void Player::EmptyHand(int slot)
{
    const bool right = slot == EQUIPMENT_TYPE__WEAPON_RIGHT;
    m_equipment[slot] = nullptr;
    m_equipmentCounted[slot] = false;
    if (right) {
        LoadRightWeaponModel("");
        if (m_lumexBuddy) {
            m_lumexBuddy->SetHeldItem("", true, m_rightWeapon.m_scale);
        }
        m_progress.m_baseAttackLow = kEmptyAttackLow;
        m_progress.m_baseAttackHigh = kEmptyAttackHigh;
    } else {
        LoadLeftWeaponModel("");
        if (m_lumexBuddy) {
            m_lumexBuddy->SetOffHandItem("", m_leftWeapon.m_scale);
        }
    }
}

// Like EmptyHand, this returns no copy; callers run ReturnCopy before it.
void Player::EmptyArmourSlot(int slot)
{
    m_equipment[slot] = nullptr;
    m_equipmentCounted[slot] = false;
    const glm::vec3 zero(0.0f);
    switch (slot) {
    case EQUIPMENT_TYPE__EQUIP_HEAD:
        LoadHelmModel("");
        if (m_lumexBuddy) {
            m_lumexBuddy->SetHat("", true, true, true, 1.0f);
        }
        break;
    case EQUIPMENT_TYPE__EQUIP_BODY:
        LoadBodyArmourModel("");
        if (m_lumexBuddy) {
            m_lumexBuddy->SetBodyArmour("", 1.0f, zero, zero, zero);
            // After the body armour is removed from the attached model, the base human body's
            // config is read in its place.
            ReadBodyArmourConfig(kBaseArmour[0]);
        }
        break;
    case EQUIPMENT_TYPE__EQUIP_HANDS:
        LoadHandArmourModel("");
        if (m_lumexBuddy) {
            m_lumexBuddy->SetHandArmour("", 1.0f, zero, zero);
            ReadHandArmourConfig(kBaseArmour[1]);
        }
        break;
    case EQUIPMENT_TYPE__EQUIP_FEET:
        LoadFootArmourModel("");
        if (m_lumexBuddy) {
            m_lumexBuddy->SetFootArmour("", 1.0f, zero, zero);
            ReadFootArmourConfig(kBaseArmour[2]);
        }
        break;
    default:
        break;
    }
}

// Re-applies only the filled armour slots to the attached model; empty slots are left as they are.
// Both hair flags follow m_helmHidesHair.
void Player::DressLumexBuddyArmour()
{
    if (!m_lumexBuddy) {
        return;
    }
    if (const Equipment* item = m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD]) {
        m_lumexBuddy->SetHat(item->fileName, true, !m_helmHidesHair, !m_helmHidesHair, m_helmScale);
    }
    if (const Equipment* item = m_equipment[EQUIPMENT_TYPE__EQUIP_BODY]) {
        m_lumexBuddy->SetBodyArmour(item->fileName, m_bodyArmourScale, m_bodyArmourPivot, m_leftBodyArmourPivot,
                                    m_rightBodyArmourPivot);
    }
    if (const Equipment* item = m_equipment[EQUIPMENT_TYPE__EQUIP_HANDS]) {
        m_lumexBuddy->SetHandArmour(item->fileName, m_handArmourScale, m_leftHandArmourPivot, m_rightHandArmourPivot);
    }
    if (const Equipment* item = m_equipment[EQUIPMENT_TYPE__EQUIP_FEET]) {
        m_lumexBuddy->SetFootArmour(item->fileName, m_footArmourScale, m_leftFootArmourPivot, m_rightFootArmourPivot);
    }
}

void Player::Equip(int slot, Equipment* item, bool countCopies)
{
    if (!item || slot < 0 || slot >= kEquipmentSlots) {
        ClampHPAndMP();
        return;
    }
    // Starter items are never limited by quantity. Otherwise an item with quantity 2 and
    // equippedCount 2 is refused, even when it is being equipped again into the slot that already
    // holds it, because the check runs before ReturnCopy.
    if (countCopies && item->rarity != RARITY__STARTER && item->equippedCount >= item->quantity) {
        std::printf("WARNING: Trying to equip an item (%s) for player: %s when we already have equipped all of the "
                    "available quantity! (%d/%d)\n",
                    item->equipmentId.c_str(), m_nameId.c_str(), item->equippedCount, item->quantity);
        ClampHPAndMP();
        return;
    }
    // Without a class in range and a character manager, weapons and class-bound armour are
    // refused, while ANY-class armour and the accessory still go on.
    const bool validClass = m_class >= 0 && m_class < kClassCount && m_characterManager;
    auto refuseWeapon = [&]() {
        std::printf("WARNING: Trying to equip an item (%s) of type %s for kobit class : %s when this class doesnt "
                    "allow this weapon type!\n",
                    item->equipmentId.c_str(), GetWeaponClassName(item->weaponClass).c_str(),
                    GetCharacterClassName(m_class).c_str());
        ClampHPAndMP();
    };

    bool placed = false;
    switch (slot) {
    case EQUIPMENT_TYPE__WEAPON_RIGHT: {
        if (!validClass || !Contains(m_characterManager->m_classWeaponClasses[m_class], item->weaponClass)) {
            refuseWeapon();
            return;
        }
        LoadRightWeaponModel(item->fileName);
        if (m_lumexBuddy) {
            m_lumexBuddy->SetHeldItem(item->fileName, true, m_rightWeapon.m_scale);
        }
        // The previous item's copy goes back before the pointer is replaced, so switching items
        // keeps the counts balanced.
        ReturnCopy(slot);
        m_equipment[slot] = item;
        m_equipmentBroken[slot] = false;
        placed = true;
        if (IsBareHands(item)) {
            // Bare hands fill the left slot too, with countCopies false, so one pair is counted
            // only once.
            Equip(EQUIPMENT_TYPE__WEAPON_LEFT, item, false);
        }
        if (IsTwoHanded(item)) {
            // A two-handed weapon empties the left hand and gives its copy back.
            ReturnCopy(EQUIPMENT_TYPE__WEAPON_LEFT);
            EmptyHand(EQUIPMENT_TYPE__WEAPON_LEFT);
            ClampHPAndMP();
        }
        m_progress.m_baseAttackLow = item->lowDamage;
        m_progress.m_baseAttackHigh = item->highDamage;
        break;
    }
    case EQUIPMENT_TYPE__WEAPON_LEFT: {
        // Bare hands skip the off-hand class check.
        if (!IsBareHands(item) &&
            (!validClass || !Contains(m_characterManager->m_classOffHandClasses[m_class], item->weaponClass))) {
            refuseWeapon();
            return;
        }
        const Equipment* right = m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
        if (right) {
            // Bare hands go in the left only beside bare hands in the right. Any other item is
            // refused beside a two-handed right weapon, except the item with id BOW_QUIVER. With
            // an empty right hand, any allowed item goes in.
            const bool refused = IsBareHands(item) ? !IsBareHands(right)
                                                   : IsTwoHanded(right) && item->equipmentId != "BOW_QUIVER";
            if (refused) {
                ClampHPAndMP();
                return;
            }
        }
        LoadLeftWeaponModel(item->fileName);
        if (m_lumexBuddy) {
            m_lumexBuddy->SetOffHandItem(item->fileName, m_leftWeapon.m_scale);
        }
        ReturnCopy(slot);
        m_equipment[slot] = item;
        m_equipmentBroken[slot] = false;
        placed = true;
        break;
    }
    case EQUIPMENT_TYPE__EQUIP_HEAD:
    case EQUIPMENT_TYPE__EQUIP_BODY:
    case EQUIPMENT_TYPE__EQUIP_HANDS:
    case EQUIPMENT_TYPE__EQUIP_FEET: {
        // ARMOR_CLASS__ANY fits every class. Any other armour must equal the class's armour class
        // exactly.
        if (item->armorClass != ARMOR_CLASS__ANY &&
            (!validClass || item->armorClass != m_characterManager->m_classArmorClass[m_class])) {
            std::printf("WARNING: Trying to equip an armor (%s) of type %s for kobit class : %s when this class "
                        "doesnt allow this armor type!\n",
                        item->equipmentId.c_str(), GetArmorClassName(item->armorClass).c_str(),
                        GetCharacterClassName(m_class).c_str());
            ClampHPAndMP();
            return;
        }
        switch (slot) {
        case EQUIPMENT_TYPE__EQUIP_HEAD:
            LoadHelmModel(item->fileName);
            if (m_lumexBuddy) {
                m_lumexBuddy->SetHat(item->fileName, true, !m_helmHidesHair, !m_helmHidesHair, m_helmScale);
            }
            break;
        case EQUIPMENT_TYPE__EQUIP_BODY:
            LoadBodyArmourModel(item->fileName);
            if (m_lumexBuddy) {
                m_lumexBuddy->SetBodyArmour(item->fileName, m_bodyArmourScale, m_bodyArmourPivot,
                                            m_leftBodyArmourPivot, m_rightBodyArmourPivot);
            }
            break;
        case EQUIPMENT_TYPE__EQUIP_HANDS:
            LoadHandArmourModel(item->fileName);
            if (m_lumexBuddy) {
                m_lumexBuddy->SetHandArmour(item->fileName, m_handArmourScale, m_leftHandArmourPivot,
                                            m_rightHandArmourPivot);
            }
            break;
        // Only the feet reach this branch, since the outer case admits four slots.
        default:
            LoadFootArmourModel(item->fileName);
            if (m_lumexBuddy) {
                m_lumexBuddy->SetFootArmour(item->fileName, m_footArmourScale, m_leftFootArmourPivot,
                                            m_rightFootArmourPivot);
            }
            break;
        }
        ReturnCopy(slot);
        m_equipment[slot] = item;
        m_equipmentBroken[slot] = false;
        placed = true;
        break;
    }
    default:   // the accessory: no class rule, no model of the character's own
        if (m_lumexBuddy) {
            m_lumexBuddy->SetAccessory(item->fileName, true);
        }
        ReturnCopy(slot);
        m_equipment[slot] = item;
        m_equipmentBroken[slot] = false;
        placed = true;
        break;
    }
    // Refusals return before this point. The bare-hands mirror into the left slot passes false, so
    // it is never counted.
    if (placed && countCopies) {
        ++item->equippedCount;
        m_equipmentCounted[slot] = true;
    }
    ClampHPAndMP();
}

void Player::Unequip(int slot, bool countCopies)
{
    // Besides the flying accessory rule, any slot gives back its counted copy, is cleared along
    // with its models, and ends with a clamp.
    if (slot < 0 || slot >= kEquipmentSlots) {
        return;
    }
    Equipment* item = m_equipment[slot];
    if (slot == EQUIPMENT_TYPE__EQUIP_ACCESSORY) {
        const LumexBuddyRecord* record = GetLumexBuddyRecord();
        if (record && record->m_gameClass == kFlyingGameClass) {
            return;   // the flying class's wings stay on
        }
    }
    // Only a copy that was counted goes back, so counts never drift; countCopies adds nothing to that.
    static_cast<void>(countCopies);
    ReturnCopy(slot);
    switch (slot) {
    case EQUIPMENT_TYPE__WEAPON_RIGHT:
    case EQUIPMENT_TYPE__WEAPON_LEFT: {
        EmptyHand(slot);
        const int other = slot == EQUIPMENT_TYPE__WEAPON_RIGHT ? EQUIPMENT_TYPE__WEAPON_LEFT
                                                               : EQUIPMENT_TYPE__WEAPON_RIGHT;
        if (IsBareHands(item)) {
            // Bare hands in either hand clear the other hand as well. The recursive call sees its
            // own slot's bare hands and calls back, but the first slot is already empty by then,
            // so IsBareHands(null) stops the recursion.
            Unequip(other, false);
        }
        break;
    }
    case EQUIPMENT_TYPE__EQUIP_ACCESSORY:
        // The accessory has no model of the character's own; ReturnCopy above has already cleared
        // its counted flag.
        m_equipment[slot] = nullptr;
        if (m_lumexBuddy) {
            m_lumexBuddy->SetAccessory("", true);
        }
        break;
    default:
        EmptyArmourSlot(slot);
        break;
    }
    ClampHPAndMP();
}

void Player::EquipByNames(const std::string& weaponRight, const std::string& weaponLeft, const std::string& equipHead,
                          const std::string& equipBody, const std::string& equipHands, const std::string& equipFeet,
                          const std::string& equipAccessory, bool countCopies, bool fromInventory)
{
    const CharacterContext* context = GetContext();
    ItemManager* items = context ? context->GetItemManager() : nullptr;
    // This array is indexed by slot, so the parameter order must match the EQUIPMENT_TYPE__
    // values.
    const std::string* names[kEquipmentSlots] = {&weaponRight, &weaponLeft, &equipHead, &equipBody,
                                                 &equipHands,  &equipFeet,  &equipAccessory};
    const LumexBuddyRecord* record = GetLumexBuddyRecord();
    for (int slot = 0; slot < kEquipmentSlots; ++slot) {
        const std::string& name = *names[slot];
        if (slot == EQUIPMENT_TYPE__EQUIP_ACCESSORY && record && record->m_gameClass == kFlyingGameClass) {
            continue;   // the wings stay, whatever the name
        }
        if (!name.empty()) {
            Equipment* item = nullptr;
            if (items) {
                // fromInventory picks the inventory lookup over the general equipment lookup. A
                // name that neither lookup finds only prints a warning and leaves the slot as it
                // was.
                item = fromInventory ? items->FindInventoryEquipmentById(name) : items->FindEquipmentById(name);
            }
            if (item) {
                Equip(slot, item, countCopies);
            } else {
                const bool hand = slot == EQUIPMENT_TYPE__WEAPON_RIGHT || slot == EQUIPMENT_TYPE__WEAPON_LEFT;
                std::printf("Warning: Trying to equip invalid %s: %s for character: %s\n", hand ? "weapon" : "equipment",
                            name.c_str(), m_nameId.c_str());
            }
            continue;
        }
        // These three slots are cleared through Unequip, which also resets the attached model's
        // accessory.
        if (slot == EQUIPMENT_TYPE__EQUIP_HANDS || slot == EQUIPMENT_TYPE__EQUIP_FEET ||
            slot == EQUIPMENT_TYPE__EQUIP_ACCESSORY) {
            Unequip(slot, true);
            continue;
        }
        // Hands, head and body: the held copy goes back (when it was counted) and the empty or own
        // model comes in.
        Equipment* held = m_equipment[slot];
        ReturnCopy(slot);
        if (slot == EQUIPMENT_TYPE__WEAPON_RIGHT || slot == EQUIPMENT_TYPE__WEAPON_LEFT) {
            EmptyHand(slot);
            const int other = slot == EQUIPMENT_TYPE__WEAPON_RIGHT ? EQUIPMENT_TYPE__WEAPON_LEFT
                                                                   : EQUIPMENT_TYPE__WEAPON_RIGHT;
            // Bare hands in this slot also empty the other hand, and the other hand's copy goes
            // back too.
            if (IsBareHands(held)) {
                ReturnCopy(other);
                EmptyHand(other);
            }
        } else {
            EmptyArmourSlot(slot);
        }
        ClampHPAndMP();
    }
}

// Gives back counted copies and clears the slot pointers without touching any model, then gives
// back the pet.
void Player::ReleaseEquipmentForDestruction()
{
    const LumexBuddyRecord* record = GetLumexBuddyRecord();
    for (int slot = 0; slot < kEquipmentSlots; ++slot) {
        if (slot == EQUIPMENT_TYPE__EQUIP_ACCESSORY && record && record->m_gameClass == kFlyingGameClass) {
            continue;   // the wings were never counted and stay as Unequip leaves them
        }
        ReturnCopy(slot);
        m_equipment[slot] = nullptr;
    }
    ReturnPet(m_petName);
    m_petName.clear();
}

void Player::EquipPet(std::string name, bool countCopies)
{
    const std::string oldName = m_petName;
    m_petName = name;
    const CharacterContext* context = GetContext();
    ItemManager* items = context ? context->GetItemManager() : nullptr;
    // The old pet is given back under its old name before anything else. When the new name is
    // empty, UnequipPet's own ReturnPet call finds the flag already cleared and changes no
    // counter.
    ReturnPet(oldName);
    if (name.empty()) {
        UnequipPet();
        return;
    }
    if (m_lumexBuddy && GetLumexBuddyRecord()) {
        const PetRow* pet = FindPet(name);
        // A name not in the table gives companion 0 and an empty model name.
        const int companion = pet ? pet->companion : 0;
        const int available = items ? items->GetCounterDifference(companion) : 0;
        // The availability check only applies when copies are counted. Without counting, the
        // companion is always set.
        if (countCopies && available < 1) {
            std::printf("WARNING: Trying to equip a pet (%s) for player: %s when we dont have any more available pet "
                        "quantity!\n",
                        name.c_str(), m_nameId.c_str());
        } else {
            m_lumexBuddy->SetCompanion(pet ? pet->model : "", true, companion);
            if (countCopies && items) {
                // Marking m_petCounted lets ReturnPet decrement exactly this companion's in-use
                // count later.
                ++items->m_petsInUse[companion];
                m_petCounted = true;
            }
        }
    }
    // Special skills are rebuilt after every call that gets past an empty name, including a
    // refused one.
    BuildSpecialSkills();
}

void Player::ReturnPet(const std::string& name)
{
    // Only a pet that was counted in goes back (whichever way it leaves), so the counters never drift.
    const CharacterContext* context = GetContext();
    ItemManager* items = context ? context->GetItemManager() : nullptr;
    if (m_petCounted && items) {
        const PetRow* pet = FindPet(name);
        // An unknown name maps to slot 0, the same slot EquipPet counted it under. The count never
        // goes below 0.
        int& inUse = items->m_petsInUse[pet ? pet->companion : 0];
        inUse = std::max(0, inUse - 1);
    }
    m_petCounted = false;
}

void Player::UnequipPet()
{
    ReturnPet(m_petName);
    m_petName.clear();
    if (m_lumexBuddy && GetLumexBuddyRecord()) {
        // Clears the attached model's companion. Without an attached model or a record, only the
        // name and counters change.
        m_lumexBuddy->SetCompanion("", true, 0);
    }
    BuildSpecialSkills();
}
