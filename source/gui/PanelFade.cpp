/*
 * Per-frame fade and bounce steps for GUI records. A setter arms a record for a new direction, and
 * a step advances it by dt: first it spends the delay, then it eases alpha until the timer reaches
 * the duration. Panels restart from a fixed alpha, while the tooltip restarts from whatever alpha
 * it had. Each step returns which phase it was in, so the caller can tell waiting, moving and
 * ended apart.
 */
#include "gui/PanelFade.h"

#include <algorithm>

namespace {

// Fraction of the fade done, capped at 1; a zero or negative duration counts as already finished.
float Progress(float timer, float duration)
{
    return duration > 0.0f ? std::min(timer / duration, 1.0f) : 1.0f;
}

} // namespace

bool SetPanelFade(PanelFade& fade, bool visible, float duration, float delayWhenShowing, float holdWhenShowing)
{
    if (fade.visible == visible) {
        return false; // a running fade is not restarted
    }
    fade.timer = 0.0f;
    fade.duration = duration;
    fade.visible = visible;
    if (visible) {
        fade.alpha = 0.0f;
        fade.delay = delayWhenShowing;
        // hold is only overwritten by a positive value; otherwise the previous hold stays.
        if (holdWhenShowing > 0.0f) {
            fade.hold = holdWhenShowing;
        }
    } else {
        fade.alpha = 1.0f;
        fade.delay = 0.0f;
    }
    return true;
}

PanelFadeStep StepPanelFade(PanelFade& fade, float dt)
{
    // The delay may go below zero by part of dt; that remainder is dropped and the fade starts on
    // the next step.
    if (fade.delay > 0.0f) {
        fade.delay -= dt;
        return PANEL_FADE_STEP__WAITING;
    }
    if (fade.timer < fade.duration) {
        fade.timer += dt;
        const float t = Progress(fade.timer, fade.duration);
        if (fade.timer >= fade.duration) {
            fade.alpha = fade.visible ? 1.0f : 0.0f;
        } else if (fade.visible) {
            // Example at t = 0.25: showing gives 1 - 0.75 * 0.75 = 0.4375, hiding gives 1 - 0.0625
            // = 0.9375.
            fade.alpha = 1.0f - (1.0f - t) * (1.0f - t);
        } else {
            fade.alpha = 1.0f - t * t;
        }
        return PANEL_FADE_STEP__RUNNING;
    }
    return PANEL_FADE_STEP__OVER;
}

bool SetTooltipFade(TooltipFade& fade, bool visible)
{
    if (fade.visible == visible) {
        return false;
    }
    // Starting from the current alpha lets a half-faded tooltip turn round: at alpha 0.4, showing
    // moves by +0.6 and hiding by -0.4.
    fade.startAlpha = fade.alpha;
    fade.visible = visible;
    fade.timer = 0.0f;
    fade.duration = 0.25f;
    if (visible) {
        fade.delay = 0.5f;
        fade.change = 1.0f - fade.startAlpha;
    } else {
        fade.delay = 0.0f;
        fade.change = -fade.startAlpha;
    }
    return true;
}

PanelFadeStep StepTooltipFade(TooltipFade& fade, float dt)
{
    if (fade.delay > 0.0f) {
        fade.delay -= dt;
        return PANEL_FADE_STEP__WAITING;
    }
    // With <=, a step taken at exactly timer == duration still runs once and sets the end alpha.
    if (fade.timer <= fade.duration) {
        fade.timer += dt;
        const float t = Progress(fade.timer, fade.duration);
        if (t >= 1.0f) {
            fade.alpha = fade.startAlpha + fade.change;
        } else if (fade.visible) {
            fade.alpha = fade.startAlpha + fade.change * (2.0f * t - t * t);
        } else {
            fade.alpha = fade.startAlpha + fade.change * t * t;
        }
        return PANEL_FADE_STEP__RUNNING;
    }
    return PANEL_FADE_STEP__OVER;
}

void StepCursorBounce(CursorBounce& bounce, float& offset, float dt)
{
    if (bounce.phaseDuration <= 0.0f) {
        return; // not set up yet (the GUI reset gives it its phase duration)
    }
    bounce.timer += dt;
    if (bounce.timer >= bounce.phaseDuration) {
        bounce.timer = 0.0f;
        bounce.phase = bounce.phase == 0 ? 1 : 0;
    }
    const float t = bounce.timer / bounce.phaseDuration;
    // The offset is 15 at the middle of either phase when phaseDuration is 1 and timer is 0.5; the
    // reset to 0 above drops any overshoot.
    offset = bounce.phase == 0 ? 20.0f * (2.0f * t - t * t) : 20.0f - 20.0f * t * t;
}
