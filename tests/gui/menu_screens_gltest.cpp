// The options menu, wallet, inventory and debug screens in the running game (under Xvfb at
// 1920 x 1080, the loopback backend in-process), driven by a typed login, simulated clicks, slider
// drags and keys between frames. Screenshots: screenshots/gui8-options.png, gui8-wallet.png,
// gui8-claim.png, gui8-inventory.png, gui8-debug.png.
#include "GuiTestSupport.h"
#include "HttpServer.h"
#include "game/TeskGame.h"
#include "AudioManager/AudioManager.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/ReplySlots.h"
#include "core/BattleMapInGame.h"
#include "core/ProgramEntry.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::NearColour;
using testsupport::ScopedChdir;
using testsupport::WindowPixel;

namespace {

// Each test gets a work directory that holds the build's media folders as symlinks, copies of the
// build's config files that do not replace the fixture's own, a started loopback HTTP server, a
// 1920 x 1080 window in settings.ini, and all audio and mouse controls switched on in options.ini.
struct MenuScreensInGame : GameProgramFixture {
    // Started in SetUp and stopped in TearDown; each test installs its own handler, which answers
    // every request the game makes to the backend or platform address.
    HttpServer server;

    void SetUp() override
    {
        // The base SetUp runs first, and everything below writes under work.Path().
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        for (const char* folder : {"images", "maps", "regions", "sounds", "music", "animations", "dialog"}) {
            // Only the folders the build actually has are linked, so a build without one of them
            // gets no link to a missing folder.
            if (std::filesystem::exists(media / folder)) {
                std::filesystem::create_directory_symlink(media / folder, work.Path() / "media" / folder);
            }
        }
        // The config folder is a real directory rather than a link, so the files written into it
        // below change only the work copy.
        std::filesystem::create_directories(work.Path() / "media/config");
        for (const auto& entry : std::filesystem::directory_iterator(media / "config")) {
            // The fixture's own settings and multiplayer files (its addresses) stay.
            std::filesystem::copy(entry.path(), work.Path() / "media/config" / entry.path().filename(),
                                  std::filesystem::copy_options::skip_existing);
        }
        // A fatal failure here ends SetUp before the addresses are written, and gtest then skips
        // the test body; the server must be running before BaseUrl() is read below.
        ASSERT_TRUE(server.Start());
        // Written after the copy, so this width and height are the window size that every pixel
        // position in the tests assumes.
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n");
        // The backend and the platform address (the login's token, from the multiplayer settings) are the
        // loopback server; the rest stays at the closed port.
        testsupport::GameAddresses addresses = Offline();
        // Both addresses name the same server, so one handler serves the version, token, account
        // and balance paths.
        addresses.backendUrl = server.BaseUrl();
        addresses.urlClientBase = server.BaseUrl();
        testsupport::PointGameAt(work.Path(), addresses);
        std::string options = testsupport::ReadFile(work.File("media/config/options.ini"));
        // Audio is switched on so the music slider is not greyed out (the options test shows that
        // turning all audio off greys the volume rows).
        Replace(options, "AllAudioEnabled=False", "AllAudioEnabled=True");
        Replace(options, "MouseControls=False", "MouseControls=True");
        testsupport::WriteFile(work.File("media/config/options.ini"), options);
    }
    void TearDown() override
    {
        server.Stop();
        GameProgramFixture::TearDown();
    }
    // Replaces only the first occurrence and leaves the text unchanged when `from` is absent, so
    // an options file that already holds the wanted value passes through as it is.
    static void Replace(std::string& text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        if (at != std::string::npos) {
            text.replace(at, from.size(), to);
        }
    }
};

// Scans the list of open page ids linearly; the order of the pages does not matter.
bool MenuPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// Moves the window manager's cursor to a fixed point (400, 20) after a click or drag, so later
// frames hover from the same spot.
void RestCursor(TeskGame& game)
{
    game.m_windowManager->m_cursorX = 400;
    game.m_windowManager->m_cursorY = 20;
}

// One click: the cursor onto the button's middle, a left press and a left release.
bool ClickMenuButton(TeskGame& game, const std::string& name)
{
    // A missing button returns false without any input, so a phase that tests the click in its
    // condition simply tries again on the next frame.
    const GuiButton* b = game.FindGuiButton(name);
    if (!b) {
        return false;
    }
    // Buttons are placed relative to m_guiOrigin, so the origin is added; e.g. origin 0, x 100 and
    // w 200 put the cursor at 200, and halves are truncated by the int cast.
    game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
    game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
    // The hover state is recomputed from the moved cursor before the press arrives, and the press
    // and release are sent together in the same frame.
    game.UpdateGuiHover();
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    RestCursor(game);
    return true;
}

// A slider drag over frames: pressed where it stands, then the cursor at the percentage's offset, the
// frame's update drags the value there, and the release follows on a later frame.
bool PressSliderAt(TeskGame& game, const std::string& name, int offset)
{
    const GuiSlider* s = game.FindGuiSlider(name);
    if (!s) {
        return false;
    }
    // The press lands 2 px inside the slider's left edge at its vertical middle, with the slider's
    // own x and y used as window coordinates.
    game.m_windowManager->m_cursorX = static_cast<int>(s->x) + 2;
    game.m_windowManager->m_cursorY = static_cast<int>(s->y + s->h / 2);
    game.UpdateGuiHover();
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    // The window system's pointer too: its motion events would move the cursor back meanwhile.
    glfwFocusWindow(game.m_windowManager->m_window);
    // SetCursorPosition moves the real pointer to `offset` pixels right of the slider's left edge;
    // the value moves only in a later frame's update, which is why ReleaseSlider is a separate
    // call made frames later.
    game.m_windowManager->SetCursorPosition(static_cast<int>(s->x) + offset, static_cast<int>(s->y + s->h / 2));
    return true;
}

void ReleaseSlider(TeskGame& game)
{
    // The release is sent first, then the pointer goes back to the rest point through the window
    // system, so no later motion event drags a slider again.
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    game.m_windowManager->SetCursorPosition(400, 20);
}

// How many of the points of an image drawn at (x, y) in (w, h) the window shows in the image's own
// colours (nearest sampling), read from the back buffer of a fresh render.
int MatchingPoints(const std::string& path, int x, int y, int w, int h, const std::vector<std::array<int, 2>>& points,
                   int windowHeight)
{
    // The path is relative to the working directory set by the test's ScopedChdir; a zero width
    // means the image did not load, and -1 then fails every count expectation.
    const Texels image = LoadTexels(path);
    if (image.width == 0) {
        return -1;
    }
    int matching = 0;
    for (const auto& p : points) {
        // Each window point is mapped to the texel under its centre; e.g. point 4 of a 450 px box
        // over a 900 px image gives (2*4+1)*900/900 = 9. Integer division rounds down.
        const int tx = (2 * p[0] + 1) * image.width / (2 * w);
        const int ty = (2 * p[1] + 1) * image.height / (2 * h);
        // A point counts only when the back-buffer pixel is within a tolerance of 6 of that texel,
        // so the result runs from 0 to points.size().
        matching += NearColour(WindowPixel(x + p[0], y + p[1], windowHeight), image.At(tx, ty), 6) ? 1 : 0;
    }
    return matching;
}

// Builds a balance reply with eight transactions of eight different types, a balance of 19.9 and a
// total count of 17, which is larger than the eight rows it lists.
std::string TransactionsReply()
{
    std::string rows;
    const char* types[8] = {"withdraw", "battleWon", "classChange", "buy_consumable",
                            "renameKobit", "repairItem", "identifyItem", "gift"};
    for (int i = 0; i < 8; ++i) {
        // A comma goes before every row except the first, so the array stays valid JSON.
        rows += std::string(i ? "," : "") + "{\"transactionId\":\"tx" + std::to_string(i) +
                "abcdefghij123456\",\"transactionAmount\":1.5,\"startBalance\":20,\"endBalance\":19.9," +
                "\"transactionType\":\"" + types[i] + "\",\"transactionDate\":\"2022-04-27T10:11:12.345Z\"," +
                "\"transactionDetails\":\"\"}";
    }
    return "{\"lumexBalance\":19.9,\"numTotalTransactions\":17,\"transactions\":[" + rows + "]}";
}

} // namespace

