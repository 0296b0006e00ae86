// Druid skill set (NATURES_BOUNTY).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillBursts.h"
#include "skills/SkillEnums.h"

// Adds the NATURES_BOUNTY category with six nature spells, two of them disabled. It also makes its
// own particle burst, which only the Morning Dew effect uses. AddBurst returns the database's
// copy, and that pointer is what the effect keeps. Effects are built first and then passed to the
// skills. The descriptions, tunings and disabled flags follow and find each skill by its id.
void SkillDatabase::BuildDruidSkills()
{
    // A green burst; its first two arguments are 1 and 2, where Build's end-of-turn bursts use 0
    // and 0.5.
    ParticleBurstSettings* b1 = AddBurst(RisingBurst(1.0f, 2.0f, {0.0f, 1.0f, 0.0f, 1.0f}));

    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__REGEN}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__ROOTED}});
    // e3 is the only record with a projectile: a thrown apple that does not arc and does not fall
    // from above. It shakes the camera and jolts the target. The other records hold a status list
    // or a burst only.
    SkillEffect* e3 = AddEffect({.m_projectileType = PROJECTILE_TYPE__APPLE,
                                 .m_statusEffects = {STATUS_EFFECT__BLINDNESS}, .m_projectileArc = false,
                                 .m_projectileFromAbove = false, .m_projectileScale = 0.05f, .m_shakesCamera = true,
                                 .m_causesHitReaction = true});
    SkillEffect* e4 = AddEffect({.m_burst = b1});
    // e5 lists two statuses, slow and poison, in one record.
    SkillEffect* e5 = AddEffect({.m_statusEffects = {STATUS_EFFECT__SLOW, STATUS_EFFECT__POISON}});
    SkillEffect* e6 = AddEffect({.m_statusEffects = {STATUS_EFFECT__FROG}});

    AddCategory("NATURES_BOUNTY", "Natures Bounty", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__DRUID, 0, "skills/skill_category/natures_bounty.png");

    AddSkill("NATURES_BOUNTY", "REGROWTH", "Regrowth", 40.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 20, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/druid/regrowth.png");
    AddSkill("NATURES_BOUNTY", "ENTANGLE", "Entangle", 45.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 10, 20,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/druid/entangle.png");
    AddSkill("NATURES_BOUNTY", "MUD_SLIDE", "Bushy Brows", 65.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 31, 75,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 20, ELEMENTAL_TYPE__EARTH, e3, "skills/druid/mud_slide.png");
    // Morning Dew has range 0, an area radius of 1 and a power band of 48 to 85. It is not
    // harmful, and TuneSkill opens it to both teams.
    AddSkill("NATURES_BOUNTY", "RESTORATIVE_MIST", "Morning Dew", 75.0f, 1, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 48, 85,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e4, "skills/druid/restorative_mist.png");
    AddSkill("NATURES_BOUNTY", "POISON_IVY", "Poison Ivy", 35.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 22, 48,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 20, ELEMENTAL_TYPE__NO_ELEMENT, e5, "skills/druid/poison_ivy.png");
    // Frog is the only skill here that sets outerRange, to 4, with a range of 2 and power 0 to 0.
    AddSkill("NATURES_BOUNTY", "DRUID_FROG", "Frog", 55.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 20, ELEMENTAL_TYPE__NO_ELEMENT, e6, "skills/druid/frog.png");

    SetSkillDescription("ENTANGLE",
                        "Grow a thorny thicket at an enemy's feet, inflicting minor wounds with a chance to root "
                        "them in place.");
    SetSkillDescription("REGROWTH", "Call upon the plants and trees to share their healing life force with an ally.");
    SetSkillDescription("MUD_SLIDE",
                        "Blow magical seedlings at an enemy's face and watch as their eyebrows grow wildly out of "
                        "control.");
    SetSkillDescription("RESTORATIVE_MIST",
                        "Fill the air with a rejuvenating mist that heals nearby allies and smells like laundry "
                        "detergent.");
    SetSkillDescription("DRUID_FROG", "Turns target into a Frog.");
    SetSkillDescription("POISON_IVY", "Poison Ivy - slows and poisons.");

    // Each TuneSkill writes every SkillTuning field. ENTANGLE, for example, ends with effect
    // chance 50, hit chance 100, team0 false and team1 true.
    TuneSkill("REGROWTH", {.team0 = true, .team1 = true});
    TuneSkill("ENTANGLE", {.effectChance = 50.0f});
    TuneSkill("MUD_SLIDE", {.effectChance = 50.0f});
    TuneSkill("RESTORATIVE_MIST", {.team0 = true, .team1 = true});
    TuneSkill("POISON_IVY", {.effectChance = 72.0f});
    TuneSkill("DRUID_FROG", {.effectChance = 50.0f});

    // Disabling comes last here, after both skills are described and tuned. SetSkillDisabled
    // changes every skill with the id and is silent for an unknown one.
    SetSkillDisabled("DRUID_FROG", true);
    SetSkillDisabled("POISON_IVY", true);
}
