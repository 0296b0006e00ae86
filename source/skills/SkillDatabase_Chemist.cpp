// Chemist skill set (CONCOCT).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Adds the CONCOCT category with six thrown flasks: five harmful ones and one healing elixir, with
// two of the harmful ones disabled. A shared flask look is copied into five of the six effect
// records, each with one status. The elixir's record is written out in full and leaves out the
// camera shake and hit reaction. Skills are added before they are described, tuned and disabled,
// since those calls find each skill by its id.
void SkillDatabase::BuildChemistSkills()
{
    // Flasks are lobbed from the chemist's hand; all but the elixir jolt whoever they hit.
    const SkillEffect flask {.m_projectileType = PROJECTILE_TYPE__POTION, .m_projectileFromAbove = false,
                             .m_projectileScale = 0.05f, .m_shakesCamera = true, .m_causesHitReaction = true};
    SkillEffect* e1 = AddEffect(flask, {STATUS_EFFECT__BLINDNESS});
    // e2 and e6 have the same contents but are separate records. Each is registered on its own and
    // later freed on its own.
    SkillEffect* e2 = AddEffect(flask, {STATUS_EFFECT__POISON});
    SkillEffect* e3 = AddEffect({.m_projectileType = PROJECTILE_TYPE__POTION,
                                 .m_statusEffects = {STATUS_EFFECT__CLEANSE},
                                 .m_projectileFromAbove = false, .m_projectileScale = 0.05f});
    SkillEffect* e4 = AddEffect(flask, {STATUS_EFFECT__BURN});
    SkillEffect* e5 = AddEffect(flask, {STATUS_EFFECT__FREEZE});
    SkillEffect* e6 = AddEffect(flask, {STATUS_EFFECT__POISON});

    AddCategory("CONCOCT", "Concoct", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__CHEMIST, 0, "skills/skill_category/concoct.png");

    AddSkill("CONCOCT", "TOSS_GRENADE", "Toss Grenade", 25.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 15, 34,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/chemist/grenade.png");
    AddSkill("CONCOCT", "DEADLY_NIGHTSHADE", "Poison Brew", 55.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 45, 75,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__POISON, e2, "skills/chemist/poison_brew.png");
    // FLING_ELIXIR is the only skill here that is not harmful and the only one with targetsSelf
    // set. TuneSkill below limits it to team0.
    AddSkill("CONCOCT", "FLING_ELIXIR", "Fling Elixir", 60.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 40, 80,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/chemist/fling_elixir.png");
    AddSkill("CONCOCT", "INFERNO_BURST", "Inferno Burst", 75.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 105,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__FIRE, e4, "skills/chemist/inferno_burst.png");
    // ICE_CAGE and ACID_MINE share the other flasks' range 3 with no area. Their power bands are
    // 41 to 85 and 50 to 90.
    AddSkill("CONCOCT", "ICE_CAGE", "Ice Cage", 87.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 41, 85,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e5, "skills/chemist/ice_cage.png");
    AddSkill("CONCOCT", "ACID_MINE", "Acid Mine", 118.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 50, 90,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e6, "skills/chemist/acid_mine.png");

    SetSkillDescription("FLING_ELIXIR", "Lob a healing tonic to a nearby ally. This also removes their ailments.");
    SetSkillDescription("TOSS_GRENADE", "Throw a hand bomb at a distant enemy for a small amount of damage.");
    SetSkillDescription("DEADLY_NIGHTSHADE",
                        "Chuck a toxic berry right at your enemy's open mouth. With a little luck, it might get in.");
    SetSkillDescription("INFERNO_BURST", "Launch incendiaries at a distant enemy for a massive amount of damage.");
    SetSkillDescription("ICE_CAGE", "Ice trap.");
    SetSkillDescription("ACID_MINE", "Poison trap.");

    // ICE_CAGE and ACID_MINE get no TuneSkill, so they keep AddSkill's defaults: effect chance
    // 100, team0 false and team1 true. The three tuned harmful flasks end at effect chance 50,
    // with the other fields reset to default.
    TuneSkill("TOSS_GRENADE", {.effectChance = 50.0f});
    TuneSkill("DEADLY_NIGHTSHADE", {.effectChance = 50.0f});
    TuneSkill("FLING_ELIXIR", {.team0 = true, .team1 = false});
    TuneSkill("INFERNO_BURST", {.effectChance = 50.0f});

    // Only the two traps are disabled. SetSkillDisabled sets the flag on every skill with the id
    // and is silent when there is none.
    SetSkillDisabled("ICE_CAGE", true);
    SetSkillDisabled("ACID_MINE", true);
}
