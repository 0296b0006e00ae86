#pragma once
// The game object's full-screen presentation timers: the fade to and from black, the square-grid
// screen transition and the letterbox bars. Other parts of the game start them by setting the fields;
// UpdateTimers advances them once per frame and the frame render draws them.

#include "core/Easing.h"

// The alpha of the black fade overlay: 0 to 1 when rising, 1 to 0 when falling.
struct ScreenFade {
    bool active = false;
    bool rising = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float value = 0.0f;
    EasingFunction easing = LinearTween;
};

// The progress of the screen transition: 0 to 1.1 when rising (covering the screen), 1.1 to 0 when
// falling. covering is the direction of the last start, toggled by every starter: a transition that
// has covered the screen stays drawn after it ends.
struct ScreenTransition {
    bool active = false;
    bool rising = false;
    bool covering = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float value = 0.0f;
    EasingFunction easing = EaseInQuad;
};

// The black bars at the top and bottom of the window, showing while rising, hiding otherwise.
struct Letterbox {
    bool active = false;
    bool rising = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
};

// Unless one runs, a transition starts covering the screen over the duration (EaseInQuad), from the
// start value, its covering direction toggled.
void StartCoveringTransition(ScreenTransition& transition, float duration, float startValue);

// One frame of each timer.
void StepScreenFade(ScreenFade& fade, float dt);
void StepScreenTransition(ScreenTransition& transition, float dt);
void StepLetterbox(Letterbox& letterbox, float dt);

// Height in pixels of each letterbox bar: a tenth of the window height at most, eased in and out.
float LetterboxBarHeight(const Letterbox& letterbox, int windowHeight);
