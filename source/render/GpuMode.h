#pragma once
// Whether model, instance and particle objects talk to the GPU. Objects read it once, when they are
// made: without a GPU they keep all their CPU state (cells, meshes, instances, lists, matrices) and
// skip every GL call, so world and character code can be tested without a window.

enum GpuMode : int {
    GPU_MODE__AUTO = 0,   // on once the GL entry points are loaded (after glewInit)
    GPU_MODE__ON = 1,
    GPU_MODE__OFF = 2,
};

void SetGpuMode(int mode);
int GetGpuMode();
bool IsGpuAvailable();
