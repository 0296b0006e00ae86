/*
 * Eases a value from b by c over duration d along a set of curves, each returning exactly b + c
 * once t reaches d. Also maps curve names to functions for callers that choose a curve by string.
 */
#include "core/Easing.h"

#include <cstring>

float LinearTween(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    // The early return also keeps a zero duration from dividing, for any t of 0 or more.
    return c * t / d + b;
}

float EaseInQuad(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float p = t / d;
    return c * p * p + b;
}

float EaseOutQuad(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float p = t / d;
    // Equal to b + c·p·(2 − p), so p = 0.5 gives b + 0.75c.
    return b - c * p * (p - 2.0f);
}

float EaseInOutQuad(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    // s runs from 0 to 2 over the duration. The first half accelerates to b + c/2, where the
    // second branch also starts, since (0)(−2) − 1 = −1.
    const float s = t / (d / 2.0f);
    if (s < 1.0f) return c / 2.0f * s * s + b;
    return b - c / 2.0f * ((s - 1.0f) * (s - 3.0f) - 1.0f);
}

float EaseInQuart(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float p = t / d;
    return c * p * p * p * p + b;
}

float EaseOutQuart(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float q = t / d - 1.0f;
    // q runs from −1 to 0, so the quartic falls from 1 to 0 and the result rises from b to b + c.
    return b - c * (q * q * q * q - 1.0f);
}

float EaseInOutQuart(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float s = t / (d / 2.0f);
    if (s < 1.0f) return c / 2.0f * s * s * s * s + b;
    const float r = s - 2.0f;
    return b - c / 2.0f * (r * r * r * r - 2.0f);
}

float EaseInBack(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float p = t / d;
    // Dips below b before rising. At p = 0.2 the factor is 0.04 × (0.3403 − 0.7016), about
    // −0.0145c.
    return c * p * p * (1.70158f * p - 0.70158f) + b;
}

float EaseInBackIntense(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float p = t / d;
    // The larger coefficients pull back further before the rise.
    return c * p * p * (2.70158f * p - 1.70158f) + b;
}

float EaseOutBack(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float q = t / d - 1.0f;
    // Overshoots past b + c before settling on it at the end.
    return c * (q * q * (1.70158f * q + 0.70158f) + 1.0f) + b;
}

float EaseOutBackIntense(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float q = t / d - 1.0f;
    return c * (q * q * (2.70158f * q + 1.70158f) + 1.0f) + b;
}

float EaseOutBounce(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    const float p = t / d;
    // Four parabolic arcs split at 1/2.75, 2/2.75 and 2.5/2.75. Each later arc rises to a value
    // closer to the full change.
    if (p < 1.0f / 2.75f) {
        return c * (7.5625f * p * p) + b;
    }
    if (p < 2.0f / 2.75f) {
        const float r = p - 1.5f / 2.75f;
        return c * (7.5625f * r * r + 0.75f) + b;
    }
    // The third threshold is compared in double precision, as the curve always has been.
    if (p < 2.5 / 2.75) {
        const float r = p - 2.25f / 2.75f;
        return c * (7.5625f * r * r + 0.9375f) + b;
    }
    const float r = p - 2.625f / 2.75f;
    return c * (7.5625f * r * r + 0.984375f) + b;
}

float EaseInBounce(float t, float b, float c, float d)
{
    if (t >= d) return b + c;
    // The out-bounce run backwards in time and mirrored, so the bounces come at the start.
    return c - EaseOutBounce(d - t, 0.0f, c, d) + b;
}

EasingFunction FindEasingFunction(const std::string& name)
{
    static const struct {
        const char* name;
        EasingFunction function;
    } table[] = {
        {"LinearTween", LinearTween},
        {"EaseInQuad", EaseInQuad},
        {"EaseOutQuad", EaseOutQuad},
        {"EaseInOutQuad", EaseInOutQuad},
        {"EaseInQuart", EaseInQuart},
        {"EaseOutQuart", EaseOutQuart},
        {"EaseInOutQuart", EaseInOutQuart},
        {"EaseInBack", EaseInBack},
        {"EaseOutBack", EaseOutBack},
        {"EaseInBackIntense", EaseInBackIntense},
        {"EaseOutBackIntense", EaseOutBackIntense},
        {"EaseInBounce", EaseInBounce},
        {"EaseOutBounce", EaseOutBounce},
    };
    for (const auto& entry : table) {
        // An exact, case-sensitive match against the table.
        if (name == entry.name) return entry.function;
    }
    return nullptr;
}
