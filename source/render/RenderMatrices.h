#pragma once
// The matrices every pass builds, and the conversions between world points and window pixels.
// Plain math on the camera's values: no GL here.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Camera;

// Right-handed look-at from the camera's eye to position + distance x forward, with its up.
glm::mat4 MakeCameraView(const Camera& camera);

// Orthographic with half-height distance x 0.5 (near -1000, far 1000), or the perspective one when
// the game's perspective flag is set.
glm::mat4 MakeSceneProjection(const Camera& camera, int width, int height, bool perspective);

glm::mat4 MakeLightView(const glm::vec3& eye, const glm::vec3& target);
glm::mat4 MakeLightProjection(float extent);

// Flat passes: vertices straight in normalised device coordinates.
glm::mat4 MakeOverlayView();
// Pixel passes: (0, 0) to (width, height).
glm::mat4 MakePixelProjection(int width, int height);
glm::mat4 MakePixelView();

// Window coordinates of a world point: x right, y up from the bottom edge, each truncated.
glm::vec3 WorldToScreen(const glm::vec3& point, const Camera& camera, int width, int height, bool perspective);
// A world point under a window pixel (y down from the top edge); depth 0 to 1 along the view.
glm::vec3 ScreenToWorld(int x, int y, float depth, const Camera& camera, int width, int height, bool perspective);
