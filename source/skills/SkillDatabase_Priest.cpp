// Priest skill set (HEALING_MAGIC).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "render/ParticleBurstSettings.h"
#include "skills/SkillEnums.h"

void SkillDatabase::BuildPriestSkills()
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
    b1->m_delayMin = 1.0f;
    b1->m_delayMax = 2.0f;
    b1->m_colour = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    b1->m_gravity = false;
    b1->m_bounces = false;
    AddParticleBurst(b1);

    ParticleBurstSettings* b2 = new ParticleBurstSettings();
    b2->m_finished = false;
    b2->m_count = 50;
    b2->m_offset = glm::vec3(0.0f, 0.0f, 0.0f);
    b2->m_spread = glm::vec3(1.0f, 1.0f, 1.0f);
    b2->m_rotation = glm::vec3(0.0f, 0.0f, 0.0f);
    b2->m_rotationRandom = glm::vec3(360.0f, 360.0f, 360.0f);
    b2->m_velocity = glm::vec3(0.0f, 0.0f, 0.0f);
    b2->m_velocityMin = glm::vec3(0.0f, 0.0f, 0.0f);
    b2->m_velocityMax = glm::vec3(1.0f, 5.0f, 1.0f);
    b2->m_scale = 0.05f;
    b2->m_scaleMin = 0.0f;
    b2->m_scaleMax = 0.0f;
    b2->m_lifetime = 0.5f;
    b2->m_lifetimeMin = -0.5f;
    b2->m_lifetimeMax = 0.5f;
    b2->m_delay = 0.0f;
    b2->m_delayMin = 0.5f;
    b2->m_delayMax = 1.25f;
    b2->m_colour = glm::vec4(1.0f, 1.0f, 0.14f, 1.0f);
    b2->m_gravity = false;
    b2->m_bounces = false;
    AddParticleBurst(b2);

    SkillEffect* e1 = new SkillEffect();
    e1->m_statusEffects = {STATUS_EFFECT__REGEN};
    RegisterEffectList(e1);

    SkillEffect* e2 = new SkillEffect();
    e2->m_statusEffects = {STATUS_EFFECT__CLEANSE};
    e2->m_burst = b1;
    RegisterEffectList(e2);

    SkillEffect* e3 = new SkillEffect();
    e3->m_burst = b2;
    RegisterEffectList(e3);

    SkillEffect* e4 = new SkillEffect();
    e4->m_statusEffects = {STATUS_EFFECT__RERAISE};
    e4->m_burst = b2;
    RegisterEffectList(e4);

    SkillEffect* e5 = new SkillEffect();
    e5->m_statusEffects = {STATUS_EFFECT__CLEANSE};
    e5->m_burst = b2;
    RegisterEffectList(e5);

    AddCategory("HEALING_MAGIC", "Healing Magic",
                "Healing Magic, the most potent restorative power in existence. Curative power of instantaneous "
                "healing.",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__PRIEST, 0, "skills/skill_category/healing_magic.png");

    AddSkill("HEALING_MAGIC", "REGEN", "Rejuvenate", 42.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 20, ELEMENTAL_TYPE__HOLY, e1, "skills/priest/rejuvenate.png");
    AddSkill("HEALING_MAGIC", "RESTORE", "Choir Therapy", 95.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 120,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e2, "skills/priest/restore.png");
    AddSkill("HEALING_MAGIC", "RAISE", "Resurrect", 54.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 75,
             true, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__HOLY, e3, "skills/priest/revitalize.png");
    AddSkill("HEALING_MAGIC", "RERAISE", "Second Chance", 115.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__HOLY, e4, "skills/priest/second_chance.png");
    AddSkill("HEALING_MAGIC", "ESUNA", "Purity", 66.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 30, ELEMENTAL_TYPE__HOLY, e5, "skills/priest/purity.png");
    AddSkill("HEALING_MAGIC", "MASS_HEAL", "Divine Intervention", 129.0f, 1, 0, false,
             4, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 40, 90,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__HOLY, e2, "skills/priest/divine_intervention.png");

    SetSkillDescription("REGEN",
                        "Green magic to bestoy regeneration on a friendly target, allowing for slow recovery of "
                        "health each turn.");
    SetSkillDescription("RESTORE",
                        "A choir of angels materializes, belting Gregorian chants loudly to heal an allie's wounds "
                        "and ailments.");
    SetSkillDescription("RAISE", "Help an ally out of the tomb before it is sealed.");
    SetSkillDescription("RERAISE",
                        "Offer an ally a promo code to be redeemed for a free resurrection at a later time.");
    SetSkillDescription("ESUNA", "Cast away evil spells, curing an ally from negative status effects.");
    SetSkillDescription("MASS_HEAL", "Mass heal to all your closest friends and allies.");

    if (Skill* skill = FindSkill("REGEN")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = true;
    }
    if (Skill* skill = FindSkill("RESTORE")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = true;
    }
    if (Skill* skill = FindSkill("RAISE")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = false;
    }
    if (Skill* skill = FindSkill("RERAISE")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = false;
    }
    if (Skill* skill = FindSkill("ESUNA")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = false;
        skill->m_effectChance = 92.0f;
    }
    if (Skill* skill = FindSkill("MASS_HEAL")) {
        skill->m_targetsTeam0 = true;
        skill->m_targetsTeam1 = false;
        skill->m_effectChance = 80.0f;
    }

    SetSkillDisabled("ESUNA", true);
    SetSkillDisabled("MASS_HEAL", true);
}
