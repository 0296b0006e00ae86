/*
 * Keeps one process-wide listener pointer and forwards model draws and pass state changes to it.
 * Each stencil and depth setter reports to the listener first and then makes the matching GL call
 * only when a GPU is available, so a headless run sees the same sequence of calls.
 */
#include "render/ModelDrawLog.h"

#include "render/GpuMode.h"

#include <GL/glew.h>

namespace {
ModelDrawListener* g_listener = nullptr;
}

void SetModelDrawListener(ModelDrawListener* listener)
{
    g_listener = listener;
}

ModelDrawListener* GetModelDrawListener()
{
    return g_listener;
}

void ReportModelDraw(const ModelDraw& draw)
{
    if (g_listener) {
        g_listener->ModelDrawn(draw);
    }
}

void SetPassStencilFunc(StencilTest test, int reference, uint32_t mask)
{
    if (g_listener) {
        g_listener->StencilFuncSet(test, reference, mask);
    }
    if (IsGpuAvailable()) {
        // Any test other than NOT_EQUAL maps to GL_ALWAYS.
        glStencilFunc(test == STENCIL_TEST__NOT_EQUAL ? GL_NOTEQUAL : GL_ALWAYS, reference, mask);
    }
}

void SetPassStencilMask(uint32_t mask)
{
    if (g_listener) {
        g_listener->StencilMaskSet(mask);
    }
    if (IsGpuAvailable()) {
        glStencilMask(mask);
    }
}

void SetPassDepthTest(bool on)
{
    if (g_listener) {
        g_listener->DepthTestSet(on);
    }
    if (IsGpuAvailable()) {
        if (on) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
}
