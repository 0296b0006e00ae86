// Samurai skill set (BUSHIDO).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Registers the Samurai's BUSHIDO category and six skills. Two effect objects are built first: a
// projectile-only one for DRAGON_RUSH and a REGEN status for DETERMINATION. The other four skills
// pass nullptr. Descriptions, tuning and disabled flags then follow, each keyed by the id given to
// AddSkill. DETERMINATION and LAST_RESORT are registered in full but disabled at the end.
void SkillDatabase::BuildSamuraiSkills()
{
    // e1 names no m_statusEffects, so its status list keeps the struct's default. It differs from
    // the Robo lightning effect only in lacking STOP.
    SkillEffect* e1 = AddEffect({.m_projectileType = PROJECTILE_TYPE__LIGHTNING_BOLT, .m_projectileArc = false,
                                 .m_projectileFromAbove = false, .m_projectileScale = 0.05f, .m_shakesCamera = true,
                                 .m_causesHitReaction = true});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__REGEN}});

    AddCategory("BUSHIDO", "Bushido",
                "The morale code that all Samurais live by. Artful use of the katana blade and harmonizing spirit "
                "forces are utilized to vanquish foes.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__SAMURAI, 0, "skills/skill_category/bushido.png");

    // SPIRIT_SLASH is the only skill in this file with SKILL_RANGE_SHAPE__LINES, and it has the
    // largest first range value here, 4.
    AddSkill("BUSHIDO", "SPIRIT_SLASH", "Spirit Slash", 20.0f, 4, 0, true,
             4, 0, SKILL_RANGE_SHAPE__LINES, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/samurai/spirit_slash.png");
    AddSkill("BUSHIDO", "SHOWDOWN", "Showdown", 30.0f, 4, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/samurai/showdown.png");
    // KENJUTSU passes 0 as its first range value and 1 in the argument after the shape, a pairing
    // found elsewhere only on Whirlwind and Warrior Shout.
    AddSkill("BUSHIDO", "KENJUTSU", "Kenjutsu", 39.0f, 4, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/samurai/kenjutsu.png");
    AddSkill("BUSHIDO", "DRAGON_RUSH", "Dragon Rush", 55.0f, 4, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/samurai/dragon_rush.png");
    // DETERMINATION is the only BUSHIDO skill with SKILL_ATTACK_TYPE__MAGIC and the only one with
    // nonzero values, 20 and 40, after the range shape.
    AddSkill("BUSHIDO", "DETERMINATION", "Determination", 25.0f, 4, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 20, 40,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/samurai/determination.png");
    AddSkill("BUSHIDO", "LAST_RESORT", "Last Resort", 75.0f, 4, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/samurai/last_resort.png");

    SetSkillDescription("SPIRIT_SLASH",
                        "A slice of the Samurai's blade that seems to appear out of thin air, extending their "
                        "reach to far targets.");
    SetSkillDescription("DRAGON_RUSH",
                        "Take down distant enemies with predatory accuracy and a fiery rage. This attack cannot be "
                        "countered.");
    SetSkillDescription("KENJUTSU", "Spinning whirlwind attack that damages all enemies in range.");
    SetSkillDescription("SHOWDOWN",
                        "Brisk swing of the blade in the shape of an arc, damaging all enemies to the front.");
    SetSkillDescription("DETERMINATION", "Deep focus of the mind, inducing a rejuvenation of health and spirit.");
    SetSkillDescription("LAST_RESORT", "4x damage but also damage the Samurai.");

    // KENJUTSU and DRAGON_RUSH both get a damageMultiplier of 1.5f. KENJUTSU alone also gets a
    // hitChance override.
    TuneSkill("KENJUTSU", {.hitChance = 75.0f, .damageMultiplier = 1.5f});
    TuneSkill("DRAGON_RUSH", {.damageMultiplier = 1.5f});
    // Only DETERMINATION sets the team0 and team1 pair, as the heal-over-time skill of the set.
    TuneSkill("DETERMINATION", {.team0 = true, .team1 = false, .effectChance = 88.0f});

    // The disabled skills keep their data and tuning. Only the flag changes.
    SetSkillDisabled("DETERMINATION", true);
    SetSkillDisabled("LAST_RESORT", true);
}
