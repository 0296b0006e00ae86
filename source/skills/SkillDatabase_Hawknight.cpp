// Hawknight skill set (AIRBORNE_HAVOC).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Fills the AIRBORNE_HAVOC category for CHARACTER_CLASS__HAWKNIGHT in a fixed order: effects
// first, then the category, the six skills, and finally descriptions, tuning and disabled flags.
// The later calls only name skill IDs, so every AddSkill has to run before them.
void SkillDatabase::BuildHawknightSkills()
{
    // The pointer returned here goes only to AIR_DROP below. Every other skill in this set passes
    // nullptr in that argument, so AIR_DROP is the only Hawknight skill carrying a status effect.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__FEAR}});

    // The category ID string is repeated as the first argument of each AddSkill below. Renaming it
    // means changing all six calls in step with this one.
    AddCategory("AIRBORNE_HAVOC", "Airborne Havoc", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__HAWKNIGHT, 0, "skills/skill_category/airborne_havoc.png");

    // All AddSkill arguments are positional. SWOOP, AIR_DROP and RETRIBUTION use the same run of
    // six booleans (false, true, true, false, true, false), while WING_SLASH passes all six as
    // false.
    AddSkill("AIRBORNE_HAVOC", "SWOOP", "Swoop", 25.0f, 1, 0, true,
             4, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 25, 55,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/hawknight/swoop.png");
    AddSkill("AIRBORNE_HAVOC", "CYCLONE", "Cyclone", 39.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/hawknight/cyclone.png");
    // WING_SLASH is the only skill here with the LINES shape and ELEMENTAL_TYPE__WIND. The value
    // after its attack type is 50, against 25 for the other five.
    AddSkill("AIRBORNE_HAVOC", "WING_SLASH", "Wing Slash", 40.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__LINES, 1, 0, 0,
             false, false, false, false, false, false,
             SKILL_ATTACK_TYPE__MELEE, 50, ELEMENTAL_TYPE__WIND, nullptr, "skills/hawknight/wing_slash.png");
    AddSkill("AIRBORNE_HAVOC", "AIR_DROP", "Airdrop", 45.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 31, 75,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__EARTH, e1, "skills/hawknight/air_drop.png");
    // The icon path is spelled out in full rather than built from the ID, so it can differ from
    // the ID, as flaming_retribution.png does here.
    AddSkill("AIRBORNE_HAVOC", "RETRIBUTION", "Retribution", 25.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 8, 20,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__FIRE, nullptr, "skills/hawknight/flaming_retribution.png");
    AddSkill("AIRBORNE_HAVOC", "EVISCERATE", "Eviscerate", 75.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/hawknight/eviscerate.png");

    SetSkillDescription("SWOOP", "Swoop down at an enemy, hitting them at a distance for reduced damage.");
    SetSkillDescription("CYCLONE", "Flap your wings to create a powerful vortex that hits all surrounding enemies.");
    SetSkillDescription("WING_SLASH",
                        "Whip your wings in a forward motion, slashing all enemies standing in front of you.");
    SetSkillDescription("AIR_DROP",
                        "Drop a load of unwanted gifts at a distant enemy from a great height, leaving them "
                        "wounded and confused.");
    SetSkillDescription("RETRIBUTION", "Flaming retribution does fire damage, but served cold, like all good revenge.");
    SetSkillDescription("EVISCERATE", "Increased critical chance and amount.");

    // In C++20, designated initializers must follow the tuning struct's declaration order. Fields
    // left unnamed take their default member values. Only these three skills get a TuneSkill call.
    TuneSkill("CYCLONE", {.hitChance = 75.0f});
    TuneSkill("WING_SLASH", {.damageMultiplier = 1.5f});
    TuneSkill("AIR_DROP", {.effectChance = 50.0f});

    // Disables the two skills added last. Their descriptions are still set above before they are
    // switched off.
    SetSkillDisabled("RETRIBUTION", true);
    SetSkillDisabled("EVISCERATE", true);
}
