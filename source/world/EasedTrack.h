#pragma once
// An eased value: held for a delay, then moved from start to end over a duration along an easing
// curve. Tiles, world objects and characters carry tracks of this shape; their owners advance them.

#include "core/Easing.h"

#include <glm/vec3.hpp>

template <typename T>
struct EasedTrack {
    bool active = false;
    float duration = 0.0f;
    T start {};
    T end {};
    float elapsed = 0.0f;
    float delay = 0.0f;
    EasingFunction easing = LinearTween;

    // One frame. Returns true when the track wrote a value into out: never while the delay runs;
    // the eased value while it runs; the end value (and the track stops) once elapsed has reached
    // the duration.
    bool Advance(float dt, T& out)
    {
        if (!active) {
            return false;
        }
        if (delay > 0.0f) {
            delay -= dt;
            return false;
        }
        if (elapsed >= duration) {
            out = end;
            active = false;
            return true;
        }
        elapsed += dt;
        out = Evaluate();
        return true;
    }

    T Evaluate() const;
};

template <>
inline float EasedTrack<float>::Evaluate() const
{
    return easing(elapsed, start, end - start, duration);
}

template <>
inline glm::vec3 EasedTrack<glm::vec3>::Evaluate() const
{
    return glm::vec3(easing(elapsed, start.x, end.x - start.x, duration),
                     easing(elapsed, start.y, end.y - start.y, duration),
                     easing(elapsed, start.z, end.z - start.z, duration));
}
