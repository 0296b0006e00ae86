// The renderer against a real context (run under Xvfb): programs, render targets, textures and the
// flat passes, checked by reading pixels back.
#include "GlTestContext.h"

#include "core/Camera.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

// The names follow the order of the programs array in EveryRendererProgramBuildsSilently, so entry
// i labels program i in the trace. There are nine, matching that loop's bound.
const char* const kPrograms[] = {"PositionColor", "Texture", "FXAA", "BoxBlur", "SSAO",
                                 "DepthOfField", "ReflectedColour", "RefractedColour", "Reflection"};

// A copy of the build's shaders in a fresh folder, so single files can be taken away.
void CopyShaders(const ScopedTempDir& dir)
{
    // The parent media folder is made first, because copy creates only the final shaders folder.
    std::filesystem::create_directories(dir.Path() / "media");
    // Once ScopedChdir enters the temporary folder, the relative media/shaders paths resolve to
    // this copy and not to the build's shaders.
    std::filesystem::copy(testsupport::BuildDir() + "/media/shaders", dir.Path() / "media/shaders");
}

// Writes an uncompressed true-colour image: byte 2 = 2 is the image type, bytes 12 and 14 are the
// low bytes of width and height, and byte 16 gives 24 bits per pixel. The high bytes at 13 and 15
// stay zero, so sizes must stay below 256; the tests use 1 x 1.
std::string TgaFile(int width, int height, const std::vector<unsigned char>& bgr)
{
    // The 18-byte header and the pixels in one piece of the final size.
    std::string f(18 + bgr.size(), '\0');
    f[2] = 2;
    f[12] = static_cast<char>(width);
    f[14] = static_cast<char>(height);
    f[16] = 24;
    std::copy(bgr.begin(), bgr.end(), f.begin() + 18);
    return f;
}

// Reads the link result from the driver for the program behind m_id, so tests check the link
// itself and not only what was printed.
int LinkStatus(const Shader* shader)
{
    GLint status = 0;
    glGetProgramiv(shader->m_id, GL_LINK_STATUS, &status);
    return status;
}

} // namespace

using ShaderPrograms = GlTest;

TEST_F(ShaderPrograms, EveryRendererProgramBuildsSilently)
{
    // One Renderer loads all nine programs. Each must link with nothing on stdout, and the
    // attribute, uniform and output names the passes use must resolve.
    Renderer renderer(kWidth, kHeight, 0.1f, 10000.0f);
    // Only LoadShaders runs while output is captured, so any compile or link message from it fails
    // the empty-string check.
    testing::internal::CaptureStdout();
    renderer.LoadShaders();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const Shader* programs[] = {renderer.m_positionColorShader, renderer.m_textureShader, renderer.m_fxaaShader,
                                renderer.m_boxBlurShader, renderer.m_ssaoShader, renderer.m_depthOfFieldShader,
                                renderer.m_reflectedColourShader, renderer.m_refractedColourShader,
                                renderer.m_reflectionShader};
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(kPrograms[i]);
        // ASSERT leaves the test at the first null program, so LinkStatus never reads through a
        // null pointer.
        ASSERT_NE(programs[i], nullptr);
        EXPECT_EQ(LinkStatus(programs[i]), GL_TRUE);
    }
    // The names the passes look up exist in the programs.
    EXPECT_GE(glGetAttribLocation(renderer.m_textureShader->m_id, "position"), 0);
    EXPECT_GE(glGetAttribLocation(renderer.m_textureShader->m_id, "texCoord"), 0);
    EXPECT_GE(glGetUniformLocation(renderer.m_fxaaShader->m_id, "screenWidth"), 0);
    EXPECT_GE(glGetUniformLocation(renderer.m_depthOfFieldShader->m_id, "outOfFocusTexture"), 0);
    EXPECT_GE(glGetUniformLocation(renderer.m_refractedColourShader->m_id, "positionToTexture"), 0);
    EXPECT_GE(glGetUniformLocation(renderer.m_reflectionShader->m_id, "timer"), 0);
    // The normal output must go to colour location 2, the third colour buffer of a bound
    // framebuffer.
    EXPECT_EQ(glGetFragDataLocation(renderer.m_positionColorShader->m_id, "outputNormal"), 2);
    renderer.Release();
    // Release is expected to null the shader pointers; the first one is checked.
    EXPECT_EQ(renderer.m_positionColorShader, nullptr);
}

