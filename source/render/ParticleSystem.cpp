/*
 * Runs the particle simulation and keeps the CPU-side instance arrays that the GL code uploads.
 * Particles enter through SpawnParticle or EmitBurst, which draws each attribute from a burst
 * record. Update advances delays, lifetimes, gravity and tile bounces, and queues each moved
 * particle's matrix through UpdateParticleMatrix. Dirty flags link the two halves:
 * PrepareInstanceBuffers rebuilds the visible draw list when visibility or membership changed,
 * then copies matrices, alphas and colours into flat float arrays and sends them when a GPU
 * exists. Particles are owned by unique_ptr, so the draw list and upload queue hold raw pointers
 * that a rebuild refreshes.
 */
#include "render/ParticleSystem.h"

#include "core/Random.h"
#include "render/GpuMode.h"
#include "render/ShaderLibrary.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace {

// Particles bounce off the top of the tile under them: within its cell, from 1.2 below its centre
// to just above its top face.
constexpr float kCollisionReach = 2.0f;
constexpr float kHalfCell = 1.2f;
constexpr float kTopFace = 0.225f;

// Positions and normals come from the same eight corners, so each normal points outward along its
// corner's diagonal.
ParticleCubeMesh MakeCubeMesh()
{
    ParticleCubeMesh mesh {};
    const glm::vec3 corners[8] = {{-1, 1, 1}, {-1, -1, 1}, {1, 1, 1}, {1, -1, 1},
                                  {-1, 1, -1}, {-1, -1, -1}, {1, 1, -1}, {1, -1, -1}};
    for (int i = 0; i < 8; ++i) {
        mesh.positions[i] = glm::vec4(corners[i], 1.0f);
        mesh.colours[i] = glm::vec4(1.0f);
        mesh.normals[i] = glm::vec4(corners[i] * 0.57735f, 1.0f);
    }
    const uint32_t indices[36] = {0, 1, 2, 2, 1, 3, 4, 6, 7, 4, 7, 5, 4, 5, 0, 0, 5, 1,
                                  2, 3, 6, 6, 3, 7, 4, 0, 6, 6, 0, 2, 5, 7, 1, 1, 7, 3};
    std::memcpy(mesh.indices, indices, sizeof(indices));
    return mesh;
}

} // namespace

const ParticleCubeMesh& GetParticleCubeMesh()
{
    // A function-local static, built on the first call and shared by every later caller.
    static const ParticleCubeMesh mesh = MakeCubeMesh();
    return mesh;
}

ParticleSystem::ParticleSystem(Renderer* renderer)
    : m_renderer(renderer)
    , m_tileManager(nullptr)
    , wireframe(false)
    , useLighting(true)
    , useRimLighting(true)
    , shadowsEnabled(true)
    , m_greyscaleActive(false)
    , m_greyscaleToGrey(false)
    , m_greyscaleElapsed(0.0f)
    , m_greyscaleDuration(0.0f)
    , m_greyscaleHoldElapsed(0.0f)
    , m_greyscaleHoldDuration(0.0f)
    , m_materialAmbient(1.0f, 1.0f, 1.0f, 1.0f)
    , m_materialDiffuse(1.0f, 1.0f, 1.0f, 1.0f)
    , m_materialSpecular(0.0f, 0.0f, 0.0f, 1.0f)
    , m_materialShininess(64.0f)
    , m_gpu(IsGpuAvailable())
{
    // Without a GPU the shaders stay null and no GL object is made, and the GL-side methods check
    // m_gpu before doing anything.
    if (m_gpu) {
        m_instanceShader = AcquireSharedShader("Instance");
        m_shadowShader = AcquireSharedShader("ShadowDepthInstance");
        m_maskShader = AcquireSharedShader("InstanceSpecMask");
        CreateMesh();
    }
}

ParticleSystem::~ParticleSystem()
{
    // Mirrors the constructor: GL names exist only when m_gpu was true.
    if (m_gpu) {
        DeleteMesh();
    }
}

