#pragma once
// The camera's eased tweens, shake and Focus Action orbit as plain records of the game object, with
// the pure parts of their steps. The game object applies the results to its camera.

#include "core/Easing.h"

#include <glm/vec3.hpp>

// One saved camera frame (a camera-mode slot, or what a shake returns to).
struct CameraFrame {
    glm::vec3 position {0.0f};
    glm::vec3 up {0.0f, 1.0f, 0.0f};
    glm::vec3 forward {0.0f, 0.0f, -1.0f};
    glm::vec3 right {1.0f, 0.0f, 0.0f};
};

// A tween of one value (degrees for orbit and pitch, distance for zoom) applied as frame steps.
struct ValueTween {
    bool active = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float change = 0.0f;
    float applied = 0.0f;   // the eased value applied so far
    EasingFunction easing = nullptr;
};

struct PitchTween : ValueTween {
    bool pitchToggle = true;   // which of the two pitches is in effect
};

struct ZoomTween : ValueTween {
    int zoomStep = 0;   // 0 to 3
};

// An eased eye translation along a straight line.
struct StraightMoveTween {
    bool active = false;
    float elapsed = 0.0f;
    float duration = 1.0f;
    float travelled = 0.0f;
    glm::vec3 finalEye {0.0f};
    glm::vec3 from {0.0f};
    glm::vec3 to {0.0f};
    bool snap = false;
    EasingFunction easing = nullptr;
};

// Random jitter of the eye about the saved frame.
struct CameraShake {
    bool active = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    float intervalTimer = 0.0f;
    float interval = 0.0f;
    float amplitude = 0.0f;
    CameraFrame saved;
};

// The Focus Action orbit; the battle flow sets its clocks and flags.
struct ActionCamera {
    float actionClock = 0.0f;
    float actionLength = 0.0f;
    float returnClock = 0.0f;
    float returnLength = 0.0f;
    bool orbit = false;
    bool side = false;
    float orbitPrevious = 0.0f;
    float accumulated = 0.0f;
    float unwindPrevious = 0.0f;
    glm::vec3 savedEye {0.0f};
    glm::vec3 savedLookAt {0.0f};
};

// What a value tween's frame asks of the camera.
struct ValueTweenStep {
    float step = 0.0f;       // apply this much
    bool finished = false;   // the tween ended this frame (step is then change - applied)
};

// Starts (or restarts) the tween from 0 towards change.
void StartValueTween(ValueTween& tween, float change, float duration, EasingFunction easing);

// One frame of a value tween: finishes once the duration is below the elapsed time, else advances.
ValueTweenStep StepValueTween(ValueTween& tween, float dt);

// r of the orbit; 1 when both lengths add up to 0 (nothing to divide by).
float FocusActionOrbitRatio(float actionClock, float attackClock, float actionLength, float attackLength);
// 20 x (1 - (1 - r)^2) below r = 1, else 20 degrees.
float FocusActionOrbitAngle(float r);
// The signed turn of this frame (degrees about the vertical axis); 0 once the return clock has passed
// the return length.
float StepFocusActionOrbit(ActionCamera& action, float attackClock, float attackLength);
