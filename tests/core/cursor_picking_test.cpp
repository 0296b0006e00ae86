// Cursor picking: the mouse over the grid moves the hover cell and the HUD follows the character under
// it; the gap between tiles, a mouse moving within the hovered tile, the facing boxes of Set Direction,
// mouse controls off, and the frame update's conditions.
#include "BattleGridFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "core/WindowManager.h"
#include "support/VectorExpect.h"

#include <cmath>
#include <utility>

using gametest::BattleGridFixture;

namespace {

struct CursorPicking : BattleGridFixture {
    WindowManager window {nullptr, nullptr};
    Player* hero = nullptr;
    glm::vec3 centre {0.0f};
    static constexpr float kPixelsPerUnit = 20.0f;   // 600 pixels over a 30-unit view

    void SetUp() override
    {
        BattleGridFixture::SetUp();
        game.m_windowManager = &window;
        game.m_windowWidth = 800;
        game.m_windowHeight = 600;
        game.m_mouseControls = true;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_turnState = TURN_STATE__NO_ACTION;
        hero = Place("hero", 5, 5, 0);
        game.m_characterManager->m_currentCharacter = hero;
        // Straight down from 30 above the grid's middle, screen up along -z.
        centre = glm::vec3(12.0f, Cell(0, 0)->position.y, 12.0f);
        game.m_camera->LookAt(centre + glm::vec3(0.0f, 30.0f, 0.0f), centre, glm::vec3(0.0f, 0.0f, -1.0f));
        game.m_tileManager->SetHoverGridPosition(0, 0);
        sounds.events.clear();
    }
    void TearDown() override
    {
        game.m_windowManager = nullptr;
        BattleGridFixture::TearDown();
    }

    // Puts the mouse over the ground point (x, z) and picks.
    void MouseOver(float x, float z)
    {
        window.m_cursorX = static_cast<int>(400.0f + (x - centre.x) * kPixelsPerUnit);
        window.m_cursorY = static_cast<int>(300.0f + (z - centre.z) * kPixelsPerUnit);
        game.PickCursorTile();
    }
    void MouseOverCell(int x, int y, float offsetX = 0.0f, float offsetZ = 0.0f)
    {
        MouseOver(x * 2.4f + 1.2f + offsetX, y * 2.4f + 1.2f + offsetZ);
    }
    std::pair<int, int> Hover() const
    {
        return {game.m_tileManager->m_hoverGridX, game.m_tileManager->m_hoverGridY};
    }
};

} // namespace

TEST_F(CursorPicking, HoverFollowsTheMouseAndTheGapPicksNothing)
{
    MouseOverCell(3, 4);
    EXPECT_EQ(Hover(), std::make_pair(3, 4));
    // Straight down into the 0.4 gap between (3, 4) and (4, 4): no tile, the hover stays.
    MouseOver(4 * 2.4f, 4 * 2.4f + 1.2f);
    EXPECT_EQ(Hover(), std::make_pair(3, 4));
    MouseOverCell(4, 4, 0.9f, -0.9f);
    EXPECT_EQ(Hover(), std::make_pair(4, 4));
    // The ray starts under the mouse and runs along the view.
    EXPECT_NEAR(game.m_pickRayOrigin.x, 4 * 2.4f + 2.1f, 0.06f);
    testsupport::ExpectNear(game.m_pickRayDirection, glm::vec3(0.0f, -1.0f, 0.0f));
}

// A minimised window has no size: no ray is made through it (it would be NaN) and the hover stays.
TEST_F(CursorPicking, AMinimisedWindowPicksNothing)
{
    MouseOverCell(3, 4);
    game.m_windowWidth = 0;
    game.m_windowHeight = 0;
    MouseOverCell(6, 6);
    EXPECT_EQ(Hover(), std::make_pair(3, 4));
    EXPECT_FALSE(std::isnan(game.m_pickRayOrigin.x));
}

