#pragma once
// Easing curves of (time t, start b, change c, duration d). Every curve returns b + c once t >= d.

#include <string>

typedef float (*EasingFunction)(float t, float b, float c, float d);

float LinearTween(float t, float b, float c, float d);
float EaseInQuad(float t, float b, float c, float d);
float EaseOutQuad(float t, float b, float c, float d);
float EaseInOutQuad(float t, float b, float c, float d);
float EaseInQuart(float t, float b, float c, float d);
float EaseOutQuart(float t, float b, float c, float d);
float EaseInOutQuart(float t, float b, float c, float d);
float EaseInBack(float t, float b, float c, float d);
float EaseOutBack(float t, float b, float c, float d);
float EaseInBackIntense(float t, float b, float c, float d);
float EaseOutBackIntense(float t, float b, float c, float d);
float EaseInBounce(float t, float b, float c, float d);
float EaseOutBounce(float t, float b, float c, float d);

// The curve of that name ("EaseOutQuad", ...), or null for a name that is not a curve.
EasingFunction FindEasingFunction(const std::string& name);
