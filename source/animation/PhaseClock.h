#pragma once
// The phase clock every procedural pose layer runs on. A phase runs while its elapsed time is below its
// duration; the update that finds it run out only restarts the clock, and the layer moves to its next
// phase there without easing anything. So a phase change takes an update of its own and a phase of
// duration 0 lasts exactly one update; nothing ever divides by a zero duration.

#include "core/Easing.h"

// One update of the clock: true when the phase ran (elapsed advanced by dt; ease the phase's values at
// the new elapsed time), false when it had already ended (elapsed back to 0; take the transition).
inline bool AdvancePhaseClock(float& elapsed, float duration, float dt)
{
    if (elapsed < duration) {
        elapsed += dt;
        return true;
    }
    elapsed = 0.0f;
    return false;
}

// One eased value of a phase: the member it writes, its curve, and where it goes from and to.
template <class Owner>
struct PhaseTween {
    float Owner::*value = nullptr;
    EasingFunction curve = nullptr;
    float from = 0.0f;
    float to = 0.0f;
};

// The values a phase eases (at most four); an empty slot has no member.
template <class Owner>
struct PhaseTweens {
    PhaseTween<Owner> tweens[4];
};

// Sets each value of the phase to its eased value at elapsed; values the phase does not list keep theirs.
template <class Owner>
void EasePhaseValues(Owner& owner, const PhaseTweens<Owner>& phase, float elapsed, float duration)
{
    for (const PhaseTween<Owner>& t : phase.tweens) {
        if (t.value) {
            owner.*t.value = t.curve(elapsed, t.from, t.to - t.from, duration);
        }
    }
}
