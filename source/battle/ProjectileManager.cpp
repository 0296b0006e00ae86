/*
 * Loads each projectile type's models and registers their first matrix as an instance template
 * under the file path. CreateProjectile builds a Projectile on a registered template, with an
 * optional trail, and keeps ownership. Each Update first erases the projectiles that landed on the
 * previous frame, then flies the rest. A flight waits out its start delay, plays the show sound
 * once, moves through two timed phases, then lands. Landing frees the instance, lets the trail
 * finish and marks the projectile for erasure. ForgetOwner clears owner pointers so later show
 * sounds skip that player.
 */
#include "battle/ProjectileManager.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/TrailManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <iostream>

namespace {

struct ProjectileModelFile {
    int type;
    const char* path;
};

// The note type has two files, so m_models for notes holds two models in this order.
constexpr ProjectileModelFile kProjectileModelFiles[] = {
    {PROJECTILE_TYPE__ARROW, "media/assets/qbt/items/arrow.qbt"},
    {PROJECTILE_TYPE__BULLET, "media/assets/qbt/items/bullet1.qbt"},
    {PROJECTILE_TYPE__NOTE, "media/assets/qbt/items/note1.qbt"},
    {PROJECTILE_TYPE__NOTE, "media/assets/qbt/items/note2.qbt"},
    {PROJECTILE_TYPE__SNOWBALL, "media/assets/qbt/items/snowball.qbt"},
    {PROJECTILE_TYPE__FIREBALL, "media/assets/qbt/items/fireball.qbt"},
    {PROJECTILE_TYPE__WATERBALL, "media/assets/qbt/items/waterball.qbt"},
    {PROJECTILE_TYPE__HEALBALL, "media/assets/qbt/items/healball.qbt"},
    {PROJECTILE_TYPE__BLIZZARD, "media/assets/qbt/items/blizzard.qbt"},
    {PROJECTILE_TYPE__LIGHTNING_BOLT, "media/assets/qbt/items/lightning_bolt.qbt"},
    {PROJECTILE_TYPE__LIGHTNING_BOLT_DOWN, "media/assets/qbt/items/lightning_bolt_down.qbt"},
    {PROJECTILE_TYPE__APPLE, "media/assets/qbt/items/Apple.qbt"},
    {PROJECTILE_TYPE__POTION, "media/assets/qbt/items/potion.qbt"},
    {PROJECTILE_TYPE__ETHER, "media/assets/qbt/items/ether.qbt"},
};

constexpr int kProjectileTemplateCapacity = 2000;
constexpr int kProjectileTrailPairs = 45;
constexpr float kProjectileTileLength = 2.4f;
constexpr float kProjectileSecondsPerTile = 0.1f;   // per phase: a whole flight takes twice this
// Upper bound on an arc's extra height in world units.
constexpr float kProjectileArcCap = 5.0f;
constexpr float kProjectileMaxTilt = 70.0f;         // degrees
// Trail point pair: two points either side of the centreline, slightly up and behind the
// projectile's origin, rotated with it each frame.
const glm::vec3 kProjectileTrailA(0.05f, 0.02f, -0.375f);
const glm::vec3 kProjectileTrailB(-0.05f, 0.02f, -0.375f);

// Returned for out-of-range types, so callers always receive a reference that outlives the call.
const std::vector<std::unique_ptr<QbtModel>> kNoProjectileModels;

} // namespace

ProjectileManager::ProjectileManager(Renderer* renderer, InstanceRenderer* instanceRenderer, TrailManager* trailManager)
    : m_renderer(renderer)
    , m_instanceRenderer(instanceRenderer)
    , m_trailManager(trailManager)
{
}

ProjectileManager::~ProjectileManager()
{
    // Projectiles still flying take their instances and trails with them.
    InstancePurgeBatch batch(m_instanceRenderer);
    // Only unfinished projectiles still hold an instance and trail. Finished ones already gave
    // theirs up in Land.
    for (auto& p : m_projectiles) {
        if (!p->m_finished) {
            Land(*p);
        }
    }
    m_projectiles.clear();
}

void ProjectileManager::LoadModels()
{
    for (const ProjectileModelFile& file : kProjectileModelFiles) {
        LoadModel(file.type, file.path);
    }
}

