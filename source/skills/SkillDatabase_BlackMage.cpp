// Black Mage skill set (BLACK_MAGIC).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Adds the BLACK_MAGIC category with seven spells. Five are elemental damage spells. The last two,
// POISON and DEATH, carry a status and no damage, and they are switched off. Seven effect records,
// each a separate copy owned by the database, are built first and passed into AddSkill.
// Descriptions, tunings and disabled flags follow. They reach each spell by its id, so they must
// run after the AddSkill call that creates it.
void SkillDatabase::BuildBlackMageSkills()
{
    // Of the damage spells, only Flame and Glacier also carry a status (burn and freeze). Storm,
    // Tidal Wave and Comet have a look only. Comet reuses the fireball at a larger scale, 0.1
    // against Flame's 0.08.
    SkillEffect* e1 = AddEffect({.m_projectileType = PROJECTILE_TYPE__FIREBALL,
                                 .m_statusEffects = {STATUS_EFFECT__BURN}, .m_projectilePitches = false,
                                 .m_projectileScale = 0.08f, .m_shakesCamera = true, .m_causesHitReaction = true});
    SkillEffect* e2 = AddEffect({.m_projectileType = PROJECTILE_TYPE__LIGHTNING_BOLT_DOWN, .m_projectilePitches = false,
                                 .m_projectileScale = 0.05f, .m_shakesCamera = true, .m_causesHitReaction = true});
    SkillEffect* e3 = AddEffect({.m_projectileType = PROJECTILE_TYPE__BLIZZARD,
                                 .m_statusEffects = {STATUS_EFFECT__FREEZE}, .m_projectilePitches = false,
                                 .m_projectileScale = 0.075f, .m_shakesCamera = true, .m_causesHitReaction = true});
    SkillEffect* e4 = AddEffect({.m_projectileType = PROJECTILE_TYPE__WATERBALL, .m_projectilePitches = false,
                                 .m_projectileScale = 0.06f, .m_shakesCamera = true, .m_causesHitReaction = true});
    SkillEffect* e5 = AddEffect({.m_projectileType = PROJECTILE_TYPE__FIREBALL, .m_projectilePitches = false,
                                 .m_projectileScale = 0.1f, .m_shakesCamera = true, .m_causesHitReaction = true});
    // POISON and DEATH share the heal-ball projectile and leave out the camera shake and hit
    // reaction that every damage spell sets.
    SkillEffect* e6 = AddEffect({.m_projectileType = PROJECTILE_TYPE__HEALBALL,
                                 .m_statusEffects = {STATUS_EFFECT__POISON}});
    SkillEffect* e7 = AddEffect({.m_projectileType = PROJECTILE_TYPE__HEALBALL,
                                 .m_statusEffects = {STATUS_EFFECT__DOOM}});

    AddCategory("BLACK_MAGIC", "Black Magic",
                "Powerful and destructive magic, harnessing the power of the elements to inflict massive damage.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__BLACK_MAGE, 0, "skills/skill_category/black_magic.png");

    // The five damage spells rise in MP cost and power band together. Flame costs 12 MP for 8 to
    // 27, Storm 23 for 15 to 34, Glacier 42 for 22 to 48, Tidal Wave 66 for 29 to 66, and Comet 95
    // for 41 to 85.
    AddSkill("BLACK_MAGIC", "FIRE", "Flame", 12.0f, 1, 0, true,
             4, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 8, 27,
             false, true, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 11, ELEMENTAL_TYPE__FIRE, e1, "skills/blackmage/flame.png");
    AddSkill("BLACK_MAGIC", "THUNDER", "Storm", 23.0f, 1, 0, true,
             4, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 15, 34,
             false, true, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 22, ELEMENTAL_TYPE__LIGHTNING, e2, "skills/blackmage/lightning_bolt.png");
    AddSkill("BLACK_MAGIC", "BLIZZARD", "Glacier", 42.0f, 1, 0, true,
             4, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 22, 48,
             false, true, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 33, ELEMENTAL_TYPE__ICE, e3, "skills/blackmage/glacier.png");
    // Tidal Wave and Comet have range 3 instead of 4, but an area radius of 1 instead of 0.
    AddSkill("BLACK_MAGIC", "WATER", "Tidal Wave", 66.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 29, 66,
             false, true, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 44, ELEMENTAL_TYPE__WATER, e4, "skills/blackmage/tidal_wave.png");
    AddSkill("BLACK_MAGIC", "METEOR", "Comet", 95.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 41, 85,
             false, true, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 11, ELEMENTAL_TYPE__FIRE, e5, "skills/blackmage/comet.png");
    // Unlike the damage spells, POISON and DEATH have range 2 and power 0 to 0, with
    // targetsEmptyTiles and confirmChargedTarget both false.
    AddSkill("BLACK_MAGIC", "POISON", "Plague", 129.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 55, ELEMENTAL_TYPE__POISON, e6, "skills/blackmage/plague.png");
    AddSkill("BLACK_MAGIC", "DEATH", "Death", 100.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 66, ELEMENTAL_TYPE__DARK, e7, "skills/blackmage/death.png");

    SetSkillDescription("FIRE", "Sear your enemy over an open flame, leaving a small amount of pink in the center.");
    SetSkillDescription("THUNDER",
                        "Call upon the storms to unleash the power of lightning, shocking all adversaries at the "
                        "speed of light.");
    SetSkillDescription("BLIZZARD",
                        "Harness the glacial extremes of the land's unstable weather to freeze your enemies where "
                        "they stand.");
    SetSkillDescription("WATER", "Send a tsunami crashing down on your enemies, and don't forget to wave goodbye.");
    SetSkillDescription("METEOR",
                        "Wrench a comet from its orbit to inflict a mass extinction event upon your enemies.");
    SetSkillDescription("POISON", "Poison your foes and set them up for a slow and agonizing death.");
    SetSkillDescription("DEATH", "Mark your enemies for doom, and watch as their life force slowly ticks away.");

    // Every spell here is tuned, and each TuneSkill also writes the defaults it leaves out. FIRE
    // ends with hit chance 100, effect chance 50, team0 false, team1 true and multiplier 1.
    TuneSkill("FIRE", {.effectChance = 50.0f});
    TuneSkill("THUNDER", {.effectChance = 33.0f});
    TuneSkill("BLIZZARD", {.effectChance = 40.0f});
    // From Tidal Wave on, hit chance falls below 100: 75 for the two area spells and 95 for the
    // two status spells.
    TuneSkill("WATER", {.hitChance = 75.0f, .effectChance = 40.0f});
    TuneSkill("METEOR", {.hitChance = 75.0f, .effectChance = 40.0f});
    TuneSkill("POISON", {.hitChance = 95.0f, .effectChance = 79.0f});
    TuneSkill("DEATH", {.hitChance = 95.0f, .effectChance = 49.0f});

    // The two status spells are disabled after tuning. SetSkillDisabled touches every skill that
    // carries the id and says nothing when there is none.
    SetSkillDisabled("POISON", true);
    SetSkillDisabled("DEATH", true);
}
