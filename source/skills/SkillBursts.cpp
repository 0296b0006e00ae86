/*
 * Builds particle burst settings by value. CommonBurst fills the fields both kinds share, and
 * RisingBurst and FallingBurst then set only the start offset, spread, top velocity and minimum
 * lifetime. The caller receives a copy to register wherever it needs.
 */
#include "skills/SkillBursts.h"

namespace {
// Zero base velocity and minimum, so the per-kind velocityMax alone sets how fast particles move.
ParticleBurstSettings CommonBurst(float delayMin, float delayMax, const glm::vec4& colour)
{
    ParticleBurstSettings burst;
    burst.m_finished = false;
    burst.m_count = 50;
    burst.m_rotation = glm::vec3(0.0f, 0.0f, 0.0f);
    burst.m_rotationRandom = glm::vec3(360.0f, 360.0f, 360.0f);
    burst.m_velocity = glm::vec3(0.0f, 0.0f, 0.0f);
    burst.m_velocityMin = glm::vec3(0.0f, 0.0f, 0.0f);
    burst.m_scale = 0.05f;
    burst.m_scaleMin = 0.0f;
    burst.m_scaleMax = 0.0f;
    burst.m_lifetime = 0.5f;
    burst.m_lifetimeMax = 0.5f;
    burst.m_delay = 0.0f;
    burst.m_delayMin = delayMin;
    burst.m_delayMax = delayMax;
    burst.m_colour = colour;
    burst.m_gravity = false;
    burst.m_bounces = false;
    return burst;
}
}

ParticleBurstSettings RisingBurst(float delayMin, float delayMax, const glm::vec4& colour)
{
    ParticleBurstSettings burst = CommonBurst(delayMin, delayMax, colour);
    burst.m_offset = glm::vec3(0.0f, 0.0f, 0.0f);
    burst.m_spread = glm::vec3(1.0f, 1.0f, 1.0f);
    burst.m_velocityMax = glm::vec3(1.0f, 5.0f, 1.0f);
    // Together with the common 0.5 s lifetime and maximum, this gives the 0 to 1 s span the header
    // states.
    burst.m_lifetimeMin = -0.5f;
    return burst;
}

ParticleBurstSettings FallingBurst(float delayMin, float delayMax, const glm::vec4& colour)
{
    ParticleBurstSettings burst = CommonBurst(delayMin, delayMax, colour);
    burst.m_offset = glm::vec3(0.0f, 3.0f, 0.0f);
    burst.m_spread = glm::vec3(0.25f, 0.0f, 0.25f);
    // The negative y is what makes this shower move downwards.
    burst.m_velocityMax = glm::vec3(2.0f, -5.0f, 2.0f);
    burst.m_lifetimeMin = -0.25f;
    return burst;
}
