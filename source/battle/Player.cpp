// Construction and destruction of a battle character, its facing and turning, its attack kind and
// its small accessors.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "core/GuiImageLoader.h"
#include "core/Random.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"
#include "render/QbtFileCache.h"
#include "render/QbtModel.h"
#include "render/TrailManager.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "world/ModelNames.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

// The order here is the index order of m_partMatrices. Each name is looked up in the loaded model
// by GetMatrixByName.
const char* const kPlayerPartNames[kPlayerPartCount] = {
    "Right_Foot", "Left_Foot", "Body", "Legs", "Head", "Left_Shoulder",
    "Right_Shoulder", "Left_Hand", "Right_Hand", "Left_Wing", "Right_Wing",
};

// Indexed by the INDICATOR_MODEL__ values. The first two, the target dummy and the ice block, get
// character-based scales in the constructor.
const char* const kIndicatorModelFiles[kIndicatorModelCount] = {
    "items/target_dummy", "items/ice_block", "direction_indicator", "direction_indicator_selected",
    "character_indicator", "target_arrow", "target_arrow_long", "target_bar_start",
    "target_bar_end", "target_bar_long", "target_bar_up", "target_bar_down",
};

namespace {

constexpr const char* kPortraitFolder = "media/images/portraits/";
constexpr const char* kDeathTimerBackground = "media/images/gui_icons/death_timer_background.png";
constexpr const char* kChargingBackground = "media/images/gui_icons/charging_background.png";
constexpr float kIndicatorScale = 0.075f;   // the markers are sized for 32-cell tiles
constexpr float kRadiansToDegrees = 180.0f / 3.14159265f;

// The same four classes that fly straight in AttackHitDelay. The bow is not one of them.
bool IsOtherRangedWeapon(int weaponClass)
{
    return weaponClass == WEAPON_CLASS__CROSSBOW || weaponClass == WEAPON_CLASS__PISTOL ||
           weaponClass == WEAPON_CLASS__WAND || weaponClass == WEAPON_CLASS__MUSICAL_INSTRUMENT;
}

} // namespace

WeaponPlacement::WeaponPlacement() = default;
WeaponPlacement::~WeaponPlacement() = default;

// The steps run in the order written: InitProgression comes first, the model exists before its
// parts are looked up, and ResetForBattle runs after the motion timers are seeded. Errors go to
// stdout, which is flushed at the end.
Player::Player(Renderer* renderer, CharacterManager* characterManager, std::string qbtModelName,
               std::string modelName, bool flag, std::string nameId, float guiOffset, int32_t kobitIndex)
    : m_renderer(renderer)
    , m_characterManager(characterManager)
    , m_guiOffset(guiOffset)
{
    // 1. Defaults (the member initialisers) and the level and stat block.
    InitProgression();

    // 2. Identity and portrait.
    m_nameId = std::move(nameId);
    m_modelName = std::move(modelName);
    if (IsValidModelName(m_modelName)) {
        int image = 0;
        if (LoadGuiImageOrReport(GetImageLoader(), kPortraitFolder + m_modelName + ".png", image)) {
            m_portraitImage = image;   // a failed load keeps -1
        }
    } else {
        std::printf("ERROR: Invalid portrait name - \"%s\".\n", m_modelName.c_str());
    }

    // 3. The character's model; its .config and the helm come with the equipment.
    m_qbtModelName = std::move(qbtModelName);
    if (IsValidModelName(m_qbtModelName)) {
        m_model = LoadModel(m_qbtModelName, m_modelScale, false);
    } else {
        std::printf("ERROR: Invalid character model name - \"%s\".\n", m_qbtModelName.c_str());
        // An invalid name still yields an empty model, so m_model is set before the part lookups
        // in step 4.
        m_model = std::make_unique<QbtModel>(m_renderer, nullptr);
    }
    ReadModelConfig();
    m_helmetHeadModelPath = kPlayerModelFolder + m_qbtModelName + "_helmet_head.qbt";

    // 4. Named parts, the weapon mount and the armour names.
    for (int i = 0; i < kPlayerPartCount; ++i) {
        m_partMatrices[i] = m_model->GetMatrixByName(kPlayerPartNames[i]);
    }
    m_weaponMount = std::make_unique<QbtMatrix>();
    m_bodyArmourModelName.clear();
    m_handArmourModelName.clear();
    m_footArmourModelName.clear();

    // 5. The attached collectible model. Indices from 10000 are the opponent's copies of a record.
    m_kobitIndex = kobitIndex;
    // Accepts -1 (no attached model) or 0 up to twice the collection size minus one. Any other
    // value is reported and gets no model.
    if (m_kobitIndex != -1 && (m_kobitIndex < 0 || m_kobitIndex >= 2 * kLumexBuddyCollectionSize)) {
        // Indices come from map and party files: one naming no record gets no attached model.
        std::printf("ERROR: Invalid collection index - %d.\n", m_kobitIndex);
    } else if (m_kobitIndex != -1) {
        const CharacterContext* context = GetContext();
        LumexBuddyDatabase* database = context ? context->GetLumexBuddyDatabase() : nullptr;
        m_lumexBuddy = std::make_unique<LumexBuddy>(m_renderer, database, m_modelScale,
                                                    context ? context->lumexBuddyContext : nullptr);
        m_lumexBuddy->m_owner = this;
        m_hasLumexBuddy = true;
        // An opponent's copy (index from the collection size up) reads the same file as the
        // original record. The database import and SetFromRecord still get the full index. Without
        // a database the model is made but nothing is imported.
        const int fileNumber = m_kobitIndex < kLumexBuddyCollectionSize ? m_kobitIndex
                                                                        : m_kobitIndex - kLumexBuddyCollectionSize;
        if (database) {
            database->ImportSingle(fileNumber, m_kobitIndex);
        }
        m_lumexBuddy->SetFromRecord(m_kobitIndex);
    }

    // 6. Indicator models.
    for (int i = 0; i < kIndicatorModelCount; ++i) {
        // The markers use the fixed 0.075. The dummy takes the character's scale and the ice block
        // 3.1 times it.
        float scale = kIndicatorScale;
        if (i == INDICATOR_MODEL__TARGET_DUMMY) {
            scale = m_modelScale;
        } else if (i == INDICATOR_MODEL__ICE_BLOCK) {
            scale = m_modelScale * 3.1f;
        }
        m_indicatorModels[i] = LoadModel(kIndicatorModelFiles[i], scale, true);
    }

    // 7. Motion, animation and AI defaults not given by the initialisers; then the battle start.
    m_breathingDurationFactor = RandomFraction();
    m_hoverTimer = RandomFraction();
    m_floatTimer = RandomFraction();
    ResetForBattle();

    // 8. HUD images and the knock-out countdown blink.
    LoadGuiImageOrReport(GetImageLoader(), kDeathTimerBackground, m_deathTimerBackgroundImage);
    LoadGuiImageOrReport(GetImageLoader(), kChargingBackground, m_chargingBackgroundImage);
    LoadGuiImageOrReport(GetImageLoader(), kDeathTimerBackground, m_deathTimerBackgroundImage2);
    // The blink factor is 0.8 plus up to 0.4 times a random fraction. The phase starts at a
    // fraction of that factor.
    m_blinkFactor = 0.8f + RandomFraction() * 0.4f;
    m_blinkPhase = RandomFraction() * m_blinkFactor;

    // 9. Empty slots (the base armour on collection characters), no pet, the special skills.
    EquipByNames("", "", "", "", "", "", "", true, true);
    UnequipPet();
    BuildSpecialSkills();
    std::fflush(stdout);
}

Player::~Player()
{
    // Each live trail is marked finishing and then unlinked from its weapon.
    for (WeaponPlacement* weapon : {&m_rightWeapon, &m_leftWeapon}) {
        if (weapon->m_trail) {
            weapon->m_trail->finishing = true;
            weapon->m_trail = nullptr;
        }
    }
    m_weaponMount.reset();
    // The seven slots hand their counted copies back as emptying them would; models and the attached
    // model go below, so none is rebuilt just to be freed.
    ReleaseEquipmentForDestruction();
    m_model.reset();
    m_helmetHeadModel.reset();
    m_helmModel.reset();
    m_rightWeapon.m_model.reset();
    m_leftWeapon.m_model.reset();
    for (auto& model : m_indicatorModels) {
        model.reset();
    }
    m_pathNodes.clear();
    // The portrait's empty handle is -1 while the HUD images use 0, so each is released against
    // its own sentinel.
    ReleaseImage(m_portraitImage, -1);
    ReleaseImage(m_deathTimerBackgroundImage, 0);
    ReleaseImage(m_chargingBackgroundImage, 0);
    ReleaseImage(m_deathTimerBackgroundImage2, 0);
    m_progress.m_learnedSkills.clear();
    ClearSpecialSkills();
    m_lumexBuddy.reset();
}

const CharacterContext* Player::GetContext() const
{
    return m_characterManager ? m_characterManager->m_context : nullptr;
}

GuiImageLoader* Player::GetImageLoader() const
{
    const CharacterContext* context = GetContext();
    return context ? context->GetGuiImageLoader() : nullptr;
}

// A handle already equal to none is left alone. Without a loader, nothing is deleted, but the
// handle is still reset to none.
void Player::ReleaseImage(int32_t& handle, int32_t none) const
{
    if (handle == none) {
        return;
    }
    if (GuiImageLoader* loader = GetImageLoader()) {
        loader->DeleteImage(handle);
    }
    handle = none;
}

// Shared loads go through the manager's indicator cache when a manager exists. The scale is set
// only after a successful load, but the model is returned either way.
std::unique_ptr<QbtModel> Player::LoadModel(const std::string& name, float scale, bool shared) const
{
    auto model = std::make_unique<QbtModel>(m_renderer, nullptr);
    const std::string path = kPlayerModelFolder + name + ".qbt";
    QbtFileCache* cache = shared && m_characterManager ? m_characterManager->m_indicatorModelCache.get() : nullptr;
    if (cache ? model->Load(path, *cache) : model->Load(path)) {
        model->SetScale(scale);
    }
    return model;
}

LumexBuddyRecord* Player::GetLumexBuddyRecord() const
{
    return m_lumexBuddy ? m_lumexBuddy->m_record : nullptr;
}

void Player::SetPrimarySkillCategory(std::string id)
{
    // "---" leaves the current category unchanged.
    if (id != "---") {
        m_primarySkillCategory = std::move(id);
    }
}

void Player::SetSecondarySkillCategory(std::string id)
{
    if (id != "---") {
        m_secondarySkillCategory = std::move(id);
    }
}

void Player::SetAbility(std::string id, int skillType)
{
    // "---" leaves every ability unchanged. A skill type other than counter, support or movement
    // is ignored.
    if (id == "---") {
        return;
    }
    switch (skillType) {
    case SKILL_TYPE__COUNTER:
        m_counterAbility = std::move(id);
        break;
    case SKILL_TYPE__SUPPORT:
        m_supportAbility = std::move(id);
        break;
    case SKILL_TYPE__MOVEMENT:
        m_movementAbility = std::move(id);
        break;
    default:
        break;
    }
}

void Player::SetExplorationDialog(std::string id, bool startsBattle)
{
    m_explorationDialog = std::move(id);
    m_dialogStartsBattle = startsBattle;
}

// Learns every category and every skill in it under that category's class index. Without a context
// or database nothing is learned.
void Player::LearnAllSkills()
{
    const CharacterContext* context = GetContext();
    SkillDatabase* database = context ? context->GetSkillDatabase() : nullptr;
    if (!database) {
        return;
    }
    for (const SkillCategory* category : database->m_categories) {
        LearnSkill(category->m_id, category->m_classIndex);
        for (const Skill* skill : category->m_skills) {
            LearnSkill(skill->m_id, category->m_classIndex);
        }
    }
}

// d is normalised in place through the reference. !(length > 0) also rejects NaN.
void Player::SetFacingDirection(glm::vec3& d)
{
    // A zero (or broken) direction has no heading: the facing stays as it is.
    const float length = glm::length(d);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return;
    }
    d /= length;
    m_facing = d;
    // right = up × facing. When facing is parallel to up the cross product is zero and m_right
    // keeps its old value.
    const glm::vec3 right = glm::cross(m_up, m_facing);
    if (glm::length(right) > 0.0f) {
        m_right = glm::normalize(right);
    }
}

