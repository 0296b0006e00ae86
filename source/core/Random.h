#pragma once
// The game's random numbers come from the C library's rand(), never seeded, so a run is repeatable.

#include <cstdint>
#include <glm/mat4x4.hpp>

// Four rand() results, each modulo 255, as the bytes from lowest to highest (no byte is ever 255).
uint32_t RandomUInt32();

// A fraction in [0, 1) from RandomUInt32.
float RandomFraction();

// a + RandomUInt32() % (b - a + 1) in unsigned arithmetic; callers pass a <= b.
uint32_t RandomIntInRange(uint32_t a, uint32_t b);

// Rz * Ry * Rx: a vector is turned about x, then y, then z. Angles in radians.
void MakeEulerRotationMatrix(glm::mat4& out, float angleX, float angleY, float angleZ);
