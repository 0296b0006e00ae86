// Thief skill set (STREET_SMARTS).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Registers the Thief's STREET_SMARTS category and six skills. Three single-status effects are
// created first and passed to the skills that use them. Three skills pass nullptr instead.
// Descriptions, tuning and disabled flags follow, each keyed by the id given to AddSkill. Item
// stealing is not expressed through any effect object. It is requested only through the stealsItem
// field in TuneSkill for PICKPOCKET and STICK_UP.
void SkillDatabase::BuildThiefSkills()
{
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CONFUSE}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__INVISIBLE}});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CHARMED}});

    AddCategory("STREET_SMARTS", "Street Smarts", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__THIEF, 0, "skills/skill_category/steal.png");

    // PICKPOCKET passes nullptr for its effect. Its stealing comes from the stealsItem override
    // below.
    AddSkill("STREET_SMARTS", "PICKPOCKET", "Pickpocket", 22.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/thief/pickpocket.png");
    AddSkill("STREET_SMARTS", "SUCKER_PUNCH", "Sucker Punch", 35.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/thief/sucker_punch.png");
    // SHADOW_STEP and CUT_AND_RUN both pass 0 as the first range value and true in the fourth
    // argument, unlike the other four skills.
    AddSkill("STREET_SMARTS", "SHADOW_STEP", "Shadow Step", 45.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/thief/shadow_step.png");
    // STICK_UP is the only skill here with nonzero values, 75 and 100, after the range shape. Like
    // PICKPOCKET, it carries no SkillEffect.
    AddSkill("STREET_SMARTS", "STICK_UP", "Stickup", 70.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 100,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/thief/stick_up.png");
    AddSkill("STREET_SMARTS", "MESMERIZING_GLANCE", "Mesmerizing Glance", 61.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/thief/mesmerizing_glance.png");
    AddSkill("STREET_SMARTS", "CUT_AND_RUN", "Cut and Run", 118.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/thief/cut_and_run.png");

    // The description strings are split across adjacent literals, which the compiler joins into
    // one string.
    SetSkillDescription("PICKPOCKET",
                        "Apologize to your enemy for bumping into them as you shrewdly relieve them of an equipped "
                        "item.");
    SetSkillDescription("SUCKER_PUNCH",
                        "Punch an enemy right in the gut when they least expect it, leaving them appalled and "
                        "bewildered.");
    SetSkillDescription("STICK_UP",
                        "Everybody be cool, this is a robbery. Whack your enemy silly and attempt to steal their "
                        "equipment.");
    SetSkillDescription("SHADOW_STEP", "Slip into the shadows, remaining out of sight but unable to attack.");
    SetSkillDescription("MESMERIZING_GLANCE", "Ranged and ability to charm");
    SetSkillDescription("CUT_AND_RUN", "Double movement ability for 1 turn");

    // stealsItem is set only on PICKPOCKET and STICK_UP, each with an effectChance of 75.0f.
    TuneSkill("PICKPOCKET", {.effectChance = 75.0f, .stealsItem = true});
    TuneSkill("SUCKER_PUNCH", {.effectChance = 50.0f});
    // SHADOW_STEP is the only Thief skill given the team0 true, team1 false pair.
    TuneSkill("SHADOW_STEP", {.team0 = true, .team1 = false});
    TuneSkill("STICK_UP", {.effectChance = 75.0f, .stealsItem = true});
    TuneSkill("MESMERIZING_GLANCE", {.effectChance = 35.0f});

    // CUT_AND_RUN gets no TuneSkill call, so it keeps whatever defaults registration gave it.
    SetSkillDisabled("MESMERIZING_GLANCE", true);
    SetSkillDisabled("CUT_AND_RUN", true);
}
