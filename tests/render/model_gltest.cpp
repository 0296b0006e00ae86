// Models and instances drawn for real (under Xvfb): lit, outlined and into a shadow map, read back.
#include "TeskGame.h"
#include "core/Camera.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/QbtWriter.h"
#include "render/Renderer.h"
#include "render/ShaderLibrary.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <array>
#include <vector>

using testsupport::ScopedTempDir;

namespace {

constexpr int kSize = 128;
constexpr int kShadowSize = 256;

struct Pixel {
    int r, g, b, a;
};

// A hidden 3.3 core window, an off-screen colour target with three attachments (the scene layout)
// and a depth-only shadow target.
struct GlFixture : testing::Test {
    GLFWwindow* window = nullptr;
    GLuint sceneFramebuffer = 0;
    GLuint sceneTextures[3] = {0, 0, 0};
    GLuint sceneDepth = 0;
    GLuint shadowFramebuffer = 0;
    GLuint shadowMap = 0;
    ScopedTempDir dir;
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    Camera camera {nullptr};
    Light light;
    Renderer renderer {kSize, kSize, 0.1f, 10000.0f};

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(kSize, kSize, "model test", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        glGetError();   // glewInit's legacy extension query leaves an error behind in core profiles
        ASSERT_TRUE(IsGpuAvailable());

        glGenFramebuffers(1, &sceneFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glGenTextures(3, sceneTextures);
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, sceneTextures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, i == 0 ? GL_RGBA8 : GL_RGBA16F, kSize, kSize, 0, GL_RGBA, GL_FLOAT, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, sceneTextures[i], 0);
        }
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const GLenum buffers[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        glDrawBuffers(3, buffers);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        // Looking down at the world origin from (6, 6, 6): a 10-unit-high orthographic view.
        camera.LookAt(glm::vec3(6.0f, 6.0f, 6.0f) + glm::vec3(1.5f), glm::vec3(1.5f), glm::vec3(0, 1, 0));
        light.position = glm::vec3(0.0f, 8.0f, 4.8f);
        light.ambient = glm::vec4(0.85f, 0.85f, 0.85f, 1.0f);
        light.diffuse = glm::vec4(1.0f);
        light.specular = glm::vec4(1.0f);
        light.constant = 1.0f;
        light.linear = 0.1f;
    }

    void TearDown() override
    {
        if (window) {
            glDeleteFramebuffers(1, &sceneFramebuffer);
            glDeleteFramebuffers(1, &shadowFramebuffer);
            glDeleteTextures(3, sceneTextures);
            glDeleteTextures(1, &shadowMap);
            glDeleteRenderbuffers(1, &sceneDepth);
            glfwDestroyWindow(window);
        }
        glfwTerminate();
    }

    void BeginScene()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glViewport(0, 0, kSize, kSize);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    void BeginShadow()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }

    std::vector<Pixel> ReadScene()
    {
        std::vector<uint8_t> bytes(kSize * kSize * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Pixel> pixels(kSize * kSize);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = {bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]};
        }
        return pixels;
    }

    // Texels of the shadow map that something was drawn into.
    int ShadowTexelsWritten()
    {
        std::vector<float> depth(kShadowSize * kShadowSize);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glReadPixels(0, 0, kShadowSize, kShadowSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int written = 0;
        for (float d : depth) written += d < 1.0f;
        return written;
    }

    std::string WriteBlock(const std::string& name, uint32_t colour, glm::uvec3 size = {3, 3, 3})
    {
        QbtFileDescription description;
        description.root.type = QBT_NODE_TYPE__MODEL;
        description.root.children.push_back(MakeSolidQbtMatrix("Body", size, colour));
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteQbtFile(path, description));
        return path;
    }
};

int Count(const std::vector<Pixel>& pixels, bool (*match)(const Pixel&))
{
    int n = 0;
    for (const Pixel& p : pixels) n += match(p);
    return n;
}

bool IsRed(const Pixel& p) { return p.a > 200 && p.r > 120 && p.g < 60 && p.b < 60; }
bool IsGreen(const Pixel& p) { return p.a > 200 && p.g > 200 && p.r < 60 && p.b < 60; }
bool IsBlue(const Pixel& p) { return p.a > 200 && p.b > 120 && p.r < 60 && p.g < 60; }

constexpr uint32_t kRed = 0xFF0000E0u;
constexpr uint32_t kBlue = 0xFFE00000u;

} // namespace

