#pragma once
// Every skill category and skill of the game, built in code at start-up and searched by id.
// Lookups scan in insertion order and return the first exact, case-sensitive match.

#include <map>
#include <string>
#include <vector>

#include "skills/Skill.h"
#include "skills/SkillCategory.h"

class GuiImageLoader;
class ParticleBurstRegistry;
class SkillLearner;
struct ParticleBurstSettings;

// What a builder sets on a skill after adding it; a value it does not name is AddSkill's default.
struct SkillTuning {
    bool team0 = false;
    bool team1 = true;
    float hitChance = 100.0f;
    float effectChance = 100.0f;
    float damageMultiplier = 1.0f;
    bool disarmsWeapon = false;
    bool removesArmor = false;
    bool stealsItem = false;
};

class SkillDatabase {
public:
    // particleSystem: where the builders' particle bursts go (not owned; may be null, see AddParticleBurst).
    explicit SkillDatabase(ParticleBurstRegistry* particleSystem);
    ~SkillDatabase();
    SkillDatabase(const SkillDatabase&) = delete;
    SkillDatabase& operator=(const SkillDatabase&) = delete;

    // Fills the database once at start-up (basic and global skills and every class's skill set).
    void Build();

    // The class skill sets, one builder per class; Build runs them once, in its own fixed order.
    void BuildSquireSkills();
    void BuildWarriorSkills();
    void BuildRangerSkills();
    void BuildKnightSkills();
    void BuildNinjaSkills();
    void BuildThiefSkills();
    void BuildChemistSkills();
    void BuildHawknightSkills();
    void BuildBardSkills();
    void BuildMonkSkills();
    void BuildTimeMageSkills();
    void BuildBlackMageSkills();
    void BuildWhiteMageSkills();
    void BuildPriestSkills();
    void BuildDruidSkills();
    void BuildNecromancerSkills();
    void BuildPirateSkills();
    void BuildSamuraiSkills();
    void BuildRoboSkills();
    void BuildMonsterSkills();

    void AddCategory(std::string id, std::string name, std::string description, int skillType,
                     int classIndex, int jpCost, std::string iconPath);
    void AddSkill(std::string categoryId, std::string skillId, std::string name, float mpCost, int kind,
                  int itemType, bool harmful, int range, int outerRange, int rangeShape, int areaRadius,
                  int powerLow, int powerHigh, bool targetsKnockedOutOnly, bool targetsEmptyTiles,
                  bool areaHitsAll, bool targetsSelf, bool keepsMovement, bool confirmChargedTarget,
                  int attackType, int jpCost, int element, SkillEffect* effect, std::string iconPath);

    // Change every skill with the id; silent when there is none.
    void SetSkillDescription(std::string skillId, std::string description);
    void SetSkillDisabled(std::string skillId, bool disabled);

    // Null, silently, for an unknown id.
    SkillCategory* FindCategory(std::string categoryId) const;
    // Null after "WARNING: Unable to find player skill with id: <id>" for an unknown id.
    Skill* FindSkill(std::string skillId) const;

    // With a player (not null) only what that player has learned counts.
    int CountCategorySkills(std::string categoryId, const SkillLearner* player) const;
    Skill* GetCategorySkillAt(std::string categoryId, int index, const SkillLearner* player) const;
    int CountCategoriesOfKind(int skillType, std::string excludedCategoryId, const SkillLearner* player) const;
    SkillCategory* GetCategoryOfKindAt(int skillType, int index, std::string excludedCategoryId,
                                       const SkillLearner* player) const;
    SkillCategory* FindClassCategoryAt(int skillType, int classIndex, int index) const;
    // Skills of the class's skill set plus its Counter, Support and Movement abilities.
    int CountClassSkills(int classIndex) const;
    // The id of the class's skill set; empty outside 0 to 19.
    std::string GetClassCategoryId(int classIndex) const;

    // Hands an effect record to the database, which frees it when it is destroyed.
    void RegisterEffectList(SkillEffect* effect);
    // An effect record made once for a key (a skill built outside the database) and registered as above;
    // later builders of the same key reuse it.
    void RegisterNamedEffectList(const std::string& key, SkillEffect* effect);
    SkillEffect* FindNamedEffectList(const std::string& key) const;
    // Hands a filled-in particle burst to the particle system's burst list. While the game has no
    // particle system the database keeps the burst itself and frees it when it is destroyed.
    void AddParticleBurst(ParticleBurstSettings* burst);

    ParticleBurstRegistry* m_particleSystem;
    GuiImageLoader* m_guiImageLoader = nullptr;     // loads the icons; set once the GUI layer exists
    std::vector<SkillCategory*> m_categories;
    std::vector<SkillEffect*> m_effects;
    SkillEffect* m_poisonEndTurnEffect;
    SkillEffect* m_burnEndTurnEffect;
    SkillEffect* m_regenEndTurnEffect;
    std::string m_classCategoryIds[20];
    std::vector<ParticleBurstSettings*> m_heldBursts;   // only without a particle system
    std::map<std::string, SkillEffect*> m_namedEffects;   // not owned: each is in m_effects

private:
    // Row helpers of the builders: a copy of the record is handed over as AddParticleBurst and
    // RegisterEffectList do, and the copy is returned for effects and skills to point at.
    ParticleBurstSettings* AddBurst(const ParticleBurstSettings& burst);
    SkillEffect* AddEffect(SkillEffect effect);
    // The same look (projectile, flags) with the given statuses.
    SkillEffect* AddEffect(SkillEffect look, std::vector<int> statuses);
    // Sets every value of the tuning on the skill (after FindSkill's warning when there is none).
    void TuneSkill(std::string skillId, const SkillTuning& tuning);

    bool CountsCategory(const SkillCategory* category, int skillType, const std::string& excludedCategoryId,
                        const SkillLearner* player) const;
};
