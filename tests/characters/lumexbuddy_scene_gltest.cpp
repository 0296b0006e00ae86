// The character viewer's scene in the running game (under Xvfb): an assembled Kobit stands lit on its
// floor tile in front of the backdrop, and as a ghost it lets the backdrop show through.
#include "game/TeskGame.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyParts.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

struct ViewerSceneInGame : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    ScopedTempDir work;
    testsupport::ClosedPort closedPort;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        std::filesystem::create_directory_symlink(testsupport::BuildDir() + "/media", work.Path() / "media");
        // The config its own (a folder of links but for the files the game is pointed with), every address at
        // the closed port.
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    }
};

glm::ivec3 Pixel(int x, int y)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

int Distance(const glm::ivec3& a, const glm::ivec3& b)
{
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
}

std::string Text(const glm::ivec3& c)
{
    std::ostringstream s;
    s << c.x << "," << c.y << "," << c.z;
    return s.str();
}

// The colour most cells of the matrix have.
glm::ivec3 MainColour(const QbtMatrix& matrix)
{
    std::map<uint32_t, int> counts;
    for (uint32_t c : matrix.colours) {
        if (c != 0) {
            ++counts[c];
        }
    }
    uint32_t best = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            best = colour;
            most = count;
        }
    }
    return {int(best & 0xFF), int((best >> 8) & 0xFF), int((best >> 16) & 0xFF)};
}

// Window pixel of the centre of a drawn matrix.
glm::ivec2 CentreOnScreen(TeskGame& game, const QbtMatrix& matrix)
{
    const glm::vec3 centre = (glm::vec3(matrix.size) - glm::vec3(1.0f)) * 0.5f;
    const glm::vec3 world = glm::vec3(matrix.worldMatrix * glm::vec4(centre, 1.0f));
    const glm::vec3 screen = game.m_renderer->WorldToScreen(world, *game.m_camera);
    return {static_cast<int>(screen.x), static_cast<int>(screen.y)};
}

} // namespace

TEST_F(ViewerSceneInGame, KobitStandsLitOnItsFloorTileAndAGhostLetsTheBackdropThrough)
{
    ScopedChdir cd(work.Path());
    // A shipped Kobit on a plain gradient, on dry ground, without particles, outline or ghost.
    int id = -1;
    {
        LumexBuddyDatabase shipped;
        std::ostringstream quiet;
        auto* previous = std::cout.rdbuf(quiet.rdbuf());
        ASSERT_TRUE(shipped.ImportDatabase());
        std::cout.rdbuf(previous);
        for (const auto& r : shipped.m_importedRecords) {
            const bool water = r->m_groundTile == 7 || (r->m_groundTile == 5 && r->m_id == 1);
            const bool particles = r->m_shiny != 0 || r->m_heldItem == kBlacksmithHammerItem;
            if (!water && !particles && r->m_ghost == 0 && r->m_outline == 0 && r->m_id != 2 && r->m_background < 8 &&
                r->m_groundTile != 0) {
                id = r->m_id;
                break;
            }
        }
        ASSERT_GE(id, 0);
    }

    std::vector<std::string> failures;
    glm::ivec3 solid(0);
    glm::ivec2 body(0);
    std::string seen;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        LumexBuddy& model = *game.m_lumexBuddy;
        glReadBuffer(GL_BACK);
        if (frame == 0) {
            game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
            game.m_lumexBuddyDatabase->ImportSingle(id, id);
            game.m_viewerIndex = id;
            model.SetFromRecord(id);
            return;
        }
        if (!model.m_bodyMatrix || !model.m_floorTileModel || model.m_floorTileModel->GetMatrices().empty()) {
            failures.push_back("model not assembled");
            game.m_quitRequested = true;
            return;
        }
        body = CentreOnScreen(game, *model.m_bodyMatrix);
        // The backdrop at the body's height, far to the left of the model.
        const glm::ivec3 backdrop = Pixel(4, body.y);
        const glm::ivec3 here = Pixel(body.x, body.y);
        if (frame == 1) {
            solid = here;
            const glm::ivec3 costume = MainColour(*model.m_bodyMatrix);
            seen = "body at " + std::to_string(body.x) + "," + std::to_string(body.y) + " shows " + Text(here) +
                   ", costume " + Text(costume) + ", backdrop " + Text(backdrop);
            if (Distance(here, costume) >= Distance(here, backdrop) || Distance(here, backdrop) < 30) {
                failures.push_back("no costume: " + seen);
            }
            const QbtMatrix& floor = *model.m_floorTileModel->GetMatrices()[0];
            const glm::ivec2 tile = CentreOnScreen(game, floor);
            const glm::ivec3 tilePixel = Pixel(tile.x, tile.y);
            if (tile.y >= body.y || Distance(tilePixel, Pixel(4, tile.y)) < 30 ||
                Distance(tilePixel, MainColour(floor)) >= Distance(tilePixel, Pixel(4, tile.y))) {
                failures.push_back("no floor tile below: " + Text(tilePixel) + " at " + std::to_string(tile.x) + "," +
                                   std::to_string(tile.y));
            }
            model.m_isGhost = 1;
        } else {
            // Seen through: neither the solid model nor the bare backdrop.
            if (Distance(here, solid) < 20 || Distance(here, backdrop) < 20) {
                failures.push_back("ghost shows " + Text(here) + ", solid " + Text(solid) + ", backdrop " +
                                   Text(backdrop));
            }
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    std::cout << seen << "\n";
}
