// The viewer model inside the running game (under Xvfb): created at start-up over the build's media,
// assembled from collection records in the character viewer, and freed at shutdown, all without an
// error line of its own; each record's backdrop colours show in the next frame.
#include "game/TeskGame.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyParts.h"
#include "characters/LumexBuddyRecord.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "render/QbtModel.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

struct ViewerModelInGame : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    ScopedTempDir work;
    testsupport::ClosedPort closedPort;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        // The whole media tree of the build, as the game finds it beside its executable.
        std::filesystem::create_directory_symlink(testsupport::BuildDir() + "/media", work.Path() / "media");
        // The config its own (a folder of links but for the files the game is pointed with), every address at
        // the closed port.
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    }
};

// Close to the colour within two steps per channel.
bool Shows(int x, int y, const glm::vec4& colour, std::string& seen)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    std::ostringstream s;
    s << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    seen = s.str();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(p[i] - std::lround(colour[i] * 255.0f)) > 2) {
            return false;
        }
    }
    return true;
}

// Somewhere along the row, which the Kobit's ground scene may partly cover.
bool RowShows(int y, int width, const glm::vec4& colour, std::string& seen)
{
    for (int x = 2; x < width; x += 16) {
        if (Shows(x, y, colour, seen)) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(ViewerModelInGame, EachAssembledRecordColoursTheNextBackdrop)
{
    ScopedChdir cd(work.Path());
    // One shipped Kobit of each background 0 to 7, on a ground without the water plane (which covers
    // the bottom of the frame) and without the viewer's particles.
    int ids[8];
    {
        LumexBuddyDatabase shipped;
        std::ostringstream quiet;
        auto* previous = std::cout.rdbuf(quiet.rdbuf());
        ASSERT_TRUE(shipped.ImportDatabase());
        std::cout.rdbuf(previous);
        std::fill(std::begin(ids), std::end(ids), -1);
        for (const auto& record : shipped.m_importedRecords) {
            const bool water = record->m_groundTile == 7 || (record->m_groundTile == 5 && record->m_id == 1);
            const bool particles = record->m_shiny != 0 || record->m_heldItem == kBlacksmithHammerItem;
            if (!water && !particles && record->m_background >= 0 && record->m_background < 8 && ids[record->m_background] < 0) {
                ids[record->m_background] = record->m_id;
            }
        }
        for (int id : ids) {
            ASSERT_GE(id, 0);
        }
    }

    bool viewerCreated = false;
    bool viewerShowsRecord = true;
    std::vector<std::string> mismatches;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            viewerCreated = game.m_lumexBuddy && game.m_lumexBuddy->m_headModel &&
                            !game.m_lumexBuddy->m_headModel->GetMatrices().empty();
            game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
        }
        if (frame >= 1) {
            // The frame just drawn shows the previous record's colours: A along the bottom, B along the top.
            const int background = frame - 1;
            glm::vec4 a;
            glm::vec4 b;
            GetLumexBuddyBackgroundColours(background, a, b);
            glReadBuffer(GL_BACK);
            std::string bottom;
            std::string top;
            const int width = game.m_windowWidth;
            if (!RowShows(0, width, a, bottom) || !RowShows(game.m_windowHeight - 1, width, b, top)) {
                mismatches.push_back("background " + std::to_string(background) + ": bottom " + bottom + ", top " + top);
            }
        }
        if (frame < 8) {
            const int id = ids[frame];
            game.m_lumexBuddyDatabase->ImportSingle(id, id);
            game.m_viewerIndex = id;
            game.m_lumexBuddy->SetFromRecord(id);
            viewerShowsRecord = viewerShowsRecord && game.m_lumexBuddy->m_record &&
                                game.m_lumexBuddy->m_record->m_id == id && game.m_lumexBuddy->m_floorTileModel;
        } else {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(viewerCreated);
    EXPECT_TRUE(viewerShowsRecord);
    EXPECT_TRUE(mismatches.empty()) << testing::PrintToString(mismatches);
    // No backend runs here: the start-up version check reports that, and nothing else may.
    std::vector<std::string> errors;
    std::istringstream lines(out + err);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("ERROR") != std::string::npos && line.find("TeskGame_OnlineAPI.cpp") == std::string::npos) {
            errors.push_back(line);
        }
    }
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    EXPECT_FALSE(TeskGame::Exists());
}

