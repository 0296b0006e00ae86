// Tiles and world objects in the running game (run under Xvfb): start-up loads the object catalogue;
// the frame hook builds a 3 x 3 grass block with a raised centre, a chest and a tree at the camera's
// look-at point in GameMode Game, and reads their colours back; the debug overlay marks the chest.
#include "render/GameProgramFixture.h"

#include "game/TeskGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ScopedChdir;

namespace {

constexpr int kFrameSize = 800;   // the default window
const char* const kGrass = "media/assets/qbt/tileset/grass/0_empty_1.qbt";

using Rgb = std::array<int, 3>;

// Draws the frame again and reads one pixel back (window coordinates, y up). The multisampled front
// buffer reads back black under Xvfb; Mesa keeps the back buffer's picture after the swap.
std::vector<unsigned char> DrawObjectsFrame(TeskGame& game)
{
    game.Render();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> rgba(static_cast<size_t>(kFrameSize) * kFrameSize * 4);
    glReadPixels(0, 0, kFrameSize, kFrameSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

Rgb At(const std::vector<unsigned char>& rgba, const glm::vec3& window)
{
    const int x = static_cast<int>(window.x);
    const int y = static_cast<int>(window.y);
    if (x < 0 || y < 0 || x >= kFrameSize || y >= kFrameSize) {
        return {-1, -1, -1};
    }
    const unsigned char* p = &rgba[(static_cast<size_t>(y) * kFrameSize + x) * 4];
    return {p[0], p[1], p[2]};
}

struct WorldInGame : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        std::filesystem::copy(testsupport::BuildDir() + "/media/assets/qbt", work.Path() / "media/assets/qbt",
                              std::filesystem::copy_options::recursive);
    }
};

struct Scene {
    glm::vec3 centre {0.0f};
    Tile* raised = nullptr;
    WorldObject* chest = nullptr;
    WorldObject* tree = nullptr;
};

// The block around the point: cells 2.4 apart, the middle one 1.2 higher with its underside and faces.
Scene BuildBlock(TeskGame& game, const glm::vec3& centre)
{
    Scene scene;
    scene.centre = centre;
    TileManager& tiles = *game.m_tileManager;
    tiles.CreateGrid(3, 3);
    tiles.AllocateTileCache(3, 3);
    // A bare zone: in the game the level loaders would fill a new zone with a whole map.
    const int mode = game.m_gameMode;
    game.m_gameMode = GAME_MODE__DEBUG;
    Tilezone* zone = tiles.CreateTilezone(centre, 0, 0, false);
    game.m_gameMode = mode;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const float h = (x == 1 && y == 1) ? 1.2f : 0.0f;
            const glm::vec3 at = centre + glm::vec3((x - 1) * 2.4f, h, (y - 1) * 2.4f);
            Tile* t = tiles.CreateTile(kGrass, at, glm::vec3(0.0f), 0.075f, x, y, -1, true, TILESET__GRASS);
            EXPECT_NE(t, nullptr);
            zone->tiles.push_back(t);
            tiles.SetGridTile(x, y, t);
            if (x == 1 && y == 1) {
                scene.raised = t;
            }
        }
    }
    for (Tile* t : zone->tiles) {
        t->UpdateSideModels();
    }
    ObjectManager& objects = *game.m_objectManager;
    scene.chest = objects.CreateCatalogueObject(OBJECT_KIND__CHEST, 0, centre + glm::vec3(-2.4f, 0.0f, 2.4f),
                                                glm::vec3(0.0f), 0.06f, 0, true);
    scene.tree = objects.CreateCatalogueObject(OBJECT_KIND__TREE, 0, centre + glm::vec3(2.4f, 0.0f, -2.4f),
                                               glm::vec3(0.0f), 0.14f, 0, false);
    return scene;
}

} // namespace

