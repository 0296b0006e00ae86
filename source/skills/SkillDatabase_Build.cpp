// Build: the content that belongs to no job class (basic skills, item use, the passive abilities of
// the basic classes, the GLOBAL end-of-turn skills) and the twenty class skill sets.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillBursts.h"
#include "skills/SkillEnums.h"

// Fills the database in one fixed sequence. It makes the shared particle bursts, then the item and
// end-of-turn effects built on them. Next come every category that belongs to no class skill set,
// the GLOBAL tick skills, the twenty class builders, and last the basic and item skills. Each step
// uses pointers that an earlier step returned, so bursts come before the effects that hold them,
// and effects before the skills that take them. Categories and skills are appended, and lookups
// return the first match, so the order here is also the order in which searches meet them.
void SkillDatabase::Build()
{
    // 1. Particle bursts.
    ParticleBurstSettings* poisonBurst = AddBurst(RisingBurst(0.0f, 0.5f, {0.0f, 1.0f, 0.0f, 1.0f}));
    // AddBurst hands a copy of the burst to the particle system, or keeps it in m_heldBursts when
    // there is none, and returns that copy. The last argument is an RGBA colour: green for poison,
    // red for burn.
    ParticleBurstSettings* burnBurst = AddBurst(RisingBurst(0.0f, 0.5f, {1.0f, 0.0f, 0.0f, 1.0f}));
    ParticleBurstSettings* regenBurst = AddBurst(RisingBurst(0.0f, 0.5f, {1.0f, 1.0f, 0.14f, 1.0f}));
    ParticleBurstSettings* potionBurst = AddBurst(RisingBurst(0.25f, 1.25f, {0.14f, 1.0f, 0.08f, 1.0f}));
    ParticleBurstSettings* etherBurst = AddBurst(RisingBurst(0.25f, 1.25f, {0.14f, 0.1f, 1.0f, 1.0f}));

    // 2. Item-use effects.
    SkillEffect* potionEffect = AddEffect({.m_projectileType = PROJECTILE_TYPE__POTION, .m_burst = potionBurst});
    // Both item effects carry a projectile and a burst. The bursts must exist first, because the
    // effect stores the pointer that AddBurst returned.
    SkillEffect* etherEffect = AddEffect({.m_projectileType = PROJECTILE_TYPE__ETHER, .m_burst = etherBurst});

    // 3. End-of-turn effects: poison and burn make the character bleed and stagger, regen does not.
    m_poisonEndTurnEffect = AddEffect({.m_burst = poisonBurst, .m_causesHitReaction = true, .m_causesBleeding = true});
    // The three end-of-turn records are kept in fields and are also passed to the GLOBAL skills in
    // step 5, so they must be built before that step reads them.
    m_burnEndTurnEffect = AddEffect({.m_burst = burnBurst, .m_causesHitReaction = true, .m_causesBleeding = true});
    m_regenEndTurnEffect = AddEffect({.m_burst = regenBurst});

    // 4. Categories. The Gain MP ability's id really is "GAIN_MAP": saved parties name it so.
    AddCategory("BASIC_SKILLS", "Basic Skills", "Basic skills that every battle hardened character should poccess.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__SQUIRE, 0, "skills/skill_category/basic_skills.png");
    AddCategory("USE_ITEM", "Use Item",
                "Use items during combat. Rummage the stocks for useful potions and battle artifacts.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__CHEMIST, 0, "skills/skill_category/use_item.png");
    // Passive categories have no icon. They cost 25 JP for the Squire and 100 for every other
    // class. classIndex files each one under a class, together with the skillType that
    // FindClassCategoryAt and CountClassSkills select on.
    AddCategory("COUNTER_ATTACK", "Counter Attack", "---", SKILL_TYPE__COUNTER, CHARACTER_CLASS__SQUIRE, 25, "");
    AddCategory("AUTO_POTION", "Auto Potion", "---", SKILL_TYPE__COUNTER, CHARACTER_CLASS__CHEMIST, 100, "");
    AddCategory("PARRY", "Parry", "---", SKILL_TYPE__COUNTER, CHARACTER_CLASS__WARRIOR, 100, "");
    AddCategory("EVADE", "Evade", "---", SKILL_TYPE__COUNTER, CHARACTER_CLASS__RANGER, 100, "");
    AddCategory("GAIN_MAP", "Gain MP", "---", SKILL_TYPE__COUNTER, CHARACTER_CLASS__BLACK_MAGE, 100, "");
    AddCategory("EXP_BOOST", "Exp Boost", "---", SKILL_TYPE__SUPPORT, CHARACTER_CLASS__SQUIRE, 25, "");
    AddCategory("JP_BOOST", "JP Boost", "---", SKILL_TYPE__SUPPORT, CHARACTER_CLASS__SQUIRE, 25, "");
    AddCategory("EQUIP_SWORDS", "Equip Swords", "---", SKILL_TYPE__SUPPORT, CHARACTER_CLASS__WARRIOR, 100, "");
    AddCategory("EQUIP_BOWS", "Equip Bows", "---", SKILL_TYPE__SUPPORT, CHARACTER_CLASS__RANGER, 100, "");
    AddCategory("EQUIP_CROSSBOWS", "Equip Crossbows", "---", SKILL_TYPE__SUPPORT, CHARACTER_CLASS__RANGER, 100, "");
    AddCategory("EQUIP_STAVES", "Equip Staves", "---", SKILL_TYPE__SUPPORT, CHARACTER_CLASS__BLACK_MAGE, 100, "");
    AddCategory("MOVE_1", "Move + 1", "---", SKILL_TYPE__MOVEMENT, CHARACTER_CLASS__SQUIRE, 25, "");
    AddCategory("MOVE_2", "Move + 2", "---", SKILL_TYPE__MOVEMENT, CHARACTER_CLASS__WARRIOR, 100, "");
    AddCategory("TELEPORT", "Teleport", "---", SKILL_TYPE__MOVEMENT, CHARACTER_CLASS__BLACK_MAGE, 100, "");
    AddCategory("WATER_WALKING", "Water Walking", "---", SKILL_TYPE__MOVEMENT, CHARACTER_CLASS__RANGER, 100, "");
    AddCategory("GLOBAL", "Global Skills", "Global skills.", SKILL_TYPE__ACTIVE, CHARACTER_CLASS__NO_CLASS, 0, "");

    // 5. The GLOBAL skills the battle flow uses for the poison, burn and regen ticks.
    AddSkill("GLOBAL", "POISON_END_TURN", "Poison end turn", 0.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, false, false,
             SKILL_ATTACK_TYPE__NONE, 0, ELEMENTAL_TYPE__NO_ELEMENT, m_poisonEndTurnEffect, "");
    // The three tick skills are all harmful, with range 0, no attack type, no JP cost and no icon.
    // Regen differs from the two damaging ticks only in its effect record.
    AddSkill("GLOBAL", "BURN_END_TURN", "Burn end turn", 0.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, false, false,
             SKILL_ATTACK_TYPE__NONE, 0, ELEMENTAL_TYPE__NO_ELEMENT, m_burnEndTurnEffect, "");
    AddSkill("GLOBAL", "REGEN_END_TURN", "Regen end turn", 0.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, false, false,
             SKILL_ATTACK_TYPE__NONE, 0, ELEMENTAL_TYPE__NO_ELEMENT, m_regenEndTurnEffect, "");
    // These descriptions must follow the AddSkill calls above. SetSkillDescription does nothing
    // for an id that has not been added yet.
    SetSkillDescription("POISON_END_TURN", "Poison end turn.");
    SetSkillDescription("BURN_END_TURN", "Burn end turn.");
    SetSkillDescription("REGEN_END_TURN", "Regen end turn.");

    // 6. The class skill sets. This order (not the CharacterClass order) is the order the GUI lists them in.
    BuildSquireSkills();
    BuildWarriorSkills();
    BuildRangerSkills();
    BuildKnightSkills();
    BuildNinjaSkills();
    BuildThiefSkills();
    BuildChemistSkills();
    BuildHawknightSkills();
    BuildBardSkills();
    BuildMonkSkills();
    BuildTimeMageSkills();
    BuildBlackMageSkills();
    BuildWhiteMageSkills();
    BuildPriestSkills();
    BuildDruidSkills();
    BuildNecromancerSkills();
    BuildPirateSkills();
    BuildSamuraiSkills();
    BuildRoboSkills();
    BuildMonsterSkills();

    // 7. Basic skills.
    AddSkill("BASIC_SKILLS", "FOCUS", "Focus", 0.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, true, false, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/focus.png");
    // FOCUS is added only after all twenty class builders. Its category came in step 4, but in
    // insertion order FOCUS follows every class skill. It has no effect record.
    SetSkillDescription("FOCUS", "Focus skill.");

    // 8. Item use; m_kind 7 makes the skill menu show the inventory count instead of an MP cost.
    AddSkill("USE_ITEM", "POTION", "Tincture of Healing", 0.0f, kSkillKindItemUse, 1, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 1, 1,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__NO_ELEMENT, potionEffect, "skills/potion.png");
    // Each item use has its own itemType, 1 to 3 in order, a power band of 1 to 1, and a JP cost
    // that rises from 10 to 30.
    AddSkill("USE_ITEM", "ETHER", "Tincture of Magic", 0.0f, kSkillKindItemUse, 2, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 1, 1,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 20, ELEMENTAL_TYPE__NO_ELEMENT, etherEffect, "skills/ether.png");
    // PHOENIX_DOWN is the only item use that sets targetsKnockedOutOnly, and it has no effect
    // record.
    AddSkill("USE_ITEM", "PHOENIX_DOWN", "Miracle Berry", 0.0f, kSkillKindItemUse, 3, false,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 1, 1,
             true, false, false, true, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 30, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/phoenix_down.png");
    SetSkillDescription("POTION", "Potion to heal wounds.");
    SetSkillDescription("ETHER", "Replenish Magic points.");
    SetSkillDescription("PHOENIX_DOWN", "Raise from the dead with the essense of a phoenix.");

    // 9. Team targeting of the item uses.
    TuneSkill("POTION", {.team0 = true, .team1 = true});
    // ETHER and PHOENIX_DOWN are limited to team0, while POTION reaches both teams. Each TuneSkill
    // also resets hit and effect chance to 100. These calls must come after the AddSkill calls, or
    // TuneSkill only warns.
    TuneSkill("ETHER", {.team0 = true, .team1 = false});
    TuneSkill("PHOENIX_DOWN", {.team0 = true, .team1 = false});
}
