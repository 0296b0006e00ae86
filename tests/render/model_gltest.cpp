// Models and instances drawn for real (under Xvfb): lit, outlined and into a shadow map, read back.
#include "game/TeskGame.h"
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

#include <algorithm>
#include <array>
#include <vector>

using testsupport::ScopedTempDir;

namespace {

// Side of the square window and scene target in pixels; the Renderer is sized with it too.
// `kModelSize / 2 * kModelSize + kModelSize / 2` picks the centre pixel: row 64, column 64, index
// 8256.
constexpr int kModelSize = 128;
// Side of the depth-only shadow texture; BeginShadow sets the viewport to it and
// ShadowTexelsWritten reads 256 × 256 = 65536 depths.
constexpr int kShadowSize = 256;

// A read-back texel widened to int per channel, so tests can subtract channels (`grey.r - grey.g`)
// without unsigned wrap-around.
struct Pixel {
    int r, g, b, a;
};

// A hidden 3.3 core window, an off-screen colour target with three attachments (the scene layout)
// and a depth-only shadow target.
struct GlFixture : testing::Test {
    // Stays null if window creation fails; TearDown checks it so no GL call is made without a
    // current context.
    GLFWwindow* window = nullptr;
    GLuint sceneFramebuffer = 0;
    // Attachment 0 is RGBA8 and is the only one ReadScene reads; attachments 1 and 2 are RGBA16F.
    GLuint sceneTextures[3] = {0, 0, 0};
    GLuint sceneDepth = 0;
    GLuint shadowFramebuffer = 0;
    GLuint shadowMap = 0;
    // Holds the .qbt files that WriteBlock and WriteModel write for Load and Reload.
    ScopedTempDir dir;
    // Runs from the build directory, where relative paths such as
    // media/shaders/NoSuchProgram.vertex in the missing-shader test are looked up.
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    Camera camera {nullptr};
    Light light;
    // Sized to the scene target; every model and instance renderer in the tests is given its
    // address.
    Renderer renderer {kModelSize, kModelSize, 0.1f, 10000.0f};

