// Squire skill set (PREPARATION).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillBursts.h"
#include "skills/SkillEnums.h"

// Registers the Squire's PREPARATION category and six skills. It adds one particle burst first,
// whose pointer feeds the CLEANSE effect, then four effects, and passes their pointers to
// AddSkill. The CLEANSE effect is shared by ASSIST and CHORUS. Several ids differ from the names
// shown beside them, and every later call uses the ids. COURAGE and CHORUS end disabled.
void SkillDatabase::BuildSquireSkills()
{
    // AddBurst returns the pointer that e3 stores in m_burst, so the burst is added before the
    // effect that refers to it.
    ParticleBurstSettings* b1 = AddBurst(RisingBurst(0.5f, 1.25f, {1.0f, 1.0f, 0.14f, 1.0f}));

    SkillEffect* e1 = AddEffect({.m_projectileType = PROJECTILE_TYPE__LIGHTNING_BOLT, .m_projectileArc = false,
                                 .m_projectileFromAbove = false, .m_projectileScale = 0.05f, .m_shakesCamera = true,
                                 .m_causesHitReaction = true});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__BUFF}});
    // e3 goes to both ASSIST and CHORUS, so changing its status or burst changes both skills.
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CLEANSE}, .m_burst = b1});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__BLINDNESS}});

    AddCategory("PREPARATION", "Preparation", "....",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__SQUIRE, 0, "skills/skill_category/basic_skills.png");

    AddSkill("PREPARATION", "SLINGSHOT", "Slingshot", 8.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 1, 5,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/squire/slingshot.png");
    // The ids BRAVERY, ASSIST and SIDESTEP differ from their second strings. SetSkillDescription
    // and TuneSkill must use the ids.
    AddSkill("PREPARATION", "BRAVERY", "Banner Wave", 15.0f, 1, 0, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/squire/bravery.png");
    AddSkill("PREPARATION", "ASSIST", "Frontline Bartender", 30.0f, 1, 0, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 30, 52,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/squire/assist.png");
    AddSkill("PREPARATION", "SIDESTEP", "Eye Poke", 90.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/squire/sidestep.png");
    // COURAGE passes nullptr, so it has no SkillEffect. Its description also says nothing about a
    // status.
    AddSkill("PREPARATION", "COURAGE", "Courage", 28.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/squire/courage.png");
    AddSkill("PREPARATION", "CHORUS", "Chorus", 63.0f, 1, 0, false,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/squire/chorus.png");

    // Each description is matched to its skill by id, not by the second string given to AddSkill.
    SetSkillDescription("SLINGSHOT",
                        "Fling a pebble at friend or foe, urging the frozen and the sleepy to snap out of it.");
    SetSkillDescription("ASSIST", "Fix a stiff drink for a wounded ally, healing them and removing their ailments.");
    SetSkillDescription("SIDESTEP",
                        "Jab your target in the eyes with a stick, harming them severely as you try to blind them.");
    SetSkillDescription("BRAVERY", "Brandish your coat of arms, inspiring an ally to greatness in battle.");
    SetSkillDescription("COURAGE", "Double chance to crit on sword hit.");
    SetSkillDescription("CHORUS", "AOE esuna, but takes 1 turn.");

    // SLINGSHOT sets both team0 and team1 true, matching its description of aiming at friend or
    // foe. The other friendly skills set team1 false.
    TuneSkill("SLINGSHOT", {.team0 = true, .team1 = true});
    TuneSkill("BRAVERY", {.team0 = true, .team1 = false});
    TuneSkill("ASSIST", {.team0 = true, .team1 = false});
    // SIDESTEP's damageMultiplier of 2.5f is the largest set in any of these builders.
    TuneSkill("SIDESTEP", {.effectChance = 30.0f, .damageMultiplier = 2.5f});
    TuneSkill("COURAGE", {.effectChance = 75.0f});
    TuneSkill("CHORUS", {.team0 = true, .team1 = false, .effectChance = 80.0f});

    // Disabled skills still carry their tuning from the lines above.
    SetSkillDisabled("COURAGE", true);
    SetSkillDisabled("CHORUS", true);
}
