#pragma once
// The two kinds of particle burst the skill builders use. Both emit 50 particles of scale 0.05 at
// a random spin, each showing after a random delay in [delayMin, delayMax] seconds; neither falls
// under gravity nor bounces. They differ only in where the particles start, move and how long they live.

#include "render/ParticleBurstSettings.h"

// Sparkles within a unit of the target that drift upwards (up to 5 units/s) and live 0 to 1 s.
ParticleBurstSettings RisingBurst(float delayMin, float delayMax, const glm::vec4& colour);
// A narrow shower from 3 units above the target that falls (up to 5 units/s) and lives 0.25 to 1 s.
ParticleBurstSettings FallingBurst(float delayMin, float delayMax, const glm::vec4& colour);
