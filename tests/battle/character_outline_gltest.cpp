// The character manager's lit and outline passes on the GPU: the character whose turn it is gets its
// blue outline at the turn menu's alpha, and nobody is outlined outside its menu.
#include "game/TeskGame.h"
#include "battle/BattleProgramFixture.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "party/CharacterPasses.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

struct OutlineProgram : BattleProgram {};

// Pixels that are clearly the current character's outline blue: blue high, red and green low.
int CountOutlineBlue(TeskGame& game, int turnState)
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, game.m_windowWidth, game.m_windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    const CharacterPassView view = game.GetCharacterPassView();
    manager.RenderCharacters(view, state);
    manager.RenderHighlightedCharacters(view, state);
    manager.RenderCharacterOutlines(view, state);
    std::vector<unsigned char> rgba(static_cast<size_t>(game.m_windowWidth) * game.m_windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, game.m_windowWidth, game.m_windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int blue = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        blue += rgba[i + 2] > 200 && rgba[i] < 80 && rgba[i + 1] < 110 ? 1 : 0;
    }
    return blue;
}

} // namespace

TEST_F(OutlineProgram, TheCurrentCharacterIsOutlinedInBlueInItsMenu)
{
    testsupport::ScopedChdir cd(work.Path());
    int inMenu = -1, doingAction = -1;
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
        inMenu = CountOutlineBlue(game, TURN_STATE__MENU_SELECT);
        doingAction = CountOutlineBlue(game, TURN_STATE__DO_ACTION);
        manager.m_currentCharacter = nullptr;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameState = GAME_STATE__NO_STATE;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_GT(inMenu, 50);
    EXPECT_EQ(doingAction, 0);
}
