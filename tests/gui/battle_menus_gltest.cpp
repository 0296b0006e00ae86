// The battle HUD in the running game (under Xvfb at 1920 x 1080, no backend answering, the login panel
// hidden by the test), played with simulated clicks from the main menu with three Kobits queued as the
// owned-Kobit reply queues them: a battle on map2: the party placed by clicks, the intro dialog read through, then in a party
//   member's turn the turn menu, the active panel and the turn queue; ACTION with its tooltip; ATTACK
//   with the cursor on an enemy (its preview and damage strip); back, EQUIP and the first slot (the
//   slot panel, stats panel and change list). Screenshots: screenshots/gui6-turn-menu.png,
//   gui6-target.png, gui6-equip.png.
#include "GuiTestSupport.h"
#include "core/BattleMapInGame.h"
#include "core/InGameInput.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/ProgramEntry.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "gui/screens/EquipmentLayout.h"
#include "party/CharacterManager.h"
#include "scene/DialogBox.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using testsupport::NearColour;
using testsupport::ShowColour;
using testsupport::WindowPixel;

namespace {

namespace fs = std::filesystem;

constexpr int kHudFrameLimit = 6000;

struct BattleMenusInGame : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;
    std::string shots = testsupport::BuildDir() + "/screenshots/";

    // The build's media linked folder by folder; the config and dialog folders are copies the test writes into.
    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        const fs::path media = testsupport::BuildDir() + "/media";
        fs::create_directories(work.Path() / "media");
        for (const fs::directory_entry& entry : fs::directory_iterator(media)) {
            const fs::path target = work.Path() / "media" / entry.path().filename();
            const std::string name = entry.path().filename().string();
            if (name == "config" || name == "dialog") {
                fs::copy(entry.path(), target, fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(), target);
            }
        }
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n");
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
        fs::create_directories(shots);
    }
};

// Frame 0 of both runs: fixed frames, the offline build, three Kobits queued, the frames undrawn.
void StartHudRun(TeskGame& game, int64_t& ticks)
{
    StartFrontEndRun(game, ticks);
    game.m_onlineOnlyBuild = false;
    game.m_settings->m_turnOrderGui = true;
    game.m_turnOrderGui = true;
    const struct {
        int index;
        const char* name;
    } kobits[] = {{17, "Ember"}, {42, "Moss"}, {104, "Birch"}};
    for (const auto& k : kobits) {
        game.m_characterManager->QueueRosterCharacter(k.index, false, "", "", "", "", "", "", "", "", true, k.name,
                                                      20, 0, false, 10);
    }
    game.m_windowManager->m_minimised = true;   // software GL is slow: only read-back frames are drawn
}

// One click on a GUI button: the cursor onto its middle, a left press and a left release.
bool ClickHudButton(TeskGame& game, const std::string& name)
{
    const GuiButton* b = game.FindGuiButton(name);
    if (!b || b->state == GUI_ELEMENT_STATE__DISABLED) {
        return false;
    }
    game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
    game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
    game.UpdateGuiHover();
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    return true;
}

// A press of a mouse button off the GUI in one frame and its release in the next, as the update
// reads the confirm and the cancel.
struct HudMouseClick {
    int button = GLFW_MOUSE_BUTTON_LEFT;
    bool down = false;

    // True once released.
    bool Step(TeskGame& game, int x, int y)
    {
        game.m_windowManager->m_cursorX = x;
        game.m_windowManager->m_cursorY = y;
        game.OnMouseButton(button, down ? GLFW_RELEASE : GLFW_PRESS, 0);
        down = !down;
        return !down;
    }
};

// An image file drawn w x h with its top-left corner at (x, y): the window shows, at the given points,
// the opaque texels nearest sampling picks for them.
struct HudImageProbe {
    Texels image;
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 2>> points;   // window offsets inside the drawn rectangle
    std::vector<std::array<int, 3>> seen;

    HudImageProbe(const std::string& path, int w, int h, std::vector<std::array<int, 2>> at)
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
bool DrawReadAndSave(TeskGame& game, const std::string& path, Read read)
{
    game.m_windowManager->m_minimised = false;
    game.Render();
    glReadBuffer(GL_BACK);
    read();
    const bool saved = gametest::SaveFrameScreenshot(path, game.m_windowWidth, game.m_windowHeight);
    game.m_windowManager->m_minimised = true;
    return saved;
}

bool HudPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

bool Settled(const PanelFade& fade)
{
    return fade.visible && fade.alpha >= 1.0f;
}

} // namespace

