#pragma once
// What every lit model, instance and particle pass sends alike: the camera's view and projection and
// the scene light. Include only from .cpp files that already use GL.

#include "core/Camera.h"
#include "render/GlUniforms.h"
#include "render/Light.h"
#include "render/RenderMatrices.h"
#include "render/Renderer.h"

namespace gluniform {

struct PassMatrices {
    glm::mat4 view;
    glm::mat4 projection;
};

// The renderer's camera matrices; without a renderer, the orthographic ones of a 1 x 1 window.
inline PassMatrices CameraMatrices(const Renderer* renderer, const Camera& camera)
{
    if (renderer) {
        return {renderer->GetCameraView(camera), renderer->GetSceneProjection(camera)};
    }
    return {MakeCameraView(camera), MakeSceneProjection(camera, 1, 1, false)};
}

// "viewPos" and the seven "light." fields.
inline void SendLight(GLuint program, const Camera& camera, const Light& light)
{
    Vec3(program, "viewPos", camera.m_position);
    Vec3(program, "light.position", light.position);
    Vec3(program, "light.ambient", light.ambient);
    Vec3(program, "light.diffuse", light.diffuse);
    Vec3(program, "light.specular", light.specular);
    Float(program, "light.constant", light.constant);
    Float(program, "light.linear", light.linear);
    Float(program, "light.quadratic", light.quadratic);
}

} // namespace gluniform