TEST_F(CursorPicking, TheHudFollowsTheCharacterUnderTheMouseOnlyOnANewTile)
{
    Player* enemy = Place("enemy", 7, 2, 1);
    SetPanelFade(game.m_activeCharacterFade, true, 0.25f);
    MouseOverCell(7, 2);
    EXPECT_EQ(game.m_rosterCharacter, enemy);
    EXPECT_TRUE(game.m_targetCharacterFade.visible);
    EXPECT_FALSE(game.m_activeCharacterFade.visible);

    // Within the same tile nothing is done again, the panels included.
    game.SetTargetCharacterPanelVisible(false);
    game.m_rosterCharacter = nullptr;
    MouseOverCell(7, 2, 0.8f, 0.8f);
    EXPECT_EQ(game.m_rosterCharacter, nullptr);
    EXPECT_FALSE(game.m_targetCharacterFade.visible);

    // An empty tile hides the character panels.
    MouseOverCell(7, 3);
    SetPanelFade(game.m_targetCharacterFade, true, 0.25f);
    MouseOverCell(8, 3);
    EXPECT_FALSE(game.m_targetCharacterFade.visible);
}

TEST_F(CursorPicking, SetDirectionTurnsOncePerBoxAndTakesTheNearestBox)
{
    game.m_turnState = TURN_STATE__SET_DIRECTION;
    const glm::vec3 p = hero->m_position;
    // Over the +x box (1.2 to the side, 1 to 2 above the character).
    MouseOver(p.x + 1.2f, p.z);
    EXPECT_EQ(game.m_pickedDirection, 1);
    EXPECT_TRUE(hero->m_turning);
    // Held over the same box: no turn, no cue.
    hero->m_turning = false;
    MouseOver(p.x + 1.25f, p.z + 0.1f);
    EXPECT_FALSE(hero->m_turning);
    // The -z box, then nothing (between the boxes the facing stays).
    MouseOver(p.x, p.z - 1.2f);
    EXPECT_EQ(game.m_pickedDirection, 4);
    MouseOver(p.x + 0.6f, p.z + 0.6f);
    EXPECT_EQ(game.m_pickedDirection, 4);
    std::vector<int> cues;
    for (const SoundEvent& e : sounds.events) {
        if (e.type == SOUND_EVENT_TYPE__TARGET_FORWARD) {
            cues.push_back(e.targetForwardDirection);
        }
    }
    EXPECT_EQ(cues, (std::vector<int> {1, 4}));

    // Seen from the side along -x, the ray passes the +x box first, then the -x box: +x wins.
    game.m_camera->LookAt(p + glm::vec3(20.0f, 1.5f, 0.0f), p + glm::vec3(0.0f, 1.5f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    game.m_pickedDirection = 0;
    window.m_cursorX = 400;
    window.m_cursorY = 300;
    game.PickCursorTile();
    EXPECT_EQ(game.m_pickedDirection, 1);
}

TEST_F(CursorPicking, MouseControlsOffComputesOnlyTheRay)
{
    game.m_mouseControls = false;
    game.m_turnState = TURN_STATE__SET_DIRECTION;
    MouseOver(hero->m_position.x + 1.2f, hero->m_position.z);
    EXPECT_NEAR(game.m_pickRayOrigin.x, hero->m_position.x + 1.2f, 0.06f);
    EXPECT_EQ(Hover(), std::make_pair(0, 0));
    EXPECT_EQ(game.m_pickedDirection, 0);
    EXPECT_TRUE(sounds.events.empty());
}

TEST_F(CursorPicking, FrameUpdatePicksOnlyForAnIdlePlayerTurnOutsideThePopupAndPause)
{
    int64_t now = 0;
    game.m_counterSource = [&now] { return now += 25000000; };
    game.m_counterFrequency = 1000000000LL;
    // The world is held, so the camera stays put between the frames.
    game.m_worldHold = WorldHold {true, 0.0f, 1000.0f};
    window.m_cursorX = static_cast<int>(400.0f + (3 * 2.4f + 1.2f - centre.x) * kPixelsPerUnit);
    window.m_cursorY = static_cast<int>(300.0f + (6 * 2.4f + 1.2f - centre.z) * kPixelsPerUnit);
    const struct {
        bool ai, popup, paused;
        bool picks;
    } cases[] = {
        {true, false, false, false},
        {false, true, false, false},
        {false, false, true, false},
        {false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ai << c.popup << c.paused);
        game.m_tileManager->SetHoverGridPosition(0, 0);
        hero->m_aiControlled = c.ai;
        game.m_popupFade.visible = c.popup;
        game.m_paused = c.paused;
        game.m_camera->LookAt(centre + glm::vec3(0.0f, 30.0f, 0.0f), centre, glm::vec3(0.0f, 0.0f, -1.0f));
        game.Update();
        EXPECT_EQ(Hover(), c.picks ? std::make_pair(3, 6) : std::make_pair(0, 0));
    }
}