Particle* ParticleSystem::SpawnParticle(const glm::vec3& position, const glm::vec3& rotation,
                                        const glm::vec3& velocity, const glm::vec4& colour, float scale,
                                        float lifetime, float delay, bool gravity, bool collides)
{
    // The cap is checked before allocating, so a full system returns null with no flag or list
    // changed.
    if (static_cast<int32_t>(m_particles.size()) >= kCapacity) {
        return nullptr;
    }
    auto particle = std::make_unique<Particle>();
    // A particle with a delay starts hidden, and Update shows it once delayElapsed reaches delay.
    particle->visible = !(delay > 0.0f);
    particle->position = position;
    particle->rotation = rotation;
    particle->velocity = velocity;
    particle->scale = scale;
    particle->lifetime = lifetime;
    particle->delay = delay;
    particle->colour = colour;
    particle->gravity = gravity;
    particle->collides = collides;
    // This slot is provisional: the draw-list rebuild forced by the flags below gives each visible
    // particle a packed slot before any matrix is copied.
    particle->instanceSlot = static_cast<int32_t>(m_particles.size()) * 16;
    particle->owner = this;
    m_drawListDirty = true;
    m_alphasDirty = true;
    m_coloursDirty = true;
    Particle* spawned = particle.get();
    // Queues the first matrix before the particle joins the list. The raw pointer stays valid
    // after push_back because only the unique_ptr moves.
    UpdateParticleMatrix(spawned);
    m_particles.push_back(std::move(particle));
    return spawned;
}

void ParticleSystem::EmitBurst(const glm::vec3& centre, const ParticleBurstSettings& s)
{
    // Each draw is a 32-bit value scaled by 1/2^32. With m_random set, the same sequence of values
    // reproduces the same burst.
    const auto Fraction = [this] {
        const uint32_t value = m_random ? m_random() : RandomUInt32();
        return static_cast<float>(static_cast<double>(value) * (1.0 / 4294967296.0));
    };
    // The draws happen even when SpawnParticle refuses, so a full system still consumes twelve
    // values per requested particle.
    for (int n = 0; n < s.m_count; ++n) {
        glm::vec3 position;
        glm::vec3 rotation;
        glm::vec3 velocity;
        // The axes run z, y, x to keep the documented draw order. Example: with spread 2 and
        // fraction 0.75 the result is 0.75 * 4 - 2 = 1 unit past the offset point.
        for (int axis = 2; axis >= 0; --axis) {
            position[axis] = Fraction() * (2.0f * s.m_spread[axis]) - s.m_spread[axis] +
                             (s.m_offset[axis] + centre[axis]);
        }
        for (int axis = 2; axis >= 0; --axis) {
            // Only the random part is in degrees and gets converted; m_rotation is added as
            // radians. Example: rotationRandom 90 at fraction 0.5 adds 45 degrees, about 0.785.
            rotation[axis] = Fraction() * s.m_rotationRandom[axis] * 3.1415927f / 180.0f + s.m_rotation[axis];
        }
        for (int axis = 2; axis >= 0; --axis) {
            // The range is min + fraction * (max - min), plus the fixed part. Example: min -1, max
            // 3 and fraction 0.25 give 0, to which m_velocity is added.
            velocity[axis] = Fraction() * (s.m_velocityMax[axis] - s.m_velocityMin[axis]) +
                             s.m_velocityMin[axis] + s.m_velocity[axis];
        }
        // Scale, lifetime and delay follow the same rule, drawn in that order.
        const float scale = Fraction() * (s.m_scaleMax - s.m_scaleMin) + s.m_scaleMin + s.m_scale;
        const float lifetime =
            Fraction() * (s.m_lifetimeMax - s.m_lifetimeMin) + s.m_lifetimeMin + s.m_lifetime;
        const float delay = Fraction() * (s.m_delayMax - s.m_delayMin) + s.m_delayMin + s.m_delay;
        SpawnParticle(position, rotation, velocity, s.m_colour, scale, lifetime, delay, s.m_gravity, s.m_bounces);
    }
}

void ParticleSystem::UpdateParticleMatrix(Particle* p)
{
    // translation x rotation x scale: the first three columns are the turned axes times the scale,
    // the last is the position. Particles fly without turning, so the turn is rebuilt only on change.
    if (!p->matrixBuilt || p->rotation != p->matrixRotation || p->scale != p->matrixScale) {
        // Only the turn and scale are rebuilt here; the translation is written below on every
        // call.
        glm::mat4 rotation;
        MakeEulerRotationMatrix(rotation, p->rotation.x, p->rotation.y, p->rotation.z);
        p->modelMatrix = rotation * glm::scale(glm::mat4(1.0f), glm::vec3(p->scale));
        p->matrixRotation = p->rotation;
        p->matrixScale = p->scale;
        p->matrixBuilt = true;
    }
    // Column 3 of a glm matrix is the translation. It is overwritten each call because the
    // position changes every frame even when the turn does not.
    p->modelMatrix[3] = glm::vec4(p->position, 1.0f);
    // The queued flag keeps a particle from being listed twice between uploads; CopyQueuedMatrices
    // clears it.
    if (!p->queued) {
        p->queued = true;
        m_matrixUploads.push_back(p);
        m_matricesDirty = true;
    }
}

