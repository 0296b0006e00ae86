#pragma once
// The game's pi, in single precision: angles, turns and facings all use this one value.

inline constexpr float kPi = 3.1415927f;
