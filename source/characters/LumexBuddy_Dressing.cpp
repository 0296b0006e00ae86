// Items and equipment on the character model: hat, accessory, held and off-hand items, and the armour
// pieces that take the place of the body's named matrices.
#include "characters/LumexBuddy.h"

#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "render/QbtModel.h"

// The hat loads from the equipment model path when isEquipment is set, else from the collection's
// hat folder, at the given scale times the model scale enlarged by 4 percent: scale 1 on a model
// of scale 2 asks ReplacePart for 2.08.
void LumexBuddy::SetHat(std::string name, bool isEquipment, bool showHair, bool showEars, float scale)
{
    const std::string path =
        isEquipment ? GetEquipmentModelPath(name) : GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__HAT, name);
    ReplacePart(m_hatModel, name, path, scale * m_scale * 1.04f);
    // A collection hat never touches hair and ears: the record's fit already chose them.
    if (!isEquipment) {
        return;
    }
    // An equipment hat settles hair and ears on each call: a shown part is loaded again with
    // LoadHair or LoadEars, and a hidden one is dropped.
    if (showHair) {
        LoadHair();
    } else {
        m_hairModel.reset();
    }
    if (showEars) {
        LoadEars();
    } else {
        m_earsModel.reset();
    }
}

void LumexBuddy::SetAccessory(std::string name, bool isEquipment)
{
    // Every call clears the accessory and both wing pointers first. An empty name therefore leaves
    // no accessory, and an accessory without wings never keeps the wing matrices of the one before
    // it.
    m_accessoryModel.reset();
    m_leftWingMatrix = nullptr;
    m_rightWingMatrix = nullptr;
    if (name.empty()) {
        return;
    }
    const std::string path =
        isEquipment ? GetEquipmentModelPath(name) : GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__ACCESSORY, name);
    bool loaded = false;
    // The accessory loads at a hair above the model scale (m_scale plus 0.001), and LoadPart
    // reports its success through loaded.
    m_accessoryModel = LoadPart(path, m_scale + 0.001f, &loaded);
    // The accessory alone keeps no empty model after a failed load.
    if (!loaded) {
        m_accessoryModel.reset();
        return;
    }
    if (name.find(kWingsNameMark) != std::string::npos) {
        m_leftWingMatrix = m_accessoryModel->GetMatrixByName(kLeftWingMatrixName);
        m_rightWingMatrix = m_accessoryModel->GetMatrixByName(kRightWingMatrixName);
    }
}

void LumexBuddy::SetHeldItem(std::string name, bool isEquipment, float scale)
{
    // An empty name clears the held item and returns before m_heldItemIsEquipment and
    // m_heldItemScale are set, so both keep their earlier values.
    m_heldItemModel.reset();
    if (name.empty()) {
        return;
    }
    m_heldItemIsEquipment = isEquipment;
    const std::string path =
        isEquipment ? GetEquipmentModelPath(name) : GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__HELD_ITEMS, name);
    m_heldItemScale = scale;
    const float recordScale = m_record ? m_record->m_heldItemScale : 1.0f;
    // Equipment loads at the scale passed in. A collection item loads at the record's held-item
    // scale times m_scale, or 1 times m_scale with no record, and the passed scale is only stored.
    m_heldItemModel = LoadPart(path, isEquipment ? scale : recordScale * m_scale);
}

void LumexBuddy::SetOffHandItem(std::string name, float scale)
{
    m_offHandModel.reset();
    if (name.empty()) {
        return;
    }
    m_offHandScale = scale;
    m_offHandModel = LoadPart(GetEquipmentModelPath(name), scale);
}

void LumexBuddy::SetBodyArmour(std::string name, float scale, const glm::vec3& centreOffset,
                               const glm::vec3& leftOffset, const glm::vec3& rightOffset)
{
    // ExchangeArmour picks each row's offset by its index into this array: 0 centre, 1 left, 2
    // right. Hands and feet pass a zero centre.
    const glm::vec3 offsets[3] = {centreOffset, leftOffset, rightOffset};
    ExchangeArmour(LUMEX_BUDDY_ARMOUR_PIECE__BODY, std::move(name), scale, offsets);
}

void LumexBuddy::SetHandArmour(std::string name, float scale, const glm::vec3& leftOffset, const glm::vec3& rightOffset)
{
    const glm::vec3 offsets[3] = {glm::vec3(0.0f), leftOffset, rightOffset};
    ExchangeArmour(LUMEX_BUDDY_ARMOUR_PIECE__HANDS, std::move(name), scale, offsets);
}

