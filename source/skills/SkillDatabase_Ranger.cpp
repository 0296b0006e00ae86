// Ranger skill set (SNIPE).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Registers the Ranger's SNIPE category and its six skills with the database in a fixed sequence:
// effect objects first, then the category and skills, then descriptions, tuning overrides and
// disabled flags. AddEffect returns the pointers that the AddSkill calls take as their effect
// argument, so each effect is created before any skill that uses it. Each AddSkill names its
// category by the key passed to AddCategory. Each later call finds its skill by the id string
// given to AddSkill, so these strings have to match exactly.
void SkillDatabase::BuildRangerSkills()
{
    // The two arrow effects differ only in m_shakesCamera. C++20 designated initializers must name
    // fields in the struct's declaration order. Any field left out takes its default member
    // initializer or is value-initialized.
    SkillEffect* e1 = AddEffect({.m_projectileType = PROJECTILE_TYPE__ARROW, .m_causesHitReaction = true,
                                 .m_causesBleeding = true});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__ROOTED}});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__FEAR}});
    // This one effect object is passed to both HUNTERS_IMPACT and MARKSMANS_IMPACT, so editing it
    // changes both skills at once.
    SkillEffect* e4 = AddEffect({.m_projectileType = PROJECTILE_TYPE__ARROW, .m_shakesCamera = true,
                                 .m_causesHitReaction = true, .m_causesBleeding = true});
    SkillEffect* e5 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CONCENTRATION}});

    // "SNIPE" is the key that every AddSkill below passes as its first argument.
    AddCategory("SNIPE", "Snipe",
                "Precision-based skills enabling Rangers to perceive exactly where and when to strike opponents.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__RANGER, 0, "skills/skill_category/ranger_charge.png");

    AddSkill("SNIPE", "ARROW_VOLLEY", "Arrow Volley", 35.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 1, 0, 0,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 30, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/ranger/arrow_volley.png");
    AddSkill("SNIPE", "ANKLE_SHOT", "Ankle Shot", 52.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 30, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/ranger/ankle_shot.png");
    AddSkill("SNIPE", "STALKER_SHOT", "Stalker Shot", 60.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 30, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/ranger/stalker_shot.png");
    AddSkill("SNIPE", "HUNTERS_IMPACT", "Hunter's Impact", 79.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 0, 0, 0,
             false, false, false, false, true, true,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/ranger/charge.png");
    // TAKE_AIM stands apart from the other five skills here. It is the only one with
    // SKILL_RANGE_SHAPE__DIAMOND, zeros where the ring skills pass 2 and 4, false in the fourth
    // argument and SKILL_ATTACK_TYPE__MAGIC.
    AddSkill("SNIPE", "TAKE_AIM", "Take Aim", 79.0f, 1, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__NO_ELEMENT, e5, "skills/ranger/take_aim.png");
    AddSkill("SNIPE", "MARKSMANS_IMPACT", "Marksman's Impact", 107.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 0, 0, 0,
             false, false, false, false, true, true,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 30, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/ranger/charge.png");

    // Descriptions are attached by skill id after registration, in an order unrelated to the
    // AddSkill calls. Each id here must match one passed to AddSkill above.
    SetSkillDescription("ANKLE_SHOT", "Carefully aim at the opponent's ankles, severely restricting their movement.");
    SetSkillDescription("ARROW_VOLLEY",
                        "Rain down a barrage of arrows over the targeted area, skewering all enemies in range.");
    SetSkillDescription("HUNTERS_IMPACT",
                        "Use your hunting instincts to find and target an enemy's weakness for more damage.");
    SetSkillDescription("STALKER_SHOT",
                        "Curse your next arrow with a vengeful forest spirit to terrify your enemy upon impact.");
    SetSkillDescription("TAKE_AIM",
                        "Focus on a target with great patience and concentration, ensuring your next attack will "
                        "hit.");
    SetSkillDescription("MARKSMANS_IMPACT", "Charge up and attack for more damage.");

    // Only the fields named in each initializer are given values. ARROW_VOLLEY is the only Ranger
    // skill given a hitChance, and HUNTERS_IMPACT the only one given a damageMultiplier.
    TuneSkill("ARROW_VOLLEY", {.hitChance = 75.0f, .effectChance = 75.0f});
    TuneSkill("ANKLE_SHOT", {.effectChance = 50.0f});
    TuneSkill("STALKER_SHOT", {.effectChance = 50.0f});
    TuneSkill("HUNTERS_IMPACT", {.effectChance = 75.0f, .damageMultiplier = 1.5f});
    // TAKE_AIM is the only Ranger skill that names team0 and team1. The others leave both at the
    // struct's defaults.
    TuneSkill("TAKE_AIM", {.team0 = true, .team1 = false, .effectChance = 69.0f});
    TuneSkill("MARKSMANS_IMPACT", {.effectChance = 62.0f});

    // The two disabled skills still receive their full data, description and tuning above.
    // Disabling is a separate, final step.
    SetSkillDisabled("TAKE_AIM", true);
    SetSkillDisabled("MARKSMANS_IMPACT", true);
}
