#pragma once
// The slow motion of a landed hit: after a delay the world time ramps down to a tenth, stands still
// for a hold, then eases back to full speed. A phase change takes effect from the next frame.

struct HitPause {
    bool active = false;
    bool zoom = false;    // zooms in over the ramp down and back out over the ramp up
    bool shake = false;   // shakes the camera through the hold
    int phase = 0;        // 0 delay, 1 slowing, 2 hold, 3 recovering
    float elapsed = 0.0f;
    float delay = 0.0f;
    float ramp = 0.0f;
    float hold = 0.0f;
    float zoomAmount = 5.0f;
    float timeScale = 1.0f;   // the scale of the slowing and recovering phases
};

// What one frame of the hit pause asks of the game.
struct HitPauseFrame {
    float timeScaledDt = 0.0f;
    bool startZoomIn = false;    // phase 1 begins with zoom set
    bool startShake = false;     // phase 2 begins with shake set
    bool startZoomOut = false;   // the pause ends with zoom set
};

// Starts (or restarts) the pause from its delay.
void StartHitPause(HitPause& pause, bool zoom, bool shake, float delay, float ramp, float hold);
HitPauseFrame StepHitPause(HitPause& pause, float dt);