TEST_F(ShaderPrograms, MissingVertexFileIsReportedAndLinkFails)
{
    // Only Texture.vertex is removed from the copied shaders. The report must start with the
    // vertex compile error naming that path, show the link error after it, and say nothing of the
    // fragment stage.
    ScopedTempDir dir;
    CopyShaders(dir);
    std::filesystem::remove(dir.Path() / "media/shaders/Texture.vertex");
    // The directory change comes after the copy and the removal, so loading reads the damaged
    // copy.
    ScopedChdir cd(dir.Path());

    testing::internal::CaptureStdout();
    Shader* shader = CreateShaderProgram("Texture");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string compile = "ERROR::SHADER::VERTEX::COMPILATION_FAILED : media/shaders/Texture.vertex\n";
    // rfind with position 0 can only match at the start, so this checks that out begins with
    // compile.
    ASSERT_EQ(out.rfind(compile, 0), 0u) << out;
    const size_t link = out.find("ERROR::SHADER::PROGRAM::LINKING_FAILED\n");
    EXPECT_NE(link, std::string::npos) << out;
    // The link message must start after the compile line ends, leaving at least one character,
    // such as the compile log, between them.
    EXPECT_GT(link, compile.size());
    EXPECT_EQ(out.find("FRAGMENT"), std::string::npos);
    EXPECT_NE(shader->m_id, 0u); // the id is kept; drawing with it draws nothing
    EXPECT_EQ(LinkStatus(shader), GL_FALSE);
    ReleaseShaderProgram(shader);
}

