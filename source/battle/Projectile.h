#pragma once
// One flying projectile: a model instance that travels from start to end along a straight or arched
// path, with a trail behind it. The ProjectileManager creates, moves and frees it.

#include <glm/vec3.hpp>

#include <cstdint>

class ModelInstance;
class Player;
class Trail;
struct QbtMatrix;

struct Projectile {
    uint8_t m_finished = 0;          // 1 once landed; freed at the next update
    int m_type = 0;                  // ProjectileType, handed to the show sound
    float m_delayTimer = 0.0f;       // seconds waited so far
    float m_startDelay = 0.0f;       // seconds before it shows
    float m_phaseTimer = 0.0f;
    float m_phaseDuration = 0.35f;   // recomputed every frame: 0.1 s per 2.4-unit tile
    int m_phase = 0;                 // 0 the first half (or whole) of the flight, 1 the second
    uint8_t m_arc = 0;
    uint8_t m_tilt = 0;
    float m_value = 0.0f;            // the creator's; the flight never reads it
    float m_scale = 1.0f;
    float m_yaw = 0.0f;              // heading in degrees
    glm::vec3 m_position {0.0f};
    glm::vec3 m_start {0.0f};
    glm::vec3 m_end {0.0f};
    Trail* m_trail = nullptr;        // the trail manager's; let go at landing
    ModelInstance* m_instance = nullptr;   // the instance renderer's; deleted at landing
    QbtMatrix* m_model = nullptr;    // the template's source matrix
    Player* m_owner = nullptr;       // plays the show sound; may be null
    bool m_shown = false;            // the show sound has played
};
