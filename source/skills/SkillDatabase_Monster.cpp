// Monster skill set (MALEDICTION).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Builds the MALEDICTION category for CHARACTER_CLASS__MONSTER. Five effects are created first
// because the skills take their pointers, and the ID-based setters follow the six AddSkill calls.
void SkillDatabase::BuildMonsterSkills()
{
    // Each effect goes to one skill: e1 DISEASE, e2 HORRIFY, e3 SWAMP, e4 EARLY_GRAVE and e5
    // PETRIFY. REGURGITATE is the only one given nullptr.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__POISON}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__FEAR}});
    // e3 has no status effect at all. It only sets m_movesUserToTarget, and SWAMP is the skill
    // that uses it.
    SkillEffect* e3 = AddEffect({.m_movesUserToTarget = true});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__DOOM}});
    SkillEffect* e5 = AddEffect({.m_statusEffects = {STATUS_EFFECT__STONE}});

    AddCategory("MALEDICTION", "Malediction",
                "Monsters are believed to be possessed by a Malediction, the mere sight of them strikes fear into "
                "their opponent's hearts",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__MONSTER, 0, "skills/skill_category/malediction.png");

    // DISEASE and EARLY_GRAVE are the only skills in this set with true in the seventh argument.
    // DISEASE is also the only one with ELEMENTAL_TYPE__POISON.
    AddSkill("MALEDICTION", "DISEASE", "Disease", 30.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 13, 30,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__POISON, e1, "skills/monster/diseased_weapon.png");
    AddSkill("MALEDICTION", "HORRIFY", "Horrify", 45.0f, 1, 0, false,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/monster/horrify.png");
    // SWAMP passes 5, the largest first range value in this file. It is also the only skill here
    // with true in the second boolean.
    AddSkill("MALEDICTION", "SWAMP", "Swamp Thing", 50.0f, 1, 0, false,
             5, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/monster/swamp.png");
    // EARLY_GRAVE is the only MELEE skill in this set and has the largest float here, 100.0f. Its
    // pair 50, 80 is the highest in the file.
    AddSkill("MALEDICTION", "EARLY_GRAVE", "Early Grave", 100.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 50, 80,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/monster/torment.png");
    // REGURGITATE passes nullptr as its effect but a nonzero pair, 28 and 48.
    AddSkill("MALEDICTION", "REGURGITATE", "Regurgitate", 35.0f, 1, 0, false,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 28, 48,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/monster/regurgitate.png");
    AddSkill("MALEDICTION", "PETRIFY", "Petrify", 55.0f, 1, 0, false,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e5, "skills/monster/petrify.png");

    // Descriptions are attached in an order different from the AddSkill calls, each keyed by skill
    // ID.
    SetSkillDescription("HORRIFY",
                        "Show off the worms in your eyes and the mold on your bones, and hope your enemies flee in "
                        "terror.");
    SetSkillDescription("DISEASE",
                        "Spread a debilitating sickness to a remote enemy. Cast on the undead at your own "
                        "discretion.");
    SetSkillDescription("EARLY_GRAVE", "Mark your enemy for an untimely demise with a touch of lingering death.");
    SetSkillDescription("SWAMP", "Sink into the swamp and wade through its murky waters to reach your destination.");
    SetSkillDescription("REGURGITATE", "Expel toxic sludge over the surrounding area, poisoning all who step in it.");
    SetSkillDescription("PETRIFY", "Striking fear into the enemy, terrorizing them into a state of paralysis.");

    // Only DISEASE and PETRIFY receive a TuneSkill call, each setting effectChance alone.
    TuneSkill("DISEASE", {.effectChance = 70.0f});
    TuneSkill("PETRIFY", {.effectChance = 82.0f});

    // Disables the two skills added last.
    SetSkillDisabled("REGURGITATE", true);
    SetSkillDisabled("PETRIFY", true);
}
