// Warrior skill set (WARRIOR_RAGE).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Registers the Warrior's WARRIOR_RAGE category and six skills. Four effects are created up front
// and passed to AddSkill, including one built from an empty initializer. Descriptions, tuning and
// disabled flags then follow, each keyed by the skill id. FRENZY and BLOODLUST are registered and
// described but disabled at the end.
void SkillDatabase::BuildWarriorSkills()
{
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__DEBUFF}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__FEAR}});
    // The empty initializer gives an effect with every field at its default. WHIRLWIND receives
    // this object, whereas RAGE_SLAM and FRENZY pass nullptr and get none.
    SkillEffect* e3 = AddEffect({});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__BERSERK}});

    AddCategory("WARRIOR_RAGE", "Warrior Rage", "Dig deep and muster a Warrior's inner rage, to aid in combat.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__WARRIOR, 0, "skills/skill_category/warrior_rage.png");

    AddSkill("WARRIOR_RAGE", "WARRIOR_SHOUT", "Warrior Shout", 7.0f, 1, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/warrior/warrior_shout.png");
    // RAGE_SLAM is the only skill in these builders that passes false in all six boolean
    // arguments. It is also the only Warrior skill with SKILL_RANGE_SHAPE__LINES.
    AddSkill("WARRIOR_RAGE", "RAGE_SLAM", "Rage Slam", 25.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__LINES, 0, 1, 1,
             false, false, false, false, false, false,
             SKILL_ATTACK_TYPE__MELEE, 40, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/warrior/rage_slam.png");
    // The id is ANGER while the second string and icon use other names. Later calls use ANGER.
    AddSkill("WARRIOR_RAGE", "ANGER", "War Paint", 40.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 20, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/warrior/anger_strike.png");
    // WHIRLWIND shares 0 as its first range value and a 1 after the shape with WARRIOR_SHOUT. It
    // also has 1 and 1 in the next two arguments, as RAGE_SLAM does.
    AddSkill("WARRIOR_RAGE", "WHIRLWIND", "Whirlwind", 40.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 1, 1,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MELEE, 30, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/warrior/whirlwind.png");
    AddSkill("WARRIOR_RAGE", "FRENZY", "Frenzy", 65.0f, 1, 0, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/warrior/frenzy.png");
    AddSkill("WARRIOR_RAGE", "BLOODLUST", "BloodLust", 75.0f, 1, 0, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/warrior/bloodlust.png");

    // Each description is found by skill id, so it must match the id passed to AddSkill.
    SetSkillDescription("WARRIOR_SHOUT", "Roar at your enemies, intimidating all who hear you.");
    SetSkillDescription("RAGE_SLAM", "Smash the ground furiously, hurling boulders at a remote enemy.");
    SetSkillDescription("ANGER", "Touch up your war paint before you attack in an attempt to terrorize the enemy.");
    SetSkillDescription("WHIRLWIND", "Launch into a spiral jump that wounds all nearby enemies.");
    SetSkillDescription("FRENZY", "Frenzy.");
    SetSkillDescription("BLOODLUST",
                        "Enrage your soul and cause your blood to boil as your barbaric tendencies take over, "
                        "causes berserk.");

    // WHIRLWIND alone gets a hitChance override. BLOODLUST alone gets the team0 true, team1 false
    // pair, with effectChance 98.0f.
    TuneSkill("WARRIOR_SHOUT", {.effectChance = 75.0f});
    TuneSkill("ANGER", {.effectChance = 50.0f});
    TuneSkill("WHIRLWIND", {.hitChance = 75.0f, .effectChance = 75.0f});
    TuneSkill("BLOODLUST", {.team0 = true, .team1 = false, .effectChance = 98.0f});

    // FRENZY receives no tuning and no effect object, and it is disabled along with BLOODLUST.
    SetSkillDisabled("FRENZY", true);
    SetSkillDisabled("BLOODLUST", true);
}