void ParticleSystem::StartGreyscaleFade(bool toGrey, float duration, float holdDuration)
{
    if (m_greyscaleActive) {
        return;
    }
    // Both clocks restart: Update counts the fade first and the hold after it.
    m_greyscaleActive = true;
    m_greyscaleToGrey = toGrey;
    m_greyscaleElapsed = 0.0f;
    m_greyscaleDuration = duration;
    m_greyscaleHoldElapsed = 0.0f;
    m_greyscaleHoldDuration = holdDuration;
}

float ParticleSystem::GetGreyscaleRatio() const
{
    // Once elapsed reaches duration the end value holds, which also covers a zero duration without
    // dividing. Example: 0.3 of 1.2 seconds gives 0.25 going to grey, and 0.75 coming back.
    const bool over = m_greyscaleElapsed >= m_greyscaleDuration;
    if (m_greyscaleToGrey) {
        return over ? 1.0f : m_greyscaleElapsed / m_greyscaleDuration;
    }
    return over ? 0.0f : 1.0f - m_greyscaleElapsed / m_greyscaleDuration;
}

void ParticleSystem::AddBurst(ParticleBurstSettings* burst)
{
    // A null record is not stored. Stored records are freed when Update sees their m_finished
    // flag, or when the vector is destroyed with the system.
    if (burst) {
        m_bursts.emplace_back(burst);
    }
}

void ParticleSystem::Collide(Particle& p) const
{
    // Only the nearest tile within kCollisionReach is tested.
    const Tile* tile = m_tileManager->FindNearestTile(p.position, kCollisionReach, true);
    if (!tile) {
        return;
    }
    const glm::vec3& t = tile->position;
    if (t.x - kHalfCell <= p.position.x && p.position.x <= t.x + kHalfCell && t.y - kHalfCell <= p.position.y &&
        p.position.y <= t.y + kTopFace && t.z - kHalfCell <= p.position.z && p.position.z <= t.z + kHalfCell) {
        // Any overlap reverses the vertical speed at a quarter and halves the horizontal speed:
        // (4, -10, 2) becomes (2, 2.5, 1). The test uses the position before this step's move.
        p.velocity.y = -p.velocity.y * 0.25f;
        p.velocity.x *= 0.5f;
        p.velocity.z *= 0.5f;
    }
}

void ParticleSystem::Update(float dt)
{
    // 1. Greyscale fade, then its hold.
    if (m_greyscaleActive) {
        // The fade clock runs until it exceeds its duration before the hold starts. With duration
        // 1 and dt 0.5 it reads 0, 0.5, 1.0 and 1.5 before holding.
        if (m_greyscaleElapsed > m_greyscaleDuration) {
            if (m_greyscaleHoldElapsed > m_greyscaleHoldDuration) {
                m_greyscaleActive = false;
            } else {
                m_greyscaleHoldElapsed += dt;
            }
        } else {
            m_greyscaleElapsed += dt;
        }
    }

    // 2. Bursts their owners have finished with.
    std::erase_if(m_bursts, [](const std::unique_ptr<ParticleBurstSettings>& b) { return b->m_finished; });

    // 3. The particles.
    bool anyDead = false;
    for (const auto& owned : m_particles) {
        Particle& p = *owned;
        // A waiting particle ages its delay clock but not its lifetime, and a rebuild is flagged
        // every frame while any particle waits.
        if (p.delayElapsed < p.delay) {
            p.visible = false;
            p.delayElapsed += dt;
            m_drawListDirty = true;
            continue;
        }
        // Becoming visible changes the draw list, so a rebuild is flagged.
        if (!p.visible) {
            m_drawListDirty = true;
        }
        p.visible = true;
        // The check comes before aging, so a zero lifetime dies on its first visible update.
        if (p.age >= p.lifetime) {
            p.dead = true;
            anyDead = true;
            continue;
        }
        p.age += dt;
        // Gravity changes the velocity before the bounce test and the move, so a bounce also
        // reverses this frame's fall.
        p.velocity.y += (p.gravity ? -kGravity : 0.0f) * dt;
        if (p.collides && m_tileManager) {
            Collide(p);
        }
        p.position += p.velocity * dt;
        // Alpha falls from 1 toward 0.25 across the lifetime. Age is advanced first, so the last
        // step can go slightly below 0.25. Example: lifetime 2 at age 1 gives 0.625.
        p.alpha = 1.0f - p.age / p.lifetime * 0.75f;
        m_alphasDirty = true;
        m_coloursDirty = true;
        // Waiting and dead particles skip this, so only moved particles are queued.
        UpdateParticleMatrix(&p);
    }

    // 4. The dead, keeping the order of the rest. The rebuild that follows forgets their list entries.
    if (anyDead) {
        // erase_if keeps the survivors in their order, so their relative draw order is unchanged.
        std::erase_if(m_particles, [](const std::unique_ptr<Particle>& p) { return p->dead; });
        m_drawListDirty = true;
    }
}

