// The running game with its character manager: linked to the tile grid, building and freeing a
// character from the generated media, shutting down with a character still in its list, and the shadows
// of the objects an exploring character sees.
#include "game/TeskGame.h"
#include "battle/BattleProgramFixture.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/FloatingTextManager.h"
#include "render/QbtModel.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The nearest depth the frame's shadow pass wrote (1 where nothing was drawn).
float NearestShadowDepth(TeskGame& game)
{
    // Render runs a full frame, so the shadow pass has written the depth texture before it is read
    // back.
    game.Render();
    const RenderTarget* target = game.m_renderer->GetRenderTarget(game.m_shadowTarget);
    // -1 marks a missing target or a target without a depth texture, apart from 1, which means
    // nothing was drawn.
    if (!target || target->depthTexture == RenderTarget::kNoTexture) {
        return -1.0f;
    }
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, target->depthTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // If the texture reports a zero size the vector is empty, and the function returns -1 instead
    // of reading an empty range.
    std::vector<float> depth(static_cast<size_t>(w) * static_cast<size_t>(h), 1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return depth.empty() ? -1.0f : *std::min_element(depth.begin(), depth.end());
}

} // namespace

TEST_F(BattleProgram, ManagerIsLinkedAndBuildsAndFreesACharacter)
{
    testsupport::ScopedChdir cd(work.Path());
    bool linked = false, textsLinked = false, trailsLinked = false;
    int partsFound = 0, indicatorsLoaded = 0;
    int portrait = -1;
    std::string characterOutput;

    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        CharacterManager* manager = game.m_characterManager;
        ASSERT_NE(manager, nullptr);
        linked = game.m_tileManager && game.m_tileManager->m_characterManager == manager;
        textsLinked = game.m_floatingTextManager && game.m_floatingTextManager->m_characterManager == manager;
        trailsLinked = manager->m_trailManager == game.m_trailManager && manager->m_particleSystem == game.m_particleSystem;

        // Output printed before this point is taken and dropped. Capture restarts, so
        // characterOutput holds only what building and freeing the characters printed.
        const std::string before = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        // Building a Player loads its parts, indicator models and portrait from the generated
        // media; the counts are taken before delete.
        auto* warrior = new Player(game.m_renderer, manager, "player/warrior", "portrait_2", true, "warrior", 2.5f, -1);
        for (QbtMatrix* part : warrior->m_partMatrices) {
            partsFound += part != nullptr;
        }
        for (const auto& model : warrior->m_indicatorModels) {
            indicatorsLoaded += !model->GetMatrices().empty();
        }
        portrait = warrior->m_portraitImage;
        delete warrior;
        // A second one stays in the battle list: shutdown frees it.
        manager->m_characters.push_back(
            new Player(game.m_renderer, manager, "player/warrior", "portrait_2", true, "guard", 2.5f, -1));
        characterOutput = testing::internal::GetCapturedStdout();
        // Capture is restarted so that whatever the frame prints after the callback is swallowed
        // by the call below it.
        testing::internal::CaptureStdout();
        (void)before;
    });
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(linked);
    EXPECT_TRUE(textsLinked);
    EXPECT_TRUE(trailsLinked);
    EXPECT_EQ(partsFound, 9);   // every part but the two wings
    EXPECT_EQ(indicatorsLoaded, kIndicatorModelCount);
    EXPECT_GT(portrait, 0);
    EXPECT_EQ(characterOutput.find("ERROR"), std::string::npos) << characterOutput;
    // After the run the game no longer exists, so shutdown has completed, guard still in the list
    // and all.
    EXPECT_FALSE(TeskGame::Exists());
}

TEST_F(BattleProgram, ObjectsInTheExplorersViewCastShadowsWhileExploring)
{
    testsupport::ScopedChdir cd(work.Path());
    float nothingInView = -1.0f, chestInView = -1.0f, inBattle = -1.0f;
    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        CharacterManager* manager = game.m_characterManager;
        ASSERT_NE(manager, nullptr);
        auto* explorer = new Player(game.m_renderer, manager, "player/warrior", "portrait_2", true, "explorer", 2.5f, -1);
        manager->m_characters.push_back(explorer);
        // The current character is the explorer, and the shadow pass takes the objects in its view
        // from it.
        manager->m_currentCharacter = explorer;
        explorer->m_alpha = 0.0f;   // its own shadow would hide what the objects in view cast
        QbtModel chest(game.m_renderer, nullptr);
        ASSERT_TRUE(chest.Load("media/assets/qbt/player/warrior.qbt"));
        WorldObject object;
        // Placed at the light focus and scaled down, so that the chest falls inside the shadow
        // map.
        object.position = game.m_lightFocus;
        object.scale = 0.06f;
        object.catalogueModel = &chest;

        game.m_shadows = true;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__EXPLORATION;
        // In exploration with nothing in view, the expected depth stays at 1. After the chest
        // enters the view a depth below 1 is expected, and in battle the same view is expected to
        // cast nothing.
        nothingInView = NearestShadowDepth(game);
        explorer->m_objectsInView.push_back(&object);
        chestInView = NearestShadowDepth(game);
        game.m_gameState = GAME_STATE__BATTLE;
        inBattle = NearestShadowDepth(game);

        // The chest and object are locals that die with the callback, while the explorer stays in
        // the manager's list until shutdown, so the view, current character and modes are reset
        // first.
        explorer->m_objectsInView.clear();
        manager->m_currentCharacter = nullptr;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameState = GAME_STATE__NO_STATE;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nothingInView, 1.0f);
    EXPECT_GE(chestInView, 0.0f);
    EXPECT_LT(chestInView, 1.0f);
    EXPECT_EQ(inBattle, 1.0f);
}