void ProjectileManager::LoadModel(int type, const std::string& path)
{
    // Types at or below NONE, or past the count, are ignored without loading anything.
    if (type <= PROJECTILE_TYPE__NONE || type >= kProjectileTypeCount) {
        return;
    }
    auto model = std::make_unique<QbtModel>(m_renderer, m_instanceRenderer);
    const bool loaded = model->LoadReported(path);
    // Only a loaded model with at least one matrix registers a template. The model is still stored
    // below, so a failed load keeps its place in the per-type list.
    QbtMatrix* first = loaded && !model->m_matrices.empty() ? model->m_matrices.front().get() : nullptr;
    if (first && m_instanceRenderer) {
        m_instanceRenderer->GetOrCreateTemplate(path, first, kProjectileTemplateCapacity, 0);
    }
    m_models[type].push_back(std::move(model));
}

const std::vector<std::unique_ptr<QbtModel>>& ProjectileManager::GetModels(int type) const
{
    if (type < 0 || type >= kProjectileTypeCount) {
        return kNoProjectileModels;
    }
    return m_models[type];
}

Projectile* ProjectileManager::CreateProjectile(const std::string& modelPath, const glm::vec3& start,
                                                const glm::vec3& end, float scale, float value, float startDelay,
                                                int type, bool arc, bool tilt, Player* owner)
{
    // Requires a template already registered for modelPath through LoadModel. Otherwise it logs
    // and returns null without allocating.
    QbtMatrix* matrix = m_instanceRenderer ? m_instanceRenderer->GetTemplateMatrix(modelPath) : nullptr;
    if (!matrix) {
        std::cout << "ERROR: Trying to create a new projectile, but the qbt matrix returned from the filename is NULL: \""
                  << modelPath << "\n";
        return nullptr;
    }
    ModelInstance* instance = m_instanceRenderer->CreateInstance(modelPath, matrix, start, glm::vec3(0.0f), scale);
    if (!instance) {
        std::cout << "ERROR: Trying to create a new projectile, but cannot create model instance of object: \""
                  << modelPath << "\n";
        return nullptr;
    }

    auto p = std::make_unique<Projectile>();
    p->m_type = type;
    p->m_startDelay = startDelay;
    p->m_arc = arc ? 1 : 0;
    p->m_tilt = tilt ? 1 : 0;
    p->m_value = value;
    p->m_scale = scale;
    p->m_position = start;
    p->m_start = start;
    p->m_end = end;
    p->m_instance = instance;
    p->m_model = matrix;
    p->m_owner = owner;

    instance->transformDirty = true;
    // Hidden from the start when there is a start delay. MoveProjectile shows it when the delay
    // has run out.
    instance->SetVisible(startDelay <= 0.0f);
    if (instance->modelTemplate) {
        instance->modelTemplate->SetAllStale();
    }
    if (m_trailManager) {
        p->m_trail = m_trailManager->CreateTrail(kProjectileTrailPairs, glm::vec4(1.0f));
    }
    m_projectiles.push_back(std::move(p));
    // The manager keeps ownership. The pointer stays valid through the frame it lands in and goes
    // on the next Update.
    return m_projectiles.back().get();
}

void ProjectileManager::Update(float dt)
{
    // 1. Those that landed last frame go.
    m_projectiles.erase(std::remove_if(m_projectiles.begin(), m_projectiles.end(),
                                       [](const std::unique_ptr<Projectile>& p) { return p->m_finished != 0; }),
                        m_projectiles.end());
    // 2. The rest fly on; the frame's landings free their instances in one purge.
    InstancePurgeBatch batch(m_instanceRenderer);
    // Erasing first means a projectile landing this frame survives until the next call.
    for (auto& p : m_projectiles) {
        MoveProjectile(*p, dt);
    }
}

