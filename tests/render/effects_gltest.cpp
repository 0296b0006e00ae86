// Particles, floating texts, the letterbox, the screen transition and fade, the debug overlay and the
// GPU timer in the running game (run under Xvfb): the program runs its frame loop with a counter that
// advances 25 ms a frame, and the frame hook sets the scene up and reads the picture back.
#include "GameProgramFixture.h"

#include "game/TeskGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "render/FloatingTextManager.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ScopedChdir;

namespace {

constexpr int kSize = 800;   // the default window

struct Picture {
    std::vector<unsigned char> rgba;
    std::array<int, 3> At(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * kSize + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Draws the frame again and reads it back. (The multisampled front buffer reads back black under
// Xvfb; Mesa keeps the back buffer's picture after the swap, so that is read.)
Picture Draw(TeskGame& game)
{
    game.Render();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Picture picture;
    picture.rgba.resize(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    return picture;
}

bool IsBlack(const std::array<int, 3>& p)
{
    return p[0] <= 2 && p[1] <= 2 && p[2] <= 2;
}

struct EffectsInGame : GameProgramFixture {
    int64_t now = 0;

    // From the first frame on, every frame is 25 ms long; the game shows its world.
    void TakeOverTheClock(TeskGame& game)
    {
        now = game.m_currentCounter;
        const int64_t step = game.m_counterFrequency / 40;
        game.m_counterSource = [this, step] { return now += step; };
        game.m_gameMode = GAME_MODE__GAME;
        // Battle set-up: the camera stays where it is (no cursor to follow).
        game.m_gameState = GAME_STATE__SETUP_BATTLE;
    }

    int Run(const std::function<bool(TeskGame&, int)>& frame)
    {
        ScopedChdir cd(work.Path());
        testing::internal::CaptureStdout();
        const int code = testsupport::RunGame([&](TeskGame& game, int n) {
            if (n == 0) {
                TakeOverTheClock(game);
            }
            if (frame(game, n) || n > 400) {
                game.m_quitRequested = true;
            }
        });
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("ERROR::SHADER"), std::string::npos) << out;
        return code;
    }
};

} // namespace

TEST_F(EffectsInGame, RedBurstAtTheLookAtPointAndAFloatingText)
{
    std::array<int, 3> before {}, after {};
    int changed = 0;
    bool linked = false;
    size_t bursts = 0;
    const int code = Run([&](TeskGame& game, int n) {
        if (n == 0) {
            linked = game.m_tileManager && game.m_particleSystem->m_tileManager == game.m_tileManager;
            bursts = game.m_particleSystem->GetBursts().size();   // the skill database's
            before = Draw(game).At(400, 400);
            ParticleBurstSettings burst;
            burst.m_count = 20;
            burst.m_scale = 0.5f;
            burst.m_lifetime = 30.0f;
            burst.m_colour = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
            game.m_particleSystem->EmitBurst(game.m_camera->GetPointAlongForward(), burst);
            return false;
        }
        if (n == 3) {
            const Picture plain = Draw(game);
            after = plain.At(400, 400);
            // A text standing on (400, 300), y up from the bottom edge.
            game.m_floatingTextManager->AddText("WWW", glm::vec2(400.0f, 300.0f), glm::vec2(400.0f, 300.0f), 60.0f,
                                                2.0f, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f), false, false, false, 30.0f);
            const Picture withText = Draw(game);
            for (int y = 290; y < 380; ++y) {
                for (int x = 300; x < 500; ++x) {
                    changed += plain.At(x, y) != withText.At(x, y) ? 1 : 0;
                }
            }
            return true;
        }
        return false;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(linked);
    EXPECT_GT(bursts, 0u);
    EXPECT_GT(after[0], 120);
    EXPECT_LT(after[1], 60);
    EXPECT_LT(after[2], 60);
    EXPECT_FALSE(before[0] > 120 && before[1] < 60 && before[2] < 60);   // the backdrop there is not red
    EXPECT_GT(changed, 300);
}

TEST_F(EffectsInGame, LetterboxTransitionAndFadeCoverTheFrame)
{
    Picture earlier, letterboxed, covered, faded;
    const int code = Run([&](TeskGame& game, int n) {
        if (n == 0) {
            // No battle set-up here: its placement screen would stand over the bars and the fade.
            game.m_gameState = GAME_STATE__NO_STATE;
            earlier = Draw(game);
            game.m_letterbox = Letterbox {true, true, 0.0f, 1.0f};
        } else if (n == 41) {   // 41 frames of 25 ms: past the second
            letterboxed = Draw(game);
            game.m_letterbox = Letterbox {};
            game.m_screenTransition = ScreenTransition {true, true, true, 0.0f, 3.0f, 0.0f, EaseInQuad};
        } else if (n == 41 + 121) {   // three seconds and a frame later
            covered = Draw(game);
            game.m_screenTransition = ScreenTransition {};
            game.m_screenFade = ScreenFade {false, false, 0.0f, 0.0f, 1.0f, LinearTween};
        } else if (n == 41 + 122) {
            faded = Draw(game);
            return true;
        }
        return false;
    });
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(faded.rgba.empty());

    // Black bars of 80 px at the top and bottom; the picture between them as before.
    for (int x : {0, 400, 799}) {
        SCOPED_TRACE(x);
        for (int y : {0, 40, 79, 720, 760, 799}) {
            EXPECT_TRUE(IsBlack(letterboxed.At(x, y))) << "y " << y;
        }
        for (int y : {81, 400, 718}) {
            EXPECT_EQ(letterboxed.At(x, y), earlier.At(x, y)) << "y " << y;
        }
    }

    // Every cell of the transition is filled with (0.31, 0.15, 0.03) at alpha 0.75.
    const float cover[3] = {0.31f, 0.15f, 0.03f};
    for (const auto& xy : std::vector<std::array<int, 2>> {{5, 5}, {400, 400}, {790, 20}, {123, 654}, {777, 777}}) {
        SCOPED_TRACE(testing::Message() << xy[0] << ", " << xy[1]);
        const auto was = earlier.At(xy[0], xy[1]);
        const auto is = covered.At(xy[0], xy[1]);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(is[c], 0.75f * cover[c] * 255.0f + 0.25f * was[c], 3.0f) << "channel " << c;
        }
    }

    // A fade at alpha 1 leaves nothing but black.
    for (int y = 0; y < kSize; y += 97) {
        for (int x = 0; x < kSize; x += 89) {
            EXPECT_TRUE(IsBlack(faded.At(x, y))) << x << ", " << y;
        }
    }
}

TEST_F(EffectsInGame, DebugOverlayLinesAndGpuTimeSamples)
{
    std::vector<DebugLine> lines;
    glm::vec4 diffuse {0.0f};
    glm::vec3 light {0.0f};
    int mostPerFrame = 0;
    int samples = 0;
    int samplesWhileOff = 0;
    int head = 0;
    const int code = Run([&](TeskGame& game, int n) {
        const int added = (game.m_gpuTimeGraph.head - head + PerfGraph::kSamples) % PerfGraph::kSamples;
        head = game.m_gpuTimeGraph.head;
        if (n == 0) {
            game.m_debugInfo = true;
            game.m_hideGui = false;
            game.m_debugGraphs = true;
            game.Render();
            for (const DebugLine* line : game.m_renderer->m_debugLines) {
                lines.push_back(*line);
            }
            diffuse = game.m_light->diffuse;
            light = game.m_light->position;
            head = game.m_gpuTimeGraph.head;
        } else if (n <= 30) {
            mostPerFrame = std::max(mostPerFrame, added);
            samples += added;
            if (n == 30) {
                game.m_gpuTimer.m_supported = false;
            }
        } else {
            samplesWhileOff += added;
            return n == 40;
        }
        return false;
    });
    ASSERT_EQ(code, 0);

    ASSERT_EQ(lines.size(), 15u);
    const glm::vec4 axisColours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        glm::vec3 end(0.0f);
        end[axis] = 5.0f;
        EXPECT_EQ(lines[axis].start, glm::vec3(0.0f));
        EXPECT_EQ(lines[axis].end, end);
        EXPECT_EQ(lines[axis].startColour, axisColours[axis]);
        EXPECT_EQ(lines[axis].endColour, axisColours[axis]);
    }
    for (size_t i = 3; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].startColour, diffuse);
        // The box's corners lie half a unit from the light on every axis.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(std::abs(lines[i].start[axis] - light[axis]), 0.5f, 1e-5f);
        }
    }

    EXPECT_LE(mostPerFrame, 3);
    EXPECT_GT(samples, 0);
    EXPECT_EQ(samplesWhileOff, 0);
}
