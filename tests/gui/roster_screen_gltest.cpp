// The party roster screen in the running game (under Xvfb at 1920 x 1080, no backend answering, the
// login panel hidden by the test, the shipped build flags), played with simulated clicks from the main
// menu with three Kobits queued as the owned-Kobit reply queues them: PARTY ROSTER, then once the scene
// has played the character and stats panels; a click on the selected Kobit, EQUIP and the first slot
// (slot panel, change list and its tooltip); back out with two right clicks, then PET (the pets panel).
// Screenshots: screenshots/gui7-roster.png, gui7-pets.png.
#include "GuiTestSupport.h"
#include "InGameGuiFixture.h"
#include "core/BattleMapInGame.h"
#include "core/InGameInput.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::NearColour;
using testsupport::ShowColour;
using testsupport::WindowPixel;

namespace {

namespace fs = std::filesystem;

constexpr int kRosterFrameLimit = 3000;

using RosterScreenInGame = InGameGuiFixture;

// An image file drawn w x h with its top-left corner at (x, y): the window shows, at the given points,
// the opaque texels nearest sampling picks for them.
struct RosterImageProbe {
    Texels image;
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 2>> points;   // window offsets inside the drawn rectangle
    std::vector<std::array<int, 3>> seen;

    RosterImageProbe(const std::string& path, int w, int h, std::vector<std::array<int, 2>> at)
        : image(LoadTexels(path)), width(w), height(h), points(std::move(at))
    {
    }
    std::array<int, 2> Texel(const std::array<int, 2>& p) const
    {
        return {(2 * p[0] + 1) * image.width / (2 * width), (2 * p[1] + 1) * image.height / (2 * height)};
    }
    void Read(float x, float y, int windowHeight)
    {
        seen.clear();
        for (const auto& p : points) {
            seen.push_back(WindowPixel(static_cast<int>(x) + p[0], static_cast<int>(y) + p[1], windowHeight));
        }
    }
    void Expect(const std::string& what) const
    {
        ASSERT_GT(image.width, 0) << what;
        ASSERT_EQ(seen.size(), points.size()) << what << ": never read";
        for (size_t i = 0; i < points.size(); ++i) {
            const std::array<int, 2> t = Texel(points[i]);
            ASSERT_EQ(image.Alpha(t[0], t[1]), 255) << what << " at " << points[i][0] << "," << points[i][1];
            EXPECT_TRUE(NearColour(seen[i], image.At(t[0], t[1]), 4))
                << what << " at " << points[i][0] << "," << points[i][1] << ": " << ShowColour(seen[i]) << " not "
                << ShowColour(image.At(t[0], t[1]));
        }
    }
};

// The frame drawn now (the window shown for it), read back and saved.
template <class Read>
bool DrawReadAndSaveRoster(TeskGame& game, const std::string& path, Read read)
{
    game.m_windowManager->m_minimised = false;
    game.Render();
    glReadBuffer(GL_BACK);
    read();
    const bool saved = gametest::SaveFrameScreenshot(path, game.m_windowWidth, game.m_windowHeight);
    game.m_windowManager->m_minimised = true;
    return saved;
}

// Shown, and its fade over.
bool RosterFadeSettled(const PanelFade& fade)
{
    return fade.visible && fade.alpha >= 1.0f && fade.timer >= fade.duration;
}

} // namespace

