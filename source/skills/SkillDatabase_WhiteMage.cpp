// White Mage skill set (WHITE_MAGIC).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Registers the White Mage's WHITE_MAGIC category and six skills. Each skill gets its own
// single-status effect, created first and passed by pointer to AddSkill, so no effect is shared.
// All six pass ELEMENTAL_TYPE__HOLY, SKILL_ATTACK_TYPE__MAGIC, a diamond range of 3 and the same
// value of 10. Descriptions, tuning and disabled flags follow, each keyed by the id given to
// AddSkill.
void SkillDatabase::BuildWhiteMageSkills()
{
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__INVISIBLE}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__PROTECT}});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__WARD}});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CLEANSE}});
    // e5 has the same status list as the Ranger's TAKE_AIM effect, but it is a separate object
    // from a separate AddEffect call.
    SkillEffect* e5 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CONCENTRATION}});
    SkillEffect* e6 = AddEffect({.m_statusEffects = {STATUS_EFFECT__REFLECT}});

    AddCategory("WHITE_MAGIC", "White Magic",
                "Soothing and rejuvenating white magic, useful to recover and heal the soul.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__WHITE_MAGE, 0, "skills/skill_category/white_magic.png");

    AddSkill("WHITE_MAGIC", "INVISIBILITY", "Invisibility", 45.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e1, "skills/whitemage/invisibility.png");
    AddSkill("WHITE_MAGIC", "PROTECT", "Protective Shield", 50.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e2, "skills/whitemage/protective_shield.png");
    AddSkill("WHITE_MAGIC", "WARD", "Arcane Ward", 50.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e3, "skills/whitemage/arcane_ward.png");
    // SOOTHE is the only skill here with nonzero values, 75 and 120, after the range shape and
    // with true in the last boolean argument.
    AddSkill("WHITE_MAGIC", "SOOTHE", "Life Infusion", 95.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 120,
             false, true, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e4, "skills/whitemage/soothing_remedy.png");
    // The id is CONCENTRATION while the second string differs. Later calls use the id.
    AddSkill("WHITE_MAGIC", "CONCENTRATION", "Bulls Eye", 66.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e5, "skills/whitemage/virtuous_bullseye.png");
    AddSkill("WHITE_MAGIC", "REFLECT", "Ricochet", 95.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e6, "skills/whitemage/ricochet.png");

    // Descriptions come in a different order from registration, which is fine because each is
    // matched by id.
    SetSkillDescription("PROTECT",
                        "Channel the light to a distant area, making all allies in range more resilient against "
                        "physical attacks.");
    SetSkillDescription("WARD",
                        "Illuminate an area on the battlefield, making all allies in range more resistant to "
                        "harmful spells.");
    SetSkillDescription("SOOTHE",
                        "Cast a warm glow at an ally, leaving them with a deep golden tan. Also heals wounds and "
                        "treats ailments.");
    SetSkillDescription("INVISIBILITY",
                        "Bestoy an ally with the abilit to fade into the ether and remain hidden from attacks.");
    SetSkillDescription("REFLECT", "Reflect a magic spell back to caster.");
    SetSkillDescription("CONCENTRATION", "Concentration - gives 100% hit chance.");

    // Every White Magic skill sets team0 true, and SOOTHE is the only one that also sets team1
    // true.
    TuneSkill("INVISIBILITY", {.team0 = true, .team1 = false});
    TuneSkill("PROTECT", {.team0 = true, .team1 = false, .effectChance = 75.0f});
    TuneSkill("WARD", {.team0 = true, .team1 = false, .effectChance = 75.0f});
    TuneSkill("SOOTHE", {.team0 = true, .team1 = true});
    TuneSkill("CONCENTRATION", {.team0 = true, .team1 = false, .effectChance = 70.0f});
    TuneSkill("REFLECT", {.team0 = true, .team1 = false, .effectChance = 75.0f});

    // REFLECT and CONCENTRATION keep their effects and tuning but end the build disabled.
    SetSkillDisabled("REFLECT", true);
    SetSkillDisabled("CONCENTRATION", true);
}