void ParticleSystem::RebuildDrawList()
{
    m_drawList.clear();
    // Clearing the queue alongside the draw list means the whole set is re-sent after any change
    // in membership.
    m_matrixUploads.clear();
    int32_t slot = 0;
    for (const auto& owned : m_particles) {
        Particle& p = *owned;
        if (p.visible) {
            // Visible particles get packed slots 0, 16, 32 and so on. With A visible, B waiting
            // and C visible, A gets 0 and C gets 16, while B keeps its old slot and the copy skips
            // it.
            p.instanceSlot = slot;
            m_drawList.push_back(&p);
            slot += 16;
        }
        // Every particle is queued, so each new slot receives its matrix on the next copy.
        p.queued = true;
        m_matrixUploads.push_back(&p);
    }
    m_drawListDirty = false;
}

void ParticleSystem::CopyQueuedMatrices()
{
    // Sized to the visible count, so the slots from the last rebuild fit exactly.
    m_matrices.resize(m_drawList.size() * 16);
    for (Particle* p : m_matrixUploads) {
        // Hidden particles and any slot past the array are skipped, which leaves that float range
        // as it was.
        if (p->visible && p->instanceSlot >= 0 && static_cast<size_t>(p->instanceSlot) + 16 <= m_matrices.size()) {
            std::memcpy(&m_matrices[static_cast<size_t>(p->instanceSlot)], glm::value_ptr(p->modelMatrix),
                        16 * sizeof(float));
        }
        // The flag is cleared for each listed particle, visible or not, so UpdateParticleMatrix
        // can queue it again.
        p->queued = false;
    }
    m_matrixUploads.clear();
    // Recorded for the shadow pass, which draws this count without rebuilding anything.
    m_uploadedCount = static_cast<int32_t>(m_drawList.size());
    if (m_gpu) {
        SendMatrices();
    }
    m_matricesDirty = false;
}

void ParticleSystem::CopyAlphas()
{
    // One alpha per instance, in draw-list order, matching matrix slot / 16.
    m_alphas.resize(m_drawList.size());
    for (size_t i = 0; i < m_drawList.size(); ++i) {
        m_alphas[i] = m_drawList[i]->alpha;
    }
    if (m_gpu) {
        SendAlphas();
    }
    m_alphasDirty = false;
}

void ParticleSystem::CopyColours()
{
    m_colours.resize(m_drawList.size() * 4);
    for (size_t i = 0; i < m_drawList.size(); ++i) {
        std::memcpy(&m_colours[i * 4], glm::value_ptr(m_drawList[i]->colour), 4 * sizeof(float));
    }
    if (m_gpu) {
        SendColours();
    }
    m_coloursDirty = false;
}

void ParticleSystem::PrepareInstanceBuffers()
{
    // Captured before RebuildDrawList clears the flag. A rebuild forces all three arrays to be
    // recopied because slots may have moved.
    const bool rebuilt = m_drawListDirty;
    if (rebuilt) {
        RebuildDrawList();
    }
    if (m_matricesDirty || rebuilt) {
        CopyQueuedMatrices();
    }
    // With an empty draw list the alpha and colour arrays and buffers stay as they were, since the
    // lit passes draw nothing then.
    if ((m_alphasDirty || rebuilt) && !m_drawList.empty()) {
        CopyAlphas();
    }
    if ((m_coloursDirty || rebuilt) && !m_drawList.empty()) {
        CopyColours();
    }
}