TEST_F(ViewerModelInGame, GeneratedStarJumperJumpsTwiceAndReportsItsAutoEmoteDone)
{
    ScopedChdir cd(work.Path());
    struct Frame {
        float lift;
        int jumps;
        bool finished;
        bool done;
    };
    std::vector<Frame> frames;
    int id = -1;
    int64_t ticks = 0;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        LumexBuddy* viewer = game.m_lumexBuddy;
        if (frame == 0) {
            // Frames of exactly 25 ms from here on.
            ticks = game.m_currentCounter;
            game.m_counterSource = [&ticks, &game] { return ticks += game.m_counterFrequency / 40; };
            game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
            LumexBuddyDatabase& database = *game.m_lumexBuddyDatabase;
            database.ImportDatabase();
            database.SetGeneratorSeed(31);
            database.GenerateCollection();
            // A plain jumper: no hover, no crawl.
            for (const auto& record : database.m_collection) {
                if (record->m_emote == LUMEX_BUDDY_EMOTE__STAR_JUMP && record->m_ghost == 0 && record->m_id != 2 &&
                    record->m_id != 9 && record->m_topCostume != 29 && record->m_topCostume != 35) {
                    id = record->m_id;
                    break;
                }
            }
            if (id < 0) {
                game.m_quitRequested = true;
                return;
            }
            // What the viewer does after assembling a record.
            game.m_viewerIndex = id;
            viewer->SetFromRecord(id);
            viewer->m_autoEmote = true;
            viewer->m_autoEmoteDone = false;
            viewer->m_autoEmoteDelay = 0.5f;
            viewer->m_autoEmoteAfterDelay = 0.4f;
            viewer->m_autoEmoteStarted = false;
            viewer->m_emoteFinished = false;
            return;
        }
        frames.push_back({viewer->m_partMatrices[3][3][1], viewer->m_starJumpCount, viewer->m_emoteFinished,
                          viewer->m_autoEmoteDone});
        if (viewer->m_autoEmoteDone || frame > 200) {
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_GE(id, 0);
    ASSERT_FALSE(frames.empty());
    ASSERT_TRUE(frames.back().done);

    // The root lifts to 2.0 at the top of each jump; the second jump ends the emote, the after-delay the run.
    float tops[2] = {0.0f, 0.0f};
    int finishedAt = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (!f.finished) {
            tops[std::min(f.jumps, 1)] = std::max(tops[std::min(f.jumps, 1)], f.lift);
        } else if (finishedAt < 0) {
            finishedAt = static_cast<int>(i);
            EXPECT_EQ(f.jumps, 2);
        }
    }
    EXPECT_FLOAT_EQ(tops[0], 2.0f);
    EXPECT_FLOAT_EQ(tops[1], 2.0f);
    ASSERT_GE(finishedAt, 0);
    // Delay 0.5 s, two jumps of 1.2 s and an after-delay of 0.4 s, each with its updates of change.
    EXPECT_NEAR(static_cast<float>(frames.size()) * 0.025f, 0.5f + 2.4f + 0.4f, 0.35f);
    EXPECT_NEAR(static_cast<float>(frames.size() - 1 - finishedAt) * 0.025f, 0.4f, 0.06f);
    EXPECT_FALSE(TeskGame::Exists());
}

TEST_F(ViewerModelInGame, ReleasingKShowsTheNextBackgroundsColours)
{
    ScopedChdir cd(work.Path());
    // A shipped Kobit with a gradient background whose next one is a gradient too, on a ground without
    // the water plane and without the viewer's particles.
    int id = -1;
    int background = -1;
    {
        LumexBuddyDatabase shipped;
        std::ostringstream quiet;
        auto* previous = std::cout.rdbuf(quiet.rdbuf());
        ASSERT_TRUE(shipped.ImportDatabase());
        std::cout.rdbuf(previous);
        for (const auto& record : shipped.m_importedRecords) {
            const bool water = record->m_groundTile == 7 || (record->m_groundTile == 5 && record->m_id == 1);
            const bool particles = record->m_shiny != 0 || record->m_heldItem == kBlacksmithHammerItem;
            if (!water && !particles && record->m_background >= 0 && record->m_background < 7) {
                id = record->m_id;
                background = record->m_background;
                break;
            }
        }
        ASSERT_GE(id, 0);
    }

    std::vector<std::string> mismatches;
    int shownBackground = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        glReadBuffer(GL_BACK);
        if (frame == 0) {
            game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
            game.m_lumexBuddyDatabase->ImportSingle(id, id);
            game.m_viewerIndex = id;
            game.m_lumexBuddy->SetFromRecord(id);
            return;
        }
        // Frame 1 shows the record's background; frame 2 the next one, after K's release between them.
        glm::vec4 a;
        glm::vec4 b;
        GetLumexBuddyBackgroundColours(background + frame - 1, a, b);
        std::string bottom;
        std::string top;
        if (!RowShows(0, game.m_windowWidth, a, bottom) || !RowShows(game.m_windowHeight - 1, game.m_windowWidth, b, top)) {
            mismatches.push_back("frame " + std::to_string(frame) + ": bottom " + bottom + ", top " + top);
        }
        if (frame == 1) {
            // The window's own key callback, as GLFW calls it: no DebugControls needed for the release.
            GLFWwindow* window = game.m_windowManager->m_window;
            const GLFWkeyfun key = glfwSetKeyCallback(window, nullptr);
            glfwSetKeyCallback(window, key);
            key(window, GLFW_KEY_K, 0, GLFW_PRESS, 0);
            key(window, GLFW_KEY_K, 0, GLFW_RELEASE, 0);
            shownBackground = game.m_lumexBuddyDatabase->FindRecord(id)->m_background;
        } else {
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(shownBackground, background + 1);
    EXPECT_TRUE(mismatches.empty()) << testing::PrintToString(mismatches);
}
