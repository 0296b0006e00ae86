#pragma once
// Draws many copies of one matrix with one instanced draw per pass. A named ModelTemplate holds the
// matrix's mesh, a fixed capacity and the per-instance matrices and alphas; each placed copy is a
// ModelInstance. Opaque copies (alpha >= 1) and translucent ones (alpha < 1) are kept in separate draw
// lists; the translucent list is ordered by depth. Lists and GPU data are rebuilt lazily from six
// dirty flags per template, by whichever pass runs first. The renderer also runs two world-wide
// effects the lit passes apply: a greyscale fade and a blackout.
//
// Without a GPU (see GpuMode.h) templates, instances, dirty flags, list rebuilds, sort order, fades
// and matrix arrays all work as usual; only the GL calls are skipped.

#include "render/SharedArray.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Camera;
class Renderer;
class Shader;
struct Light;
struct ModelTemplate;
struct QbtGpuMesh;
struct QbtMatrix;

class ModelInstance {
public:
    void SetVisible(bool v);
    void FadeTo(float target);
    // Recomputes the model matrix and queues it for the next upload.
    void UpdateTransform();

    bool visible = true;
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f};        // radians, applied first
    glm::vec3 outerRotation {0.0f};   // radians, applied after rotation
    float scale = 1.0f;
    float alpha = 1.0f;
    bool fadeActive = false;
    float fadeFrom = 1.0f;
    float fadeTarget = 1.0f;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    Camera* camera = nullptr;
    glm::mat4 localMatrix {1.0f};
    glm::mat4 modelMatrix {1.0f};
    ModelTemplate* modelTemplate = nullptr;
    bool transformDirty = true;
    int32_t opaqueSlot = 0;           // offset in floats into the opaque matrix array
    int32_t transparentSlot = 0;
    bool queuedOpaque = true;
    bool queuedTransparent = true;
    bool markedForDeletion = false;
    // Set by the list rebuilds: the instance is in that draw list.
    bool inOpaqueDrawList = false;
    bool inTransparentDrawList = false;
};

struct ModelTemplate {
    // The source matrix's mesh as it was when the template was made: its arrays, until they are on
    // the GPU, and its GPU copy (shared with the matrix; position, colour and normal are read from
    // its vertex buffer). The GL objects below are made when the template is first drawn.
    SharedArray<float> meshVertices;
    SharedArray<uint32_t> meshIndices;
    std::shared_ptr<QbtGpuMesh> mesh;
    bool glReady = false;
    // GL objects: three vertex arrays over the mesh, and per-instance matrix and alpha buffers.
    uint32_t opaqueVertexArray = 0;
    uint32_t transparentVertexArray = 0;
    uint32_t shadowVertexArray = 0;
    uint32_t opaqueMatrixBuffer = 0;
    uint32_t opaqueAlphaBuffer = 0;
    uint32_t transparentMatrixBuffer = 0;
    uint32_t transparentAlphaBuffer = 0;
    uint32_t shadowMatrixBuffer = 0;
    // Indices taken from the source matrix at creation (a later re-mesh of the matrix can't make the
    // draw read past these buffers).
    uint32_t indexCount = 0;
    // Instances in the last opaque matrix upload: what the shadow pass draws.
    uint32_t opaqueUploadedCount = 0;

    int32_t capacity = 0;
    std::vector<ModelInstance*> opaquePending;
    std::vector<ModelInstance*> opaqueDraw;
    std::vector<ModelInstance*> transparentPending;
    std::vector<ModelInstance*> transparentDraw;
    std::vector<std::unique_ptr<ModelInstance>> instances;

    bool opaqueListsStale = true;
    bool opaqueMatricesStale = true;
    bool transparentListsStale = true;
    bool transparentMatricesStale = true;
    bool opaqueAlphasStale = true;
    bool transparentAlphasStale = true;

    // Per-instance data by slot. They grow with the draw lists (doubling, never past the capacity),
    // so a template that may hold 20000 instances but holds 3 keeps memory for a few.
    std::vector<float> opaqueMatrices;       // 16 per slot
    std::vector<float> transparentMatrices;  // 16 per slot
    std::vector<float> alphas;               // 1 per slot

    int32_t blackoutEligible = 1;
    std::string name;
    QbtMatrix* sourceMatrix = nullptr;

    void SetAllStale();
};

class InstanceRenderer {
public:
    InstanceRenderer(Renderer* renderer, Camera* camera);
    ~InstanceRenderer();
    InstanceRenderer(const InstanceRenderer&) = delete;
    InstanceRenderer& operator=(const InstanceRenderer&) = delete;

