// Robo skill set (MECHANICAL_OVERLOAD).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Registers the Robo's MECHANICAL_OVERLOAD category and six skills. Four effect objects are built
// first, and their pointers are handed to AddSkill. The skills are then given descriptions, tuning
// overrides and disabled flags, each found by the id string passed to AddSkill. ROBOTIC_ARMS and
// HACK pass no effect object and are the two skills disabled at the end.
void SkillDatabase::BuildRoboSkills()
{
    // e1, e3 and e4 each carry a single status effect. e2 alone pairs a status with a projectile.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__EVADE}});
    // The projectile settings here repeat those of the Samurai and Squire lightning effects, but
    // each builder calls AddEffect separately, so each gets its own object.
    SkillEffect* e2 = AddEffect({.m_projectileType = PROJECTILE_TYPE__LIGHTNING_BOLT,
                                 .m_statusEffects = {STATUS_EFFECT__STOP}, .m_projectileArc = false,
                                 .m_projectileFromAbove = false, .m_projectileScale = 0.05f, .m_shakesCamera = true,
                                 .m_causesHitReaction = true});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__HASTE}});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__REGEN}});

    AddCategory("MECHANICAL_OVERLOAD", "Overload",
                "While unstable at times, Robots can learn to harness their electrical energy that resides deep "
                "within their power source.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__ROBO, 0, "skills/skill_category/mechanical_overload.png");

    AddSkill("MECHANICAL_OVERLOAD", "CALCULATE_ODDS", "Calculate Odds", 7.0f, 2, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/robo/calculate_odds.png");
    // SPARK_BLAST is the only skill here with ELEMENTAL_TYPE__LIGHTNING and with nonzero values,
    // 35 and 55, in the two arguments after the range shape.
    AddSkill("MECHANICAL_OVERLOAD", "SPARK_BLAST", "Spark Blast", 20.0f, 2, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 35, 55,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__LIGHTNING, e2, "skills/robo/spark_blast.png");
    AddSkill("MECHANICAL_OVERLOAD", "OVERCLOCK", "Overclock", 39.0f, 2, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/robo/overclock.png");
    AddSkill("MECHANICAL_OVERLOAD", "RECHARGE", "Recharge", 55.0f, 2, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/robo/recharge.png");
    // Passing nullptr leaves this skill and HACK with no SkillEffect attached.
    AddSkill("MECHANICAL_OVERLOAD", "ROBOTIC_ARMS", "Robotic Arms", 25.0f, 2, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/robo/robotic_arms.png");
    // The id is "HACK", while the next string differs from it. The calls below refer to this skill
    // only by "HACK".
    AddSkill("MECHANICAL_OVERLOAD", "HACK", "1337 H4x0r", 75.0f, 2, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/robo/hack.png");

    // Each description is keyed by id and may come in any order after the AddSkill calls.
    SetSkillDescription("SPARK_BLAST", "Release a high-voltage arc flash discharge over a long distance.");
    SetSkillDescription("RECHARGE",
                        "Plug yourself into the nearest outlet, recharging your circuitry for a gradual heal.");
    SetSkillDescription("CALCULATE_ODDS",
                        "Use strategic analysis algorithms to anticipate and dodge an incoming attack.");
    SetSkillDescription("OVERCLOCK",
                        "Accelerate your processing speed past design specifications for a temporary bout of haste.");
    SetSkillDescription("ROBOTIC_ARMS", "Launch a mechanical arm toward the enemy, pulling them closer.");
    SetSkillDescription("HACK", "Hack - Charm, only other robots?");

    // CALCULATE_ODDS, OVERCLOCK and RECHARGE share the same team0 true, team1 false pair and set
    // nothing else. SPARK_BLAST overrides only effectChance.
    TuneSkill("CALCULATE_ODDS", {.team0 = true, .team1 = false});
    TuneSkill("SPARK_BLAST", {.effectChance = 30.0f});
    TuneSkill("OVERCLOCK", {.team0 = true, .team1 = false});
    TuneSkill("RECHARGE", {.team0 = true, .team1 = false});

    // Both disabled skills keep the registration and description given above.
    SetSkillDisabled("ROBOTIC_ARMS", true);
    SetSkillDisabled("HACK", true);
}
