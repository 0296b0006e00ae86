#pragma once
// One particle burst as the particle system emits it, and the burst list the skill builders append
// their bursts to. The particle system owns every listed record: it frees a record once its
// m_finished flag is set, and every record still listed when it is destroyed.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct ParticleBurstSettings {
    bool m_finished = false;        // set: the next particle update removes and frees the record
    int m_count = 0;                // particles per burst
    glm::vec3 m_offset {0.0f};      // from the burst point
    glm::vec3 m_spread {0.0f};      // each axis drawn within plus or minus this
    glm::vec3 m_rotation {0.0f};    // base rotation, radians
    glm::vec3 m_rotationRandom {0.0f};  // extra rotation drawn in [0, this), degrees
    glm::vec3 m_velocity {0.0f};
    glm::vec3 m_velocityMin {0.0f};
    glm::vec3 m_velocityMax {0.0f};
    float m_scale = 0.0f;
    float m_scaleMin = 0.0f;
    float m_scaleMax = 0.0f;
    float m_lifetime = 0.0f;        // seconds a particle lives after it shows
    float m_lifetimeMin = 0.0f;
    float m_lifetimeMax = 0.0f;
    float m_delay = 0.0f;           // seconds before a particle shows
    float m_delayMin = 0.0f;
    float m_delayMax = 0.0f;
    glm::vec4 m_colour {0.0f};      // RGBA
    bool m_gravity = false;         // particles fall at 39.24 units/s^2
    bool m_bounces = false;         // particles bounce off the tile they meet
};

// The particle system's burst list, as far as code that registers bursts needs it.
class ParticleBurstRegistry {
public:
    virtual ~ParticleBurstRegistry() = default;
    // Appends a filled-in burst; the registry owns it from now on.
    virtual void AddBurst(ParticleBurstSettings* burst) = 0;
};
