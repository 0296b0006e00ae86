#pragma once
// The battle's random source: a fresh 32-bit value per call. The game object holds the one every battle
// draw goes through (RandomUInt32 unless a test installs a scripted or seeded one).

#include <cstdint>
#include <functional>

using BattleRandomSource = std::function<uint32_t()>;
