// The assembly of the character model from a collection record, its part loaders and, in the character
// viewer and the Kobit selector, the ground scene the Kobit stands in.
#include "characters/LumexBuddy.h"

#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "core/MathConstants.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

namespace {

// True for 0 .. count-1; any negative value or one at or past count is out of range.
bool PartIndexInRange(int value, int count)
{
    return value >= 0 && value < count;
}

// Folder and scale factor of each head part slot.
struct HeadPartSlot {
    // Folder id passed to GetLumexBuddyPartPath when the slot's model is loaded by name.
    int folder;
    // Multiplies m_scale; the hair slot uses 1.01, so hair is loaded slightly larger than the
    // head.
    float scaleFactor;
    // Added after the multiplication; the eyes slot adds 0.001 on top of m_scale.
    float scaleAdd;
};

// Indexed directly by the HeadPart value in HeadPartScale and SetHeadPart, so the rows must stay
// in the same order as that enum.
const HeadPartSlot kHeadPartSlots[7] = {
    {LUMEX_BUDDY_PART_FOLDER__HEAD, 1.0f, 0.0f},     {LUMEX_BUDDY_PART_FOLDER__HAIR, 1.01f, 0.0f},
    {LUMEX_BUDDY_PART_FOLDER__EYES, 1.0f, 0.001f},   {LUMEX_BUDDY_PART_FOLDER__EYEBROWS, 1.0f, 0.0f},
    {LUMEX_BUDDY_PART_FOLDER__EARS, 1.0f, 0.0f},     {LUMEX_BUDDY_PART_FOLDER__NOSE, 1.0f, 0.0f},
    {LUMEX_BUDDY_PART_FOLDER__MOUTH, 1.0f, 0.0f},
};

// Maps a null part name to "", which the part setters below take as "clear the slot".
const char* OrEmpty(const char* name)
{
    return name ? name : "";
}

} // namespace

// Returns a reference to the owning pointer so callers can replace or recolour the slot in place.
// The head part, and any value not listed here, falls through to m_headModel.
std::unique_ptr<QbtModel>& LumexBuddy::HeadPartModel(HeadPart part)
{
    switch (part) {
    case HEAD_PART__HAIR: return m_hairModel;
    case HEAD_PART__EYES: return m_eyesModel;
    case HEAD_PART__EYEBROWS: return m_eyebrowsModel;
    case HEAD_PART__EARS: return m_earsModel;
    case HEAD_PART__NOSE: return m_noseModel;
    case HEAD_PART__MOUTH: return m_mouthModel;
    default: return m_headModel;
    }
}

float LumexBuddy::HeadPartScale(HeadPart part) const
{
    // An out-of-range part falls back to the head's row. For example, with m_scale 2.0 the hair
    // scale is 2.0 × 1.01 = 2.02 and the eyes scale is 2.0 + 0.001 = 2.001.
    const HeadPartSlot& slot = kHeadPartSlots[PartIndexInRange(part, 7) ? part : 0];
    return m_scale * slot.scaleFactor + slot.scaleAdd;
}

void LumexBuddy::SetHeadPart(HeadPart part, std::string name)
{
    // Out-of-range parts are ignored before kHeadPartSlots is indexed.
    if (!PartIndexInRange(part, 7)) {
        return;
    }
    ReplacePart(HeadPartModel(part), name, GetLumexBuddyPartPath(kHeadPartSlots[part].folder, name),
                HeadPartScale(part));
}

void LumexBuddy::SetBlinkEyes(std::string path)
{
    // The same path is passed as both name and path. The scale m_scale + 0.001 equals the eyes
    // slot's, so the blink model lines up with the open eyes.
    ReplacePart(m_eyesBlinkModel, path, path, m_scale + 0.001f);
}

void LumexBuddy::SetBodyTop(std::string name)
{
    ReplacePart(m_bodyTopModel, name, GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__BODY_TOP, name), m_scale);
    // Also with an empty name: no binding may point into the released model.
    BindNamedMatrices();
}

