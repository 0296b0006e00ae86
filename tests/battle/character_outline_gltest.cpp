// The character manager's lit and outline passes on the GPU: the character whose turn it is gets its
// blue outline at the turn menu's alpha, and nobody is outlined outside its menu.
#include "game/TeskGame.h"
#include "battle/BattleProgramFixture.h"
#include "battle/OutlineSilhouette.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "party/CharacterPasses.h"
#include "support/WindowSamples.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct OutlineProgram : BattleProgram {};

outlinetest::OutlineCheck CheckOutline(TeskGame& game, int turnState)
{
    CharacterManager& manager = *game.m_characterManager;
    Player& hero = *manager.m_currentCharacter;
    const glm::vec3 at = hero.m_position + glm::vec3(0.0f, 0.8f, 0.0f);
    game.m_camera->LookAt(at + glm::vec3(0.0f, 1.0f, -4.0f), at, glm::vec3(0.0f, 1.0f, 0.0f));
    hero.UpdateModelMatrix();
    CharacterDrawState state = game.GetCharacterDrawState();
    state.turnState = turnState;
    state.turnMenuAlpha = 1.0f;
    manager.PrepareCharacterPoses(state);
    const CharacterPassView view = game.GetCharacterPassView();
    const auto clear = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, game.m_windowWidth, game.m_windowHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_STENCIL_TEST);
    };
    // The silhouette: the two lit passes (the character in its menu is drawn by the highlighted one).
    clear();
    manager.RenderCharacters(view, state);
    manager.RenderHighlightedCharacters(view, state);
    const std::vector<unsigned char> lit = outlinetest::ReadBack(game);
    // The frame's order: the lit pass, the outlines, then the lit pass of the highlighted characters.
    clear();
    manager.RenderCharacters(view, state);
    manager.RenderCharacterOutlines(view, state);
    manager.RenderHighlightedCharacters(view, state);
    const std::vector<unsigned char> frame = outlinetest::ReadBack(game);

    return outlinetest::CompareWithSilhouette(lit, frame, game.m_windowWidth, game.m_windowHeight);
}

} // namespace

TEST_F(OutlineProgram, TheCurrentCharacterIsOutlinedInBlueInItsMenu)
{
    // The outline is a rim thinner than a pixel: the game's own samples draw it.
    const testsupport::GameWindowSamples gameSamples;
    testsupport::ScopedChdir cd(work.Path());
    outlinetest::OutlineCheck inMenu, doingAction;
    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        CharacterManager& manager = *game.m_characterManager;
        Player* hero = manager.CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f, glm::vec4(1.0f), -1);
        manager.m_characters.push_back(hero);
        manager.m_currentCharacter = hero;
        hero->m_actionDuration = 0.0f;
        hero->m_actionTimer = 1.0f;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__BATTLE;
        inMenu = CheckOutline(game, TURN_STATE__MENU_SELECT);
        doingAction = CheckOutline(game, TURN_STATE__DO_ACTION);
        manager.m_currentCharacter = nullptr;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameState = GAME_STATE__NO_STATE;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    // In its menu: a blue rim hugging the lit silhouette, none inside it, none away from it.
    EXPECT_GT(inMenu.silhouette, 2000);
    EXPECT_EQ(inMenu.blueInside, 0);
    EXPECT_GE(inMenu.blueRim, 50) << inMenu.blueRim << " of " << inMenu.rim << " rim pixels";
    EXPECT_EQ(inMenu.blueFar, 0);
    // Doing its action it has no outline at all.
    EXPECT_EQ(doingAction.blueInside + doingAction.blueRim + doingAction.blueFar, 0);
}
