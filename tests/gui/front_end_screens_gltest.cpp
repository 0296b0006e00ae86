// The front-end screens in the running game (under Xvfb, with the build's media and no backend
// answering): the title with the login panel's version message, the map selector and the Kobit
// selector, each read back from the frame where it stands.
#include "game/TeskGame.h"
#include "core/BattleMapInGame.h"
#include "core/ProgramEntry.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct FrontEndScreensInGame : gametest::GameWithBuildMedia {};

// The window pixel at (x, y) counted from the top-left corner.
glm::ivec3 PixelAt(const TeskGame& game, float x, float y)
{
    return gametest::ReadBackPixel(static_cast<int>(x), game.m_windowHeight - 1 - static_cast<int>(y));
}

int Difference(const glm::ivec3& a, const glm::ivec3& b)
{
    return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z);
}

// Shows a fade at once, as if it had run.
void ShowNow(PanelFade& fade, bool shown)
{
    fade.visible = shown;
    fade.alpha = shown ? 1.0f : 0.0f;
    fade.timer = fade.duration;
    fade.delay = 0.0f;
}

// The pixel at (x, y) with the panel hidden and shown.
struct Seen {
    glm::ivec3 hidden {0};
    glm::ivec3 shown {0};
};

template <class Show>
Seen ReadPanel(TeskGame& game, float x, float y, Show show)
{
    Seen seen;
    show(false);
    game.Render();
    glReadBuffer(GL_BACK);
    seen.hidden = PixelAt(game, x, y);
    show(true);
    game.Render();
    seen.shown = PixelAt(game, x, y);
    return seen;
}

} // namespace

TEST_F(FrontEndScreensInGame, TitleLoginMessageMapSelectorAndKobitSelectorShowWhereTheyStand)
{
    testsupport::ScopedChdir cd(work.Path());
    bool versionFailed = false;
    Seen login, title, mapSelector, kobitSelector;
    std::string message;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            game.m_hideGui = false;
            return;
        }
        // Nothing answers the version check: the login panel shows its form with the reason. Its refusal is
        // waited for (AwaitReplies), then taken by the next frame.
        if (!nettest::AwaitRepliesOrQuit(game) || !game.m_versionResponse.IsEmpty()) {
            return;
        }
        versionFailed = !game.m_versionAccepted;
        const float W = static_cast<float>(game.m_windowWidth);
        const float H = static_cast<float>(game.m_windowHeight);

        // 1. The title and the login panel's message (version check panel at W/2 - 187, H/2 - 197).
        ShowNow(game.m_mainMenuFade, true);
        title = ReadPanel(game, W / 2 - 550 + 246, 45 + 246, [&](bool on) { game.m_mainMenuFade.alpha = on; });
        login = ReadPanel(game, W / 2 - 187 + 30, H / 2 - 197 + 30, [&](bool on) { ShowNow(game.m_loginFade, on); });
        ShowNow(game.m_loginFade, false);

        // 2. The map selector (W/2 - 350, H/2 - 368), its rows from the build's maps.
        game.OpenMapSelector();
        game.m_menuCursor = 0;
        game.m_listScrollOffset = 0;
        mapSelector = ReadPanel(game, W / 2 - 300 + 300, H / 2 - 298 + 60,
                                [&](bool on) { ShowNow(game.m_mapSelectorFade, on); });
        ShowNow(game.m_mapSelectorFade, false);

        // 3. The Kobit selector at (W - 395, 40).
        game.m_frontEndMode = FRONT_END_MODE__KOBIT_SELECTOR;
        kobitSelector = ReadPanel(game, W - 395 + 190, 40 + 40,
                                  [&](bool on) { ShowNow(game.m_kobitSelectorFade, on); });
        game.m_quitRequested = true;
    });
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(versionFailed);
    EXPECT_GT(Difference(title.hidden, title.shown), 30);
    EXPECT_GT(Difference(login.hidden, login.shown), 30);
    EXPECT_GT(Difference(mapSelector.hidden, mapSelector.shown), 30);
    EXPECT_GT(Difference(kobitSelector.hidden, kobitSelector.shown), 30);
}
