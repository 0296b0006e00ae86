/*
 * Holds one template per named model matrix, and each template owns its instances and the per-pass
 * arrays of instance matrices and alphas. Changes to an instance (visibility, fade, transform) set
 * stale flags on its template or queue it in a pending list. Update advances fades and recomputes
 * dirty transforms. PrepareOpaque and PrepareTransparent then rebuild draw lists, copy matrices
 * and alphas into the arrays, and send them to the GPU when one is available. Purges can be
 * batched so that instances are freed only when the outermost batch ends.
 */
#include "render/InstanceRenderer.h"

#include "core/Camera.h"
#include "core/Easing.h"
#include "render/GpuMode.h"
#include "render/QbtMatrix.h"
#include "render/Renderer.h"
#include "render/ShaderLibrary.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

namespace {

// Rotation about x by angles.x, then about y, then about z (Rz * Ry * Rx).
glm::quat EulerQuaternion(const glm::vec3& angles)
{
    return glm::angleAxis(angles.z, glm::vec3(0.0f, 0.0f, 1.0f)) * glm::angleAxis(angles.y, glm::vec3(0.0f, 1.0f, 0.0f))
         * glm::angleAxis(angles.x, glm::vec3(1.0f, 0.0f, 0.0f));
}

// Every fade lasts this long, however far the alpha has to move.
constexpr float kFadeDuration = 0.25f;

} // namespace

// ---- ModelInstance ----

void ModelInstance::SetVisible(bool v)
{
    // A visibility change alters which instances the draw lists hold, so both passes are rebuilt;
    // setting the same value marks nothing.
    if (v != visible && modelTemplate) {
        modelTemplate->opaqueListsStale = true;
        modelTemplate->transparentListsStale = true;
    }
    visible = v;
}

void ModelInstance::FadeTo(float target)
{
    // A running fade ignores new targets until Update clears fadeActive, which happens one update
    // after its time is up.
    if (fadeActive) {
        return;
    }
    // A move of 0.01 or less marks nothing here, but the fade still runs, and Update marks all
    // four flags on each step anyway.
    if (std::fabs(alpha - target) > 0.01f && modelTemplate) {
        modelTemplate->opaqueListsStale = true;
        modelTemplate->transparentListsStale = true;
        modelTemplate->opaqueAlphasStale = true;
        modelTemplate->transparentAlphasStale = true;
    }
    fadeFrom = alpha;
    fadeTarget = target;
    fadeElapsed = 0.0f;
    fadeDuration = kFadeDuration;
    fadeActive = true;
}

void ModelInstance::UpdateTransform()
{
    glm::vec3 matrixPosition(0.0f);
    if (modelTemplate && modelTemplate->sourceMatrix) {
        matrixPosition = glm::vec3(modelTemplate->sourceMatrix->position);
    }
    // Applied to a point: localMatrix first, then a half-cell shift, then the matrix's own
    // position, then the scale, then the inner and outer rotations, and finally the translation to
    // position.
    const glm::quat q = EulerQuaternion(outerRotation) * EulerQuaternion(rotation);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q);
    m = glm::scale(m, glm::vec3(scale));
    m = glm::translate(m, matrixPosition);
    m = glm::translate(m, glm::vec3(0.5f));
    modelMatrix = m * localMatrix;
    transformDirty = false;

    if (!modelTemplate) {
        return;
    }
    // An instance is queued at most once per pass; UploadMatrices clears the queued flag. The pass
    // is chosen by the alpha it has at this moment.
    if (!queuedOpaque && alpha >= 1.0f) {
        modelTemplate->opaqueMatricesStale = true;
        modelTemplate->opaquePending.push_back(this);
        queuedOpaque = true;
    }
    if (!queuedTransparent && alpha < 1.0f) {
        modelTemplate->transparentMatricesStale = true;
        modelTemplate->transparentPending.push_back(this);
        queuedTransparent = true;
    }
}

// Used after a purge so that both passes rebuild their lists and re-upload everything.
void ModelTemplate::SetAllStale()
{
    opaqueListsStale = true;
    opaqueMatricesStale = true;
    transparentListsStale = true;
    transparentMatricesStale = true;
    opaqueAlphasStale = true;
    transparentAlphasStale = true;
}

// ---- InstanceRenderer ----