void LumexBuddy::SetFootArmour(std::string name, float scale, const glm::vec3& leftOffset, const glm::vec3& rightOffset)
{
    const glm::vec3 offsets[3] = {glm::vec3(0.0f), leftOffset, rightOffset};
    ExchangeArmour(LUMEX_BUDDY_ARMOUR_PIECE__FEET, std::move(name), scale, offsets);
}

void LumexBuddy::ExchangeArmour(int piece, std::string name, float scale, const glm::vec3 (&offsets)[3])
{
    // An empty name falls back to the race's base armour for the piece, but only when a record
    // exists and the race has one.
    if (name.empty() && m_record) {
        if (const char* base = GetLumexBuddyBaseArmour(m_record->m_race, piece)) {
            name = base;
        }
    }
    // Read only to hand its matrices over; the armour model itself is never drawn.
    std::unique_ptr<QbtModel> armour = LoadPart(GetEquipmentModelPath(name), 1.0f);
    // Each row for this piece names a matrix, and its copy in the armour model is handed into the
    // body matrix that the slot points to. The slot pointer and its model stay as they are; only
    // that matrix's content, uniform scale and offset change. A row is skipped when its source,
    // slot, bound matrix or body model is null.
    for (const LumexBuddyArmourRow& row : kLumexBuddyArmourRows) {
        if (row.piece != piece) {
            continue;
        }
        QbtMatrix* source = armour->GetMatrixByName(row.matrix);
        QbtMatrix** bound = BodyMatrixSlot(row.matrix, row.bodyTop);
        QbtModel* owner = row.bodyTop ? m_bodyTopModel.get() : m_bodyBottomModel.get();
        if (!source || !bound || !*bound || !owner) {
            continue;
        }
        QbtMatrix& target = **bound;
        owner->MoveMatrixInto(target, *source);
        target.scale = glm::vec3(scale, scale, scale);
        target.offset = offsets[row.offset];
    }
    // The armour model is released only after all its matrices are handed over, and the skin
    // colour is applied again to the changed body.
    armour.reset();
    ApplySkinColour();
}

void LumexBuddy::SetEquipmentFromPlayer(Player* player)
{
    if (!player) {
        return;
    }
    // The character's held-item settings reach this model as its second target.
    player->ComposeBodyPartMatrices(this);
    auto name = [player](int slot) {
        const Equipment* item = player->m_equipment[slot];
        return item ? item->fileName : std::string();
    };
    // Weapon scales are the character's own, relative to its model scale, then to this model's.
    const float weaponScale = player->m_rightWeapon.m_scale / player->m_modelScale;
    const float offHandScale = player->m_leftWeapon.m_scale / player->m_modelScale;
    const std::string weapon = name(EQUIPMENT_TYPE__WEAPON_RIGHT);
    SetHeldItem(weapon, true, weapon.empty() ? weaponScale : weaponScale * m_scale);
    const std::string offHand = name(EQUIPMENT_TYPE__WEAPON_LEFT);
    SetOffHandItem(offHand, offHand.empty() ? offHandScale : offHandScale * m_scale);

    const std::string hat = name(EQUIPMENT_TYPE__EQUIP_HEAD);
    // With no helmet, hair and ears are always shown; with one, both are shown unless
    // m_helmHidesHair is set.
    const bool showHead = hat.empty() || !player->m_helmHidesHair;
    SetHat(hat, true, showHead, showHead, 1.0f);

    const glm::vec3 zero(0.0f);
    const std::string body = name(EQUIPMENT_TYPE__EQUIP_BODY);
    // An empty armour slot goes in with scale 1 and zero offsets, so the base piece that
    // ExchangeArmour falls back to sits unscaled and unshifted.
    if (body.empty()) {
        SetBodyArmour(body, 1.0f, zero, zero, zero);
    } else {
        SetBodyArmour(body, player->m_bodyArmourScale, player->m_bodyArmourPivot, player->m_leftBodyArmourPivot,
                      player->m_rightBodyArmourPivot);
    }
    const std::string hands = name(EQUIPMENT_TYPE__EQUIP_HANDS);
    if (hands.empty()) {
        SetHandArmour(hands, 1.0f, zero, zero);
    } else {
        SetHandArmour(hands, player->m_handArmourScale, player->m_leftHandArmourPivot, player->m_rightHandArmourPivot);
    }
    const std::string feet = name(EQUIPMENT_TYPE__EQUIP_FEET);
    if (feet.empty()) {
        SetFootArmour(feet, 1.0f, zero, zero);
    } else {
        SetFootArmour(feet, player->m_footArmourScale, player->m_leftFootArmourPivot, player->m_rightFootArmourPivot);
    }
    SetAccessory(name(EQUIPMENT_TYPE__EQUIP_ACCESSORY), true);
}
