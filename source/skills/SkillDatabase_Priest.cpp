// Priest skill set (HEALING_MAGIC).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillBursts.h"
#include "skills/SkillEnums.h"

// Builds the HEALING_MAGIC category for CHARACTER_CLASS__PRIEST. Two bursts are created first,
// then the effects that point to them, then six skills and the ID-based setters. Every Priest
// skill is ELEMENTAL_TYPE__HOLY.
void SkillDatabase::BuildPriestSkills()
{
    ParticleBurstSettings* b1 = AddBurst(RisingBurst(1.0f, 2.0f, {0.0f, 1.0f, 0.0f, 1.0f}));
    // b2 is shared by e3, e4 and e5, so changing it alters RAISE, RERAISE and ESUNA together. b1
    // is used only through e2.
    ParticleBurstSettings* b2 = AddBurst(RisingBurst(0.5f, 1.25f, {1.0f, 1.0f, 0.14f, 1.0f}));

    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__REGEN}});
    // e2 is passed to both RESTORE and MASS_HEAL. Editing it changes both skills.
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CLEANSE}, .m_burst = b1});
    // e3 carries only the burst and no status effect, and it is used by RAISE.
    SkillEffect* e3 = AddEffect({.m_burst = b2});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__RERAISE}, .m_burst = b2});
    SkillEffect* e5 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CLEANSE}, .m_burst = b2});

    AddCategory("HEALING_MAGIC", "Healing Magic",
                "Healing Magic, the most potent restorative power in existence. Curative power of instantaneous "
                "healing.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__PRIEST, 0, "skills/skill_category/healing_magic.png");

    // Every Priest skill has false in the seventh argument. The value after the attack type varies
    // between 10, 20 and 30.
    AddSkill("HEALING_MAGIC", "REGEN", "Rejuvenate", 42.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 20, ELEMENTAL_TYPE__HOLY, e1, "skills/priest/rejuvenate.png");
    AddSkill("HEALING_MAGIC", "RESTORE", "Choir Therapy", 95.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 120,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e2, "skills/priest/restore.png");
    // RAISE has the pair 75, 75, and it shares true in the first boolean after the pair only with
    // the Necromancer's RAISE_DEAD.
    AddSkill("HEALING_MAGIC", "RAISE", "Resurrect", 54.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 75,
             true, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__HOLY, e3, "skills/priest/revitalize.png");
    AddSkill("HEALING_MAGIC", "RERAISE", "Second Chance", 115.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__HOLY, e4, "skills/priest/second_chance.png");
    // The display name "Purity" matches the Monk's skill ID PURITY. This skill is looked up only
    // by its own ID, ESUNA.
    AddSkill("HEALING_MAGIC", "ESUNA", "Purity", 66.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__HOLY, e5, "skills/priest/purity.png");
    // MASS_HEAL is the only Priest skill passing 1 after the shape. It has first range 4, the
    // widest in this file.
    AddSkill("HEALING_MAGIC", "MASS_HEAL", "Divine Intervention", 129.0f, 1, 0, false,
             4, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 40, 90,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e2, "skills/priest/divine_intervention.png");

    SetSkillDescription("REGEN",
                        "Green magic to bestoy regeneration on a friendly target, allowing for slow recovery of "
                        "health each turn.");
    SetSkillDescription("RESTORE",
                        "A choir of angels materializes, belting Gregorian chants loudly to heal an allie's wounds "
                        "and ailments.");
    SetSkillDescription("RAISE", "Help an ally out of the tomb before it is sealed.");
    SetSkillDescription("RERAISE",
                        "Offer an ally a promo code to be redeemed for a free resurrection at a later time.");
    SetSkillDescription("ESUNA", "Cast away evil spells, curing an ally from negative status effects.");
    SetSkillDescription("MASS_HEAL", "Mass heal to all your closest friends and allies.");

    // REGEN and RESTORE set both team flags true, while the other four set team1 false.
    TuneSkill("REGEN", {.team0 = true, .team1 = true});
    TuneSkill("RESTORE", {.team0 = true, .team1 = true});
    TuneSkill("RAISE", {.team0 = true, .team1 = false});
    TuneSkill("RERAISE", {.team0 = true, .team1 = false});
    TuneSkill("ESUNA", {.team0 = true, .team1 = false, .effectChance = 92.0f});
    TuneSkill("MASS_HEAL", {.team0 = true, .team1 = false, .effectChance = 80.0f});

    // Disables the two skills added last, ESUNA and MASS_HEAL.
    SetSkillDisabled("ESUNA", true);
    SetSkillDisabled("MASS_HEAL", true);
}
