// Fuzzes the six placement-file readers over the same bytes. Whatever they read must be finite (a
// token that isn't ends the read), and the weapon colour's alpha is always 1.
#include "battle/ModelConfig.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kModelConfigMaxBytes) {
        return 0;   // the game refuses such files before reading
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    glm::vec3 a(0.0f), b(0.0f), c(0.0f);
    float scale = 1.0f;
    bool hides = false;

    ParseCharacterModelConfig(bytes, a, b);
    Check(Finite(a) && Finite(b));
    ParseLimbArmourConfig(bytes, a, b, scale);    // hands
    ParseLimbArmourConfig(bytes, b, a, scale);    // feet
    Check(Finite(a) && Finite(b) && std::isfinite(scale));
    ParseBodyArmourConfig(bytes, a, b, c, scale);
    Check(Finite(a) && Finite(b) && Finite(c) && std::isfinite(scale));
    ParseHelmConfig(bytes, hides, scale, c);
    Check(Finite(c) && std::isfinite(scale));
    for (bool leftHand : {false, true}) {
        const WeaponConfig weapon = ParseWeaponConfig(bytes, leftHand);
        Check(Finite(weapon.pivot) && Finite(weapon.trailPointA) && Finite(weapon.trailPointB));
        Check(std::isfinite(weapon.scale) && weapon.trailColour.a == 1.0f);
        Check(leftHand || weapon.attachPartName.empty());
    }
    return 0;
}
