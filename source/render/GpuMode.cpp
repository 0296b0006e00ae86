#include "render/GpuMode.h"

#include <GL/glew.h>

namespace {
int g_gpuMode = GPU_MODE__AUTO;
}

void SetGpuMode(int mode)
{
    g_gpuMode = mode;
}

int GetGpuMode()
{
    return g_gpuMode;
}

bool IsGpuAvailable()
{
    switch (g_gpuMode) {
    case GPU_MODE__ON:
        return true;
    case GPU_MODE__OFF:
        return false;
    default:
        // GLEW leaves its entry points null until it has been initialised with a current context.
        return glGenVertexArrays != nullptr && glDrawElementsInstanced != nullptr;
    }
}
