/*
 * Steps value tweens and the Focus Action orbit one frame at a time over plain records. Each step
 * returns only the change since the last frame, which the caller adds to its camera.
 */
#include "core/CameraTweens.h"

void StartValueTween(ValueTween& tween, float change, float duration, EasingFunction easing)
{
    tween.active = true;
    tween.elapsed = 0.0f;
    tween.duration = duration;
    tween.change = change;
    tween.applied = 0.0f;
    tween.easing = easing;
}

ValueTweenStep StepValueTween(ValueTween& tween, float dt)
{
    ValueTweenStep result;
    // Finishes only once elapsed is strictly past the duration. The last step closes any gap, so
    // change 10 with 9.6 applied yields 0.4.
    if (tween.duration < tween.elapsed) {
        result.step = tween.change - tween.applied;
        result.finished = true;
        tween.applied = tween.change;
        tween.active = false;
        return result;
    }
    tween.elapsed += dt;
    // Without a curve the whole change is applied on the first frame.
    const float value = tween.easing ? tween.easing(tween.elapsed, 0.0f, tween.change, tween.duration) : tween.change;
    result.step = value - tween.applied;
    tween.applied = value;
    return result;
}

float FocusActionOrbitRatio(float actionClock, float attackClock, float actionLength, float attackLength)
{
    const float length = actionLength + attackLength;
    if (length <= 0.0f) {
        return 1.0f;
    }
    return (actionClock + attackClock) / length;
}

float FocusActionOrbitAngle(float r)
{
    if (r >= 1.0f) {
        return 20.0f;
    }
    const float rest = 1.0f - r;
    // An ease-out: r = 0.5 gives 20 × (1 − 0.25) = 15 degrees.
    return 20.0f * (1.0f - rest * rest);
}

float StepFocusActionOrbit(ActionCamera& action, float attackClock, float attackLength)
{
    if (action.returnClock > action.returnLength) {
        return 0.0f;
    }
    float step = 0.0f;
    if (action.orbit) {
        const float r = FocusActionOrbitRatio(action.actionClock, attackClock, action.actionLength, attackLength);
        const float angle = FocusActionOrbitAngle(r);
        // The step is the previous angle minus the new one, so a growing angle yields a negative
        // step before the side flip.
        step = action.orbitPrevious - angle;
        action.orbitPrevious = angle;
        action.accumulated += step;
    } else {
        float unwound = action.accumulated;
        if (action.returnClock < action.returnLength) {
            const float t = action.returnClock / action.returnLength;
            // The unwound amount grows with t², e.g. a quarter of the accumulated turn at t = 0.5.
            // Once the return clock reaches its length, it is the full amount.
            unwound = action.accumulated * t * t;
        }
        step = action.unwindPrevious - unwound;
        action.unwindPrevious = unwound;
    }
    // Side chooses the direction of the turn by flipping the step's sign.
    return action.side ? step : -step;
}
