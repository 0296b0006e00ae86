// Ninja skill set (SHADOW_STRIKE).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Builds the SHADOW_STRIKE category for CHARACTER_CLASS__NINJA. Four status effects come first,
// then six skills, then descriptions, tuning and disabling by skill ID.
void SkillDatabase::BuildNinjaSkills()
{
    // e1 goes to STEALTH, e2 to POCKET_SAND, e3 to SMOKE_BOMB and e4 to PRESSURE_POINT. AMBUSH and
    // BACKSTAB pass nullptr.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__INVISIBLE}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__BLINDNESS}});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__EVADE}});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__STOP}});

    AddCategory("SHADOW_STRIKE", "Shadow Strike", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__NINJA, 0, "skills/skill_category/shadow_strike.png");

    // STEALTH and SMOKE_BOMB pass 0 as their first range value, while the other four use 1 or 2.
    AddSkill("SHADOW_STRIKE", "STEALTH", "Stealth", 23.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/ninja/stealth.png");
    // AMBUSH is the only Ninja skill with the LINES shape, with 2 as its first range value.
    AddSkill("SHADOW_STRIKE", "AMBUSH", "Ambush", 25.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__LINES, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/ninja/ambush.png");
    AddSkill("SHADOW_STRIKE", "POCKET_SAND", "Pocket Sand", 30.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/ninja/pocket_sand.png");
    AddSkill("SHADOW_STRIKE", "BACKSTAB", "Backstab", 75.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/ninja/backstab.png");
    // SMOKE_BOMB is the only skill in this set with true in the second boolean, and it passes 1
    // after the shape, as POCKET_SAND does.
    AddSkill("SHADOW_STRIKE", "SMOKE_BOMB", "Smoke Bomb", 44.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/ninja/smoke_bomb.png");
    AddSkill("SHADOW_STRIKE", "PRESSURE_POINT", "Pressure Point", 63.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/ninja/pressure_point.png");

    SetSkillDescription("AMBUSH", "Spring from the shadows to attack a remote enemy.");
    SetSkillDescription("BACKSTAB", "A sneaky strike that hits the victim for greater damage.");
    SetSkillDescription("STEALTH",
                        "Strike a stealthy pose, hiding in plain sight for several turns or until you take action "
                        "again.");
    SetSkillDescription("POCKET_SAND",
                        "Lunge at an opponent, throwing a fistful of loose change and old business cards in their "
                        "eyes.");
    SetSkillDescription("SMOKE_BOMB", "AOE evade in a smoke cloud");
    SetSkillDescription("PRESSURE_POINT", "High damage and Stop chance");

    TuneSkill("STEALTH", {.team0 = true, .team1 = false});
    // effectChance is declared before damageMultiplier, so it must be named first. POCKET_SAND's
    // 0.5f is the only multiplier below 1 in this document.
    TuneSkill("POCKET_SAND", {.effectChance = 70.0f, .damageMultiplier = 0.5f});
    // BACKSTAB uses the same 1.5f multiplier as the Hawknight WING_SLASH.
    TuneSkill("BACKSTAB", {.damageMultiplier = 1.5f});
    TuneSkill("SMOKE_BOMB", {.team0 = true, .team1 = false, .effectChance = 80.0f});
    TuneSkill("PRESSURE_POINT", {.team0 = true, .team1 = false, .effectChance = 62.0f});

    // Disables the two skills added last. Their team flags and effectChance remain set.
    SetSkillDisabled("SMOKE_BOMB", true);
    SetSkillDisabled("PRESSURE_POINT", true);
}
