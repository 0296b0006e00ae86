#pragma once
// What the model passes report and the few GL states the character passes set. A listener, when one
// is installed, sees every QbtModel pass draw in order with the values it was given, and every
// stencil and depth setting made through SetPassStencilFunc, SetPassStencilMask and SetPassDepthTest,
// with a GPU or without one; tests install RecordingModelDraws to check a pass headless.
// Main thread only.

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

class QbtModel;

enum ModelPass : int {
    MODEL_PASS__LIT = 0,
    MODEL_PASS__OUTLINE = 1,
    MODEL_PASS__SHADOW_DEPTH = 2,
    MODEL_PASS__MASK = 3,
};

// One model draw with what its pass was handed; fields a pass does not take keep their defaults.
struct ModelDraw {
    ModelPass pass = MODEL_PASS__LIT;
    const QbtModel* model = nullptr;
    glm::mat4 matrix {1.0f};
    uint32_t shadowMap = 0;
    float shadowExtent = 0.0f;
    bool lumaGrayscale = false;
    float grayScaleRatio = 0.0f;
    bool modifyAlpha = false;
    float alphaValue = 1.0f;
    bool blackoutEnabled = false;
    float blackoutValue = 1.0f;
    glm::vec4 outlineColour {0.0f};
    float outlineRatio = 0.0f;
};

enum StencilTest : int {
    STENCIL_TEST__ALWAYS = 0,
    STENCIL_TEST__NOT_EQUAL = 1,
};

class ModelDrawListener {
public:
    virtual ~ModelDrawListener() = default;
    virtual void ModelDrawn(const ModelDraw& draw) = 0;
    virtual void StencilFuncSet(StencilTest test, int reference, uint32_t mask) = 0;
    virtual void StencilMaskSet(uint32_t mask) = 0;
    virtual void DepthTestSet(bool on) = 0;
};

// Null removes the listener.
void SetModelDrawListener(ModelDrawListener* listener);
ModelDrawListener* GetModelDrawListener();
void ReportModelDraw(const ModelDraw& draw);

// glStencilFunc, glStencilMask and glEnable/glDisable(GL_DEPTH_TEST) when a GPU is in use.
void SetPassStencilFunc(StencilTest test, int reference, uint32_t mask);
void SetPassStencilMask(uint32_t mask);
void SetPassDepthTest(bool on);
