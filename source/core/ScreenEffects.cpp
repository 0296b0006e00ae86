/*
 * Advances the full-screen fade, grid transition and letterbox timers once per frame, and gives
 * the letterbox bar height. StepEased is used by both the fade and the transition. It moves
 * elapsed forward and eases value between the two ends. A timer ends one frame after its elapsed
 * time reaches its duration.
 */
#include "core/ScreenEffects.h"

namespace {

// An eased value from `from` to `to`; the timer stops once its duration has run.
template <typename Timer>
void StepEased(Timer& timer, float dt, float from, float to)
{
    if (!timer.active) {
        return;
    }
    // elapsed grows before easing, so on the last active frame it can be past duration and the
    // easing is evaluated there.
    if (timer.elapsed < timer.duration) {
        timer.elapsed += dt;
        // A null easing function falls back to a linear tween.
        const EasingFunction easing = timer.easing ? timer.easing : LinearTween;
        // Falling starts at `to` with change from - to, so the fade runs from 1 to 0 and the
        // transition from 1.1 to 0.
        timer.value = timer.rising ? easing(timer.elapsed, from, to - from, timer.duration)
                                   : easing(timer.elapsed, to, from - to, timer.duration);
    } else {
        timer.active = false;
    }
}

} // namespace

void StepScreenFade(ScreenFade& fade, float dt)
{
    StepEased(fade, dt, 0.0f, 1.0f);
}

void StartCoveringTransition(ScreenTransition& transition, float duration, float startValue)
{
    // A start while one is running is ignored, and covering is not toggled.
    if (transition.active) {
        return;
    }
    transition.active = true;
    transition.rising = true;
    transition.covering = !transition.covering;
    transition.elapsed = 0.0f;
    transition.duration = duration;
    transition.value = startValue;
    transition.easing = EaseInQuad;
}

void StepScreenTransition(ScreenTransition& transition, float dt)
{
    StepEased(transition, dt, 0.0f, 1.1f);
}

void StepLetterbox(Letterbox& letterbox, float dt)
{
    // The clock runs whether or not the bars are moving.
    if (letterbox.elapsed < letterbox.duration) {
        letterbox.elapsed += dt;
    } else {
        // Once the time has run out the bars stop, and elapsed stays where it ended.
        letterbox.active = false;
    }
}

float LetterboxBarHeight(const Letterbox& letterbox, int windowHeight)
{
    // Falling bars use 1 - d, so they shrink from full height back to none.
    float d = EaseInOutQuad(letterbox.elapsed, 0.0f, 1.0f, letterbox.duration);
    if (!letterbox.rising) {
        d = 1.0f - d;
    }
    // With an 800-pixel window, each bar is at most 80 pixels high.
    return static_cast<float>(windowHeight) * 0.1f * d;
}
