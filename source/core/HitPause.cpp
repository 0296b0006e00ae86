/*
 * Runs the hit pause as a four-phase state machine stepped once per frame. Each step returns the
 * frame's scaled time and one-shot cues to start zoom in, shake or zoom out.
 */
#include "core/HitPause.h"

void StartHitPause(HitPause& pause, bool zoom, bool shake, float delay, float ramp, float hold)
{
    pause.active = true;
    pause.zoom = zoom;
    pause.shake = shake;
    pause.phase = 0;
    pause.elapsed = 0.0f;
    pause.delay = delay;
    pause.ramp = ramp;
    pause.hold = hold;
    pause.timeScale = 1.0f;
}

HitPauseFrame StepHitPause(HitPause& p, float dt)
{
    HitPauseFrame frame;
    frame.timeScaledDt = dt;
    if (!p.active) {
        return frame;
    }
    switch (p.phase) {
    case 0:
        // The delay runs at full speed; the frame that ends it cues the zoom in.
        if (p.elapsed < p.delay) {
            p.elapsed += dt;
        } else {
            p.elapsed = 0.0f;
            p.phase = 1;
            p.timeScale = 1.0f;
            frame.startZoomIn = p.zoom;
        }
        break;
    case 1:
        if (p.elapsed < p.ramp) {
            p.elapsed += dt;
            // The scale falls with elapsed time itself, not its fraction of the ramp, e.g. 0.55 at
            // 0.5 seconds. It snaps to 0.1 once the ramp is reached.
            p.timeScale = p.elapsed >= p.ramp ? 0.1f : 1.0f - 0.9f * p.elapsed;
        } else {
            p.elapsed = 0.0f;
            p.phase = 2;
            frame.startShake = p.shake;
        }
        frame.timeScaledDt = dt * p.timeScale;
        break;
    case 2:
        if (p.elapsed < p.hold) {
            p.elapsed += dt;
        } else {
            p.elapsed = 0.0f;
            p.phase = 3;
        }
        // The hold freezes world time completely.
        frame.timeScaledDt = 0.0f;
        break;
    default:
        if (p.elapsed < p.ramp) {
            p.elapsed += dt;
            const float u = p.elapsed / p.ramp;
            // An ease-out back to full speed: u = 0.5 gives 0.1 + 0.9 × 0.75 = 0.775.
            p.timeScale = p.elapsed >= p.ramp ? 1.0f : 0.1f + 0.9f * u * (2.0f - u);
        } else {
            // The frame that ends the pause still scales its time by the last scale and cues the
            // zoom out.
            p.active = false;
            frame.startZoomOut = p.zoom;
        }
        frame.timeScaledDt = dt * p.timeScale;
        break;
    }
    return frame;
}