    ModelTemplate* FindTemplate(const std::string& name) const;
    QbtMatrix* GetTemplateMatrix(const std::string& name) const;
    // Null (with an error line) when there is no such template and no matrix to make it from.
    ModelTemplate* GetOrCreateTemplate(const std::string& name, QbtMatrix* matrix, int32_t capacity,
                                       int32_t blackoutEligible);
    // Null when the template is full (an error line is printed) or can't be made.
    ModelInstance* CreateInstance(const std::string& name, QbtMatrix* matrix, const glm::vec3& position,
                                  const glm::vec3& rotation, float scale);
    // Frees the instances marked for deletion. Inside a purge batch it only notes the request, and the
    // batch's end purges once: the same result, without a full pass over every template per removal.
    void PurgeInstances();
    void BeginPurgeBatch();
    void EndPurgeBatch();

    void Update(float dt);
    void StartGreyscaleFade(bool toGrey, float duration, float holdDuration);
    void StartBlackout(bool fadeOut, float duration, float amount);
    // The camera moved: the depth order of every template with instances must be redone.
    void MarkTransparentListsStale();

    float GetGreyscaleRatio() const;
    // 1 for templates the blackout doesn't reach.
    float GetBlackoutValue(const ModelTemplate& modelTemplate) const;

    // List rebuilds and uploads of one template, as the passes run them before drawing.
    void PrepareOpaque(ModelTemplate& modelTemplate);
    void PrepareTransparent(ModelTemplate& modelTemplate, const Camera& camera);

    void RenderOpaque(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                      const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void RenderTransparent(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                           const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void RenderOpaqueSpecMask(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                              const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void RenderTransparentSpecMask(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                   const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void RenderShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget, float shadowExtent);

    void Release();
    bool HasGpu() const { return m_gpu; }

    Renderer* m_renderer;
    Camera* m_camera;
    bool wireframe;
    bool useLighting;
    bool useRimLighting;
    bool shadowsEnabled;
    // Without a renderer the depth order reads this in place of the game's perspective flag.
    bool m_perspective;

    bool m_greyscaleActive;
    bool m_greyscaleToGrey;
    float m_greyscaleElapsed;
    float m_greyscaleDuration;
    float m_greyscaleHoldElapsed;
    float m_greyscaleHoldDuration;

    bool m_blackoutActive;
    bool m_blackoutFadeOut;
    float m_blackoutElapsed;
    float m_blackoutDuration;
    float m_blackoutAmount;

    std::shared_ptr<Shader> m_instanceShader;
    std::shared_ptr<Shader> m_maskShader;
    std::shared_ptr<Shader> m_shadowShader;

    std::vector<std::unique_ptr<ModelTemplate>> m_templates;

private:
    enum PassKind : int { PASS_KIND__OPAQUE, PASS_KIND__TRANSPARENT };

    bool IsPerspective() const;
    void RebuildLists(ModelTemplate& t, bool opaque);
    void GrowInstanceArrays(ModelTemplate& t, size_t slots);
    void SortByDepth(ModelTemplate& t, const Camera& camera);
    void UploadMatrices(ModelTemplate& t, bool opaque);
    void UploadAlphas(ModelTemplate& t, bool opaque);

    // GL side (InstanceRenderer_Render.cpp).
    // Makes the template's GL objects (and the mesh's GPU copy) if they don't exist yet.
    void CreateTemplateBuffers(ModelTemplate& t);
    void DeleteTemplateBuffers(ModelTemplate& t);
    void SendInstanceMatrices(ModelTemplate& t, bool opaque);
    void SendInstanceAlphas(ModelTemplate& t, bool opaque);
    void RenderLitPass(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                       const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap, bool opaque, bool mask);

    bool m_gpu;
    bool m_released;
    int m_purgeBatchDepth;
    bool m_purgeRequested;
};

// A purge batch for the lifetime of the object (nothing for a null renderer).
class InstancePurgeBatch {
public:
    explicit InstancePurgeBatch(InstanceRenderer* renderer)
        : m_renderer(renderer)
    {
        if (m_renderer) {
            m_renderer->BeginPurgeBatch();
        }
    }
    ~InstancePurgeBatch()
    {
        if (m_renderer) {
            m_renderer->EndPurgeBatch();
        }
    }
    InstancePurgeBatch(const InstancePurgeBatch&) = delete;
    InstancePurgeBatch& operator=(const InstancePurgeBatch&) = delete;

private:
    InstanceRenderer* m_renderer;
};
