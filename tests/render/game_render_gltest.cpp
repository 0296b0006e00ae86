// The renderer inside the running game (run under Xvfb): start-up builds the programs, the ten render
// targets and the background images; the frame draws the backdrop, straight or through the
// post-processing chain.
#include "BackdropPixels.h"
#include "GameProgramFixture.h"
#include "GlTestContext.h"

#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "render/Backdrops.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "render/TgaImage.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"
#include "world/Tileset.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

using backdroptest::FrontEndImage;
using backdroptest::Image;
using backdroptest::ShowsBackground;

namespace {

struct GameRender : GameProgramFixture {
    void WriteGraphicsOptions(bool advanced, bool water, bool depthOfField, bool fxaa)
    {
        auto tf = [](bool b) { return b ? "True" : "False"; };
        testsupport::WriteFile(work.File("media/config/options.ini"),
                               std::string("[Graphics]\nAdvancedRendering=") + tf(advanced) + "\nWaterReflections=" +
                                   tf(water) + "\nDepthOfField=" + tf(depthOfField) + "\nFXAA=" + tf(fxaa) + "\n");
    }
};

} // namespace

TEST_F(GameRender, StartUpBuildsProgramsTargetsAndBackgrounds)
{
    ScopedChdir cd(work.Path());
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> indexes;
    std::vector<int> afterResize;
    int textures = 0;
    bool shaders = false;
    bool backdrop = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        Renderer& r = *game.m_renderer;
        if (frame == 0) {
            shaders = r.HasShaders();
            for (const RenderTarget* t : r.m_renderTargets) {
                names.push_back(t->name);
                sizes.emplace_back(static_cast<int>(t->width * t->scale), static_cast<int>(t->height * t->scale));
            }
            indexes = {game.m_mainDeferredRenderingTarget, game.m_mainDeferredRenderingPositionToTarget,
                       game.m_depthOfFieldFocusTarget, game.m_depthOfFieldOutOfFocusTarget, game.m_shadowTarget,
                       game.m_refractionMaskTarget, game.m_reflectionTarget, game.m_reflectionBlurTarget,
                       game.m_refractionTarget, game.m_fxaaTarget};
            for (int t : game.m_backgroundTextures) textures += t != 0 ? 1 : 0;
            // The front end's main menu shows its background image over the whole window. (The
            // multisampled front buffer reads back black under Xvfb; Mesa keeps the back buffer's
            // picture after the swap, so that is read.)
            game.Render();
            glReadBuffer(GL_BACK);
            const Image image = FrontEndImage();
            backdrop = ShowsBackground(image, 100, 700, 800, 800) && ShowsBackground(image, 400, 400, 800, 800) &&
                       ShowsBackground(image, 700, 50, 800, 800);
            game.Resize(640, 480);
        } else {
            Renderer& rr = *game.m_renderer;
            for (const RenderTarget* t : rr.m_renderTargets) afterResize.push_back(static_cast<int>(t->width * t->scale));
            EXPECT_EQ(game.m_shadowTarget, 4);
            EXPECT_TRUE(rr.AllRenderTargetsComplete());
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.find("ERROR::SHADER"), std::string::npos) << out;
    EXPECT_EQ(out.find("Render target"), std::string::npos) << out;
    EXPECT_TRUE(shaders);
    EXPECT_EQ(names, (std::vector<std::string> {"mainDeferredRendering", "mainDeferredRenderingPositionTo",
                                                "depthOfFieldFocus", "depthOfFieldOutOfFocus", "Shadow",
                                                "refractionMask", "reflection", "reflectionBlur", "refraction",
                                                "FXAA"}));
    EXPECT_EQ(indexes, (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(sizes.size(), 10u);
    EXPECT_EQ(sizes[4], std::make_pair(1600, 1600));
    EXPECT_EQ(sizes[0], std::make_pair(800, 800));
    EXPECT_EQ(afterResize, (std::vector<int> {640, 640, 640, 640, 1280, 640, 640, 640, 640, 640}));
    EXPECT_EQ(textures, 12);
    EXPECT_TRUE(backdrop);
}

// With the shipped options the title screen looks as it always did, yet start-up left the memory it
// does not need untouched: no render target has storage (nothing has been drawn into one), no
// instanced template holds per-instance memory, no tileset mesh went to the GPU, and the tileset
// entries that name one file share its cells and mesh.
TEST_F(GameRender, TitleScreenLeavesUnusedMemoryUntouched)
{
    std::filesystem::copy(testsupport::BuildDir() + "/media/assets/qbt", work.Path() / "media/assets/qbt",
                          std::filesystem::copy_options::recursive);
    ScopedChdir cd(work.Path());
    bool backdrop = false;
    int targetsWithStorage = -1;
    bool targetsComplete = false;
    size_t templates = 0;
    size_t instanceFloats = 1;
    int uploadedMeshes = -1;
    size_t catalogueMatrices = 0;
    bool woodShared = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame < 2) {
            return;   // a few frames of the title screen
        }
        game.Render();
        glReadBuffer(GL_BACK);
        const Image image = FrontEndImage();
        backdrop = ShowsBackground(image, 100, 700, 800, 800) && ShowsBackground(image, 400, 400, 800, 800);
        targetsWithStorage = 0;
        for (const RenderTarget* t : game.m_renderer->m_renderTargets) {
            targetsWithStorage += t->storageReady ? 1 : 0;
        }
        targetsComplete = game.m_renderer->m_renderTargets.size() == 10 && game.m_renderer->AllRenderTargetsComplete();
        templates = game.m_instanceRenderer->m_templates.size();
        instanceFloats = 0;
        for (const auto& t : game.m_instanceRenderer->m_templates) {
            instanceFloats += t->opaqueMatrices.capacity() + t->transparentMatrices.capacity() + t->alphas.capacity();
        }
        uploadedMeshes = 0;
        for (int tileset = 0; tileset < kTilesetCount; ++tileset) {
            for (int list = 0; list < kTilesetListCount; ++list) {
                for (const auto& entry : game.m_tileManager->GetTilesetModels(tileset, list)) {
                    for (const auto& m : entry.model->m_matrices) {
                        uploadedMeshes += m->gpuMesh && m->gpuMesh->vertexArray ? 1 : 0;
                    }
                }
            }
        }
        catalogueMatrices = 0;
        for (int kind = 0; kind < kObjectKindCount; ++kind) {
            for (int v = 0; v < game.m_objectManager->GetCatalogueModelCount(kind); ++v) {
                for (const auto& m : game.m_objectManager->GetCatalogueModel(kind, v)->m_matrices) {
                    ++catalogueMatrices;
                    uploadedMeshes += m->gpuMesh && m->gpuMesh->vertexArray ? 1 : 0;
                }
            }
        }
        const auto& woodTop = game.m_tileManager->GetTilesetModels(TILESET__WOOD, 0);
        const auto& woodFull = game.m_tileManager->GetTilesetModels(TILESET__WOOD, 14);
        woodShared = woodTop.size() == 1 && woodFull.size() == 1 && woodTop[0].model != woodFull[0].model
                  && woodTop[0].model->m_matrices.at(0)->vertices.SharesStorageWith(
                         woodFull[0].model->m_matrices.at(0)->vertices);
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    EXPECT_EQ(out.find("Render target"), std::string::npos) << out;
    EXPECT_EQ(out.find("Tileset model"), std::string::npos) << out;
    EXPECT_TRUE(backdrop);
    EXPECT_EQ(targetsWithStorage, 0);
    EXPECT_TRUE(targetsComplete);
    EXPECT_GE(catalogueMatrices, 61u);
    // One per tileset file, per catalogue matrix and per projectile model.
    EXPECT_EQ(templates, 95u + catalogueMatrices + 14u);
    EXPECT_EQ(instanceFloats, 0u);
    EXPECT_EQ(uploadedMeshes, 0);
    EXPECT_TRUE(woodShared);
}

// With ORVANE_STARTUP_REPORT=quit the first presented frame prints the start-up line that
// scripts/startup.sh reads, and the game then ends.
TEST_F(GameRender, StartUpReportPrintsOnceAndQuits)
{
    ScopedChdir cd(work.Path());
    setenv("ORVANE_STARTUP_REPORT", "quit", 1);
    int frames = 0;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame&, int frame) { frames = frame + 1; });
    const std::string out = testing::internal::GetCapturedStdout();
    unsetenv("ORVANE_STARTUP_REPORT");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 1);
    const size_t line = out.find("STARTUP first-frame-ms=");
    ASSERT_NE(line, std::string::npos) << out;
    EXPECT_EQ(out.find("STARTUP ", line + 1), std::string::npos);
    double ms = -1, mainCpu = -1, cpu = -1, rss = -1, peak = -1;
    ASSERT_EQ(std::sscanf(out.c_str() + line, "STARTUP first-frame-ms=%lf main-cpu-ms=%lf cpu-ms=%lf rss-mb=%lf peak-rss-mb=%lf",
                          &ms, &mainCpu, &cpu, &rss, &peak),
              5);
    EXPECT_GE(ms, 0.0);
    EXPECT_GT(mainCpu, 0.0);
    EXPECT_GE(cpu, mainCpu);
    EXPECT_GT(rss, 0.0);
    EXPECT_GE(peak, rss);
}