TEST_F(RosterScreenInGame, PanelsEquipmentAndPetsOfTheSelectedKobit)
{
    testsupport::ScopedChdir cd(work.Path());
    const std::string images = "media/images/";
    // Points clear of the panels' texts, bars and portraits (left and right borders, mid-height).
    RosterImageProbe characterPanel(images + "character_panel.png", 450, 160, {{2, 80}, {9, 80}, {440, 80}, {447, 80}});
    RosterImageProbe statsPanel(images + "character_stats.png", 450, 160, {{2, 80}, {9, 80}});
    RosterImageProbe slotPanel(images + "character_equip_panel.png", 450, 236, {{2, 118}, {9, 118}});
    RosterImageProbe changeList(images + "equip_change_panel.png", 450, 314, {{2, 157}, {9, 157}});
    RosterImageProbe tooltip(images + "tooltip_background.png", 375, 136, {{2, 68}, {9, 68}, {365, 68}, {372, 68}});
    RosterImageProbe petsPanel(images + "pets/pet_main_background.png", 1046, 460, {{2, 230}, {9, 230}, {1040, 230}});

    enum Step { kMainMenu, kScene, kPanels, kSelect, kMenu, kSlot, kChangeList, kBackOut, kPets, kPetsShown, kDone };
    Step step = kMainMenu;
    std::vector<int> reached;
    int stepFrame = 0;
    int64_t ticks = 0;
    bool loginHidden = false;
    gametest::Click kobitClick;
    int rightClicks = 0;
    bool rightDown = false;
    Player* selected = nullptr;
    Player* focused = nullptr;
    size_t stageMembers = 0;
    float sceneStart = 0.0f;
    float sceneTime = 0.0f;
    bool shotRoster = false, shotPets = false;

    const auto next = [&](Step s, int frame) {
        reached.push_back(static_cast<int>(step));
        step = s;
        stepFrame = frame;
    };

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const float W = static_cast<float>(game.m_windowWidth);
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            const struct {
                int index;
                const char* name;
            } kobits[] = {{17, "Ember"}, {42, "Moss"}, {104, "Birch"}};
            for (const auto& k : kobits) {
                game.m_characterManager->QueueRosterCharacter(k.index, false, "", "", "", "", "", "", "", "", true,
                                                              k.name, 20, 0, false, 10);
            }
            game.m_windowManager->m_minimised = true;   // software GL is slow: only read-back frames are drawn
            return;
        }
        if (frame > kRosterFrameLimit || step == kDone) {
            if (step != kDone) {
                std::printf("stopped in game state %d, turn menu %d %.2f, scene %d, mouse %d\n", game.m_gameState,
                            game.m_turnMenuFade.visible, game.m_turnMenuFade.alpha, game.IsScenePlaying(),
                            game.m_mouseControls);
            }
            game.m_quitRequested = true;   // done, or a step never came
            return;
        }
        if (!loginHidden) {
            if (game.m_versionResponse.IsEmpty()) {
                game.SetLoginPanelVisible(false);
                loginHidden = true;
            }
            return;
        }
        CharacterManager& manager = *game.m_characterManager;
        const float now = static_cast<float>(frame) * 0.025f;
        switch (step) {
        case kMainMenu:
            if (game.m_mainMenuFade.alpha >= 1.0f && game.m_menuCursor != -1 && manager.m_partyRoster.size() == 3 &&
                ClickGuiButton(game, "MAIN_MENU_PARTYROSTER")) {
                sceneStart = now;
                next(kScene, frame);
            }
            break;
        case kScene:
            // The screen fades out and the roster's stage opens 0.7 s after the click.
            if (game.m_gameMode == GAME_MODE__PARTY_ROSTER) {
                sceneTime = now - sceneStart;
                stageMembers = manager.m_characters.size();
                next(kPanels, frame);
            }
            break;
        case kPanels:
            // The screen change's scene ends with its fade-in; until then no click is taken.
            if (RosterFadeSettled(game.m_targetCharacterFade) && game.m_rosterCharacter && !game.IsCameraMoving() &&
                !game.IsScenePlaying() && frame - stepFrame > 12) {
                selected = game.m_rosterCharacter;
                DrawReadAndSaveRoster(game, shots + "gui7-roster-selection.png", [&] {
                    characterPanel.Read(W / 2.0f - 515.0f, 80.0f, H);
                    statsPanel.Read(W / 2.0f + 65.0f, 80.0f, H);
                });
                next(kSelect, frame);
            }
            break;
        case kSelect: {
            // A click on the selected Kobit brings it into focus with the roster menu.
            const Tile* tile = selected->m_tile;
            if (!tile) {
                step = kDone;
                break;
            }
            if (kobitClick.Step(game, {tile->gridCoords[0], tile->gridCoords[1]})) {
                focused = game.m_rosterCharacter;
                next(kMenu, frame);
            }
            break;
        }
        case kMenu:
            if (game.m_gameState == GAME_STATE__PARTY_ROSTER_FOCUS && RosterFadeSettled(game.m_turnMenuFade) &&
                !game.IsCameraMoving() && frame - stepFrame > 12 && ClickGuiButton(game, "PARTY_ROSTER_EQUIP")) {
                next(kSlot, frame);
            }
            break;
        case kSlot:
            if (RosterFadeSettled(game.m_equipMenuFade) && frame - stepFrame > 12 &&
                ClickGuiButton(game, "PARTY_ROSTER_EQUIP_MENU_1")) {
                next(kChangeList, frame);
            }
            break;
        case kChangeList:
            // The tooltip follows the list after its own delay.
            if (RosterFadeSettled(game.m_equipChangeFade) && game.m_tooltipFade.alpha >= 1.0f &&
                frame - stepFrame > 12) {
                shotRoster = DrawReadAndSaveRoster(game, shots + "gui7-roster.png", [&] {
                    slotPanel.Read(W / 2.0f + 65.0f, 280.0f, H);
                    changeList.Read(W / 2.0f + 65.0f, 540.0f, H);
                    tooltip.Read(W / 2.0f + 65.0f, 870.0f, H);
                });
                next(kBackOut, frame);
            }
            break;
        case kBackOut:
            // Two right clicks: the change list closes, then the slot panel; each press and release
            // in frames of their own.
            if (!game.m_equipChangeFade.visible && !game.m_equipMenuFade.visible && !rightDown &&
                RosterFadeSettled(game.m_turnMenuFade) && frame - stepFrame > 12) {
                next(kPets, frame);
                break;
            }
            if (rightDown || frame - stepFrame > 12) {
                game.m_windowManager->m_cursorX = 20;
                game.m_windowManager->m_cursorY = 20;
                game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, rightDown ? GLFW_RELEASE : GLFW_PRESS, 0);
                rightDown = !rightDown;
                if (!rightDown) {
                    ++rightClicks;
                    stepFrame = frame;
                }
            }
            if (rightClicks > 4) {
                step = kDone;
            }
            break;
        case kPets:
            // Two pets owned, as the inventory reply counts them: a Dog twice, one of them in use, and a Cat.
            game.m_itemManager->m_petsOwned[11] = 2;
            game.m_itemManager->m_petsInUse[11] = 1;
            game.m_itemManager->m_petsOwned[10] = 1;
            if (ClickGuiButton(game, "PARTY_ROSTER_PETS")) {
                next(kPetsShown, frame);
            }
            break;
        case kPetsShown:
            if (RosterFadeSettled(game.m_petsFade) && frame - stepFrame > 12) {
                // The pointer off the cards, so no card shows its hover.
                game.m_windowManager->m_cursorX = 20;
                game.m_windowManager->m_cursorY = 20;
                game.UpdateGuiHover();
                shotPets = DrawReadAndSaveRoster(game, shots + "gui7-pets.png", [&] {
                    petsPanel.Read(W / 2.0f - 519.0f, 355.0f, H);
                });
                next(kDone, frame);
            }
            break;
        case kDone:
            break;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);

    EXPECT_EQ(code, 0);
    ASSERT_EQ(step, kDone) << "stopped after steps " << testing::PrintToString(reached) << "\n" << tail;
    EXPECT_EQ(stageMembers, 3u);
    EXPECT_NEAR(sceneTime, 0.7f, 0.051f);
    EXPECT_EQ(focused, selected);
    EXPECT_EQ(rightClicks, 2);
    characterPanel.Expect("character panel");
    statsPanel.Expect("stats panel");
    slotPanel.Expect("equipment slot panel");
    changeList.Expect("equipment change list");
    tooltip.Expect("change list tooltip");
    petsPanel.Expect("pets panel");
    EXPECT_TRUE(shotRoster);
    EXPECT_TRUE(shotPets);
}
