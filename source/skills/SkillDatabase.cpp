/*
 * Holds the skill categories, skills, effect records and particle bursts that the skill builders
 * add, and answers the menus' lookups. Categories and skills stay in insertion order, which is the
 * order the indexed getters walk. Each getter counts only entries the given learner has learned,
 * or every entry when the learner is null. The database deletes every category, skill and effect
 * record it holds, and also the bursts it keeps when it has no particle system. Icons are loaded
 * through m_guiImageLoader as each entry is added.
 */
#include "skills/SkillDatabase.h"

#include "core/GuiImageLoader.h"
#include "render/ParticleBurstSettings.h"
#include "skills/SkillLearner.h"

#include <cstdio>

namespace {
// Icon paths are formatted as "media/images/<icon>" into a 256-byte buffer.
constexpr size_t kIconPathLimit = 256;

void LoadIcon(GuiImageLoader* loader, const std::string& iconPath, int& imageId)
{
    // Reset first, so an empty path or a refused path leaves no stale id.
    imageId = 0;
    if (iconPath.empty()) {
        return;
    }
    const std::string path = "media/images/" + iconPath;
    // The prefix is 13 characters long, so an icon path of 243 characters or more reaches 256 and
    // is refused.
    if (path.size() >= kIconPathLimit) {
        // Too long for the image path: refused rather than cut, so no wrong file is loaded.
        std::printf("ERROR: Could not load image - %s.\n", path.c_str());
        std::fflush(stdout);
        return;
    }
    LoadGuiImageOrReport(loader, path, imageId);
}

bool HasLearned(const SkillLearner* player, const std::string& id)
{
    // A null learner means no filter: every id counts as learned, and CountClassSkills relies on
    // this.
    return player == nullptr || player->HasLearnedSkill(id);
}
}

const char* GetSkillTypeName(int skillType)
{
    switch (skillType) {
    case 0: return "Active";
    case 1: return "Counter";
    case 2: return "Support";
    case 3: return "Movement";
    default: return "Unknown Skill type!";
    }
}

// The class index selects from this list: class 0 gives "PREPARATION" and class 19 gives
// "BUCCANEER". The 20 entries match the bound in GetClassCategoryId.
SkillDatabase::SkillDatabase(ParticleBurstRegistry* particleSystem)
    : m_particleSystem(particleSystem)
    , m_poisonEndTurnEffect(nullptr)
    , m_burnEndTurnEffect(nullptr)
    , m_regenEndTurnEffect(nullptr)
    , m_classCategoryIds {
          "PREPARATION", "CONCOCT", "WARRIOR_RAGE", "SNIPE", "BLACK_MAGIC", "WHITE_MAGIC", "TIME_MAGIC",
          "NATURES_BOUNTY", "UNHOLY_MAGIC", "HEALING_MAGIC", "STREET_SMARTS", "KNIGHTS_HONOUR",
          "AIRBORNE_HAVOC", "MECHANICAL_OVERLOAD", "MALEDICTION", "BARDS_BALLAD", "SHADOW_STRIKE",
          "CHAKRA", "BUSHIDO", "BUCCANEER",
      }
{
}

SkillDatabase::~SkillDatabase()
{
    // Skills are freed through their categories. Effect records may be shared between skills, so
    // they are freed once, from m_effects.
    for (SkillCategory* category : m_categories) {
        for (Skill* skill : category->m_skills) {
            delete skill;
        }
        category->m_skills.clear();
        delete category;
    }
    m_categories.clear();
    for (SkillEffect* effect : m_effects) {
        delete effect;
    }
    m_effects.clear();
    // Every named effect is also in m_effects, so the map is only cleared here and not deleted
    // from.
    m_namedEffects.clear();
    m_poisonEndTurnEffect = nullptr;
    m_burnEndTurnEffect = nullptr;
    m_regenEndTurnEffect = nullptr;
    // Only bursts kept for lack of a particle system are deleted here; bursts handed to the
    // particle system are not.
    for (ParticleBurstSettings* burst : m_heldBursts) {
        delete burst;
    }
    m_heldBursts.clear();
}

void SkillDatabase::AddCategory(std::string id, std::string name, std::string description, int skillType,
                                int classIndex, int jpCost, std::string iconPath)
{
    auto* category = new SkillCategory();
    category->m_id = std::move(id);
    category->m_name = std::move(name);
    category->m_description = std::move(description);
    category->m_skillType = skillType;
    category->m_classIndex = classIndex;
    category->m_jpCost = jpCost;
    category->m_iconPath = std::move(iconPath);
    LoadIcon(m_guiImageLoader, category->m_iconPath, category->m_iconImage);
    m_categories.push_back(category);
}

void SkillDatabase::AddSkill(std::string categoryId, std::string skillId, std::string name, float mpCost,
                             int kind, int itemType, bool harmful, int range, int outerRange, int rangeShape,
                             int areaRadius, int powerLow, int powerHigh, bool targetsKnockedOutOnly,
                             bool targetsEmptyTiles, bool areaHitsAll, bool targetsSelf, bool keepsMovement,
                             bool confirmChargedTarget, int attackType, int jpCost, int element,
                             SkillEffect* effect, std::string iconPath)
{
    // A skill for an unknown category is dropped with a warning and is not created.
    SkillCategory* category = FindCategory(categoryId);
    if (!category) {
        std::printf("WARNING: Trying to add a skill ability to a skill category that doesnt exist: %s into the "
                    "category %s\n",
                    skillId.c_str(), categoryId.c_str());
        std::fflush(stdout);
        return;
    }

    auto* skill = new Skill();
    skill->m_id = std::move(skillId);
    skill->m_name = std::move(name);
    // These fields are not parameters, so each new skill starts with them: description "---" until
    // SetSkillDescription, a team-1 target only, 100% hit and effect chance, and multiplier 1.
    // TuneSkill overwrites the team, chance, multiplier and theft/disarm flags.
    skill->m_description = "---";
    skill->m_disabled = false;
    skill->m_mpCost = mpCost;
    skill->m_chargeTurns = 0;
    skill->m_harmful = harmful;
    skill->m_range = range;
    skill->m_outerRange = outerRange;
    skill->m_rangeShape = rangeShape;
    skill->m_areaRadius = areaRadius;
    skill->m_powerLow = powerLow;
    skill->m_powerHigh = powerHigh;
    skill->m_targetsKnockedOutOnly = targetsKnockedOutOnly;
    skill->m_targetsEmptyTiles = targetsEmptyTiles;
    skill->m_areaHitsAll = areaHitsAll;
    skill->m_targetsSelf = targetsSelf;
    skill->m_keepsMovement = keepsMovement;
    skill->m_confirmChargedTarget = confirmChargedTarget;
    skill->m_targetsTeam0 = false;
    skill->m_targetsTeam1 = true;
    skill->m_disarmsWeapon = false;
    skill->m_removesArmor = false;
    skill->m_stealsItem = false;
    skill->m_hitChance = 100.0f;
    skill->m_effectChance = 100.0f;
    skill->m_damageMultiplier = 1.0f;
    skill->m_kind = kind;
    skill->m_itemType = itemType;
    skill->m_attackType = attackType;
    skill->m_jpCost = jpCost;
    skill->m_element = element;
    // The skill only points at the effect; the effect is freed through m_effects.
    skill->m_effect = effect;
    skill->m_iconPath = std::move(iconPath);
    LoadIcon(m_guiImageLoader, skill->m_iconPath, skill->m_iconImage);
    category->m_skills.push_back(skill);
}

void SkillDatabase::SetSkillDescription(std::string skillId, std::string description)
{
    // Updates every skill with this id in every category. FindSkill, by contrast, returns only the
    // first match.
    for (SkillCategory* category : m_categories) {
        for (Skill* skill : category->m_skills) {
            if (skill->m_id == skillId) {
                skill->m_description = description;
            }
        }
    }
}

void SkillDatabase::SetSkillDisabled(std::string skillId, bool disabled)
{
    for (SkillCategory* category : m_categories) {
        for (Skill* skill : category->m_skills) {
            if (skill->m_id == skillId) {
                skill->m_disabled = disabled;
            }
        }
    }
}

SkillCategory* SkillDatabase::FindCategory(std::string categoryId) const
{
    // The first category with the id wins. Null is returned without a warning, unlike FindSkill.
    for (SkillCategory* category : m_categories) {
        if (category->m_id == categoryId) {
            return category;
        }
    }
    return nullptr;
}

Skill* SkillDatabase::FindSkill(std::string skillId) const
{
    for (SkillCategory* category : m_categories) {
        for (Skill* skill : category->m_skills) {
            if (skill->m_id == skillId) {
                return skill;
            }
        }
    }
    // The warning prints on every miss, including the misses TuneSkill passes on.
    std::printf("WARNING: Unable to find player skill with id: %s\n", skillId.c_str());
    std::fflush(stdout);
    return nullptr;
}

int SkillDatabase::CountCategorySkills(std::string categoryId, const SkillLearner* player) const
{
    const SkillCategory* category = FindCategory(categoryId);
    if (!category) {
        return 0;
    }
    int count = 0;
    for (const Skill* skill : category->m_skills) {
        if (HasLearned(player, skill->m_id)) {
            ++count;
        }
    }
    return count;
}

// The index counts only learned skills. For skills A, B and C where B is unlearned, index 1 gives
// C. Null past the end or for an unknown category.
Skill* SkillDatabase::GetCategorySkillAt(std::string categoryId, int index, const SkillLearner* player) const
{
    const SkillCategory* category = FindCategory(categoryId);
    if (!category) {
        return nullptr;
    }
    int count = 0;
    for (Skill* skill : category->m_skills) {
        if (HasLearned(player, skill->m_id)) {
            if (count == index) {
                return skill;
            }
            ++count;
        }
    }
    return nullptr;
}

bool SkillDatabase::CountsCategory(const SkillCategory* category, int skillType,
                                   const std::string& excludedCategoryId, const SkillLearner* player) const
{
    // The excluded id is tested before the learned filter, so the character isn't asked about it.
    return category->m_skillType == skillType && category->m_id != excludedCategoryId &&
           HasLearned(player, category->m_id);
}

// This uses the same filter as GetCategoryOfKindAt, so every index below this count is valid
// there.
int SkillDatabase::CountCategoriesOfKind(int skillType, std::string excludedCategoryId,
                                         const SkillLearner* player) const
{
    int count = 0;
    for (const SkillCategory* category : m_categories) {
        if (CountsCategory(category, skillType, excludedCategoryId, player)) {
            ++count;
        }
    }
    return count;
}

SkillCategory* SkillDatabase::GetCategoryOfKindAt(int skillType, int index, std::string excludedCategoryId,
                                                  const SkillLearner* player) const
{
    int count = 0;
    for (SkillCategory* category : m_categories) {
        if (CountsCategory(category, skillType, excludedCategoryId, player)) {
            if (count == index) {
                return category;
            }
            ++count;
        }
    }
    return nullptr;
}

SkillCategory* SkillDatabase::FindClassCategoryAt(int skillType, int classIndex, int index) const
{
    // The learner is not consulted, so this counts every category of that type and class.
    int count = 0;
    for (SkillCategory* category : m_categories) {
        if (category->m_skillType == skillType && category->m_classIndex == classIndex) {
            if (count == index) {
                return category;
            }
            ++count;
        }
    }
    return nullptr;
}

// Adds every skill of the class's own category, whether learned or not, and one more for each
// passive category (type 1, 2 or 3) of that class. A category of 6 skills and 3 passive abilities
// gives 9.
int SkillDatabase::CountClassSkills(int classIndex) const
{
    int count = CountCategorySkills(GetClassCategoryId(classIndex), nullptr);
    for (const SkillCategory* category : m_categories) {
        const bool passive = category->m_skillType == 1 || category->m_skillType == 2 || category->m_skillType == 3;
        if (passive && category->m_classIndex == classIndex) {
            ++count;
        }
    }
    return count;
}

std::string SkillDatabase::GetClassCategoryId(int classIndex) const
{
    // Class 20 (no class) and negative classes give an empty id, which CountCategorySkills then
    // treats like any other lookup.
    if (classIndex < 0 || classIndex >= 20) {
        return std::string();
    }
    return m_classCategoryIds[classIndex];
}

void SkillDatabase::RegisterEffectList(SkillEffect* effect)
{
    m_effects.push_back(effect);
}

// Named effects also go into m_effects, so ownership stays with one list and the map is only for
// lookup.
void SkillDatabase::RegisterNamedEffectList(const std::string& key, SkillEffect* effect)
{
    RegisterEffectList(effect);
    // A repeated key points at the newest record; the older one stays owned in m_effects.
    m_namedEffects[key] = effect;
}

SkillEffect* SkillDatabase::FindNamedEffectList(const std::string& key) const
{
    const auto found = m_namedEffects.find(key);
    return found == m_namedEffects.end() ? nullptr : found->second;
}

void SkillDatabase::AddParticleBurst(ParticleBurstSettings* burst)
{
    // With a particle system the burst is handed over; without one the database keeps it until its
    // destructor.
    if (m_particleSystem) {
        m_particleSystem->AddBurst(burst);
    } else {
        m_heldBursts.push_back(burst);
    }
}

ParticleBurstSettings* SkillDatabase::AddBurst(const ParticleBurstSettings& burst)
{
    // The heap copy's pointer is returned so it can be stored in SkillEffect::m_burst.
    auto* record = new ParticleBurstSettings(burst);
    AddParticleBurst(record);
    return record;
}

SkillEffect* SkillDatabase::AddEffect(SkillEffect effect)
{
    auto* record = new SkillEffect(std::move(effect));
    RegisterEffectList(record);
    return record;
}

SkillEffect* SkillDatabase::AddEffect(SkillEffect look, std::vector<int> statuses)
{
    // The given statuses replace any statuses the look already carried.
    look.m_statusEffects = std::move(statuses);
    return AddEffect(std::move(look));
}

void SkillDatabase::TuneSkill(std::string skillId, const SkillTuning& tuning)
{
    // An unknown id prints FindSkill's warning and changes nothing; with duplicates, only the
    // first skill is tuned.
    Skill* skill = FindSkill(std::move(skillId));
    if (!skill) {
        return;
    }
    skill->m_targetsTeam0 = tuning.team0;
    skill->m_targetsTeam1 = tuning.team1;
    skill->m_hitChance = tuning.hitChance;
    skill->m_effectChance = tuning.effectChance;
    skill->m_damageMultiplier = tuning.damageMultiplier;
    skill->m_disarmsWeapon = tuning.disarmsWeapon;
    skill->m_removesArmor = tuning.removesArmor;
    skill->m_stealsItem = tuning.stealsItem;
}