TEST_F(GameRender, MissingTextureVertexShaderIsReportedAndStartUpGoesOn)
{
    std::filesystem::remove(work.Path() / "media/shaders/Texture.vertex");
    ScopedChdir cd(work.Path());
    int frames = 0;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        frames = frame + 1;
        if (frame == 1) game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 2);
    const size_t compile = out.find("ERROR::SHADER::VERTEX::COMPILATION_FAILED : media/shaders/Texture.vertex\n");
    ASSERT_NE(compile, std::string::npos) << out;
    const size_t link = out.find("ERROR::SHADER::PROGRAM::LINKING_FAILED\n", compile);
    EXPECT_NE(link, std::string::npos);
    // Only the Texture program is affected.
    EXPECT_EQ(out.find("ERROR::SHADER", link + 1), std::string::npos) << out;
}

namespace {

// What the chain made of the fixture picture of RunChainOnFixture.
struct ChainResult {
    int nearSoft = 0;   // pixels neither black nor white in columns 50-449 (in focus)
    int farSoft = 0;    // the same in columns 550-799 (out of focus)
    int nearWrong = 0;  // in-focus pixels away from the edge that lost their colour
};

// The scene target filled with a fixture instead of a drawn scene: a hard black/white edge running at
// a shallow slope across the whole picture, world positions at the focus point left of column 500
// and 100 units away right of it. The chain then runs as the frame runs it, into the window.
ChainResult RunChainOnFixture(TeskGame& game)
{
    const int w = game.m_windowWidth;
    const int h = game.m_windowHeight;
    const auto white = [](int x, int y) { return 3 * y > x + 600; };
    std::vector<float> colour(static_cast<size_t>(w) * h * 4);
    std::vector<float> position(colour.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* c = &colour[(static_cast<size_t>(y) * w + x) * 4];
            float* p = &position[(static_cast<size_t>(y) * w + x) * 4];
            c[0] = c[1] = c[2] = white(x, y) ? 1.0f : 0.0f;
            c[3] = 1.0f;
            p[0] = x < 500 ? 0.0f : 100.0f;
            p[1] = p[2] = 0.0f;
            p[3] = 1.0f;
        }
    }
    const RenderTarget* scene = game.m_renderer->GetRenderTarget(game.m_mainDeferredRenderingTarget);
    glBindTexture(GL_TEXTURE_2D, scene->colourTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, colour.data());
    glBindTexture(GL_TEXTURE_2D, scene->secondTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, position.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    game.RenderPostProcessing();
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    ChainResult result;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const bool soft = p[0] > 8 && p[0] < 247;
            if (x >= 50 && x < 450) {
                result.nearSoft += soft;
                // Ten pixels from the edge nothing may change.
                const int distance = std::abs(3 * y - (x + 600));
                if (distance > 30 && std::abs(p[0] - (white(x, y) ? 255 : 0)) > 8) ++result.nearWrong;
            } else if (x >= 550) {
                result.farSoft += soft;
            }
        }
    }
    return result;
}

} // namespace

