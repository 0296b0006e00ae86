#pragma once
// Up to 500 small lit cubes that fly with optional gravity, may bounce off the top of the nearest
// tile and fade over their lifetime: skill and status bursts, world particles and editor sparks.
// One cube mesh is drawn instanced with a per-particle matrix, colour and alpha. The system also owns
// the burst descriptions the skill database registers, and a greyscale fade kept in step with the
// instanced renderer's.
//
// Simulation, bursts, the draw list and the instance arrays are plain CPU state; the GL side only
// uploads them. Without a GPU (see GpuMode.h) everything but the GL calls still runs.

#include "render/ParticleBurstSettings.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Camera;
class ParticleSystem;
class Renderer;
class Shader;
class TileManager;
struct Light;

struct Particle {
    bool dead = false;       // its age reached its lifetime; removed at the end of that update
    bool visible = true;     // false while it waits out its delay
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f};   // radians, turned about x, then y, then z
    glm::vec3 velocity {0.0f};   // units per second
    float scale = 1.0f;
    float alpha = 1.0f;
    float lifetime = 0.0f;
    float age = 0.0f;
    float delay = 0.0f;
    float delayElapsed = 0.0f;
    glm::vec4 colour {1.0f};
    bool gravity = false;
    bool collides = false;
    glm::mat4 modelMatrix {1.0f};
    // The turn and scale modelMatrix was built with: while they stay, only the translation changes.
    glm::vec3 matrixRotation {0.0f};
    float matrixScale = 0.0f;
    bool matrixBuilt = false;
    int32_t instanceSlot = 0;   // offset of its matrix in the matrix array, in floats
    bool queued = false;        // waiting in the matrix-upload list
    ParticleSystem* owner = nullptr;
};

class ParticleSystem : public ParticleBurstRegistry {
public:
    static constexpr int32_t kCapacity = 500;
    static constexpr float kGravity = 39.24f;

    explicit ParticleSystem(Renderer* renderer);
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Null, changing nothing, while the system already holds its capacity of particles. The pointer
    // stays valid until the particle is removed after its lifetime.
    Particle* SpawnParticle(const glm::vec3& position, const glm::vec3& rotation, const glm::vec3& velocity,
                            const glm::vec4& colour, float scale, float lifetime, float delay, bool gravity,
                            bool collides);
    // settings.count particles around the centre, each from twelve random draws in the order position
    // z, y, x, rotation z, y, x, velocity z, y, x, scale, lifetime, delay. A full system drops the rest.
    void EmitBurst(const glm::vec3& centre, const ParticleBurstSettings& settings);
    // Recomputes one particle's matrix and queues it for upload; callers that move a particle call it.
    void UpdateParticleMatrix(Particle* particle);
    // Ignored while a fade runs.
    void StartGreyscaleFade(bool toGrey, float duration, float holdDuration);
    void Update(float dt);

    // The burst registry: the system owns every record handed to it.
    void AddBurst(ParticleBurstSettings* burst) override;
    const std::vector<std::unique_ptr<ParticleBurstSettings>>& GetBursts() const { return m_bursts; }

    // 0 in colour, 1 fully grey; keeps the end value of the last fade.
    float GetGreyscaleRatio() const;

    // Rebuilds the draw list and fills the instance arrays (uploading them with a GPU) where something
    // changed; the lit and mask passes run it first.
    void PrepareInstanceBuffers();
    void Render(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void RenderSpecMask(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                        const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    // Draws the matrices of the last lit or mask upload, as many as that upload held.
    void RenderShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget, float shadowExtent);

    const std::vector<std::unique_ptr<Particle>>& GetParticles() const { return m_particles; }
    const std::vector<Particle*>& GetDrawList() const { return m_drawList; }
    const std::vector<float>& GetInstanceMatrices() const { return m_matrices; }
    const std::vector<float>& GetInstanceAlphas() const { return m_alphas; }
    const std::vector<float>& GetInstanceColours() const { return m_colours; }
    // Instances the shadow pass draws: the length of the draw list at the last matrix upload.
    int32_t GetShadowInstanceCount() const { return m_uploadedCount; }
    bool HasGpu() const { return m_gpu; }

    Renderer* m_renderer;
    TileManager* m_tileManager;   // set by Init once the tile manager exists; null: nothing collides
    // Where a burst's draws come from (each value / 2^32 a fraction); empty: RandomUInt32.
    std::function<uint32_t()> m_random;
    bool wireframe;
    bool useLighting;
    bool useRimLighting;
    bool shadowsEnabled;

    bool m_greyscaleActive;
    bool m_greyscaleToGrey;
    float m_greyscaleElapsed;
    float m_greyscaleDuration;
    float m_greyscaleHoldElapsed;
    float m_greyscaleHoldDuration;

    // The cube's material; the fourth colour of the record is read by no pass and not kept.
    glm::vec4 m_materialAmbient;
    glm::vec4 m_materialDiffuse;
    glm::vec4 m_materialSpecular;
    float m_materialShininess;

private:
    void Collide(Particle& p) const;
    void RebuildDrawList();
    void CopyQueuedMatrices();
    void CopyAlphas();
    void CopyColours();

    // GL side (ParticleSystem_Render.cpp).
    void CreateMesh();
    void DeleteMesh();
    void SendMatrices();
    void SendAlphas();
    void SendColours();
    void RenderLitPass(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                       const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap, bool mask);

    bool m_gpu;
    std::shared_ptr<Shader> m_instanceShader;
    std::shared_ptr<Shader> m_shadowShader;
    std::shared_ptr<Shader> m_maskShader;
    uint32_t m_litVertexArray = 0;
    uint32_t m_shadowVertexArray = 0;
    uint32_t m_meshBuffers[3] = {0, 0, 0};   // positions, colours, normals
    uint32_t m_shadowPositionBuffer = 0;
    uint32_t m_indexBuffer = 0;
    uint32_t m_matrixBuffer = 0;
    uint32_t m_shadowMatrixBuffer = 0;
    uint32_t m_alphaBuffer = 0;
    uint32_t m_colourBuffer = 0;

    bool m_drawListDirty = true;
    bool m_matricesDirty = true;
    bool m_alphasDirty = true;
    bool m_coloursDirty = true;
    int32_t m_uploadedCount = 0;

    // Grow with the draw list, up to the capacity: 16, 4 and 1 floats per drawn particle.
    std::vector<float> m_matrices;
    std::vector<float> m_colours;
    std::vector<float> m_alphas;

    std::vector<std::unique_ptr<Particle>> m_particles;
    std::vector<Particle*> m_matrixUploads;
    std::vector<Particle*> m_drawList;
    std::vector<std::unique_ptr<ParticleBurstSettings>> m_bursts;
};

// The cube every particle is drawn as: 8 corners at +-1 with normals corner / sqrt(3) and white
// colours (vec4, w 1), and 36 counter-clockwise indices.
struct ParticleCubeMesh {
    glm::vec4 positions[8];
    glm::vec4 colours[8];
    glm::vec4 normals[8];
    uint32_t indices[36];
};
const ParticleCubeMesh& GetParticleCubeMesh();