InstanceRenderer::InstanceRenderer(Renderer* renderer, Camera* camera)
    : m_renderer(renderer)
    , m_camera(camera)
    , wireframe(false)
    , useLighting(true)
    , useRimLighting(true)
    , shadowsEnabled(true)
    , m_perspective(false)
    , m_greyscaleActive(false)
    , m_greyscaleToGrey(false)
    , m_greyscaleElapsed(0.0f)
    , m_greyscaleDuration(0.0f)
    , m_greyscaleHoldElapsed(0.0f)
    , m_greyscaleHoldDuration(0.0f)
    , m_blackoutActive(false)
    , m_blackoutFadeOut(false)
    , m_blackoutElapsed(0.0f)
    , m_blackoutDuration(0.0f)
    , m_blackoutAmount(0.0f)
    , m_gpu(IsGpuAvailable())
    , m_released(false)
    , m_purgeBatchDepth(0)
    , m_purgeRequested(false)
{
    // The GPU mode is read once here; without a GPU no shaders are held and no GL buffers are made
    // or sent.
    if (m_gpu) {
        m_instanceShader = AcquireSharedShader("Instance");
        m_maskShader = AcquireSharedShader("InstanceSpecMask");
        m_shadowShader = AcquireSharedShader("ShadowDepthInstance");
    }
}

InstanceRenderer::~InstanceRenderer()
{
    // Release sets m_released, so an explicit Release followed by destruction frees nothing twice.
    if (!m_released) {
        Release();
    }
}

// A linear search by name that returns the first match.
ModelTemplate* InstanceRenderer::FindTemplate(const std::string& name) const
{
    for (const auto& t : m_templates) {
        if (t->name == name) {
            return t.get();
        }
    }
    return nullptr;
}

QbtMatrix* InstanceRenderer::GetTemplateMatrix(const std::string& name) const
{
    ModelTemplate* t = FindTemplate(name);
    return t ? t->sourceMatrix : nullptr;
}

ModelTemplate* InstanceRenderer::GetOrCreateTemplate(const std::string& name, QbtMatrix* matrix, int32_t capacity,
                                                     int32_t blackoutEligible)
{
    // An existing template is returned as it is; the matrix, capacity and blackout arguments are
    // then ignored.
    if (ModelTemplate* found = FindTemplate(name)) {
        return found;
    }
    if (!matrix) {
        std::cout << "ERROR: Trying to create the instanced object \"" << name << "\" without a model matrix." << std::endl;
        return nullptr;
    }
    auto t = std::make_unique<ModelTemplate>();
    t->name = name;
    t->capacity = std::max(capacity, 0);
    t->blackoutEligible = blackoutEligible;
    t->sourceMatrix = matrix;
    // The count is capped at the number of indices the matrix actually holds.
    t->indexCount = static_cast<uint32_t>(std::min<size_t>(matrix->indexCount, matrix->indices.size()));
    // The mesh as it is now; a later re-mesh of the matrix gives the matrix a new one.
    if (!matrix->gpuMesh) {
        // Every template made from this matrix shares the same mesh object.
        matrix->gpuMesh = std::make_shared<QbtGpuMesh>();
    }
    t->mesh = matrix->gpuMesh;
    t->meshVertices = matrix->vertices;
    t->meshIndices = matrix->indices;
    m_templates.push_back(std::move(t));
    return m_templates.back().get();
}

ModelInstance* InstanceRenderer::CreateInstance(const std::string& name, QbtMatrix* matrix, const glm::vec3& position,
                                                const glm::vec3& rotation, float scale)
{
    ModelTemplate* t = FindTemplate(name);
    if (!t) {
        // A template made on first use gets capacity 10000 and takes part in blackouts.
        t = GetOrCreateTemplate(name, matrix, 10000, 1);
        if (!t) {
            return nullptr;
        }
    }
    // Once the template holds capacity instances, no more are made and null is returned.
    if (static_cast<int64_t>(t->instances.size()) >= t->capacity) {
        std::cout << "ERROR: Trying to create a new instance of object: \"" << name << "\", when the max number of "
                  << t->capacity << " is already exceeded." << std::endl;
        return nullptr;
    }
    auto instance = std::make_unique<ModelInstance>();
    instance->position = position;
    instance->rotation = rotation;
    instance->scale = scale;
    instance->camera = m_camera;
    instance->modelTemplate = t;
    // Slots are float offsets, 16 per matrix, so the third instance starts at 32. RebuildLists
    // reassigns them, and opaqueListsStale makes sure that runs before the next opaque upload.
    instance->opaqueSlot = static_cast<int32_t>(16 * t->instances.size());
    instance->transparentSlot = instance->opaqueSlot;
    ModelInstance* created = instance.get();
    t->instances.push_back(std::move(instance));
    t->opaquePending.push_back(created);
    t->opaqueListsStale = true;
    t->opaqueAlphasStale = true;
    return created;
}

