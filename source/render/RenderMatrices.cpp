/*
 * Builds the glm view and projection matrices for the scene camera, the shadow light, overlays and
 * pixel-space drawing, and converts points between world and screen coordinates. The scene view
 * uses the camera values as they are, while WorldToScreen and ScreenToWorld use a view built from
 * values rounded to three decimals. Each conversion builds its projection inline rather than
 * calling MakeSceneProjection.
 */
#include "render/RenderMatrices.h"

#include "core/Camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace {

float Aspect(int width, int height)
{
    // A zero height falls back to an aspect of 1 instead of dividing by zero.
    return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
}

// Picking and labels work on the camera values reduced to three decimals, so tiny drifts from the
// rotations don't move them by a pixel.
float ToThreeDecimals(float v)
{
    // Rounds half up: 1.23456 gives 1235.06, which floors to 1235 and returns 1.235, and -1.2345
    // becomes -1.234.
    return std::floor(v * 1000.0f + 0.5f) / 1000.0f;
}

glm::vec3 ToThreeDecimals(const glm::vec3& v)
{
    return glm::vec3(ToThreeDecimals(v.x), ToThreeDecimals(v.y), ToThreeDecimals(v.z));
}

glm::mat4 ReducedCameraView(const Camera& camera)
{
    const glm::vec3 eye = ToThreeDecimals(camera.m_position);
    const glm::vec3 centre = ToThreeDecimals(camera.m_position + camera.m_distance * camera.m_forward);
    const glm::vec3 up = ToThreeDecimals(camera.m_up);
    return glm::lookAt(eye, centre, up);
}

} // namespace

glm::mat4 MakeCameraView(const Camera& camera)
{
    // The target is the point the camera's distance ahead along its forward vector.
    return glm::lookAt(camera.m_position, camera.m_position + camera.m_distance * camera.m_forward, camera.m_up);
}

glm::mat4 MakeSceneProjection(const Camera& camera, int width, int height, bool perspective)
{
    const float aspect = Aspect(width, height);
    if (perspective) {
        // 45 is passed as radians on purpose: the view is about 58 degrees high.
        return glm::perspective(45.0f, aspect, 0.01f, 1000.0f);
    }
    // The orthographic view is half the camera distance high on each side: a distance of 10 and an
    // aspect of 2 give x from -10 to 10 and y from -5 to 5.
    const float v = camera.m_distance * 0.5f;
    return glm::ortho(-v * aspect, v * aspect, -v, v, -1000.0f, 1000.0f);
}

glm::mat4 MakeLightView(const glm::vec3& eye, const glm::vec3& target)
{
    // Uses a fixed world up vector instead of a camera one.
    return glm::lookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 MakeLightProjection(float extent)
{
    return glm::ortho(-extent, extent, -extent, extent, 0.01f, 10000.0f);
}

glm::mat4 MakeOverlayView()
{
    return glm::lookAt(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::mat4 MakePixelProjection(int width, int height)
{
    // The origin is the bottom-left corner and units are pixels, so 800 x 600 spans x 0 to 800 and
    // y 0 to 600.
    return glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), 0.01f, 1000.0f);
}

glm::mat4 MakePixelView()
{
    // With the eye at z = 20 and depth 0.01 to 1000, this view can see from z 19.99 down to -980.
    return glm::lookAt(glm::vec3(0.0f, 0.0f, 20.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::vec3 WorldToScreen(const glm::vec3& point, const Camera& camera, int width, int height, bool perspective)
{
    const glm::mat4 view = ReducedCameraView(camera);
    const float v = camera.m_distance * 0.5f;
    const float aspect = Aspect(width, height);
    const glm::mat4 projection = perspective ? glm::perspective(45.0f, aspect, 0.01f, 1000.0f)
                                             : glm::ortho(-v * aspect, v * aspect, -v, v, -1000.0f, 1000.0f);
    // The point is rounded like the camera values, so both sides of the transform drift alike.
    const glm::vec4 clip = projection * view * glm::vec4(ToThreeDecimals(point), 1.0f);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const float x = (ndc.x * 0.5f + 0.5f) * static_cast<float>(width);
    const float y = (ndc.y * 0.5f + 0.5f) * static_cast<float>(height);
    const float z = ndc.z * 0.5f + 0.5f;
    // Truncates rather than rounds, and y counts up from the bottom. An ndc x of 0 at a width of
    // 800 gives 400, and z is depth in 0 to 1.
    return glm::vec3(std::trunc(x), std::trunc(y), std::trunc(z));
}

glm::vec3 ScreenToWorld(int x, int y, float depth, const Camera& camera, int width, int height, bool perspective)
{
    // Maps depth 0 to 0.01 and depth 1 to 10.02 before it is turned into ndc z with d * 2 - 1.
    const float d = depth * 10.01f + 0.01f;
    const glm::mat4 view = ReducedCameraView(camera);
    const float v = camera.m_distance * 0.5f;
    const float aspect = Aspect(width, height);
    // The picking ray uses its own short depth range, not the scene's.
    const glm::mat4 projection = perspective ? glm::perspective(45.0f, aspect, 0.01f, 1000.0f)
                                             : glm::ortho(-v * aspect, v * aspect, -v, v, 0.01f, 10.0f);
    // Screen y counts down from the top, so it is flipped: y 0 at a height of 600 gives an ndc y
    // of 1.
    const glm::vec4 ndc(static_cast<float>(x) / static_cast<float>(width) * 2.0f - 1.0f,
                        static_cast<float>(height - y) / static_cast<float>(height) * 2.0f - 1.0f,
                        d * 2.0f - 1.0f, 1.0f);
    const glm::vec4 world = glm::inverse(projection * view) * ndc;
    // The perspective divide undoes the w the inverse projection produces.
    return glm::vec3(world) / world.w;
}