void ProjectileManager::MoveProjectile(Projectile& p, float dt)
{
    // While the delay runs, the instance is forced hidden and nothing else happens.
    if (p.m_startDelay > p.m_delayTimer) {
        p.m_delayTimer += dt;
        p.m_instance->SetVisible(false);
        return;
    }
    // The show sound and visibility happen only once, on the first frame after the delay.
    if (!p.m_shown) {
        p.m_shown = true;
        p.m_instance->SetVisible(true);
        if (p.m_owner) {
            SoundEvent event = p.m_owner->BuildSoundEvent(SOUND_EVENT_TYPE__ATTACK_PROJECTILE_SHOW);
            event.projectileType = p.m_type;
            p.m_owner->PlaySoundEvent(std::move(event));
        }
    }

    const glm::vec3 d = p.m_end - p.m_start;
    const float length = glm::length(d);
    // 0.1 s per 2.4 units, per phase. A 12-unit flight takes 0.5 s per phase, 1 s in all.
    p.m_phaseDuration = kProjectileSecondsPerTile * length / kProjectileTileLength;
    const float duration = p.m_phaseDuration;
    // A zero-length flight gets duration 0. It flips phase on one frame and lands on the next
    // without ever dividing.
    if (p.m_phaseTimer >= duration) {
        if (p.m_phase == 0) {
            p.m_phase = 1;
            p.m_phaseTimer = 0.0f;
        } else {
            Land(p);
        }
        return;
    }

    // Here duration > 0 (the timer starts at 0), so the length is too.
    p.m_phaseTimer += dt;
    const float f = std::min(p.m_phaseTimer / duration, 1.0f);
    float h = 0.0f;
    float k = 1.0f;
    if (p.m_arc) {
        // Arc height is 1.5 per tile of distance, capped at 5: 4.8 units give 3, while 12 units
        // give 7.5, capped to 5.
        h = std::min(std::max(1.5f * length / kProjectileTileLength, 0.0f), kProjectileArcCap);
        // With an arc, each phase covers half the distance. Without one, phase 0 covers all of it
        // and phase 1 holds at the end for another phase.
        k = 0.5f;
    }
    // A straight flight (h = 0) never tilts. A 4.8-unit arc, with h = 3 against a 0.2 s duration,
    // takes the full 70 degrees.
    const float amplitude = h >= duration ? kProjectileMaxTilt : kProjectileMaxTilt * h / duration;

    glm::vec3 position;
    float tiltAngle = 0.0f;
    if (p.m_phase == 0) {
        position.x = p.m_start.x + d.x * k * f;
        position.z = p.m_start.z + d.z * k * f;
        const float peak = h + d.y * k;
        // Phase 0 rises with ease-out quad to peak = h + half the height change at f = 1. A
        // straight flight climbs linearly.
        position.y = p.m_arc ? p.m_start.y - f * peak * (f - 2.0f) : p.m_start.y + peak * f;
        // Tilt eases from -amplitude to 0 across phase 0.
        tiltAngle = amplitude * f - amplitude;
    } else {
        position.x = p.m_start.x + d.x * k + d.x * (1.0f - k) * f;
        position.z = p.m_start.z + d.z * k + d.z * (1.0f - k) * f;
        const float top = p.m_start.y + d.y * k + h;
        const float drop = d.y * (1.0f - k) - h;
        // Phase 1 starts at the top and adds drop * f^2. Since top + drop = start.y + d.y, it ends
        // exactly at the end height.
        position.y = p.m_arc ? top + drop * f * f : top + drop * f;
        // Tilt continues from 0 to +amplitude across phase 1.
        tiltAngle = amplitude * f;
    }
    if (!p.m_tilt) {
        tiltAngle = 0.0f;
    }

    p.m_position = position;
    p.m_instance->position = position;
    // Tilt goes on the x rotation and heading on the y rotation, both converted from degrees.
    p.m_instance->rotation = glm::vec3(glm::radians(tiltAngle), glm::radians(p.m_yaw), 0.0f);
    p.m_instance->transformDirty = true;

    if (p.m_trail) {
        // Safe because a positive duration here implies a positive length.
        const glm::vec3 direction = d / length;
        // The reference is nudged off pure up, so only flights along that skewed direction lose
        // their tilt axis.
        const glm::vec3 axis = glm::cross(glm::vec3(0.01f, 1.0f, 0.01f), direction);
        glm::quat turn = glm::angleAxis(glm::radians(p.m_yaw), glm::vec3(0.0f, 1.0f, 0.0f));
        const float axisLength = glm::length(axis);
        // A flight straight along the axis' reference has no tilt axis: the points only turn by the yaw.
        if (axisLength > 1e-6f) {
            // Yaw is applied first, then the tilt about the flight's side axis.
            turn = glm::angleAxis(glm::radians(tiltAngle), axis / axisLength) * turn;
        }
        p.m_trail->AddPointPair(turn * kProjectileTrailA + position, turn * kProjectileTrailB + position);
    }
}

void ProjectileManager::Land(Projectile& p)
{
    if (p.m_instance) {
        // The instance is marked and the pointer is cleared, so a second Land leaves it alone.
        p.m_instance->markedForDeletion = true;
        p.m_instance = nullptr;
        if (m_instanceRenderer) {
            m_instanceRenderer->PurgeInstances();
        }
    }
    if (p.m_trail) {
        // The trail is handed back to the trail manager to finish fading. The projectile keeps no
        // pointer to it.
        p.m_trail->finishing = true;
        p.m_trail = nullptr;
    }
    // Seen by the next Update, which erases the projectile.
    p.m_finished = 1;
}

void ProjectileManager::ForgetOwner(const Player* owner)
{
    for (auto& p : m_projectiles) {
        // A null owner just skips the show sound in MoveProjectile. The projectile still flies and
        // lands.
        if (p->m_owner == owner) {
            p->m_owner = nullptr;
        }
    }
}