// Three has a geometry file and is loaded with true as the second argument; it must link with
// nothing printed. Broken's vertex stage fails on 200 undefined names, and the log printed for it
// must be cut short.
TEST_F(ShaderPrograms, GeometryStageAndLongLogsAreCut)
{
    ScopedTempDir dir;
    // Minimal stages: the vertex stage passes location 0 through, the geometry stage re-emits each
    // point, and the fragment stage writes white.
    const std::string passVertex = "#version 330 core\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = vec4(p, 1.0); }\n";
    const std::string fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const std::string geometry = "#version 330 core\nlayout(points) in;\nlayout(points, max_vertices = 1) out;\n"
                                 "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); EndPrimitive(); }\n";
    testsupport::WriteFile(dir.File("media/shaders/Three.vertex"), passVertex);
    testsupport::WriteFile(dir.File("media/shaders/Three.fragment"), fragment);
    testsupport::WriteFile(dir.File("media/shaders/Three.geometry"), geometry);
    // Hundreds of errors make a log far longer than 512 characters.
    std::string broken = "#version 330 core\nvoid main() {\n";
    // Each line names its own undefined identifier; for i = 0 the line is "  undefinedName0 = 1;".
    for (int i = 0; i < 200; ++i) broken += "  undefinedName" + std::to_string(i) + " = 1;\n";
    broken += "}\n";
    testsupport::WriteFile(dir.File("media/shaders/Broken.vertex"), broken);
    testsupport::WriteFile(dir.File("media/shaders/Broken.fragment"), fragment);
    // The files are written through dir.File before the directory change, and are then read
    // through the relative media/shaders path.
    ScopedChdir cd(dir.Path());

    testing::internal::CaptureStdout();
    Shader* three = CreateShaderProgram("Three", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    GLint shaders = 0;
    glGetProgramiv(three->m_id, GL_ATTACHED_SHADERS, &shaders);
    EXPECT_EQ(LinkStatus(three), GL_TRUE);
    ReleaseShaderProgram(three);

    testing::internal::CaptureStdout();
    Shader* broke = CreateShaderProgram("Broken");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string head = "ERROR::SHADER::VERTEX::COMPILATION_FAILED : media/shaders/Broken.vertex\n";
    ASSERT_EQ(out.rfind(head, 0), 0u);
    const size_t logEnd = out.find('\n', head.size() + 400);
    // linkAt - head.size() counts the characters printed between the end of the compile header and
    // the start of the link message.
    const size_t linkAt = out.find("ERROR::SHADER::PROGRAM::LINKING_FAILED");
    ASSERT_NE(linkAt, std::string::npos);
    // The compile log between the two messages holds at most 512 characters and its line end.
    EXPECT_LE(linkAt - head.size(), 513u + 1u) << logEnd;
    ReleaseShaderProgram(broke);
}

using RenderTargets = GlTest;

TEST_F(RenderTargets, CreateRecreateAndIncomplete)
{
    Renderer renderer(kWidth, kHeight, 0.1f, 10000.0f);
    int main = -1;
    int shadow = -1;
    // An index of -1 asks for a new slot, and the index comes back through the last argument: 0
    // for the first target, then 1.
    ASSERT_TRUE(renderer.CreateRenderTarget(-1, kWidth, kHeight, 1.0f, "main", main));
    ASSERT_TRUE(renderer.CreateRenderTarget(-1, kWidth, kHeight, 2.0f, "Shadow", shadow));
    EXPECT_EQ(main, 0);
    EXPECT_EQ(shadow, 1);

    // Reads the level-0 size of a texture and leaves it bound to GL_TEXTURE_2D.
    auto textureSize = [](uint32_t texture) {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        return std::make_pair(w, h);
    };
    // Storage comes when a target is first drawn into: until then its textures are 1 x 1, in the
    // formats of the full-sized ones.
    EXPECT_EQ(textureSize(renderer.GetRenderTarget(shadow)->depthTexture), std::make_pair(1, 1));
    EXPECT_FALSE(renderer.GetRenderTarget(shadow)->storageReady);
    EXPECT_TRUE(renderer.AllRenderTargetsComplete());
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, renderer.GetRenderTarget(main)->colourTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA32F);
    // Binding is what gives the target its full-sized storage. The framebuffer is reset to 0 at
    // once so later calls work on the default one.
    ASSERT_TRUE(renderer.BindRenderTarget(shadow));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // All four attachments, depth included, take the scaled size, which is 1600 x 1600 here at
    // scale 2.
    for (uint32_t texture : {renderer.GetRenderTarget(shadow)->colourTexture, renderer.GetRenderTarget(shadow)->secondTexture,
                             renderer.GetRenderTarget(shadow)->thirdTexture, renderer.GetRenderTarget(shadow)->depthTexture}) {
        EXPECT_EQ(textureSize(texture), std::make_pair(1600, 1600));
    }
    glBindTexture(GL_TEXTURE_2D, renderer.GetRenderTarget(shadow)->secondTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA16F);
    glBindTexture(GL_TEXTURE_2D, renderer.GetRenderTarget(shadow)->depthTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT32F);

    // Recreating keeps the index and takes the new size (once drawn into again).
    int again = 42;
    // Recreating at index shadow must overwrite 42 with that same index and add no record. Scale 2
    // turns 640 x 480 into 1280 x 960 after the next bind.
    ASSERT_TRUE(renderer.CreateRenderTarget(shadow, 640, 480, 2.0f, "Shadow", again));
    EXPECT_EQ(again, shadow);
    EXPECT_EQ(renderer.m_renderTargets.size(), 2u);
    ASSERT_TRUE(renderer.BindRenderTarget(shadow));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(textureSize(renderer.GetRenderTarget(shadow)->colourTexture), std::make_pair(1280, 960));

    // The target is drawn into: clear colour in attachment 0, nothing (0) in position.
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    ASSERT_TRUE(renderer.BindRenderTarget(main));
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    ExpectPixel(5, 5, {51, 77, 102});
    // Attachment 1 reads zeros, not the clear colour.
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    ExpectPixel(5, 5, {0, 0, 0});
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Larger than any texture may be: reported, no index, nothing added, and never bound.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    int untouched = 7;
    testing::internal::CaptureStdout();
    // A failed new target adds no record and leaves the out index unchanged at 7.
    EXPECT_FALSE(renderer.CreateRenderTarget(-1, maxSize * 2, 4, 1.0f, "huge", untouched));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(untouched, 7);
    EXPECT_EQ(renderer.m_renderTargets.size(), 2u);
    EXPECT_NE(out.find("[ERROR] Render target huge"), std::string::npos) << out;

    testing::internal::CaptureStdout();
    // Failing to recreate an existing target keeps its record at index main but leaves it
    // incomplete. From then on AllRenderTargetsComplete and BindRenderTarget both return false.
    EXPECT_FALSE(renderer.CreateRenderTarget(main, maxSize * 2, 4, 1.0f, "main", untouched));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("incomplete"), std::string::npos);
    EXPECT_EQ(renderer.m_renderTargets.size(), 2u); // the broken record stays in its place
    EXPECT_FALSE(renderer.AllRenderTargetsComplete());
    EXPECT_FALSE(renderer.BindRenderTarget(main));
    GLint bound = -1;
    // The failed bind leaves the default framebuffer bound, as the reset after the read-back left
    // it.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(renderer.BindRenderTarget(5)); // no such target
    renderer.Release();
}