struct ChainCase {
    const char* name;
    bool water, depthOfField, fxaa;
    bool exact;   // the backdrop arrives unchanged
};

void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

class PostProcessing : public GameRender, public testing::WithParamInterface<ChainCase> {};

// One start-up per case: each runs in its own test process.
TEST_P(PostProcessing, ChainDrawsTheScene)
{
    const ChainCase& c = GetParam();
    WriteGraphicsOptions(true, c.water, c.depthOfField, c.fxaa);
    ScopedChdir cd(work.Path());
    bool backdrop = false;
    bool notClearColour = false;
    bool ranChain = false;
    ChainResult fixture;
    GLenum error = GL_NO_ERROR;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int) {
        ranChain = game.m_advancedRendering && game.m_renderer->AllRenderTargetsComplete();
        while (glGetError() != GL_NO_ERROR) {
        }
        game.Render();
        error = glGetError();
        glReadBuffer(GL_BACK);
        const Image image = FrontEndImage();
        backdrop = ShowsBackground(image, 150, 600, 800, 800) && ShowsBackground(image, 620, 230, 800, 800);
        unsigned char p[4] = {};
        glReadPixels(400, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        notClearColour = !(p[0] == 51 && p[1] == 77 && p[2] == 102) && (p[0] + p[1] + p[2]) > 30;
        if (ranChain) fixture = RunChainOnFixture(game);
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    EXPECT_TRUE(ranChain);
    EXPECT_EQ(out.find("ERROR::SHADER"), std::string::npos) << out;
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(notClearColour);
    if (c.exact) {
        EXPECT_TRUE(backdrop);
    }

    // A fixture picture through the same chain: a hard edge, in focus on the left, far on the right.
    EXPECT_EQ(fixture.nearWrong, 0);
    // The edge crosses about 400 columns of the in-focus part and 250 of the out-of-focus part.
    if (c.fxaa) {
        EXPECT_GT(fixture.nearSoft, 100);   // anti-aliasing leaves intermediate values along the edge
    } else {
        EXPECT_EQ(fixture.nearSoft, 0);     // nothing else softens what is in focus
    }
    if (c.depthOfField) {
        EXPECT_GT(fixture.farSoft, 250 * 4);   // the 7 x 7 blur spreads the edge over several pixels
        EXPECT_GT(fixture.farSoft * 400, fixture.nearSoft * 250 * 3);
    } else if (c.fxaa) {
        EXPECT_LT(fixture.farSoft * 400, fixture.nearSoft * 250 * 2);   // as soft as the in-focus part
        EXPECT_GT(fixture.farSoft, 0);
    } else {
        EXPECT_EQ(fixture.farSoft, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, PostProcessing,
                         testing::Values(ChainCase {"PlainCopy", false, false, false, true},
                                         ChainCase {"Fxaa", false, false, true, false},
                                         ChainCase {"WaterReflections", true, false, false, true},
                                         ChainCase {"DepthOfField", false, true, false, false},
                                         ChainCase {"Everything", true, true, true, false}),
                         [](const testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });
