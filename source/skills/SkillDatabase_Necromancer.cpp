// Necromancer skill set (UNHOLY_MAGIC).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Builds the UNHOLY_MAGIC category for CHARACTER_CLASS__NECROMANCER with eight skills, the most of
// any builder shown. Effects come first, then skills, then ID-based descriptions, tuning and
// disabling.
void SkillDatabase::BuildNecromancerSkills()
{
    // e1 through e5 are each used by one skill. RAISE_SKELETON, RAISE_DEAD and SUMMON_IMP pass
    // nullptr.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__BUFF}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__POISON}});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__LIFE_STEAL}});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__TORMENT}});
    // e5 is the only effect in this document that sets a projectile type. m_projectileType is
    // named before m_statusEffects because it is declared first.
    SkillEffect* e5 = AddEffect({.m_projectileType = PROJECTILE_TYPE__HEALBALL,
                                 .m_statusEffects = {STATUS_EFFECT__DOOM}});

    AddCategory("UNHOLY_MAGIC", "Unholy Magic", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__NECROMANCER, 0, "skills/skill_category/unholy_magic.png");

    // Several IDs here differ from their display names, for example BONE_ARMOR shown as "Impart
    // Spirit", PLAGUE as "Affliction", LEECH_LIFE as "Mooch Life" and RAISE_DEAD as "Raise
    // Undead". The setters below always use the ID.
    AddSkill("UNHOLY_MAGIC", "BONE_ARMOR", "Impart Spirit", 12.0f, 1, 0, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/necromancer/bone_armor.png");
    // PLAGUE and LEECH_LIFE both use ELEMENTAL_TYPE__POISON and nonzero pairs (34, 45 and 38, 58).
    // They differ in the effect they carry.
    AddSkill("UNHOLY_MAGIC", "PLAGUE", "Affliction", 42.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 34, 45,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__POISON, e2, "skills/necromancer/conjure_plague.png");
    AddSkill("UNHOLY_MAGIC", "LEECH_LIFE", "Mooch Life", 95.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 38, 58,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__POISON, e3, "skills/necromancer/leech_life.png");
    AddSkill("UNHOLY_MAGIC", "INCANTATION", "Incantation", 120.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/necromancer/torment.png");
    // NECRO_DEATH takes its icon from the skills/blackmage/ folder rather than
    // skills/necromancer/. It passes 66 after the attack type where most skills here pass 25, and
    // it is the only DARK skill.
    AddSkill("UNHOLY_MAGIC", "NECRO_DEATH", "Death", 125.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 66, ELEMENTAL_TYPE__DARK, e5, "skills/blackmage/death.png");
    // RAISE_SKELETON and SUMMON_IMP share the same arguments apart from ID, name, float and icon.
    // Both pass nullptr and are disabled below.
    AddSkill("UNHOLY_MAGIC", "RAISE_SKELETON", "Raise Skeleton", 23.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr,
             "skills/necromancer/summon_skeleton.png");
    // RAISE_DEAD and the Priest's RAISE are the only calls in this document with true in the first
    // boolean after the pair. RAISE_DEAD also passes 30 after the attack type.
    AddSkill("UNHOLY_MAGIC", "RAISE_DEAD", "Raise Undead", 66.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             true, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/necromancer/raise_undead.png");
    AddSkill("UNHOLY_MAGIC", "SUMMON_IMP", "Summon Imp", 129.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/necromancer/summon_imp.png");

    SetSkillDescription("BONE_ARMOR",
                        "Lend an ally the fighting power of a departed soul. Side effects may include mood swings "
                        "and nosebleeds.");
    SetSkillDescription("PLAGUE",
                        "Curse an enemy with a noxious spell that can poison the soul. Cast on the undead at your "
                        "own discretion.");
    SetSkillDescription("LEECH_LIFE",
                        "Mooch an enemy's life force to heal yourself. Finish those chips and use the pay-per-view "
                        "while you're at it.");
    SetSkillDescription("INCANTATION",
                        "Perform an invocation so sinister, it can spread pure torment among the enemy ranks.");
    SetSkillDescription("NECRO_DEATH",
                        "Make your enemy feel the touch of lingering death, which is just good necromancer "
                        "business.");
    SetSkillDescription("RAISE_SKELETON", "Raise a skeleton to fight for you temporarily.");
    SetSkillDescription("RAISE_DEAD", "Ressurect undead character from your team.");
    SetSkillDescription("SUMMON_IMP", "Summon an imp to fight for you temporarily.");

    TuneSkill("BONE_ARMOR", {.team0 = true, .team1 = false});
    // PLAGUE sets both team flags true, unlike the other Necromancer skills that name team flags,
    // which set team1 false.
    TuneSkill("PLAGUE", {.team0 = true, .team1 = true, .effectChance = 75.0f});
    TuneSkill("INCANTATION", {.effectChance = 95.0f});
    TuneSkill("RAISE_DEAD", {.team0 = true, .team1 = false, .effectChance = 65.0f});

    // Disables the three skills added last.
    SetSkillDisabled("RAISE_SKELETON", true);
    SetSkillDisabled("RAISE_DEAD", true);
    SetSkillDisabled("SUMMON_IMP", true);
}