void InstanceRenderer::BeginPurgeBatch()
{
    ++m_purgeBatchDepth;
}

void InstanceRenderer::EndPurgeBatch()
{
    // Batches nest; only the end of the outermost batch runs a purge, and only if one was
    // requested during the batch. A call without an open batch does nothing.
    if (m_purgeBatchDepth > 0 && --m_purgeBatchDepth == 0 && m_purgeRequested) {
        PurgeInstances();
    }
}

void InstanceRenderer::PurgeInstances()
{
    if (m_purgeBatchDepth > 0) {
        m_purgeRequested = true;
        return;
    }
    m_purgeRequested = false;
    // Templates without marked instances keep their lists and flags.
    for (auto& t : m_templates) {
        bool purged = false;
        for (const auto& instance : t->instances) {
            purged = purged || instance->markedForDeletion;
        }
        if (!purged) {
            continue;
        }
        t->SetAllStale();
        // The lists held the freed instances; they are rebuilt before their next use anyway.
        t->opaquePending.clear();
        t->transparentPending.clear();
        // The draw lists are filtered before the instances are erased, because the predicates read
        // markedForDeletion through pointers that the erase below frees.
        t->opaqueDraw.erase(std::remove_if(t->opaqueDraw.begin(), t->opaqueDraw.end(),
                                           [](ModelInstance* i) { return i->markedForDeletion; }),
                            t->opaqueDraw.end());
        t->transparentDraw.erase(std::remove_if(t->transparentDraw.begin(), t->transparentDraw.end(),
                                                [](ModelInstance* i) { return i->markedForDeletion; }),
                                 t->transparentDraw.end());
        t->instances.erase(std::remove_if(t->instances.begin(), t->instances.end(),
                                          [](const std::unique_ptr<ModelInstance>& i) { return i->markedForDeletion; }),
                           t->instances.end());
    }
}

void InstanceRenderer::Update(float dt)
{
    for (auto& t : m_templates) {
        for (auto& owned : t->instances) {
            ModelInstance& i = *owned;
            if (i.fadeActive) {
                // A linear step from fadeFrom toward fadeTarget. From 1 to 0 over 0.25 s with dt =
                // 0.1, alpha is 0.6, then 0.2, and then lands on 0 at the third step.
                if (i.fadeElapsed < i.fadeDuration) {
                    i.fadeElapsed += dt;
                    if (i.fadeElapsed >= i.fadeDuration) {
                        i.alpha = i.fadeFrom + (i.fadeTarget - i.fadeFrom);
                    } else {
                        i.alpha = i.fadeFrom + i.fadeElapsed * (i.fadeTarget - i.fadeFrom) / i.fadeDuration;
                    }
                    t->opaqueListsStale = true;
                    t->transparentListsStale = true;
                    t->opaqueAlphasStale = true;
                    t->transparentAlphasStale = true;
                } else {
                    i.fadeActive = false;
                }
            }
            // This runs after the fade step, so the pass an instance is queued for follows its new
            // alpha.
            if (i.transformDirty) {
                i.UpdateTransform();
            }
        }
    }

    if (m_greyscaleActive) {
        // Fade first, then hold. Each phase uses <=, so it gets one more step after reaching its
        // duration, and the effect ends only when both have passed.
        if (m_greyscaleElapsed <= m_greyscaleDuration) {
            m_greyscaleElapsed += dt;
        } else if (m_greyscaleHoldElapsed <= m_greyscaleHoldDuration) {
            m_greyscaleHoldElapsed += dt;
        }
        if (m_greyscaleElapsed > m_greyscaleDuration && m_greyscaleHoldElapsed > m_greyscaleHoldDuration) {
            m_greyscaleActive = false;
        }
    }

    if (m_blackoutActive) {
        // Elapsed is left at its last value, so GetBlackoutValue keeps returning the end value
        // after the blackout stops.
        if (m_blackoutElapsed >= m_blackoutDuration) {
            m_blackoutActive = false;
        } else {
            m_blackoutElapsed += dt;
        }
    }
}

void InstanceRenderer::StartGreyscaleFade(bool toGrey, float duration, float holdDuration)
{
    // A greyscale fade cannot be restarted while one runs, unlike StartBlackout, which always
    // restarts.
    if (m_greyscaleActive) {
        return;
    }
    m_greyscaleActive = true;
    m_greyscaleToGrey = toGrey;
    m_greyscaleElapsed = 0.0f;
    m_greyscaleDuration = duration;
    m_greyscaleHoldElapsed = 0.0f;
    m_greyscaleHoldDuration = holdDuration;
}