    void SetUp() override
    {
        // GLFW is initialised per test because TearDown always calls glfwTerminate.
        testsupport::KeepGraphicsDriverLoaded();
        ASSERT_TRUE(testsupport::InitGlfw());
        // Hints only affect windows created after them, so they must precede glfwCreateWindow: a
        // hidden, forward-compatible 3.3 core context.
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(kModelSize, kModelSize, "model test", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        // Without this, GLEW skips many entry points in a core-profile context.
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        glGetError();   // glewInit's legacy extension query leaves an error behind in core profiles
        // Checked only once a context is current and GL functions are loaded.
        ASSERT_TRUE(IsGpuAvailable());

        glGenFramebuffers(1, &sceneFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glGenTextures(3, sceneTextures);
        for (int i = 0; i < 3; ++i) {
            glBindTexture(GL_TEXTURE_2D, sceneTextures[i]);
            // Null data only allocates storage, so the GL_FLOAT type has no effect here.
            glTexImage2D(GL_TEXTURE_2D, 0, i == 0 ? GL_RGBA8 : GL_RGBA16F, kModelSize, kModelSize, 0, GL_RGBA, GL_FLOAT, nullptr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, sceneTextures[i], 0);
        }
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        // Combined depth-stencil, so BeginScene's stencil clear has a buffer to clear.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kModelSize, kModelSize);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        const GLenum buffers[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        // Draw buffers are per-framebuffer state, so every later bind of sceneFramebuffer writes
        // all three outputs.
        glDrawBuffers(3, buffers);
        // A colour or depth format the driver cannot render to fails here, before any test draws.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        glGenFramebuffers(1, &shadowFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        // 32-bit float depth, read back as floats by ShadowTexelsWritten.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        // The default minification filter uses mipmaps, and this texture has none; nearest
        // filtering keeps it complete when the lit passes sample it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        // There is no colour attachment, so draw and read buffers are set to none to keep the
        // completeness check below from failing on them.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Unbinding stops later setup from drawing into the shadow target.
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
        // Unconditional, balancing InitGlfw even when the window was never created.
        glfwTerminate();
    }

    // Called before each scene draw. Clearing to alpha 0 lets IsDrawn count only what a pass
    // writes, and the transparent checks rely on blending over this clear.
    void BeginScene()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glViewport(0, 0, kModelSize, kModelSize);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // glClear clears every active draw buffer, so all three attachments reset together.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Depth cleared to 1.0 is the "nothing drawn" value ShadowTexelsWritten counts against. Tests
    // that call this without drawing leave an empty map for the lit passes to sample.
    void BeginShadow()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClearDepth(1.0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }

    // Reads attachment 0 only. glReadPixels starts at the lower-left corner, so index = y *
    // kModelSize + x.
    std::vector<Pixel> ReadScene()
    {
        std::vector<uint8_t> bytes(kModelSize * kModelSize * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        // The read buffer is framebuffer state, and the shadow framebuffer sets it to none, so it
        // is set again on every read.
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, kModelSize, kModelSize, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Pixel> pixels(kModelSize * kModelSize);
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
        // Depth reads ignore the read buffer, so only the bind is needed.
        glReadPixels(0, 0, kShadowSize, kShadowSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int written = 0;
        // A bool adds 0 or 1; any depth below the cleared 1.0 means a fragment was written.
        for (float d : depth) written += d < 1.0f;
        return written;
    }

    // Writes one solid matrix named "Body" (the name tests pass to GetMatrixByName) of `size`
    // cells in one colour at `position`, and returns the path for Load.
    std::string WriteBlock(const std::string& name, uint32_t colour, glm::uvec3 size = {3, 3, 3},
                           glm::ivec3 position = {0, 0, 0})
    {
        QbtNodeDescription block = MakeSolidQbtMatrix("Body", size, colour);
        block.position = position;
        return WriteModel(name, {block});
    }

    // EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. On a failed
    // write the path is still returned, and the caller's Load assertion fails instead.
    std::string WriteModel(const std::string& name, std::vector<QbtNodeDescription> matrices)
    {
        QbtFileDescription description;
        description.root.type = QBT_NODE_TYPE__MODEL;
        // The matrices become children of a model-type root node.
        description.root.children = std::move(matrices);
        const std::string path = dir.File(name);
        EXPECT_TRUE(WriteQbtFile(path, description));
        return path;
    }

    // The lit pass with the shadow light of these tests.
    void DrawLit(QbtModel& model)
    {
        const glm::vec3 lightTarget(1.5f);
        // The same light position and target as the tests' inline calls, with the trailing flags
        // and values as in the first test's plain lit draw.
        model.RenderLit(camera, light, lightTarget + glm::vec3(-48.0f, 33.0f, -24.0f), lightTarget, 10.0f,
                        glm::mat4(1.0f), shadowMap, false, 0.0f, false, 1.0f, false, 1.0f);
    }
};

// Counts the pixels that satisfy `match`; callers pass the Is* predicates below.
int Count(const std::vector<Pixel>& pixels, bool (*match)(const Pixel&))
{
    int n = 0;
    for (const Pixel& p : pixels) n += match(p);
    return n;
}

// Lit colours only need a channel above 120, while IsGreen demands g > 200: the outline is drawn
// with (0, 1, 0, 1), which reads back as 255.
bool IsRed(const Pixel& p) { return p.a > 200 && p.r > 120 && p.g < 60 && p.b < 60; }
bool IsGreen(const Pixel& p) { return p.a > 200 && p.g > 200 && p.r < 60 && p.b < 60; }
bool IsBlue(const Pixel& p) { return p.a > 200 && p.b > 120 && p.r < 60 && p.g < 60; }
// The looser threshold for green faces under lighting, used instead of IsGreen in the lit tests.
bool IsLitGreen(const Pixel& p) { return p.a > 200 && p.g > 120 && p.r < 60 && p.b < 60; }
// The scene is cleared to alpha 0, so any nonzero alpha means some pass wrote this pixel.
bool IsDrawn(const Pixel& p) { return p.a > 0; }

// Mask texels: red for water, green for shine, written opaque; nothing drawn leaves alpha 0.
bool IsWaterMask(const Pixel& p) { return p.a == 255 && p.r == 255 && p.g >= 127 && p.g <= 128 && p.b == 0; }
bool IsDryMask(const Pixel& p) { return p.a == 255 && p.r == 0 && p.g == 0 && p.b == 0; }
bool IsShineMask(const Pixel& p) { return p.a == 255 && p.r == 0 && p.g >= 152 && p.g <= 154 && p.b == 0; }

// Packed block colours handed to MakeSolidQbtMatrix and ReplaceColour; tests compare them only
// through the Is* predicates.
constexpr uint32_t kRed = 0xFF0000E0u;
constexpr uint32_t kBlue = 0xFFE00000u;
constexpr uint32_t kGreen = 0xFF00E000u;

} // namespace

TEST_F(GlFixture, ModelDrawsLitOutlinedAndIntoTheShadowMap)
{
    // Shader problems are printed to stdout, so construction is captured and the output is shown
    // if an error appears.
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
    // The shadow pass is the first draw, so it must trigger the upload. More than 100 of the 65536
    // texels must be written.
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
    // The centre pixel, index 8256, must land on the block.
    EXPECT_TRUE(IsRed(lit[kModelSize / 2 * kModelSize + kModelSize / 2]));
    // Any GL error raised by the loading, upload or both passes shows up here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Greyscale and blackout reach the pixels.
    BeginScene();
    // With the greyscale and darkening arguments set, the centre pixel's channels must be within 8
    // of each other and dark (r < 80).
    model.RenderLit(camera, light, lightPosition, lightTarget, 10.0f, glm::mat4(1.0f), shadowMap, true, 1.0f, false, 1.0f,
                    true, 0.25f);
    const Pixel grey = ReadScene()[kModelSize / 2 * kModelSize + kModelSize / 2];
    EXPECT_LT(std::abs(grey.r - grey.g), 8);
    EXPECT_LT(grey.r, 80);

    // The outline is the block grown by a cell at every corner: larger than the block.
    BeginScene();
    // The outline must leave face culling enabled for later passes and cover over 1.5 × the lit
    // red area; for example, 400 red pixels need more than 600 green.
    model.RenderOutline(camera, glm::mat4(1.0f), glm::vec4(0, 1, 0, 1), 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_GT(Count(ReadScene(), IsGreen), litRed * 3 / 2);

    // A parent transform moves the whole model out of view.
    BeginScene();
    // A translation of 50 along x on the parent transform must move every red pixel out of the
    // 128-pixel view.
    model.RenderLit(camera, light, lightPosition, lightTarget, 10.0f, glm::translate(glm::mat4(1.0f), glm::vec3(50, 0, 0)),
                    shadowMap, false, 0.0f, false, 1.0f, false, 1.0f);
    EXPECT_EQ(Count(ReadScene(), IsRed), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlFixture, ModelsShareOneProgramPerShaderSet)
{
    const std::string path = WriteBlock("red.qbt", kRed);
    std::vector<std::unique_ptr<QbtModel>> models;
    // Twenty models loaded from the same file.
    for (int i = 0; i < 20; ++i) {
        models.push_back(std::make_unique<QbtModel>(&renderer, nullptr));
        ASSERT_TRUE(models.back()->Load(path));
    }
    // Five programs exist for all twenty models; after every model is destroyed the count is 0, so
    // programs go with their last user.
    EXPECT_EQ(SharedShaderCount(), 5);
    EXPECT_EQ(models[0]->m_litShader, models[19]->m_litShader);
    EXPECT_NE(models[0]->m_litShader, models[0]->m_maskShader);
    // Destroys all twenty models.
    models.clear();
    EXPECT_EQ(SharedShaderCount(), 0);
}

TEST_F(GlFixture, InstancesDrawOpaqueTranslucentAndShadow)
{
    QbtModel model(&renderer, nullptr);
    // A single cell, so each cube is small next to the three-cell block of the other tests.
    ASSERT_TRUE(model.Load(WriteBlock("blue.qbt", kBlue, {1, 1, 1})));
    InstanceRenderer instances(&renderer, &camera);
    ASSERT_TRUE(instances.HasGpu());
    QbtMatrix* matrix = model.GetMatrixByName("Body");
    const glm::vec3 lightTarget(1.5f);
    const glm::vec3 lightPosition = lightTarget + glm::vec3(-48.0f, 33.0f, -24.0f);

    // Three cubes side by side, two units apart; the last one is hidden.
    std::vector<ModelInstance*> cubes;
    for (int i = 0; i < 3; ++i) {
        // Positions x = -1, 1, 3 with z = 2, 0, -2, all at y = 1: two units apart along both x and
        // z.
        cubes.push_back(instances.CreateInstance("blue", matrix, glm::vec3(-1.0f + 2.0f * i, 1.0f, 2.0f - 2.0f * i),
                                                 glm::vec3(0.0f), 1.0f));
    }
    cubes[2]->SetVisible(false);
    // Update runs after the visibility change and before any render call.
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
    // The third cube must add at least a quarter; for example, 200 pixels for two cubes need more
    // than 250 for three.
    EXPECT_GT(Count(ReadScene(), IsBlue), twoCubes * 5 / 4);

    // Faded cubes leave the opaque pass and blend in the transparent one.
    for (ModelInstance* cube : cubes) cube->FadeTo(0.5f);
    // Twenty updates of 0.025 s, 0.5 s in total, run before the opaque pass must come out empty.
    for (int frame = 0; frame < 20; ++frame) instances.Update(0.025f);
    BeginScene();
    instances.RenderOpaque(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    EXPECT_EQ(Count(ReadScene(), IsBlue), 0);
    BeginScene();
    instances.RenderTransparent(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    const std::vector<Pixel> faded = ReadScene();
    // Blended over a clear target: alpha 0.5 x 0.5, colour at half strength.
    int halfAlpha = 0;
    // Source alpha 0.5 over a clear target: SRC_ALPHA blending stores 0.5 × 0.5 = 0.25, about 64,
    // hence the 40–100 window. Blue is scaled by 0.5 in the same way.
    for (const Pixel& p : faded) halfAlpha += p.b > 30 && p.r < 30 && p.a > 40 && p.a < 100;
    EXPECT_GT(halfAlpha, 100);
    // No faded pixel reaches IsBlue's alpha above 200.
    EXPECT_EQ(Count(faded, IsBlue), 0);

    // The mask passes draw into the same layout without errors: the faded cubes only through the
    // transparent pass, the model's top as water.
    BeginScene();
    instances.RenderOpaqueSpecMask(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    // All cubes are faded, so the opaque mask pass draws nothing.
    EXPECT_EQ(Count(ReadScene(), IsDrawn), 0);
    // Drawn without clearing, so the model's mask below is checked on top of the instances'
    // output.
    instances.RenderTransparentSpecMask(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    EXPECT_GT(Count(ReadScene(), IsDrawn), 100);
    model.RenderMask(camera, light, lightPosition, lightTarget, 10.0f, glm::mat4(1.0f), shadowMap, 0.0f);
    // The block's top must appear as water mask pixels.
    EXPECT_GT(Count(ReadScene(), IsWaterMask), 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Called while the context is still current; the fixture destroys the window only in TearDown.
    instances.Release();
}

TEST_F(GlFixture, MaskPassesMarkWaterAndShine)
{
    const glm::vec3 lightTarget(1.5f);
    const glm::vec3 lightPosition = lightTarget + glm::vec3(-48.0f, 33.0f, -24.0f);
    // Only clears the map, so every mask pass in this test samples an empty shadow map.
    BeginShadow();
    auto mask = [&](QbtModel& model) {
        BeginScene();
        model.RenderMask(camera, light, lightPosition, lightTarget, 10.0f, glm::mat4(1.0f), shadowMap, 0.0f);
        return ReadScene();
    };

    // A blue block: its top is water, its sides are opaque and dry; around it nothing is written.
    QbtModel water(&renderer, nullptr);
    ASSERT_TRUE(water.Load(WriteBlock("water.qbt", kBlue)));
    const std::vector<Pixel> waterMask = mask(water);
    const int top = Count(waterMask, IsWaterMask);
    const int sides = Count(waterMask, IsDryMask);
    EXPECT_GT(top, 400);
    EXPECT_GT(sides, 400);
    // Every drawn pixel is either water or dry: no other mask value appears.
    EXPECT_EQ(top + sides, Count(waterMask, IsDrawn));
    // At least 4000 of the 16384 pixels stay untouched around the block.
    EXPECT_GT(kModelSize * kModelSize - top - sides, 4000);

    // A red block is no water; with a specular material every face shows its shine.
    QbtModel shiny(&renderer, nullptr);
    ASSERT_TRUE(shiny.Load(WriteBlock("shiny.qbt", kRed)));
    const int dry = Count(mask(shiny), IsDryMask);
    // Same size and view as the blue block, so the all-dry red block covers exactly its water plus
    // dry pixels.
    EXPECT_EQ(dry, top + sides);
    // The material is edited in place; the next mask pass uses it without a reload.
    shiny.m_matrices[0]->material.specular = glm::vec4(0.6f, 0.6f, 0.6f, 1.0f);
    EXPECT_EQ(Count(mask(shiny), IsShineMask), dry);

    // The instanced passes: an opaque water cube, then a half-faded one blended at its opacity.
    InstanceRenderer instances(&renderer, &camera);
    ModelInstance* cube = instances.CreateInstance("water", water.GetMatrixByName("Body"), glm::vec3(0.0f),
                                                   glm::vec3(0.0f), 1.0f);
    ASSERT_NE(cube, nullptr);
    instances.Update(0.016f);
    BeginScene();
    instances.RenderOpaqueSpecMask(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    const std::vector<Pixel> opaque = ReadScene();
    const int cubeTop = Count(opaque, IsWaterMask);
    EXPECT_GT(cubeTop, 100);
    EXPECT_GT(Count(opaque, IsDryMask), 100);

    cube->FadeTo(0.5f);
    for (int frame = 0; frame < 20; ++frame) instances.Update(0.025f);
    BeginScene();
    instances.RenderTransparentSpecMask(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
    int halfWater = 0;
    for (const Pixel& p : ReadScene()) halfWater += p.r > 100 && p.r < 160 && p.b == 0 && p.a > 0 && p.a < 255;
    // At least 90 % of the opaque cube's water pixels must show a red channel of about half
    // strength with partial alpha.
    EXPECT_GT(halfWater, cubeTop * 9 / 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    instances.Release();
}

TEST_F(GlFixture, ReloadedAndRemeshedModelsDrawTheirNewColours)
{
    BeginShadow();   // an empty shadow map: nothing is shadowed
    // A red block at the centre of the view.
    QbtModel model(&renderer, nullptr);
    ASSERT_TRUE(model.Load(WriteBlock("first.qbt", kRed, {2, 2, 2})));
    BeginScene();
    DrawLit(model);
    const int red = Count(ReadScene(), IsRed);
    ASSERT_GT(red, 300);

    // A second file adds a blue block to the left; the red one keeps what it uploaded: its cells,
    // turned green behind the model's back, are not meshed or sent again.
    QbtMatrix& first = *model.m_matrices[0];
    // Only the CPU copies change. If the matrix were meshed or uploaded again, the red block would
    // read back green.
    auto& colours = first.colours.Mutable();
    std::fill(colours.begin(), colours.end(), kGreen);
    auto& vertices = first.vertices.Mutable();
    for (size_t v = 0; v < vertices.size(); v += kQbtVertexFloats) {
        // Vertex floats 3 and 4 are the first two colour channels; this sets them to 0 and 1.
        vertices[v + 3] = 0.0f;
        vertices[v + 4] = 1.0f;
    }
    // The second file places a blue block at (-3, 0, 3) and is drawn next to the first.
    ASSERT_TRUE(model.Load(WriteBlock("second.qbt", kBlue, {2, 2, 2}, {-3, 0, 3})));
    BeginScene();
    DrawLit(model);
    std::vector<Pixel> pixels = ReadScene();
    // An unchanged red count shows the first matrix's GPU buffers were not rewritten.
    EXPECT_EQ(Count(pixels, IsRed), red);
    EXPECT_GT(Count(pixels, IsBlue), 300);
    EXPECT_EQ(Count(pixels, IsLitGreen), 0);

    // Reload reads the last file again: now one green block in the blue one's place.
    WriteBlock("second.qbt", kGreen, {2, 2, 2}, {-3, 0, 3});
    ASSERT_TRUE(model.Reload());
    BeginScene();
    DrawLit(model);
    pixels = ReadScene();
    const int green = Count(pixels, IsLitGreen);
    EXPECT_GT(green, 300);
    EXPECT_EQ(Count(pixels, IsRed), 0);
    EXPECT_EQ(Count(pixels, IsBlue), 0);

    // Recolouring re-meshes and uploads: the same block, red.
    model.ReplaceColour(kGreen, kRed);
    BeginScene();
    DrawLit(model);
    pixels = ReadScene();
    EXPECT_EQ(Count(pixels, IsLitGreen), 0);
    // Same geometry, recoloured, so the red count equals the previous green count.
    EXPECT_EQ(Count(pixels, IsRed), green);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlFixture, InstancedTemplatesKeepTheirMeshWhenTheModelIsRemeshed)
{
    BeginShadow();
    // Two cells, red and blue: ten faces; recoloured to one colour they merge into six.
    QbtNodeDescription pair = MakeSolidQbtMatrix("Body", {2, 1, 1}, kRed);
    // The second cell becomes blue, so the pair cannot merge its faces before the recolour.
    pair.colours[1] = kBlue;
    QbtModel model(&renderer, nullptr);
    ASSERT_TRUE(model.Load(WriteModel("pair.qbt", {pair})));
    InstanceRenderer instances(&renderer, &camera);
    // The instance template is made from the matrix while it still has two colours.
    ASSERT_NE(instances.CreateInstance("pair", model.GetMatrixByName("Body"), glm::vec3(0.0f), glm::vec3(0.0f), 1.0f),
              nullptr);
    instances.Update(0.016f);
    const glm::vec3 lightTarget(1.5f);
    const glm::vec3 lightPosition = lightTarget + glm::vec3(-48.0f, 33.0f, -24.0f);
    auto drawInstances = [&] {
        BeginScene();
        instances.RenderOpaque(camera, light, lightPosition, lightTarget, 10.0f, shadowMap);
        return ReadScene();
    };
    const std::vector<Pixel> before = drawInstances();
    const int red = Count(before, IsRed);
    const int blue = Count(before, IsBlue);
    ASSERT_GT(red, 50);
    ASSERT_GT(blue, 50);

    model.ReplaceColour(kBlue, kRed);
    // 36 indices are 6 quads × 6, the merged one-colour mesh.
    ASSERT_EQ(model.m_matrices[0]->indexCount, 36u);
    BeginScene();
    DrawLit(model);
    EXPECT_EQ(Count(ReadScene(), IsBlue), 0);

    // The template draws the mesh it was made from, both colours, from its own buffers.
    const std::vector<Pixel> after = drawInstances();
    // Unchanged red and blue counts show the template still draws its original two-colour mesh.
    EXPECT_EQ(Count(after, IsRed), red);
    EXPECT_EQ(Count(after, IsBlue), blue);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    instances.Release();
}

TEST_F(GlFixture, MissingShaderFilesStillPrintTheirErrors)
{
    testing::internal::CaptureStdout();
    // The output must name the vertex file that failed to compile and also report the failed link.
    std::shared_ptr<Shader> missing = AcquireSharedShader("NoSuchProgram");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR::SHADER::VERTEX::COMPILATION_FAILED : media/shaders/NoSuchProgram.vertex"), std::string::npos)
        << out;
    EXPECT_NE(out.find("ERROR::SHADER::PROGRAM::LINKING_FAILED"), std::string::npos);
}