TEST_F(BattleMenusInGame, TurnActionTargetAndEquipmentPanelsInAPartyTurn)
{
    using gametest::Cell;
    testsupport::ScopedChdir cd(work.Path());
    const std::string images = "media/images/";
    HudImageProbe turnMenu(images + "menu_turn_background.png", 100, 132, {{2, 66}, {9, 66}, {90, 66}, {97, 66}});
    HudImageProbe activePanel(images + "character_panel.png", 450, 160, {{2, 80}, {9, 80}, {440, 80}, {447, 80}});
    HudImageProbe queueEntry(images + "turn_order_item.png", 230, 50, {{2, 25}, {6, 25}});
    HudImageProbe actionMenu(images + "menu_actions_background.png", 176, 160, {{2, 80}, {9, 80}, {166, 80}, {173, 80}});
    HudImageProbe tooltip(images + "tooltip_background.png", 375, 136, {{2, 68}, {9, 68}, {365, 68}, {372, 68}});
    HudImageProbe preview(images + "character_panel.png", 450, 160, {{2, 80}, {9, 80}, {440, 80}, {447, 80}});
    HudImageProbe strip(images + "hit_damage_bottom_panel.png", 408, 44, {{2, 22}, {9, 22}, {102, 2}});
    HudImageProbe slotPanel(images + "character_equip_panel.png", 450, 236, {{2, 118}, {9, 118}});
    HudImageProbe statsPanel(images + "character_stats.png", 450, 160, {{2, 80}, {9, 80}});
    HudImageProbe changeList(images + "equip_change_panel.png", 450, 314, {{2, 157}, {9, 157}});
    HudImageProbe equipTooltip(images + "tooltip_background.png", 375, 136, {{2, 68}, {9, 68}, {365, 68}, {372, 68}});
    std::string equipTooltipTitle;

    enum Step {
        kMainMenu, kMapSelector, kPlace, kBattle, kAwayFromOwn, kClickOwn, kTurnMenu, kActionMenu, kAttack,
        kPointAway, kPointAtFoe, kTarget, kBackToActions, kBackToTurnMenu, kEquip, kSlot, kChangeList, kDone
    };
    Step step = kMainMenu;
    std::vector<int> reached;
    int stepFrame = 0;
    int64_t ticks = 0;
    bool loginHidden = false;
    std::string mapName;
    gametest::Click cellClick;
    HudMouseClick rightClick {GLFW_MOUSE_BUTTON_RIGHT};
    size_t placed = 0;
    Player* turnCharacter = nullptr;
    Player* foe = nullptr;
    Cell own {-1, -1};
    Cell foeCell {-1, -1};
    bool shot1 = false, shot2 = false, shot3 = false;
    bool foeTargeted = false;
    int turnStateAtMenu = -1;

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
            StartHudRun(game, ticks);
            return;
        }
        if (frame > kHudFrameLimit || step == kDone) {
            if (step != kDone) {
                std::printf("stopped in turn state %d, %zu targets\n", game.m_turnState, game.m_actionTargets.size());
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
        Player* current = manager.m_currentCharacter;
        const bool idle = !game.IsCameraMoving() && !game.IsCutscenePlaying();
        if (turnCharacter) {
            game.m_turnTimeLeft = 600.0f;   // the player takes its time in this turn
        }
        switch (step) {
        case kMainMenu:
            if (game.m_mainMenuFade.alpha >= 1.0f && game.m_menuCursor != -1 && manager.m_partyRoster.size() == 3 &&
                ClickHudButton(game, "MAIN_MENU_BATTLESTART")) {
                next(kMapSelector, frame);
            }
            break;
        case kMapSelector:
            // The selector waits and fades in (0.65 s each) before it takes a click.
            if (frame - stepFrame > 60 && ClickHudButton(game, "MAP_SELECTOR_MAP1")) {
                mapName = game.m_mapName;
                next(kPlace, frame);
            }
            break;
        case kPlace: {
            // Start tiles clicked one after another until the party stands; the last starts the battle.
            if (game.m_gameState != GAME_STATE__SETUP_BATTLE && cellClick.phase != gametest::Click::kDown) {
                if (placed > 0) {
                    next(kBattle, frame);
                }
                break;
            }
            // A press made is always released, also when it placed the last character.
            if (cellClick.phase == gametest::Click::kDown) {
                cellClick.Step(game, {-1, -1});
                ++placed;
                cellClick = gametest::Click();
                break;
            }
            const std::vector<Tile*>& starts = game.m_tileManager->m_team1PlacementTiles;
            if (manager.m_placementCharacters.empty() || placed >= starts.size() || !idle) {
                break;
            }
            const Tile* tile = starts[placed];
            if (cellClick.Step(game, {tile->gridCoords[0], tile->gridCoords[1]})) {
                ++placed;
                cellClick = gametest::Click();
            }
            break;
        }
        case kBattle:
            // The intro dialog is read through; then a party member's turn is awaited.
            if (game.m_gameState == GAME_STATE__DIALOG) {
                game.m_dialogBox->Advance();
                break;
            }
            if (game.m_gameState == GAME_STATE__BATTLE && idle && current && current->m_team == 0 &&
                !current->IsAIControlled() && game.m_turnState == TURN_STATE__NO_ACTION && !current->m_moving &&
                current->m_tile) {
                turnCharacter = current;
                own = {current->m_tile->gridCoords[0], current->m_tile->gridCoords[1]};
                next(kAwayFromOwn, frame);
            }
            break;
        case kAwayFromOwn: {
            // The pointer rests beside the party first, so moving onto the own character picks it.
            const Cell aside {own.first, own.second + 2};
            gametest::PointAt(game, aside);
            if (gametest::HoverCell(game) == aside) {
                next(kClickOwn, frame);
            }
            break;
        }
        case kClickOwn:
            if (cellClick.Step(game, own)) {
                cellClick = gametest::Click();
                turnStateAtMenu = game.m_turnState;
                next(kTurnMenu, frame);
            }
            break;
        case kTurnMenu:
            // The turn menu (after its 0.1 s wait) and the character panel have faded in.
            if (Settled(game.m_turnMenuFade) && game.m_turnMenuFade.timer >= game.m_turnMenuFade.duration && idle &&
                HudPageOpen(game, GUI_PAGE__TURN_MENU)) {
                shot1 = DrawReadAndSave(game, shots + "gui6-turn-menu.png", [&] {
                    turnMenu.Read(W / 2.0f - 50.0f, 150.0f, H);
                    activePanel.Read(W / 2.0f - 515.0f, 100.0f, H);
                    if (!game.m_turnQueuePositions.empty()) {
                        queueEntry.Read(game.m_turnQueuePositions[0].x, game.m_turnQueuePositions[0].y - 50.0f, H);
                    }
                });
                if (ClickHudButton(game, "TURN_MENU_ACTION")) {
                    next(kActionMenu, frame);
                }
            }
            break;
        case kActionMenu:
            if (Settled(game.m_actionMenuFade) && game.m_tooltipFade.alpha >= 1.0f && frame - stepFrame > 12) {
                DrawReadAndSave(game, shots + "gui6-action-menu.png", [&] {
                    actionMenu.Read(W / 2.0f - 5.0f, 195.0f, H);
                    tooltip.Read(W / 2.0f - 5.0f, 378.0f, H);
                });
                if (ClickHudButton(game, "ACTION_MENU_ATTACK")) {
                    next(kAttack, frame);
                }
            }
            break;
        case kAttack: {
            // An enemy steps onto a free tile the attack reaches.
            if (game.m_turnState != TURN_STATE__ATTACK) {
                break;
            }
            for (const Tile* t : game.m_tileManager->m_attackTiles) {
                if (!manager.GetCharacterOnTile(t) && t != turnCharacter->m_tile) {
                    foeCell = {t->gridCoords[0], t->gridCoords[1]};
                    break;
                }
            }
            if (foeCell.first < 0) {
                step = kDone;
                break;
            }
            foe = gametest::AddComputerFoe(game, foeCell.first, foeCell.second);
            next(kPointAway, frame);
            break;
        }
        case kPointAway:
            // The pointer leaves the enemy's tile first: the targets are gathered when the hovered tile changes.
            gametest::PointAt(game, own);
            if (gametest::HoverCell(game) == own && idle) {
                next(kPointAtFoe, frame);
            }
            break;
        case kPointAtFoe:
            gametest::PointAt(game, foeCell);
            if (gametest::HoverCell(game) == foeCell && idle) {
                next(kTarget, frame);
            }
            break;
        case kTarget:
            if (Settled(game.m_targetPreviewFade) && frame - stepFrame > 12) {
                foeTargeted = std::find(game.m_actionTargets.begin(), game.m_actionTargets.end(), foe) !=
                              game.m_actionTargets.end();
                shot2 = DrawReadAndSave(game, shots + "gui6-target.png", [&] {
                    preview.Read(W / 2.0f + 65.0f, 100.0f, H);
                    strip.Read(W / 2.0f + 86.0f, 254.0f, H);
                });
                next(kBackToActions, frame);
            }
            break;
        case kBackToActions:
            // A right click backs out of aiming; the camera returns to the character's menus.
            if (rightClick.down || frame - stepFrame > 2) {
                if (rightClick.Step(game, 20, 20)) {
                    next(kBackToTurnMenu, frame);
                }
            }
            break;
        case kBackToTurnMenu:
            // Back on the turn menu, or on the action menu, which one more right click closes.
            if (game.m_turnState != TURN_STATE__MENU_SELECT || !idle) {
                break;
            }
            if (!rightClick.down && !game.m_actionMenuFade.visible && HudPageOpen(game, GUI_PAGE__TURN_MENU)) {
                next(kEquip, frame);
            } else if (rightClick.down || (Settled(game.m_actionMenuFade) && frame - stepFrame > 12)) {
                rightClick.Step(game, 20, 20);
            }
            break;
        case kEquip:
            if (!game.m_actionMenuFade.visible && HudPageOpen(game, GUI_PAGE__TURN_MENU) && frame - stepFrame > 12 &&
                ClickHudButton(game, "TURN_MENU_EQUIP")) {
                next(kSlot, frame);
            }
            break;
        case kSlot:
            if (Settled(game.m_equipMenuFade) && frame - stepFrame > 12 && ClickHudButton(game, "EQUIP_MENU_1")) {
                next(kChangeList, frame);
            }
            break;
        case kChangeList:
            // The menu tooltip comes back by itself for the change list, after its half-second wait.
            if (Settled(game.m_equipChangeFade) && game.m_tooltipFade.visible && game.m_tooltipFade.alpha >= 1.0f &&
                frame - stepFrame > 12) {
                shot3 = DrawReadAndSave(game, shots + "gui6-equip.png", [&] {
                    slotPanel.Read(W / 2.0f - 515.0f, 300.0f, H);
                    statsPanel.Read(W / 2.0f + 65.0f, 100.0f, H);
                    changeList.Read(W / 2.0f + 65.0f, 300.0f, H);
                    equipTooltip.Read(W / 2.0f + 65.0f, 630.0f, H);
                });
                equipTooltipTitle = game.m_tooltipTitle;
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
    EXPECT_EQ(mapName, "map2");
    EXPECT_GE(placed, 1u);   // the game places whoever the placement clock leaves
    EXPECT_EQ(turnStateAtMenu, TURN_STATE__MENU_SELECT);
    turnMenu.Expect("turn menu");
    activePanel.Expect("character panel");
    queueEntry.Expect("turn queue entry");
    actionMenu.Expect("action menu");
    tooltip.Expect("menu tooltip");
    EXPECT_TRUE(foeTargeted);
    preview.Expect("target preview");
    strip.Expect("damage strip");
    slotPanel.Expect("equipment slot panel");
    statsPanel.Expect("stats panel");
    changeList.Expect("equipment change list");
    equipTooltip.Expect("menu tooltip under the stats panel");
    EXPECT_FALSE(equipTooltipTitle.empty());
    EXPECT_NE(equipTooltipTitle, "---");   // an item of the list, or "Unequip" after the last
    EXPECT_TRUE(shot1);
    EXPECT_TRUE(shot2);
    EXPECT_TRUE(shot3);
}

// Exploration from the Kobit selector's START: a shopkeeper's dialog (mode 2) clicked to its end opens
// the item menu; S twice and a click: the equipment slot panel; back, BUY: the shop, empty with nobody
// near; then a class trainer's dialog (mode 3): the class change popup. Screenshots:
// screenshots/gui6-item-menu.png, gui6-class-change.png.
TEST_F(BattleMenusInGame, ItemMenuShopAndClassChangeInExploration)
{
    testsupport::ScopedChdir cd(work.Path());
    testsupport::WriteFile(work.File("media/dialog/gui_test_shop.ini"),
                           "mode: 2\nnumLines: 2\n"
                           "(0): text: Welcome!\n(0): speaker: SAME_AS_PREVIOUS\n(0): leftSide: 0\n(0): top: 1\n"
                           "(0): revealSeconds: 0.2\n"
                           "(1): text: Have+a+look.\n(1): speaker: SAME_AS_PREVIOUS\n(1): leftSide: 0\n(1): top: 1\n"
                           "(1): revealSeconds: 0.2\n");
    testsupport::WriteFile(work.File("media/dialog/gui_test_class.ini"),
                           "mode: 3\nnumLines: 1\n"
                           "(0): text: A+new+path?\n(0): speaker: SAME_AS_PREVIOUS\n(0): leftSide: 0\n(0): top: 1\n"
                           "(0): revealSeconds: 0.2\n");
    const std::string images = "media/images/";
    HudImageProbe itemMenu(images + "menu_turn_background.png", 100, 132, {{2, 66}, {9, 66}, {90, 66}, {97, 66}});
    HudImageProbe slotPanel(images + "character_equip_panel.png", 450, 236, {{2, 118}, {9, 118}, {447, 118}});
    HudImageProbe shop(images + "shop/shop_buy_background.png", 472, 518, {{3, 259}, {10, 259}, {468, 259}});

    enum Step {
        kMainMenu, kKobitSelector, kExploring, kShopDialog, kItemMenu, kDown, kEquip, kSlotPanel, kBackToItemMenu,
        kUp, kBuy, kShop, kLeaveShop, kLeaveItemMenu, kClassDialog, kClassChange, kDone
    };
    Step step = kMainMenu;
    std::vector<int> reached;
    int stepFrame = 0;
    int64_t ticks = 0;
    bool loginHidden = false;
    HudMouseClick click;
    HudMouseClick rightClick {GLFW_MOUSE_BUTTON_RIGHT};
    gametest::Press keyPress;
    int presses = 0;
    std::vector<int> cursorAfterPress;
    int rowOnEquip = -1;
    bool shot1 = false, shot2 = false;
    int shopEntries = -1;
    bool classPageOpen = false;
    std::array<int, 3> classCentre {}, classCentreBehind {};
    Texels classBackground;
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
            StartHudRun(game, ticks);
            return;
        }
        if (frame > kHudFrameLimit || step == kDone) {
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
        const bool idle = !game.IsCameraMoving() && !game.IsCutscenePlaying();
        // A click away from every button and panel: the confirm of the dialog and of the item menu.
        const int offX = 60, offY = game.m_windowHeight - 60;
        switch (step) {
        case kMainMenu:
            if (game.m_mainMenuFade.alpha >= 1.0f && game.m_menuCursor != -1 && manager.m_partyRoster.size() == 3 &&
                ClickHudButton(game, "MAIN_MENU_START")) {
                next(kKobitSelector, frame);
            }
            break;
        case kKobitSelector:
            if (frame - stepFrame > 80 && ClickHudButton(game, "KOBIT_SELECTOR_START")) {
                game.m_windowManager->m_cursorX = offX;
                game.m_windowManager->m_cursorY = offY;
                next(kExploring, frame);
            }
            break;
        case kExploring:
            if (game.m_gameState == GAME_STATE__EXPLORATION && idle && manager.m_currentCharacter &&
                frame - stepFrame > 200) {
                game.StartExplorationDialog("gui_test_shop");
                next(kShopDialog, frame);
            }
            break;
        case kShopDialog:
            // Clicked through, line by line, until the last line opens the item menu.
            if (Settled(game.m_itemMenuFade) && !click.down) {
                next(kItemMenu, frame);
            } else if (click.down || (frame - stepFrame) % 30 == 0) {
                click.Step(game, offX, offY);
            }
            break;
        case kItemMenu:
            if (frame - stepFrame > 12) {
                shot1 = DrawReadAndSave(game, shots + "gui6-item-menu.png",
                                        [&] { itemMenu.Read(W / 2.0f + 265.0f, 150.0f, H); });
                next(kDown, frame);
            }
            break;
        case kDown:
        case kUp:
            // Two presses, each held one frame, the second once the key's repeat wait has run out.
            if (keyPress.down || (game.m_navRepeatTimer <= 0.0f && frame - stepFrame > 4)) {
                if (!keyPress.down) {
                    keyPress.key = step == kDown ? GLFW_KEY_S : GLFW_KEY_W;
                }
                if (keyPress.Step(game)) {
                    cursorAfterPress.push_back(game.m_menuCursor);
                    if (++presses == 2) {
                        presses = 0;
                        next(step == kDown ? kEquip : kBuy, frame);
                    } else {
                        stepFrame = frame;
                    }
                }
            }
            break;
        case kEquip:
            if (click.Step(game, offX, offY)) {
                next(kSlotPanel, frame);
            }
            break;
        case kSlotPanel:
            if (Settled(game.m_equipMenuFade) && frame - stepFrame > 12) {
                DrawReadAndSave(game, shots + "gui6-item-slots.png",
                                [&] { slotPanel.Read(W / 2.0f - 515.0f, 300.0f, H); });
                rowOnEquip = game.m_menuCursor;
                next(kBackToItemMenu, frame);
            }
            break;
        case kBackToItemMenu:
            if (!rightClick.down && !game.m_equipMenuFade.visible && game.m_equipMenuFade.alpha <= 0.0f) {
                next(kUp, frame);
            } else if (rightClick.down || game.m_equipMenuFade.visible) {
                rightClick.Step(game, offX, offY);
            }
            break;
        case kBuy:
            if (click.Step(game, offX, offY)) {
                next(kShop, frame);
            }
            break;
        case kShop:
            if (Settled(game.m_shopFade) && frame - stepFrame > 12) {
                shopEntries = game.LookUpShopRow(0).count;
                DrawReadAndSave(game, shots + "gui6-item-shop.png", [&] { shop.Read(W / 2.0f - 466.0f, 265.0f, H); });
                next(kLeaveShop, frame);
            }
            break;
        case kLeaveShop:
        case kLeaveItemMenu:
            // One cancel closes the shop, the next leaves the item menu and ends the dialog.
            if (rightClick.down || frame - stepFrame == 2) {
                if (rightClick.Step(game, offX, offY)) {
                    next(step == kLeaveShop ? kLeaveItemMenu : kClassDialog, frame);
                }
            }
            break;
        case kClassDialog:
            if (game.m_gameState == GAME_STATE__EXPLORATION && idle && frame - stepFrame > 40) {
                game.StartExplorationDialog("gui_test_class");
                next(kClassChange, frame);
            }
            break;
        case kClassChange:
            if (Settled(game.m_classChangeFade) && !click.down && frame - stepFrame > 12) {
                classPageOpen = HudPageOpen(game, GUI_PAGE__CLASS_CHANGE_MENU);
                const Player* c = manager.m_currentCharacter;
                const int b = c ? c->GetBaseClass() : -1;
                const int n = b >= 0 && b < kClassCount
                                  ? static_cast<int>(manager.m_classUnlockRequirements[b].size())
                                  : 0;
                const ClassChangePopupShape shape = GetClassChangePopupShape(n);
                classBackground = LoadTexels(images + "2d_classes/class_change_background_" +
                                             std::to_string(shape.background) + ".png");
                // A point of the background's left edge, below the first card.
                const int px = 6, py = static_cast<int>(shape.height) - 8;
                shot2 = DrawReadAndSave(game, shots + "gui6-class-change.png", [&] {
                    classCentre = WindowPixel(static_cast<int>(W / 2.0f - 460.0f) + px,
                                              H / 2 - static_cast<int>(shape.height / 2.0f) + py, H);
                });
                if (classBackground.width > 0) {
                    classCentreBehind = classBackground.At(px * classBackground.width / 420,
                                                           py * classBackground.height / static_cast<int>(shape.height));
                }
                next(kDone, frame);
            } else if (!Settled(game.m_classChangeFade) && (click.down || (frame - stepFrame) % 30 == 0)) {
                click.Step(game, offX, offY);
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
    EXPECT_TRUE(shot1);
    itemMenu.Expect("item menu");
    // SELL, then EQUIP; back on the item menu W goes to SELL, then BUY.
    EXPECT_EQ(cursorAfterPress, (std::vector<int> {1, 2, 1, 0}));
    EXPECT_EQ(rowOnEquip, 0);   // the slot menu's first row
    slotPanel.Expect("equipment slot panel");
    EXPECT_EQ(shopEntries, 0);
    shop.Expect("shop panel");
    EXPECT_TRUE(shot2);
    EXPECT_TRUE(classPageOpen);
    EXPECT_TRUE(NearColour(classCentre, classCentreBehind, 4))
        << ShowColour(classCentre) << " not " << ShowColour(classCentreBehind);
}