TEST_F(GlFixture, ModelDrawsLitOutlinedAndIntoTheShadowMap)
{
    testing::internal::CaptureStdout();
    QbtModel model(&renderer, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ERROR::SHADER"), std::string::npos) << out;
    ASSERT_TRUE(model.HasGpu());
    ASSERT_TRUE(model.Load(WriteBlock("red.qbt", kRed)));
    // The mesh goes to the GPU when it is first drawn.
    ASSERT_TRUE(model.m_matrices[0]->gpuMesh);
    EXPECT_EQ(model.m_matrices[0]->gpuMesh->vertexArray, 0u);

    const glm::vec3 lightTarget(1.5f);
    const glm::vec3 lightPosition = lightTarget + glm::vec3(-48.0f, 33.0f, -24.0f);
    BeginShadow();
    model.RenderShadowDepth(lightPosition, lightTarget, 10.0f, glm::mat4(1.0f));
    EXPECT_GT(ShadowTexelsWritten(), 100);
    EXPECT_NE(model.m_matrices[0]->gpuMesh->vertexArray, 0u);

    BeginScene();
    model.RenderLit(camera, light, lightPosition, lightTarget, 10.0f, glm::mat4(1.0f), shadowMap, false, 0.0f, false, 1.0f,
                    false, 1.0f);
    const std::vector<Pixel> lit = ReadScene();
    const int litRed = Count(lit, IsRed);
    EXPECT_GT(litRed, 400);
    EXPECT_TRUE(IsRed(lit[kSize / 2 * kSize + kSize / 2]));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Greyscale and blackout reach the pixels.
    BeginScene();
    model.RenderLit(camera, light, lightPosition, lightTarget, 10.0f, glm::mat4(1.0f), shadowMap, true, 1.0f, false, 1.0f,
                    true, 0.25f);
    const Pixel grey = ReadScene()[kSize / 2 * kSize + kSize / 2];
    EXPECT_LT(std::abs(grey.r - grey.g), 8);
    EXPECT_LT(grey.r, 80);

    // The outline is the block grown by a cell at every corner: larger than the block.
    BeginScene();
    model.RenderOutline(camera, glm::mat4(1.0f), glm::vec4(0, 1, 0, 1), 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_GT(Count(ReadScene(), IsGreen), litRed * 3 / 2);

    // A parent transform moves the whole model out of view.
    BeginScene();
    model.RenderLit(camera, light, lightPosition, lightTarget, 10.0f, glm::translate(glm::mat4(1.0f), glm::vec3(50, 0, 0)),
                    shadowMap, false, 0.0f, false, 1.0f, false, 1.0f);
    EXPECT_EQ(Count(ReadScene(), IsRed), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlFixture, ModelsShareOneProgramPerShaderSet)
{
    const std::string path = WriteBlock("red.qbt", kRed);
    std::vector<std::unique_ptr<QbtModel>> models;
    for (int i = 0; i < 20; ++i) {
        models.push_back(std::make_unique<QbtModel>(&renderer, nullptr));
        ASSERT_TRUE(models.back()->Load(path));
    }
    EXPECT_EQ(SharedShaderCount(), 5);
    EXPECT_EQ(models[0]->m_litShader, models[19]->m_litShader);
    EXPECT_NE(models[0]->m_litShader, models[0]->m_maskShader);
    models.clear();
    EXPECT_EQ(SharedShaderCount(), 0);
}

TEST_F(GlFixture, InstancesDrawOpaqueTranslucentAndShadow)
{
    QbtModel model(&renderer, nullptr);
    ASSERT_TRUE(model.Load(WriteBlock("blue.qbt", kBlue, {1, 1, 1})));
    InstanceRenderer instances(&renderer, &camera);
    ASSERT_TRUE(instances.HasGpu());
    QbtMatrix* matrix = model.GetMatrixByName("Body");
    const glm::vec3 lightTarget(1.5f);
    const glm::vec3 lightPosition = lightTarget + glm::vec3(-48.0f, 33.0f, -24.0f);

    // Three cubes side by side, two units apart; the last one is hidden.
    std::vector<ModelInstance*> cubes;
    for (int i = 0; i < 3; ++i) {
        cubes.push_back(instances.CreateInstance("blue", matrix, glm::vec3(-1.0f + 2.0f * i, 1.0f, 2.0f - 2.0f * i),
                                                 glm::vec3(0.0f), 1.0f));
    }
    cubes[2]->SetVisible(false);
    instances.Update(0.016f);

    BeginScene();
    instances.RenderOpaque(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    const int twoCubes = Count(ReadScene(), IsBlue);
    EXPECT_GT(twoCubes, 100);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    BeginShadow();
    instances.RenderShadowDepth(lightPosition, lightTarget, 10.0f);
    EXPECT_GT(ShadowTexelsWritten(), 50);

    // Showing the third cube adds it to the next opaque pass.
    cubes[2]->SetVisible(true);
    BeginScene();
    instances.RenderOpaque(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    EXPECT_GT(Count(ReadScene(), IsBlue), twoCubes * 5 / 4);

    // Faded cubes leave the opaque pass and blend in the transparent one.
    for (ModelInstance* cube : cubes) cube->FadeTo(0.5f);
    for (int frame = 0; frame < 20; ++frame) instances.Update(0.025f);
    BeginScene();
    instances.RenderOpaque(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    EXPECT_EQ(Count(ReadScene(), IsBlue), 0);
    BeginScene();
    instances.RenderTransparent(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    const std::vector<Pixel> faded = ReadScene();
    // Blended over a clear target: alpha 0.5 x 0.5, colour at half strength.
    int halfAlpha = 0;
    for (const Pixel& p : faded) halfAlpha += p.b > 30 && p.r < 30 && p.a > 40 && p.a < 100;
    EXPECT_GT(halfAlpha, 100);
    EXPECT_EQ(Count(faded, IsBlue), 0);

    // The mask passes draw into the same layout without errors.
    BeginScene();
    instances.RenderOpaqueSpecMask(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    instances.RenderTransparentSpecMask(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    model.RenderMask(camera, light, lightPosition, lightTarget, 10.0f, glm::mat4(1.0f), shadowMap, 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    instances.Release();
}

TEST_F(GlFixture, MissingShaderFilesStillPrintTheirErrors)
{
    testing::internal::CaptureStdout();
    std::shared_ptr<Shader> missing = AcquireSharedShader("NoSuchProgram");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR::SHADER::VERTEX::COMPILATION_FAILED : media/shaders/NoSuchProgram.vertex"), std::string::npos)
        << out;
    EXPECT_NE(out.find("ERROR::SHADER::PROGRAM::LINKING_FAILED"), std::string::npos);
}