// Returns the turn's duration at 0.25 s per 90 degrees. For example, facing (0, 0, 1) toward d =
// (1, 0, 0): h0 = 0, c = 0, a = 90, and the sign test gives 0 - 1 < 0, so a = -90, the target is
// 90 and the duration is 0.25 s.
float Player::TurnTowardDirection(glm::vec3 d)
{
    // A direction without horizontal length has no heading: the facing stays as it is.
    if (glm::length(glm::vec2(d.x, d.z)) <= 0.0f || !std::isfinite(d.x) || !std::isfinite(d.z)) {
        return 0.0f;
    }
    m_turning = true;
    // Dot products of unit vectors can land a hair outside [-1, 1]; acos would give NaN.
    float h0 = std::acos(std::clamp(m_facing.z, -1.0f, 1.0f)) * kRadiansToDegrees;
    // The current heading is measured from +z and made negative toward -x. The sign flip needs a
    // sideways component above 0.1, so facings close to ±z keep the positive acos.
    if (m_facing.x < 0.0f && glm::length(m_facing - glm::vec3(0.0f, 0.0f, m_facing.z)) > 0.1f) {
        h0 = -h0;
    }
    m_turnFromAngle = h0;

    const glm::vec3 n = glm::normalize(d);
    const float c = glm::dot(n, m_facing);
    // Already facing d: the turn flags and start angle are set, but the target angle and elapsed
    // time are not, and the result is 0.
    if (c >= 1.0f) {
        return 0.0f;
    }
    float a = std::acos(std::clamp(c, -1.0f, 1.0f)) * kRadiansToDegrees;
    if (d.z * m_facing.x - m_facing.z * d.x < 0.0f && glm::length(glm::cross(n, m_facing)) > 0.1f) {
        a = -a;
    }
    m_turnElapsed = 0.0f;
    m_turnToAngle = h0 - a;
    m_turnDuration = std::fabs(m_turnToAngle - h0) / 90.0f * 0.25f;
    return m_turnDuration;
}

// Picks the dominant horizontal component, with ties going to z. For example, facing (0.6, 0,
// -0.8) turns to (0, 0, -1).
float Player::TurnToNearestAxis()
{
    glm::vec3 target(0.0f);
    if (std::fabs(m_facing.x) > std::fabs(m_facing.z)) {
        target.x = m_facing.x < 0.0f ? -1.0f : 1.0f;
    } else {
        target.z = m_facing.z < 0.0f ? -1.0f : 1.0f;
    }
    return TurnTowardDirection(target);
}

void Player::UpdateAttackType()
{
    const Equipment* weapon = m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
    const int weaponClass = weapon ? weapon->weaponClass : -1;
    const bool spear = weaponClass == WEAPON_CLASS__SPEAR;
    const bool otherRanged = IsOtherRangedWeapon(weaponClass);
    PlayerProgress& p = m_progress;

    auto setPattern = [&p](int reach, int minDistance, int maxDistance) {
        p.m_meleeReach = reach;
        p.m_rangedMinDistance = minDistance;
        p.m_rangedMaxDistance = maxDistance;
    };

    // A selected skill decides the attack kind over the weapon. Racial and companion skills set no
    // reach or distances. An unknown skill attack type returns with the attack type and area
    // radius unchanged.
    if (m_selectedSkill) {
        switch (m_selectedSkill->m_attackType) {
        case SKILL_ATTACK_TYPE__MELEE:
            m_attackType = ATTACK_TYPE__MELEE;
            setPattern(spear ? 2 : 1, 0, 0);
            break;
        case SKILL_ATTACK_TYPE__RANGED_SHOT:
            m_attackType = ATTACK_TYPE__RANGED;
            // Ranged shots keep a minimum distance of 2 unless the right weapon is one of the four
            // straight-flying classes. The maximum is always 4.
            setPattern(0, otherRanged ? 0 : 2, 4);
            break;
        case SKILL_ATTACK_TYPE__MAGIC:
            m_attackType = ATTACK_TYPE__MAGIC;
            setPattern(0, 0, 0);
            break;
        case SKILL_ATTACK_TYPE__RACIAL_SKILL:
        case SKILL_ATTACK_TYPE__COMPANION_SKILL:
            m_attackType = ATTACK_TYPE__NO_ATTACK;
            break;
        default:
            return;
        }
        // Under a skill the area radius always comes from the skill, even for a spear, which only
        // lengthens the reach to 2.
        p.m_areaRadius = m_selectedSkill->m_areaRadius;
        return;
    }

    // Without a skill: a bow shoots from 2 to 4, the other ranged classes from 0 to 4, a spear
    // reaches 2 with area radius 1, and anything else, including no weapon, reaches 1.
    if (weaponClass == WEAPON_CLASS__BOW) {
        m_attackType = ATTACK_TYPE__RANGED;
        setPattern(0, 2, 4);
        p.m_areaRadius = 0;
    } else if (otherRanged) {
        m_attackType = ATTACK_TYPE__RANGED;
        setPattern(0, 0, 4);
        p.m_areaRadius = 0;
    } else if (spear) {
        m_attackType = ATTACK_TYPE__MELEE;
        setPattern(2, 0, 0);
        p.m_areaRadius = 1;
    } else {
        m_attackType = ATTACK_TYPE__MELEE;
        setPattern(1, 0, 0);
        p.m_areaRadius = 0;
    }
}