void LumexBuddy::SetBodyBottom(std::string name)
{
    ReplacePart(m_bodyBottomModel, name, GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__BODY_BOTTOM, name), m_scale);
    BindNamedMatrices();
}

void LumexBuddy::SetFloorTile(std::string name)
{
    // Unlike the body parts, the floor tile does not call BindNamedMatrices afterwards.
    ReplacePart(m_floorTileModel, name, GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__FLOOR_TILE, name), m_scale);
}

void LumexBuddy::ClearSceneryObjects()
{
    // Drops every scenery object together with the model it owns.
    m_sceneryObjects.clear();
}

void LumexBuddy::AddSceneryObject(const std::string& path, const glm::vec3& position, const glm::vec3& rotation,
                                  float scale)
{
    auto object = std::make_unique<SceneryObject>();
    // Each scenery object loads its own model at the character's scale; the scale argument is
    // stored apart from that.
    object->model = LoadPart(path, m_scale);
    object->position = position;
    object->rotation = rotation;
    object->scale = scale;
    m_sceneryObjects.push_back(std::move(object));
}

void LumexBuddy::BuildGroundScenery(const LumexBuddyRecord& record)
{
    // Clearing first keeps repeated calls from stacking a second set of scenery.
    ClearSceneryObjects();
    std::vector<LumexBuddySceneryPlacement> objects;
    glm::vec3 companionPosition = m_companionPosition;
    // The companion position changes only when the look-up reports one. The second argument is
    // true only in the GAME_MODE__LUMEX_BUDDY mode.
    if (GetLumexBuddyGroundScenery(record, CurrentGameMode() == GAME_MODE__LUMEX_BUDDY, objects, companionPosition)) {
        m_companionPosition = companionPosition;
    }
    for (const LumexBuddySceneryPlacement& p : objects) {
        AddSceneryObject(GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__WORLD_OBJECTS, p.file), p.position,
                         p.rotation, p.scale);
    }
}

void LumexBuddy::SwitchHoverOn()
{
    m_hoverActive = true;
    m_hoverPeriod = 2.1f;
    // Starting at a random point in the 2.1 period gives each call a different hover phase.
    m_hoverTime = RandomFraction() * 2.1f;
    m_hoverPhase = 0;
    m_hoverHeight = 0.0f;
}

void LumexBuddy::SwitchHoverPoseOn()
{
    m_hoverPoseActive = true;
    m_hoverPosePeriod = 1.0f;
    m_hoverPoseTime = RandomFraction();
    m_hoverPosePhase = 0;
    m_hoverPoseWeight = 0.0f;
}

void LumexBuddy::SwitchHoverOff()
{
    // Also turns off the hover pose, so SwitchHoverPoseOn never needs its own off switch.
    m_hoverActive = false;
    m_hoverPhase = 0;
    m_hoverHeight = 0.0f;
    m_hoverPoseActive = false;
    m_hoverPosePhase = 0;
    m_hoverPoseWeight = 0.0f;
}

void LumexBuddy::PlaceWaterPlane(const glm::vec3& position)
{
    ObjectManager* objects = m_context ? m_context->GetObjectManager() : nullptr;
    TileManager* tiles = m_context ? m_context->GetTileManager() : nullptr;
    // Both managers are needed: the tile manager names the model and the object manager creates
    // it. Without either, no plane is placed and m_groundObject keeps its value.
    if (!objects || !tiles) {
        return;
    }
    const std::string model = tiles->GetRandomTilesetModelName(kWaterPlaneTileset, kWaterPlaneArrangement);
    WorldObject* water =
        objects->CreateObject(model, position, glm::vec3(0.0f, kPi / 4.0f, 0.0f), kWaterPlaneScale, 0);
    if (!water) {
        return;
    }
    m_groundObject = water;
    // Registers the address of m_groundObject with the new object, right after the pointer is
    // stored.
    water->AddWatcher(&m_groundObject);
    // The fade applies only to the first part, and only when that part exists and is non-null.
    if (!water->parts.empty() && water->parts.front()) {
        water->parts.front()->FadeTo(kWaterPlaneAlpha);
    }
}