void InstanceRenderer::StartBlackout(bool fadeOut, float duration, float amount)
{
    m_blackoutActive = true;
    m_blackoutFadeOut = fadeOut;
    m_blackoutElapsed = 0.0f;
    m_blackoutDuration = duration;
    m_blackoutAmount = amount;
}

void InstanceRenderer::MarkTransparentListsStale()
{
    for (auto& t : m_templates) {
        // Templates without instances are skipped, since they have nothing to sort.
        if (!t->instances.empty()) {
            t->transparentListsStale = true;
        }
    }
}

float InstanceRenderer::GetGreyscaleRatio() const
{
    float progress = 1.0f;
    // A zero duration skips the division and gives full progress. With 0.5 of 2 s elapsed,
    // progress is 0.25, so the result is 0.25 toward grey or 0.75 back from it.
    if (m_greyscaleElapsed < m_greyscaleDuration) {
        progress = std::min(m_greyscaleElapsed / m_greyscaleDuration, 1.0f);
    }
    return m_greyscaleToGrey ? progress : 1.0f - progress;
}

float InstanceRenderer::GetBlackoutValue(const ModelTemplate& modelTemplate) const
{
    // Templates not marked as eligible (value 1) always get 1.
    if (modelTemplate.blackoutEligible != 1) {
        return 1.0f;
    }
    // Fading out starts at 1 with change -amount; fading in starts at 1 - amount with change
    // +amount.
    if (m_blackoutFadeOut) {
        return EaseOutQuad(m_blackoutElapsed, 1.0f, -m_blackoutAmount, m_blackoutDuration);
    }
    return EaseInQuad(m_blackoutElapsed, 1.0f - m_blackoutAmount, m_blackoutAmount, m_blackoutDuration);
}

bool InstanceRenderer::IsPerspective() const
{
    // The renderer's projection is used when there is one; otherwise the local flag is.
    return m_renderer ? m_renderer->IsPerspective() : m_perspective;
}

void InstanceRenderer::GrowInstanceArrays(ModelTemplate& t, size_t slots)
{
    const size_t capacity = static_cast<size_t>(std::max(t.capacity, 0));
    const size_t held = t.alphas.size();
    if (slots <= held) {
        return;
    }
    // Growth is to the largest of the request, double the current size, and 16, capped at
    // capacity. Holding 20 and needing 21 gives 40. The arrays never shrink, and alphas.size() is
    // the measure of what is held.
    const size_t grown = std::min(capacity, std::max({slots, held * 2, size_t {16}}));
    // Reserved first, so the vectors hold exactly this much and no more.
    t.opaqueMatrices.reserve(grown * 16);
    t.transparentMatrices.reserve(grown * 16);
    t.alphas.reserve(grown);
    t.opaqueMatrices.resize(grown * 16, 0.0f);
    t.transparentMatrices.resize(grown * 16, 0.0f);
    t.alphas.resize(grown, 0.0f);
}

void InstanceRenderer::RebuildLists(ModelTemplate& t, bool opaque)
{
    std::vector<ModelInstance*>& draw = opaque ? t.opaqueDraw : t.transparentDraw;
    std::vector<ModelInstance*>& pending = opaque ? t.opaquePending : t.transparentPending;
    draw.clear();
    pending.clear();
    int32_t slot = 0;
    for (auto& owned : t.instances) {
        ModelInstance& i = *owned;
        // Every instance goes into pending, drawn or not. Drawn instances get consecutive slots 0,
        // 16, 32, … in the current order of instances; undrawn ones keep their old slot, but
        // UploadMatrices skips them.
        const bool drawn = i.visible && (opaque ? i.alpha >= 1.0f : i.alpha < 1.0f);
        if (opaque) {
            i.inOpaqueDrawList = drawn;
            if (drawn) i.opaqueSlot = slot;
            i.queuedOpaque = true;
        } else {
            i.inTransparentDrawList = drawn;
            if (drawn) i.transparentSlot = slot;
            i.queuedTransparent = true;
        }
        if (drawn) {
            draw.push_back(&i);
            slot += 16;
        }
        pending.push_back(&i);
    }
    GrowInstanceArrays(t, draw.size());
    (opaque ? t.opaqueListsStale : t.transparentListsStale) = false;
}

