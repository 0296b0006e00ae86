// The running game's shadow pass in exploration: the objects the explorer sees cast shadows, and only
// while exploring.
#include "TeskGame.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/GameProgramFixture.h"
#include "render/QbtModel.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "world/WorldObject.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Copies the qbt assets and one portrait into the work directory, so the program finds them by
// relative path after the test changes into it.
struct ExplorerShadows : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        // Creates the portraits folder first, because the single-file copy below does not create
        // parent folders.
        std::filesystem::create_directories(work.Path() / "media/images/portraits");
        std::filesystem::copy(media / "assets/qbt", work.Path() / "media/assets/qbt",
                              std::filesystem::copy_options::recursive);
        std::filesystem::copy(media / "images/portraits/portrait_2.png",
                              work.Path() / "media/images/portraits/portrait_2.png");
    }
};

// The nearest depth the frame's shadow pass wrote (1 where nothing was drawn).
float NearestShadowDepth(TeskGame& game)
{
    // Renders a frame first, so the shadow target holds this frame's depth.
    game.Render();
    const RenderTarget* target = game.m_renderer->GetRenderTarget(game.m_shadowTarget);
    // -1 marks a missing target or depth texture, which is kept apart from the empty-map value of
    // 1.
    if (!target || target->depthTexture == RenderTarget::kNoTexture) {
        return -1.0f;
    }
    GLint w = 0, h = 0;
    glBindTexture(GL_TEXTURE_2D, target->depthTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // The buffer starts at 1.0 and holds one float per texel of the depth texture.
    std::vector<float> depth(static_cast<size_t>(w) * static_cast<size_t>(h), 1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The smallest texel is the nearest depth; 1 means the shadow pass drew nothing.
    return depth.empty() ? -1.0f : *std::min_element(depth.begin(), depth.end());
}

} // namespace

TEST_F(ExplorerShadows, ObjectsInTheExplorersViewCastShadowsWhileExploring)
{
    testsupport::ScopedChdir cd(work.Path());
    float nothingInView = -1.0f, chestInView = -1.0f, inBattle = -1.0f;
    // Captures the program's output so that it stays out of the test log.
    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        // All the work runs on frame 1; later frames ask the program to quit.
        if (frame != 1) {
            game.m_quitRequested = frame > 1;
            return;
        }
        CharacterManager* manager = game.m_characterManager;
        ASSERT_NE(manager, nullptr);
        auto* explorer = new Player(game.m_renderer, manager, "player/warrior", "portrait_2", true, "explorer", 2.5f, -1);
        manager->m_characters.push_back(explorer);
        manager->m_currentCharacter = explorer;
        // A loaded warrior model stands in the world as an object at the light focus, so it lies
        // inside the shadow map.
        QbtModel chest(game.m_renderer, nullptr);
        ASSERT_TRUE(chest.Load("media/assets/qbt/player/warrior.qbt"));
        WorldObject object;
        object.position = game.m_lightFocus;
        object.scale = 0.06f;
        object.catalogueModel = &chest;

        game.m_shadows = true;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__EXPLORATION;
        // The explorer sees nothing yet, so no shadow is drawn.
        nothingInView = NearestShadowDepth(game);
        explorer->m_objectsInView.push_back(&object);
        chestInView = NearestShadowDepth(game);
        // The same object in view casts no shadow once the game is in battle.
        game.m_gameState = GAME_STATE__BATTLE;
        inBattle = NearestShadowDepth(game);

        // chest and object are locals that die with the lambda, so every pointer to them is
        // cleared before the program runs on.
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