TEST_F(MenuScreensInGame, OptionsWalletAndClaimAfterATypedLogin)
{
    // Four paths get fixed answers; any other request gets a 404 with an empty JSON object.
    server.SetHandler([](const HttpRequestRecord& r) {
        if (r.path == "/orvane_version") {
            return HttpReply {200, {}, R"({"gameVersion": "0.15.6"})", false};
        }
        if (r.path == "/iam/oauth/token") {
            return HttpReply {200, {}, R"({"access_token": "a1", "refresh_token": "r1", "user_id": "uid-7"})", false};
        }
        // Matched by substring, so any path that contains /nft/account gets the address reply.
        if (r.path.find("/nft/account") != std::string::npos) {
            return HttpReply {200, {}, R"({"address": "0xC0FFEE0000000000000000000000000000BEEF"})", false};
        }
        if (r.path == "/lumexs/lumex_balance") {
            return HttpReply {200, {}, TransactionsReply(), false};
        }
        return HttpReply {404, {}, "{}", false};
    });
    // The game's relative media paths and the image paths given to MatchingPoints both resolve
    // against the work directory while this object lives.
    ScopedChdir cd(work.Path());
    const std::string shots = testsupport::BuildDir() + "/screenshots/";
    std::filesystem::create_directories(shots);

    // The per-frame lambda captures these by reference; each phase advances once its condition
    // holds, and `reached` records every phase as it is left, so the final assertion shows where a
    // stalled run stopped.
    int64_t ticks = 0;
    int phase = 0;
    int phaseFrame = 0;
    std::vector<int> reached;
    // A value of -1 means the measurement was never taken.
    int badge = -1, optionsPanel = -1, rows = -1, popup = -1;
    float badgeAlpha = 0.0f;
    float musicVolume = -1.0f;
    int claimStateAt50 = -1, claimStateAt60 = -1;
    std::string typedName;
    bool optionsClosed = false;
    bool shotOptions = false, shotWallet = false, shotClaim = false;

    // The game's console output is captured and then discarded by GetCapturedStdout after the run.
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            return;
        }
        // A hard frame limit: the run quits even if a phase never completed, and the `reached`
        // assertion then reports how far it got.
        if (frame > 900) {
            game.m_quitRequested = true;   // a step never came
            return;
        }
        // On frames where nettest::AwaitRepliesOrQuit returns false, no phase runs.
        if (!nettest::AwaitRepliesOrQuit(game)) {
            return;
        }
        // The main menu counts as ready only when its fade is complete and its quit button exists.
        const bool menuReady = game.m_mainMenuFade.alpha >= 1.0f && game.FindGuiButton("MAIN_MENU_QUIT");
        switch (phase) {
        case 0:   // the login page: the name and password are typed into their fields
            // Typing starts only after the username field has been clicked successfully; the
            // password field and the login button are clicked without checking the result.
            if (MenuPageOpen(game, GUI_PAGE__LOGIN) && game.m_loginFade.alpha >= 1.0f &&
                ClickMenuButton(game, "LOGIN_USERNAME")) {
                for (char c : std::string("kobitfan")) {
                    // The cast to unsigned char keeps any character above 127 from becoming a
                    // negative code point.
                    game.OnCharacter(static_cast<unsigned char>(c));
                }
                ClickMenuButton(game, "LOGIN_PASSWORD");
                for (char c : std::string("pw")) {
                    game.OnCharacter(static_cast<unsigned char>(c));
                }
                // Read from m_username right after typing and before the login click, so it
                // records what reached the field.
                typedName = game.m_username;
                ClickMenuButton(game, "LOGIN_LOGIN");
                reached.push_back(phase++);
            }
            break;
        case 1:   // the wallet's address is in: the loading panel goes instead of the Kobits' replies
            // Waits until the /nft/account reply has filled m_walletAddress and m_loginResponse is
            // empty.
            if (!game.m_walletAddress.empty() && game.m_loginResponse.IsEmpty()) {
                game.SetLoginPanelVisible(false);
                game.SetLoadingPanelVisible(false);
                reached.push_back(phase++);
            }
            break;
        case 2:   // the main menu, with the badge slid in
            if (menuReady && game.m_walletBadgeFade.alpha >= 1.0f) {
                badgeAlpha = game.m_walletBadgeFade.alpha;
                game.Render();
                glReadBuffer(GL_BACK);
                // Four points near the left, right, top and bottom edges of the 450 x 100 badge at
                // (W - 480, 15); 4 means every one matched.
                badge = MatchingPoints("media/images/wallet/wallet_background.png", W - 480, 15, 450, 100,
                                       {{4, 50}, {445, 50}, {225, 4}, {225, 95}}, H);
                if (ClickMenuButton(game, "MAIN_MENU_OPTIONS")) {
                    reached.push_back(phase++);
                    // phaseFrame records the frame on which a phase was entered, so the later
                    // phases can wait a set number of frames.
                    phaseFrame = frame;
                }
            }
            break;
        case 3:   // the options over the front end; the AUDIO tab; the music slider dragged to 30 %
            if (game.m_pauseMenuFade.alpha >= 1.0f && frame - phaseFrame >= 2 && ClickMenuButton(game, "OPTIONS_TAB_2")) {
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 4:
            // An offset of 94 px on the music slider is expected to give a volume of 30.
            if (frame - phaseFrame >= 1 && PressSliderAt(game, "OPTIONS_SOUND_3", 94)) {
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 5:
            // Two frames after the press, so the frame updates have dragged the value before the
            // release.
            if (frame - phaseFrame >= 2) {
                ReleaseSlider(game);
                musicVolume = AudioManager::GetInstance()->m_musicVolume;
                game.Render();
                glReadBuffer(GL_BACK);
                // A y of 350 is the options panel's front-end position (250 inside a game); three
                // edge points must match.
                optionsPanel = MatchingPoints("media/images/pause_menu/options_menu_background.png", W / 2 - 187, 350,
                                              374, 410, {{4, 205}, {370, 205}, {187, 4}}, H);
                shotOptions = gametest::SaveFrameScreenshot(shots + "gui8-options.png", W, H);
                // A right click goes back to the main menu: the held button acts in the next update.
                game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 6:   // the transaction history: the balance reply lists its eight rows
            if (frame - phaseFrame == 1) {
                game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
                // Sampled on that same frame, after the release.
                optionsClosed = !game.m_optionsMenuOpen;
            }
            if (menuReady && frame - phaseFrame >= 2 && ClickMenuButton(game, "TRANSACTION_HISTORY")) {
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 7:
            // Waits for the transactions document, a fully faded-in wallet and two frames after
            // the click.
            if (game.m_transactionsDocument && game.m_walletFade.alpha >= 1.0f && frame - phaseFrame >= 2) {
                game.Render();
                glReadBuffer(GL_BACK);
                rows = 0;
                for (int i = 0; i < 8; ++i) {
                    // The rows are 54 px apart from H/2 - 200, each 770 x 50 and centred; at H
                    // 1080, row 3 starts at 540 - 200 + 162 = 502. A row counts only when both of
                    // its end points match.
                    rows += MatchingPoints("media/images/wallet/transaction_panel_background.png", W / 2 - 385,
                                           H / 2 - 200 + 54 * i, 770, 50, {{4, 25}, {766, 25}}, H) == 2 ? 1 : 0;
                }
                shotWallet = gametest::SaveFrameScreenshot(shots + "gui8-wallet.png", W, H);
                if (ClickMenuButton(game, "POPUP_LUMEX_CLAIM")) {
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 8:   // the claim popup at 50 %: 9.950 tokens, the claim refused
            // LUMEX_CLAIM is looked up both as a button (for its state) and as a slider (for the
            // drag); the claim is 50 % of the 19.9 balance, i.e. 9.95, and is expected to be
            // disabled.
            if (frame - phaseFrame >= 2 && game.FindGuiButton("LUMEX_CLAIM")) {
                claimStateAt50 = game.FindGuiButton("LUMEX_CLAIM")->state;
                // An offset of 187 px moves the claim slider to the value at which the button is
                // expected to be enabled (claimStateAt60).
                if (PressSliderAt(game, "LUMEX_CLAIM", 187)) {
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 9:
            if (frame - phaseFrame >= 2) {
                ReleaseSlider(game);
                claimStateAt60 = game.FindGuiButton("LUMEX_CLAIM")->state;
                game.Render();
                glReadBuffer(GL_BACK);
                popup = MatchingPoints("media/images/wallet/wallet_claim_popup_background.png", W / 2 - 225,
                                       H / 2 - 250, 450, 500, {{4, 250}, {446, 250}}, H);
                shotClaim = gametest::SaveFrameScreenshot(shots + "gui8-claim.png", W, H);
                reached.push_back(phase++);
                // Quitting after the last phase makes RunGame return the exit code that is checked
                // below.
                game.m_quitRequested = true;
            }
            break;
        default:
            break;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    // A fatal check, so the value expectations are not reported when a phase never ran.
    ASSERT_EQ(reached, (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(typedName, "kobitfan");
    EXPECT_FLOAT_EQ(badgeAlpha, 1.0f);
    EXPECT_EQ(badge, 4);
    EXPECT_EQ(optionsPanel, 3);
    EXPECT_FLOAT_EQ(musicVolume, 30.0f);
    EXPECT_TRUE(optionsClosed);
    // Read after the run has ended, so this checks what the game itself wrote to options.ini.
    const std::string options = testsupport::ReadFile(work.File("media/config/options.ini"));
    EXPECT_NE(options.find("MusicVolume=30"), std::string::npos) << options;
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(claimStateAt50, GUI_ELEMENT_STATE__DISABLED);
    EXPECT_EQ(claimStateAt60, GUI_ELEMENT_STATE__NORMAL);
    EXPECT_EQ(popup, 2);
    EXPECT_TRUE(shotOptions);
    EXPECT_TRUE(shotWallet);
    EXPECT_TRUE(shotClaim);
}

TEST_F(MenuScreensInGame, InventoryAndDebugScreensWhileExploring)
{
    ScopedChdir cd(work.Path());
    const std::string shots = testsupport::BuildDir() + "/screenshots/";
    std::filesystem::create_directories(shots);
    // Nothing answers the version check: the test goes on from the Kobit selector itself.
    testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n");
    testsupport::PointGameAt(work.Path(), Offline());

    int64_t ticks = 0;
    int phase = 0;
    int phaseFrame = 0;
    std::vector<int> reached;
    int inventoryPanel = -1;
    int tabBefore = -1, tabAfter = -1;
    bool graphs = false, info = false, menu = false;
    bool shotInventory = false, shotDebug = false;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            // Cleared on frame 0, before any phase runs.
            game.m_onlineOnlyBuild = false;
            return;
        }
        if (frame > 900) {
            game.m_quitRequested = true;
            return;
        }
        // True while the tile manager's reveal clock has not yet reached its finish time; phase 1
        // waits until it has.
        const bool revealing =
            game.m_tileManager && game.m_tileManager->m_revealClock < game.m_tileManager->m_revealFinishTime;
        switch (phase) {
        case 0:   // the selector's start leads into exploration
            // Proceeds once m_versionResponse is empty, then hides the login panel and starts the
            // game from the Kobit selector.
            if (game.m_versionResponse.IsEmpty()) {
                game.SetLoginPanelVisible(false);
                game.StartGameFromKobitSelector();
                reached.push_back(phase++);
            }
            break;
        case 1:
            if (game.m_gameMode == GAME_MODE__GAME && game.m_gameState == GAME_STATE__EXPLORATION && !revealing &&
                game.m_itemManager) {
                // Granted items: the first definitions of the catalogue's first six weapon classes.
                int granted = 0;
                // Walks m_dataStore in order and grants an item whenever its weaponClass differs
                // from the last granted one, up to six items with counts 1 to 6; classes A, A, B,
                // A would grant A, B, A.
                int lastWeaponClass = -1;
                for (Equipment* e : game.m_itemManager->m_dataStore) {
                    if (e->weaponClass != lastWeaponClass && granted < 6) {
                        game.m_itemManager->AddToInventory(e->equipmentId, 1 + granted);
                        lastWeaponClass = e->weaponClass;
                        ++granted;
                    }
                }
                game.OnKeyPress(GLFW_KEY_I, 0);
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 2:   // the inventory faded in
            if (game.m_inventoryFade.alpha >= 1.0f && frame - phaseFrame >= 2) {
                game.Render();
                glReadBuffer(GL_BACK);
                // The 894 x 1000 panel is centred at y 80; two points at the middle of its left
                // and right edges must match.
                inventoryPanel = MatchingPoints("media/images/inventory/inventory_background.png", W / 2 - 447, 80, 894,
                                                1000, {{4, 500}, {890, 500}}, H);
                shotInventory = gametest::SaveFrameScreenshot(shots + "gui8-inventory.png", W, H);
                // Both tab values are read in the same frame as the click, so the tab switch is
                // expected to happen inside the click itself (0 before, 1 after).
                tabBefore = game.m_inventoryTab;
                if (ClickMenuButton(game, "INVENTORY_TAB_1")) {
                    tabAfter = game.m_inventoryTab;
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 3:   // the debug keys, switched on here (the shipped build forces them off)
            if (frame - phaseFrame >= 2) {
                game.OnKeyPress(GLFW_KEY_I, 0);
                game.m_settings->m_debugControls = true;
                game.OnKeyPress(GLFW_KEY_1, 0);
                game.OnKeyPress(GLFW_KEY_1, 0);
                game.OnKeyPress(GLFW_KEY_B, 0);
                graphs = game.m_debugGraphs;
                info = game.m_debugInfo;
                menu = game.m_debugMenuOpen;
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 4:
            // Waits three frames so the debug screens have been through updates before the render
            // that is saved.
            if (frame - phaseFrame >= 3) {
                game.Render();
                shotDebug = gametest::SaveFrameScreenshot(shots + "gui8-debug.png", W, H);
                reached.push_back(phase++);
                game.m_quitRequested = true;
            }
            break;
        default:
            break;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(reached, (std::vector<int> {0, 1, 2, 3, 4}));
    EXPECT_EQ(inventoryPanel, 2);
    EXPECT_EQ(tabBefore, 0);
    EXPECT_EQ(tabAfter, 1);
    EXPECT_TRUE(graphs);
    EXPECT_TRUE(info);
    EXPECT_TRUE(menu);
    EXPECT_TRUE(shotInventory);
    EXPECT_TRUE(shotDebug);
}
