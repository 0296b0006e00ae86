// Squire skill set (PREPARATION).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "render/ParticleBurstSettings.h"
#include "skills/SkillEnums.h"

void SkillDatabase::BuildSquireSkills()
{
    ParticleBurstSettings* b1 = new ParticleBurstSettings();
    b1->m_finished = false;
    b1->m_count = 50;
    b1->m_offset = glm::vec3(0.0f, 0.0f, 0.0f);
    b1->m_spread = glm::vec3(1.0f, 1.0f, 1.0f);
    b1->m_rotation = glm::vec3(0.0f, 0.0f, 0.0f);
    b1->m_rotationRandom = glm::vec3(360.0f, 360.0f, 360.0f);
    b1->m_velocity = glm::vec3(0.0f, 0.0f, 0.0f);
    b1->m_velocityMin = glm::vec3(0.0f, 0.0f, 0.0f);
    b1->m_velocityMax = glm::vec3(1.0f, 5.0f, 1.0f);
    b1->m_scale = 0.05f;
    b1->m_scaleMin = 0.0f;
    b1->m_scaleMax = 0.0f;
    b1->m_lifetime = 0.5f;
    b1->m_lifetimeMin = -0.5f;
    b1->m_lifetimeMax = 0.5f;
    b1->m_delay = 0.0f;
    b1->m_delayMin = 0.5f;
    b1->m_delayMax = 1.25f;
    b1->m_colour = glm::vec4(1.0f, 1.0f, 0.14f, 1.0f);
    b1->m_gravity = false;
    b1->m_bounces = false;
    AddParticleBurst(b1);

    SkillEffect* e1 = new SkillEffect();
    e1->m_projectileType = PROJECTILE_TYPE__LIGHTNING_BOLT;
    e1->m_projectileArc = false;
    e1->m_projectileFromAbove = false;
    e1->m_projectileScale = 0.05f;
    e1->m_shakesCamera = true;
    e1->m_causesHitReaction = true;
    RegisterEffectList(e1);

    SkillEffect* e2 = new SkillEffect();
    e2->m_statusEffects = {STATUS_EFFECT__BUFF};
    RegisterEffectList(e2);

    SkillEffect* e3 = new SkillEffect();
    e3->m_statusEffects = {STATUS_EFFECT__CLEANSE};
    e3->m_burst = b1;
    RegisterEffectList(e3);

    SkillEffect* e4 = new SkillEffect();
    e4->m_statusEffects = {STATUS_EFFECT__BLINDNESS};
    RegisterEffectList(e4);

    AddCategory("PREPARATION", "Preparation", "....",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__SQUIRE, 0, "skills/skill_category/basic_skills.png");

    AddSkill("PREPARATION", "SLINGSHOT", "Slingshot", 8.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 1, 5,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/squire/slingshot.png");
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
    AddSkill("PREPARATION", "COURAGE", "Courage", 28.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/squire/courage.png");
    AddSkill("PREPARATION", "CHORUS", "Chorus", 63.0f, 1, 0, false,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, true, true, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/squire/chorus.png");

    SetSkillDescription("SLINGSHOT",
                        "Fling a pebble at friend or foe, urging the frozen and the sleepy to snap out of it.");
    SetSkillDescription("ASSIST", "Fix a stiff drink for a wounded ally, healing them and removing their ailments.");
    SetSkillDescription("SIDESTEP",
                        "Jab your target in the eyes with a stick, harming them severely as you try to blind them.");
    SetSkillDescription("BRAVERY", "Brandish your coat of arms, inspiring an ally to greatness in battle.");
    SetSkillDescription("COURAGE", "Double chance to crit on sword hit.");
    SetSkillDescription("CHORUS", "AOE esuna, but takes 1 turn.");

    if (Skill* skill = FindSkill("SLINGSHOT")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = true;
    }
    if (Skill* skill = FindSkill("BRAVERY")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = false;
    }
    if (Skill* skill = FindSkill("ASSIST")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = false;
    }
    if (Skill* skill = FindSkill("SIDESTEP")) {
        skill->m_effectChance = 30.0f;
        skill->m_damageMultiplier = 2.5f;
    }
    if (Skill* skill = FindSkill("COURAGE")) {
        skill->m_effectChance = 75.0f;
    }
    if (Skill* skill = FindSkill("CHORUS")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = false;
        skill->m_effectChance = 80.0f;
    }

    SetSkillDisabled("COURAGE", true);
    SetSkillDisabled("CHORUS", true);
}