void InstanceRenderer::SortByDepth(ModelTemplate& t, const Camera& camera)
{
    // Nearest the camera first.
    if (IsPerspective()) {
        const glm::vec3 eye = camera.m_position;
        // The owning vector itself is reordered, and the transparent rebuild that follows takes
        // its slot order from it.
        std::sort(t.instances.begin(), t.instances.end(),
                  [&](const std::unique_ptr<ModelInstance>& a, const std::unique_ptr<ModelInstance>& b) {
                      return glm::distance(eye, a->position) < glm::distance(eye, b->position);
                  });
    } else {
        const glm::vec3 forward = camera.m_forward;
        std::sort(t.instances.begin(), t.instances.end(),
                  [&](const std::unique_ptr<ModelInstance>& a, const std::unique_ptr<ModelInstance>& b) {
                      return glm::dot(forward, a->position) < glm::dot(forward, b->position);
                  });
    }
}

void InstanceRenderer::UploadMatrices(ModelTemplate& t, bool opaque)
{
    std::vector<ModelInstance*>& pending = opaque ? t.opaquePending : t.transparentPending;
    if (!t.instances.empty()) {
        std::vector<float>& matrices = opaque ? t.opaqueMatrices : t.transparentMatrices;
        for (ModelInstance* i : pending) {
            const bool drawn = opaque ? i->inOpaqueDrawList : i->inTransparentDrawList;
            const int32_t slot = opaque ? i->opaqueSlot : i->transparentSlot;
            // Only drawn instances whose 16 floats fit inside the array are copied; every pending
            // instance is dequeued either way.
            if (drawn && slot >= 0 && static_cast<size_t>(slot) + 16 <= matrices.size()) {
                std::memcpy(&matrices[slot], glm::value_ptr(i->modelMatrix), 16 * sizeof(float));
            }
            (opaque ? i->queuedOpaque : i->queuedTransparent) = false;
        }
        if (m_gpu) {
            CreateTemplateBuffers(t);
            SendInstanceMatrices(t, opaque);
        }
    }
    // Pending is cleared even when the template has no instances, so later queuing starts empty.
    pending.clear();
    (opaque ? t.opaqueMatricesStale : t.transparentMatricesStale) = false;
}

void InstanceRenderer::UploadAlphas(ModelTemplate& t, bool opaque)
{
    if (!t.instances.empty()) {
        const std::vector<ModelInstance*>& draw = opaque ? t.opaqueDraw : t.transparentDraw;
        // The alpha at index n belongs to draw-list entry n, which matches the matrix at slot 16
        // n. Both passes write into the single alphas array.
        for (size_t n = 0; n < draw.size() && n < t.alphas.size(); ++n) {
            t.alphas[n] = draw[n]->alpha;
        }
        if (m_gpu) {
            CreateTemplateBuffers(t);
            SendInstanceAlphas(t, opaque);
        }
    }
    (opaque ? t.opaqueAlphasStale : t.transparentAlphasStale) = false;
}

void InstanceRenderer::PrepareOpaque(ModelTemplate& t)
{
    // A list rebuild already re-uploads matrices and alphas, so the other two flags need no
    // separate handling.
    if (t.opaqueListsStale) {
        RebuildLists(t, true);
        UploadMatrices(t, true);
        UploadAlphas(t, true);
        return;
    }
    if (t.opaqueMatricesStale) {
        UploadMatrices(t, true);
    }
    if (t.opaqueAlphasStale) {
        UploadAlphas(t, true);
    }
}

void InstanceRenderer::PrepareTransparent(ModelTemplate& t, const Camera& camera)
{
    if (t.transparentListsStale) {
        // The sort comes before the rebuild so that transparent slots follow depth order.
        SortByDepth(t, camera);
        RebuildLists(t, false);
        UploadMatrices(t, false);
        UploadAlphas(t, false);
        return;
    }
    if (t.transparentMatricesStale) {
        UploadMatrices(t, false);
    }
    if (t.transparentAlphasStale) {
        UploadAlphas(t, false);
    }
}

void InstanceRenderer::Release()
{
    for (auto& t : m_templates) {
        t->opaquePending.clear();
        t->transparentPending.clear();
        t->opaqueDraw.clear();
        t->transparentDraw.clear();
        // Instances are freed before the GL buffers. Buffers are deleted only for templates whose
        // GL objects were made.
        t->instances.clear();
        if (m_gpu && t->glReady) {
            DeleteTemplateBuffers(*t);
        }
    }
    m_templates.clear();
    m_instanceShader.reset();
    m_maskShader.reset();
    m_shadowShader.reset();
    m_released = true;
}