using TextureCache = GlTest;

TEST_F(TextureCache, LoadsOnceRefusesOtherKindsAndRemembersFailures)
{
    ScopedTempDir dir;
    // The stored bytes 0, 0, 255 (blue, green, red) are red. b.jpg and c.tga.jpg hold valid TGA
    // bytes, so rejecting them rests on the file name alone.
    testsupport::WriteFile(dir.File("a.tga"), TgaFile(1, 1, {0, 0, 255}));
    testsupport::WriteFile(dir.File("A.tga"), TgaFile(1, 1, {0, 255, 0}));
    testsupport::WriteFile(dir.File("b.jpg"), TgaFile(1, 1, {0, 0, 255}));
    testsupport::WriteFile(dir.File("c.tga.jpg"), TgaFile(1, 1, {0, 0, 255}));
    Renderer renderer(kWidth, kHeight, 0.1f, 10000.0f);

    // A GL texture name comes back on success, and 0 on failure.
    const int first = renderer.LoadTexture(dir.File("a.tga"));
    EXPECT_NE(first, 0);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(first)));
    // Asking for the same path again returns the same name, and the cache still holds one record.
    EXPECT_EQ(renderer.LoadTexture(dir.File("a.tga")), first);
    int w = 0, h = 0, tw = 0, th = 0, index = -1;
    // The cache slot and the sizes come back through the reference arguments; a 1 x 1 image gives
    // w and tw of 1.
    EXPECT_TRUE(renderer.FindOrLoadTexture(dir.File("a.tga"), w, h, tw, th, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(tw, 1);
    EXPECT_EQ(renderer.m_textures.size(), 1u);

    const int upper = renderer.LoadTexture(dir.File("A.tga")); // letter case matters
    EXPECT_NE(upper, first);
    EXPECT_NE(upper, 0);

    EXPECT_EQ(renderer.LoadTexture(dir.File("b.jpg")), 0);
    EXPECT_EQ(renderer.LoadTexture(dir.File("c.tga.jpg")), 0);
    EXPECT_EQ(renderer.LoadTexture(dir.File("d.bmp")), 0);
    EXPECT_EQ(renderer.LoadTexture(dir.File("missing.tga")), 0);
    // All six paths have records, failures included: a, A, b.jpg, c.tga.jpg, d.bmp and
    // missing.tga. d.bmp at index 4 has type 0, while missing.tga at index 5 keeps the TGA type
    // although the file is absent.
    EXPECT_EQ(renderer.m_textures.size(), 6u);
    EXPECT_EQ(renderer.m_textures[4]->m_type, 0);
    EXPECT_EQ(renderer.m_textures[5]->m_type, Texture::TEXTURE_TYPE__TGA);
    // A failed name is cached: asking again finds its record and doesn't try the file.
    EXPECT_TRUE(renderer.FindOrLoadTexture(dir.File("missing.tga"), w, h, tw, th, index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(renderer.m_textures.size(), 6u);
    renderer.Release();
}