TEST_F(WorldInGame, GrassBlockChestAndTreeAtTheLookAtPoint)
{
    ScopedChdir cd(work.Path());
    int64_t now = 0;
    int models = 0;
    int withMatrices = 0;
    std::vector<unsigned char> before, after;
    Scene scene;
    glm::vec3 top, side, chest, tree;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int n) {
        if (n == 0) {
            now = game.m_currentCounter;
            const int64_t step = game.m_counterFrequency / 40;
            game.m_counterSource = [&now, step] { return now += step; };
            game.m_gameMode = GAME_MODE__GAME;
            for (int kind = 0; kind < kObjectKindCount; ++kind) {
                for (int v = 0; v < game.m_objectManager->GetCatalogueModelCount(kind); ++v) {
                    ++models;
                    withMatrices += game.m_objectManager->GetCatalogueModel(kind, v)->GetMatrices().empty() ? 0 : 1;
                }
            }
            return;
        }
        if (n == 2) {
            before = DrawObjectsFrame(game);
            scene = BuildBlock(game, game.m_camera->GetPointAlongForward());
            return;
        }
        if (n == 4) {
            after = DrawObjectsFrame(game);
            const Renderer& r = *game.m_renderer;
            const Camera& c = *game.m_camera;
            top = r.WorldToScreen(scene.raised->position + glm::vec3(0.3f, 0.0f, 0.3f), c);
            side = r.WorldToScreen(scene.raised->position + glm::vec3(0.0f, -0.9f, 1.2f), c);
            chest = r.WorldToScreen(scene.chest->position + glm::vec3(0.0f, 0.35f, 0.0f), c);
            tree = r.WorldToScreen(scene.tree->position + glm::vec3(0.0f, 1.9f, 0.0f), c);
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    EXPECT_EQ(models, 61);
    EXPECT_EQ(withMatrices, 61);
    // No model complained (other media of the game is not in this work folder).
    EXPECT_EQ(out.find(".qbt"), std::string::npos) << out;
    ASSERT_FALSE(after.empty());

    const auto greenest = [](const Rgb& p) { return p[1] > p[0] && p[1] > p[2]; };
    for (const glm::vec3& where : {top, side, chest, tree}) {
        SCOPED_TRACE(testing::Message() << where.x << ", " << where.y);
        EXPECT_NE(At(before, where), At(after, where));   // something new stands there
    }
    // Grass on the raised top and on its front face; the chest's wood is red-brown; the tree's leaves green.
    EXPECT_TRUE(greenest(At(after, top))) << At(after, top)[0] << " " << At(after, top)[1] << " " << At(after, top)[2];
    EXPECT_TRUE(greenest(At(after, side)));
    const Rgb wood = At(after, chest);
    EXPECT_GT(wood[0], wood[1]);
    EXPECT_GT(wood[1], wood[2]);
    EXPECT_TRUE(greenest(At(after, tree)));
}

TEST_F(WorldInGame, DebugOverlayMarksInteractableObjects)
{
    ScopedChdir cd(work.Path());
    size_t plain = 0, withBoard = 0, hidden = 0;
    bool yellow = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int n) {
        game.m_gameMode = GAME_MODE__GAME;
        game.m_debugInfo = true;
        game.Render();
        plain = game.m_renderer->m_debugLines.size();
        WorldObject* board = game.m_objectManager->CreateCatalogueObject(
            OBJECT_KIND__QUEST_BOARD, 0, glm::vec3(1.0f, 0.0f, 1.0f), glm::vec3(0.0f), 0.06f, 0, true);
        board->explorationInteractable = true;
        game.Render();
        withBoard = game.m_renderer->m_debugLines.size();
        for (const DebugLine* line : game.m_renderer->m_debugLines) {
            yellow = yellow || (line->startColour == glm::vec4(1.0f, 1.0f, 0.0f, 1.0f) &&
                                line->start == glm::vec3(1.0f, 0.85f, 1.0f));
        }
        game.m_hideGui = true;
        game.Render();
        hidden = game.m_renderer->m_debugLines.size();
        game.m_quitRequested = true;
    });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    // The board's two matrices give 24 box edges and its reach one yellow line.
    EXPECT_EQ(withBoard, plain + 25);
    EXPECT_TRUE(yellow);
    EXPECT_EQ(hidden, 0u);
}

// In the map editor, with the object highlight on, the scene queues the part boxes of the cursor tile's
// selected child: twelve white edges per matrix of its model, and nothing without the highlight, for
// another child or outside the editor.
TEST_F(WorldInGame, TheEditorsHighlightBoxesTheSelectedChildOfTheCursorTile)
{
    ScopedChdir cd(work.Path());
    struct Case {
        int mode;
        bool highlight;
        int selected;
        size_t lines = 0;
        bool white = true;
    };
    std::vector<Case> cases = {{GAME_MODE__MAP_EDITOR, true, 1},
                               {GAME_MODE__MAP_EDITOR, false, 1},
                               {GAME_MODE__MAP_EDITOR, true, 2},
                               {GAME_MODE__GAME, true, 1}};
    size_t boardMatrices = 0;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int n) {
        if (n == 0) {
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__EXPLORATION;
            Scene scene = BuildBlock(game, game.m_camera->GetPointAlongForward());
            game.m_tileManager->SetCursorGridPosition(1, 1);
            // Two more children on the cursor tile (after its side pieces): the tree, then a quest board.
            WorldObject* board = game.m_objectManager->CreateCatalogueObject(
                OBJECT_KIND__QUEST_BOARD, 0, scene.raised->position, glm::vec3(0.0f, 0.5f, 0.0f), 0.06f, 0, false);
            std::vector<WorldObject*>& children = scene.raised->children;
            const int first = static_cast<int>(children.size());
            children.push_back(scene.tree);
            children.push_back(board);
            for (Case& c : cases) {
                c.selected += first;
            }
            boardMatrices = board->catalogueModel->GetMatrices().size();
            for (Case& c : cases) {
                game.m_gameMode = c.mode;
                game.m_editorObjectHighlight = c.highlight;
                game.m_mapEditor.selectedChild = c.selected;
                game.Render();
                c.lines = game.m_renderer->m_debugLines.size();
                for (const DebugLine* line : game.m_renderer->m_debugLines) {
                    c.white = c.white && line->startColour == glm::vec4(1.0f) && line->endColour == glm::vec4(1.0f);
                }
            }
            children.resize(static_cast<size_t>(first));   // the two added go back to the manager alone
            game.m_gameMode = GAME_MODE__FRONT_END;
            game.m_gameState = GAME_STATE__NO_STATE;
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    ASSERT_GT(boardMatrices, 0u);
    EXPECT_EQ(cases[0].lines, 12 * boardMatrices);
    EXPECT_TRUE(cases[0].white);
    for (size_t i = 1; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].lines, 0u);
    }
}
