// Knight skill set (KNIGHTS_HONOUR).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillBursts.h"
#include "skills/SkillEnums.h"

// Builds the KNIGHTS_HONOUR category for CHARACTER_CLASS__KNIGHT. The order matters: the burst
// must exist before the effects that point to it, and the effects before the skills that take
// them. Descriptions, tuning and disabling come last and refer to skills by ID.
void SkillDatabase::BuildKnightSkills()
{
    // b1 is shared by e1 and e3, so editing this one burst changes the visuals of both BRAVADO and
    // SHIELD_SLAM.
    ParticleBurstSettings* b1 = AddBurst(FallingBurst(0.0f, 1.0f, {1.0f, 0.2f, 0.1f, 1.0f}));

    // The order of the designated fields here and in e3 reflects how SkillEffect declares them:
    // m_statusEffects, then m_burst, m_shakesCamera and m_causesHitReaction. Listing them out of
    // that order does not compile.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__TAUNT}, .m_burst = b1});
    // e2 holds two status effects in one list, and both reach BOW_DOWN through this single
    // pointer.
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__BUFF, STATUS_EFFECT__CLEANSE}});
    // e3 names no status effect. Apart from the shared burst, it only sets the camera-shake and
    // hit-reaction flags, and it is used by SHIELD_SLAM.
    SkillEffect* e3 = AddEffect({.m_burst = b1, .m_shakesCamera = true, .m_causesHitReaction = true});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__GUARD}});

    AddCategory("KNIGHTS_HONOUR", "Knight's Honour",
                "Knight's Honour allows Knights to control the battlefield with chivalrous valor, protecting key "
                "party members.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__KNIGHT, 0, "skills/skill_category/knights_honour.png");

    // JEOPARDIZE and DISARM pass nullptr as their effect. What sets them apart from a plain strike
    // in this file is only the removesArmor and disarmsWeapon tuning flags below.
    AddSkill("KNIGHTS_HONOUR", "JEOPARDIZE", "Jeopardize", 25.0f, 3, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/knight/jeopardize.png");
    AddSkill("KNIGHTS_HONOUR", "BRAVADO", "Bravado", 30.0f, 3, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/knight/bravado.png");
    AddSkill("KNIGHTS_HONOUR", "DISARM", "Disarm", 40.0f, 3, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/knight/disarm.png");
    // BOW_DOWN is the only Knight skill with false in the seventh argument and 0 as the first
    // range value. It also passes 1 after the shape where the other five pass 0.
    AddSkill("KNIGHTS_HONOUR", "BOW_DOWN", "Bow Down", 60.0f, 3, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 40, 60,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/knight/bow_down.png");
    AddSkill("KNIGHTS_HONOUR", "SHIELD_SLAM", "Shield Slam", 39.0f, 3, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 28, 67,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/knight/shield_slam.png");
    AddSkill("KNIGHTS_HONOUR", "NOBLE_INTENTIONS", "Noble Intentions", 55.0f, 3, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/knight/noble_intentions.png");

    // These descriptions are set in a different order from the AddSkill calls. Each call names its
    // skill by ID rather than depending on its position.
    SetSkillDescription("BRAVADO", "Flex at your enemy in a righteous taunt.");
    SetSkillDescription("DISARM", "Strike at the enemy's weapon, shattering it for the remainder of the battle.");
    SetSkillDescription("JEOPARDIZE", "Strike at the enemy's armor, shattering it for the remainder of the battle.");
    SetSkillDescription("BOW_DOWN",
                        "Polish your armor, raising the armor of all allies in the range of the shinging gleam.");
    SetSkillDescription("SHIELD_SLAM", "Smash forcefully into an opponent with a shield, knocking them back 1 tile.");
    SetSkillDescription("NOBLE_INTENTIONS", "Step in to protect a nearby ally.");

    // effectChance must precede removesArmor and disarmsWeapon in these initializers, matching
    // their declaration order in the tuning struct.
    TuneSkill("JEOPARDIZE", {.effectChance = 75.0f, .removesArmor = true});
    TuneSkill("DISARM", {.effectChance = 75.0f, .disarmsWeapon = true});
    // BOW_DOWN and NOBLE_INTENTIONS set both team flags explicitly, with team0 named before team1
    // as declared.
    TuneSkill("BOW_DOWN", {.team0 = true, .team1 = false});
    TuneSkill("NOBLE_INTENTIONS", {.team0 = true, .team1 = false});

    // Disables the two skills added last. NOBLE_INTENTIONS keeps the tuning applied above.
    SetSkillDisabled("SHIELD_SLAM", true);
    SetSkillDisabled("NOBLE_INTENTIONS", true);
}
