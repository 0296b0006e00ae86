// Time Mage skill set (TIME_MAGIC).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillBursts.h"
#include "skills/SkillEnums.h"

// Registers the Time Mage's TIME_MAGIC category and five skills, plus three more categories of
// other skill types with no skills added under them here. Two particle bursts are created first,
// then four effects that refer to them or to a projectile. Their pointers are passed to AddSkill.
// Descriptions, tuning and the disabled flag follow, each keyed by the id given to AddSkill.
void SkillDatabase::BuildTimeMageSkills()
{
    // Same RisingBurst arguments as the Squire's burst, but this separate AddBurst call gives the
    // Time Mage its own object.
    ParticleBurstSettings* b1 = AddBurst(RisingBurst(0.5f, 1.25f, {1.0f, 1.0f, 0.14f, 1.0f}));
    // b2 is shared by the SLOW and STOP effects, so changing it alters the visuals of both.
    ParticleBurstSettings* b2 = AddBurst(FallingBurst(0.0f, 1.0f, {1.0f, 0.2f, 0.1f, 1.0f}));

    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__HASTE}, .m_burst = b1});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__SLOW}, .m_burst = b2});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__STOP}, .m_burst = b2});
    // e4 carries only a projectile and no status. It is the one effect here without a burst, and
    // it is used by CHRONO_CRUNCH.
    SkillEffect* e4 = AddEffect({.m_projectileType = PROJECTILE_TYPE__APPLE, .m_projectilePitches = false,
                                 .m_projectileScale = 0.075f, .m_shakesCamera = true, .m_causesHitReaction = true});

    AddCategory("TIME_MAGIC", "Time Magic",
                "Time bending magic to augment and manipulate the battlefield in your favour.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__TIME_MAGE, 0, "skills/skill_category/time_magic.png");
    // These categories pass 100 where TIME_MAGIC passes 0 and give an empty icon path. No AddSkill
    // in this builder uses their keys.
    AddCategory("AUTO_MP", "Auto MP", "---", SKILL_TYPE__COUNTER, CHARACTER_CLASS__TIME_MAGE, 100, "");
    AddCategory("EQUIP_WANDS", "Equip Wands", "---", SKILL_TYPE__SUPPORT, CHARACTER_CLASS__TIME_MAGE, 100, "");
    AddCategory("FLOAT", "Float", "---", SKILL_TYPE__MOVEMENT, CHARACTER_CLASS__TIME_MAGE, 100, "");

    // The ids HASTE, SLOW and STOP differ from their second strings. Every call below uses the
    // ids.
    AddSkill("TIME_MAGIC", "HASTE", "Swift", 45.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/time_mage/swift.png");
    AddSkill("TIME_MAGIC", "SLOW", "Lethargy", 60.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 20, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/time_mage/lethargy.png");
    AddSkill("TIME_MAGIC", "STOP", "Cease and Desist", 72.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/time_mage/cease.png");
    AddSkill("TIME_MAGIC", "CHRONO_CRUNCH", "Chrono Crunch", 95.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 42, 63,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/time_mage/chrono_chrunch.png");
    // QUANTUM_WARD has no SkillEffect and is the skill disabled at the end.
    AddSkill("TIME_MAGIC", "QUANTUM_WARD", "Quantum Ward", 66.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/time_mage/quantum_ward.png");

    SetSkillDescription("HASTE",
                        "Speed up the flow of time and bestoy haste on the target. Combatants with Haste move "
                        "twice as fast as normal.");
    SetSkillDescription("SLOW", "Create a stagnant time pocket to slow the movements of all enemies in the area.");
    SetSkillDescription("STOP",
                        "Sternly warn an enemy to discontinue their rude behaviors under threat of impending "
                        "temporal enforcement.");
    SetSkillDescription("CHRONO_CRUNCH",
                        "Crush your enemy within a space-time distortion filled with impossible deadlines and "
                        "compulsory overtime.");
    SetSkillDescription("QUANTUM_WARD", "Create a time jump for the target, causing them to have their turn next.");

    // HASTE and QUANTUM_WARD take the team0 true, team1 false pair, and QUANTUM_WARD also sets an
    // effectChance.
    TuneSkill("HASTE", {.team0 = true, .team1 = false});
    // SLOW and STOP share identical hitChance and effectChance overrides of 70. CHRONO_CRUNCH
    // overrides only hitChance.
    TuneSkill("SLOW", {.hitChance = 70.0f, .effectChance = 70.0f});
    TuneSkill("STOP", {.hitChance = 70.0f, .effectChance = 70.0f});
    TuneSkill("CHRONO_CRUNCH", {.hitChance = 70.0f});
    TuneSkill("QUANTUM_WARD", {.team0 = true, .team1 = false, .effectChance = 88.0f});

    SetSkillDisabled("QUANTUM_WARD", true);
}