void LumexBuddy::SetFromRecord(int id)
{
    // 1. What every call resets, record or not.
    m_record = nullptr;
    SetFloorTile("");
    // m_record is already null here, so SetCompanion only drops the companion models and bindings,
    // then returns without touching any record.
    SetCompanion("", false, 0);
    m_grayScaleRatio = 0.0f;
    m_alpha = 1.0f;

    // 2. The previous water plane.
    if (m_groundObject) {
        // The pointer is kept in a local so it can still be passed to RemoveObject after
        // ForgetGroundObject. Without an object manager the plane is forgotten but not removed.
        WorldObject* water = m_groundObject;
        ForgetGroundObject();
        if (ObjectManager* objects = m_context ? m_context->GetObjectManager() : nullptr) {
            objects->RemoveObject(water);
        }
    }

    // 3.
    m_record = m_database ? m_database->FindRecord(id) : nullptr;
    // With no database or an unknown id, the call stops after the resets: the head, body, hair,
    // hat, accessory and held item keep the previous record's models.
    if (!m_record) {
        return;
    }
    const LumexBuddyRecord& r = *m_record;

    // 4. to 6. Hover.
    SwitchHoverOff();
    // Hover is reset first so that a previous ghost's hover does not carry over to this record.
    if (r.m_ghost == 1) {
        m_isGhost = 1;
        SwitchHoverOn();
        // Wings carry a ghost without the dangling pose.
        if (!IsLumexBuddyWingsAccessory(r.m_accessory)) {
            SwitchHoverPoseOn();
        }
    } else {
        m_isGhost = 0;
    }
    // Record id 2 always hovers with the pose, whether or not it is a ghost.
    if (r.m_id == 2) {
        SwitchHoverOn();
        SwitchHoverPoseOn();
    }
    // The alien top costume adds the pose even for a winged ghost, since this runs after the wings
    // check.
    if (r.m_topCostume == kAlienTopCostume) {
        SwitchHoverOn();
        SwitchHoverPoseOn();
    }

    // 7.
    SetBlinkEyes(GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__EYES, kBlinkEyes));

    // 8. Head by race.
    const LumexBuddyRaceParts* race = GetLumexBuddyRaceParts(r.m_race);
    // These defaults apply when the race has no entry: a human face with hair allowed, and a head
    // model that stays as it was.
    bool humanFace = true;
    bool hairAllowed = true;
    bool ownColour = false;
    LumexBuddyRgb raceColour {0, 0, 0};
    if (race) {
        humanFace = race->humanFace;
        // Race value 0 with the blacksmith hammer held loses its hair, even though the race allows
        // hair.
        hairAllowed = race->hairAllowed && !(r.m_race == 0 && r.m_heldItem == kBlacksmithHammerItem);
        ownColour = race->ownColour;
        raceColour = race->assemblyColour;
        SetHeadPart(HEAD_PART__HEAD, OrEmpty(ChooseLumexBuddyPart(race->head, r)));
        if (race->blinkEyes) {
            SetBlinkEyes(GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__EYES, race->blinkEyes));
        }
    }

    // 9. Costumes; 25 and unknown values keep the slot's model.
    if (const char* top = ChooseLumexBuddyPart(GetLumexBuddyTopCostume(r.m_topCostume), r)) {
        // A top that resolves to no part name leaves the current body top in place, and
        // BindNamedMatrices is not called for it.
        SetBodyTop(top);
    }
    if (const char* bottom = ChooseLumexBuddyPart(GetLumexBuddyBottomCostume(r.m_bottomCostume), r)) {
        SetBodyBottom(bottom);
    }
    // This costume turns on the bob only; unlike the alien top, it gets no pose.
    if (r.m_topCostume == kHoverTopCostume) {
        SwitchHoverOn();
    }

    // 10. Face.
    if (humanFace) {
        // Defaults set first; the expression and the hammer below override some of them, so their
        // order matters.
        SetHeadPart(HEAD_PART__EYES, kHumanEyes);
        SetHeadPart(HEAD_PART__EYEBROWS, kHumanEyebrows);
        SetHeadPart(HEAD_PART__EARS, r.m_earsShown ? kHumanEars : "");
        SetHeadPart(HEAD_PART__MOUTH, kHumanNoMouth);
        SetHeadPart(HEAD_PART__NOSE, kHumanNose);
        // Record id 2 gets no mouth, and its expression is not applied.
        if (r.m_id == 2) {
            SetHeadPart(HEAD_PART__MOUTH, "");
        } else if (const LumexBuddyExpressionParts* expression = GetLumexBuddyExpressionParts(r.m_expression)) {
            SetHeadPart(HEAD_PART__MOUTH, expression->mouth);
            SetHeadPart(HEAD_PART__EYEBROWS, expression->eyebrows);
        }
        // Comes after the expression so that the hammer's eyes and removed eyebrows win over it.
        if (r.m_heldItem == kBlacksmithHammerItem) {
            SetHeadPart(HEAD_PART__EYES, kBlacksmithEyes);
            SetHeadPart(HEAD_PART__EYEBROWS, "");
        }
    } else {
        // race is non-null in this branch, because humanFace can become false only by being copied
        // from race.
        for (HeadPart part : {HEAD_PART__EYES, HEAD_PART__EYEBROWS, HEAD_PART__EARS, HEAD_PART__NOSE, HEAD_PART__MOUTH}) {
            SetHeadPart(part, "");
        }
        SetHeadPart(HEAD_PART__EYES, OrEmpty(ChooseLumexBuddyPart(race->eyes, r)));
        if (r.m_earsShown && race->ears) {
            SetHeadPart(HEAD_PART__EARS, race->ears);
        }
    }

    // 11. Skin colour: the race's own on the body, or the skin tone on every skin-bearing part.
    const uint32_t magenta = PackColour(kLumexBuddySkinPlaceholder);
    // The two placeholder colours are swapped out of the loaded models; the second one is used
    // only for hair and eyes.
    const uint32_t cyan = PackColour(kLumexBuddySecondPlaceholder);
    // A race with its own colour recolours only the body top and bottom; its head keeps its model
    // colours.
    if (ownColour) {
        const std::vector<std::pair<uint32_t, uint32_t>> swaps = {{magenta, PackColour(raceColour)}};
        ColourPart(m_bodyTopModel, m_scale, swaps);
        ColourPart(m_bodyBottomModel, m_scale, swaps);
    } else {
        LumexBuddyRgb skin;
        // If the skin-tone look-up fails, nothing is recoloured and the models keep the
        // placeholder colour.
        if (GetLumexBuddyAssemblySkinTone(r.m_skinTone, r.m_id, skin)) {
            const std::vector<std::pair<uint32_t, uint32_t>> swaps = {{magenta, PackColour(skin)}};
            for (HeadPart part : {HEAD_PART__HEAD, HEAD_PART__EARS, HEAD_PART__NOSE, HEAD_PART__MOUTH}) {
                ColourPart(HeadPartModel(part), HeadPartScale(part), swaps);
            }
            ColourPart(m_bodyTopModel, m_scale, swaps);
            ColourPart(m_bodyBottomModel, m_scale, swaps);
        }
    }

    // 12.
    BindNamedMatrices();

    // 13. Hair and its colour, also on the eyebrows.
    if (hairAllowed) {
        // Hidden hair clears the slot. A style outside 0 .. kLumexBuddyHairStyleCount-1 keeps the
        // current hair model.
        if (!r.m_hairShown) {
            SetHeadPart(HEAD_PART__HAIR, "");
        } else if (PartIndexInRange(r.m_hairStyle, kLumexBuddyHairStyleCount)) {
            SetHeadPart(HEAD_PART__HAIR, OrEmpty(GetLumexBuddyHairModel(r.m_hairStyle)));
        }
        LumexBuddyShadePair shades;
        // The eyebrows take only the first shade. When hair is not allowed, neither hair nor
        // eyebrows are recoloured.
        if (GetLumexBuddyHairColour(r.m_hairColour, shades)) {
            ColourPart(m_hairModel, HeadPartScale(HEAD_PART__HAIR),
                       {{magenta, PackColour(shades.first)}, {cyan, PackColour(shades.second)}});
            ColourPart(m_eyebrowsModel, HeadPartScale(HEAD_PART__EYEBROWS), {{magenta, PackColour(shades.first)}});
        }
    } else {
        // Races without hair, and the hammer case above, always clear the hair slot.
        SetHeadPart(HEAD_PART__HAIR, "");
    }

    // 14. Eye colour of a human face.
    LumexBuddyShadePair eyeShades;
    // Only a human face is recoloured; race-specific eyes keep their model colours.
    if (humanFace && GetLumexBuddyEyeColour(r.m_eyeColour, eyeShades)) {
        ColourPart(m_eyesModel, HeadPartScale(HEAD_PART__EYES),
                   {{magenta, PackColour(eyeShades.first)}, {cyan, PackColour(eyeShades.second)}});
    }

    // 15. and 16. Hat and accessory of the record.
    if (PartIndexInRange(r.m_hat, kLumexBuddyHatCount)) {
        // A hat value out of range keeps the previous hat.
        SetHat(OrEmpty(GetLumexBuddyHatModel(r.m_hat)), false, true, true, 1.0f);
    }
    // Cleared before the accessory is handled, so a non-wing or out-of-range accessory leaves both
    // wing pointers null.
    m_leftWingMatrix = nullptr;
    m_rightWingMatrix = nullptr;
    if (PartIndexInRange(r.m_accessory, kLumexBuddyAccessoryCount)) {
        SetAccessory(OrEmpty(GetLumexBuddyAccessoryModel(r.m_accessory)), false);
        // The wing matrices are looked up by name in the new accessory model, and only when that
        // model loaded.
        if (IsLumexBuddyWingsAccessory(r.m_accessory) && m_accessoryModel) {
            m_leftWingMatrix = m_accessoryModel->GetMatrixByName(kLeftWingMatrixName);
            m_rightWingMatrix = m_accessoryModel->GetMatrixByName(kRightWingMatrixName);
        }
    }

    // 17. The ground scene, in the character viewer and the Kobit selector only.
    if (ShowsGroundScene()) {
        // An unknown ground tile leaves the floor cleared by step 1, with no water plane.
        if (const LumexBuddyFloor* floor = GetLumexBuddyFloor(r.m_groundTile)) {
            SetFloorTile(OrEmpty(ChooseLumexBuddyPart(floor->tile, r)));
            // A negative waterOnlyForId places water for every record; any other value limits the
            // water to the record with that id.
            if (floor->water && (floor->waterOnlyForId < 0 || floor->waterOnlyForId == r.m_id)) {
                PlaceWaterPlane(floor->waterPosition);
            }
        }
        BuildGroundScenery(r);
    }

    // 18. and 19. Companion and held item.
    if (PartIndexInRange(r.m_companion, kLumexBuddyCompanionCount)) {
        // An out-of-range companion stays cleared by step 1. Now that m_record is set, this call
        // reads the fit from the record's companion value.
        SetCompanion(OrEmpty(GetLumexBuddyCompanionModel(r.m_companion)), false, 0);
    }
    // The held item is not reset in step 1, so an out-of-range value keeps the previous item.
    if (PartIndexInRange(r.m_heldItem, kLumexBuddyHeldItemCount)) {
        SetHeldItem(OrEmpty(ChooseLumexBuddyPart(GetLumexBuddyHeldItemModel(r.m_heldItem), r)), false, m_scale);
    }

    // 20. The backdrop colours A, B, A, B.
    if (m_context && m_context->backgroundColours) {
        // The colour pair is written A, B, A, B into slots 0 to 3, so backgroundColours must hold
        // at least four entries.
        glm::vec4 a;
        glm::vec4 b;
        GetLumexBuddyBackgroundColours(r.m_background, a, b);
        m_context->backgroundColours[0] = a;
        m_context->backgroundColours[1] = b;
        m_context->backgroundColours[2] = a;
        m_context->backgroundColours[3] = b;
    }
}
