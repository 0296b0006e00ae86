/*
 * Advances the banner's delay, then its show time, each frame, and turns the show time into a
 * width and alpha with a quadratic ease.
 */
#include "gui/GuiBanner.h"

void StepGuiBanner(GuiBanner& banner, float dt)
{
    if (!banner.active) {
        return;
    }
    if (banner.delayElapsed < banner.delay) {
        banner.delayElapsed += dt;
    } else if (banner.elapsed < banner.duration) {
        banner.elapsed += dt;
    } else {
        banner.active = false;
    }
}

GuiBannerShape GetGuiBannerShape(const GuiBanner& banner)
{
    float q = 1.0f;
    if (banner.elapsed < banner.duration) {
        const float u = banner.elapsed / (banner.duration / 2.0f);
        // For a duration of 2, an elapsed time of 0.5 gives u 0.5 and q 0.125; an elapsed time of
        // 1 gives u 1 and q 0.5.
        q = u < 1.0f ? u * u / 2.0f : -((u - 1.0f) * (u - 3.0f) - 1.0f) / 2.0f;
    }
    const float shown = banner.showing ? q : 1.0f - q;
    return GuiBannerShape {banner.fullWidth * shown, shown};
}
