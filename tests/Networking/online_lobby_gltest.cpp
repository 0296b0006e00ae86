// The running game (under Xvfb, 1920 x 1080) against the loopback backend, the login panel hidden by
// the test once the version is accepted: MULTIPLAYER opens the lobby, whose time-outs reply lays out
// the arena buttons (DRAFT_ARENA_SELECT is read back where it stands); back in the main menu with the
// player locked out, the lobby opens without them. Screenshots: screenshots/net8-lobby-arena.png,
// net8-lobby-locked.png.
#include "HttpServer.h"
#include "OwnConfigMedia.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/ReplySlots.h"
#include "game/TeskGame.h"
#include "core/BattleMapInGame.h"
#include "core/GameVersion.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using testsupport::NearColour;
using testsupport::ShowColour;
using testsupport::WindowPixel;

namespace {

// The RGBA texels of an image file (none when it can't be read).
struct LobbyTexels {
    // Tightly packed RGBA bytes, four per texel, rows top to bottom; the vector stays empty when
    // the file can't be read, so At and Alpha must not be called then.
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;

    // stb is asked for four channels whatever the file holds, so each texel has an alpha byte;
    // channels only receives the file's own count and is not used after.
    explicit LobbyTexels(const std::string& path)
    {
        int channels = 0;
        if (unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4)) {
            // The bytes are copied into the vector and stb's buffer is freed at once, so the
            // struct owns its texels. The cast keeps the size product out of int range: a 160 x 50
            // picture gives 160 * 50 * 4 = 32000 bytes.
            rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
            stbi_image_free(pixels);
        }
    }
    // Returns the red, green and blue of texel (x, y) with alpha dropped. There is no bounds
    // check, so x must be below width and y below height; for example (80, 3) in a 160-wide
    // picture reads from byte (3 * 160 + 80) * 4 = 2240.
    std::array<int, 3> At(int x, int y) const
    {
        const unsigned char* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Same index as At, plus 3 for the alpha byte.
    int Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// Linear search of the open page ids; true if page is among them.
bool LobbyProgramPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// One left click on a button's middle; false when the button is not there.
bool LobbyProgramClick(TeskGame& game, const std::string& name)
{
    // A disabled button is treated like a missing one, so callers keep trying on later frames
    // rather than clicking something that won't react.
    const GuiButton* b = game.FindGuiButton(name);
    if (!b || b->state == GUI_ELEMENT_STATE__DISABLED) {
        return false;
    }
    // Button coordinates are relative to the GUI origin, while the cursor is in window
    // coordinates, so the origin is added back in.
    game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
    game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
    // Hover is recomputed before the press so the click lands on the button under the new cursor
    // position.
    game.UpdateGuiHover();
    // A press followed by a release gives one complete click in a single call.
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    // The cursor goes back to the spot the test parks it on at frame 0, and hover is refreshed so
    // later frames don't see it resting on the clicked button.
    game.m_windowManager->m_cursorX = 400;
    game.m_windowManager->m_cursorY = 20;
    game.UpdateGuiHover();
    return true;
}

// Members are built in declaration order before SetUp runs; the server is started in SetUp and
// stopped in TearDown.
struct LobbyProgram : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;
    HttpServer server;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        // If the loopback server can't start, the test stops here instead of running the game
        // against nothing.
        ASSERT_TRUE(server.Start());
        nettest::LinkBuildMediaWithOwnConfig(work.Path());
        // Fixes the window at 1920 x 1080 so button positions and the screenshots match the screen
        // size.
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n");
        // The lobby's websocket and the internet check stay at the closed port: only the REST side is served.
        testsupport::GameAddresses addresses = testsupport::GameAddresses::Closed(closedPort);
        // The backend, the search service and the client base all point at the loopback server.
        addresses.backendUrl = addresses.searchServiceUrl = addresses.urlClientBase = server.BaseUrl();
        testsupport::PointGameAt(work.Path(), addresses);
        // Each reply set through this helper is a 200 with no headers and the given body.
        auto reply = [this](const char* method, const std::string& path, const std::string& body) {
            server.SetReply(method, path, HttpReply {200, {}, body, false});
        };
        // Echoes the game's own version, which is what lets m_versionAccepted turn true in the
        // frame loop.
        reply("GET", "/orvane_version", std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}");
        // The first lobby visit finds the player not locked out, so its arena buttons get laid
        // out.
        reply("GET", "/accounts/get_player_timeouts", R"({"timeout": false})");
    }
    void TearDown() override { server.Stop(); }

    // Counts recorded requests whose path equals the given one, from a copy of the request list
    // taken at the time of the call.
    size_t Asked(const std::string& path) const
    {
        const auto requests = server.Requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                                 [&path](const HttpRequestRecord& r) { return r.path == path; }));
    }
};

} // namespace

TEST_F(LobbyProgram, TheArenaChoiceShowsOnlyForAPlayerNotLockedOut)
{
    // Relative paths such as the picture loaded below and the media folder resolve inside the work
    // directory.
    testsupport::ScopedChdir cd(work.Path());
    const std::string shots = testsupport::BuildDir() + "/screenshots/";
    std::filesystem::create_directories(shots);
    const LobbyTexels arenaImage("media/images/multiplayer/matchmake_button_normal.png");
    // readArena scales by the picture's width, so a picture of another size would move every
    // sample point.
    ASSERT_EQ(arenaImage.width, 160);
    // Opaque points of the button picture: its frame and its fill.
    std::vector<std::array<int, 2>> points;
    // Only fully opaque texels are kept: a translucent one would blend with whatever lies behind
    // the button, and its window colour would then differ from the texel.
    for (const std::array<int, 2> p : {std::array<int, 2> {3, 24}, {80, 3}, {80, 24}, {40, 40}, {150, 30}}) {
        if (arenaImage.Alpha(p[0], p[1]) == 255) {
            points.push_back(p);
        }
    }
    // At least three opaque points are required so the comparisons below mean something.
    ASSERT_GE(points.size(), 3u);

    // The fake clock's running value, read and advanced by the counter source installed on frame
    // 0.
    int64_t ticks = 0;
    bool loginHidden = false;
    // The index of the step the test is waiting on; each finished step pushes its index to
    // reached.
    int phase = 0;
    std::vector<int> reached;
    // Left, top, width and height in window pixels; it stays at -1 until phase 1 finds the button.
    std::array<int, 4> arenaRect {-1, -1, 0, 0};
    std::vector<std::array<int, 3>> arenaShown, arenaLocked;
    std::vector<std::array<int, 3>> arenaExpected;
    // -1 marks a count that was never measured, which the later equality checks catch.
    int arenaButtonsAfterLeaving = -1, arenaButtonsLocked = -1, lockedMinutes = -1;
    bool locked = false;
    bool shotArena = false, shotLocked = false;

    // Stdout is captured so a stalled run can print its tail in the failure message.
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            // Every read of the counter moves time forward by 1/40 s, whatever the real time. With
            // a frequency of 1,000,000 each read adds 25,000, so fades finish after a fixed number
            // of frames.
            ticks = game.m_currentCounter;
            game.m_counterSource = [&ticks, &game] { return ticks += game.m_counterFrequency / 40; };
            game.m_mouseControls = true;
            game.m_onlineOnlyBuild = false;
            game.m_windowManager->m_cursorX = 400;
            game.m_windowManager->m_cursorY = 20;
            nettest::AwaitRepliesOrQuit(game);
            return;
        }
        // A cap of 4000 frames; reached then shows which step never happened.
        if (frame > 4000) {
            game.m_quitRequested = true;   // a step never came
            return;
        }
        if (!loginHidden) {
            // The login panel is hidden only once the version reply has been consumed and
            // accepted, and only once.
            if (game.m_versionResponse.IsEmpty() && game.m_versionAccepted) {
                game.SetLoginPanelVisible(false);
                loginHidden = true;
            }
            nettest::AwaitRepliesOrQuit(game);
            return;
        }
        // The main menu counts as ready only when fully faded in, with a menu cursor and a
        // MULTIPLAYER button.
        const bool menuReady = game.m_frontEndMode == FRONT_END_MODE__MAIN_MENU && game.m_menuCursor != -1 &&
                               game.m_mainMenuFade.alpha >= 1.0f && game.FindGuiButton("MAIN_MENU_MULTIPLAYER");
        // An empty time-outs response means its reply has been consumed, so the arena buttons it
        // decides on are already laid out.
        const bool lobbyShown = game.m_frontEndMode == FRONT_END_MODE__MULTIPLAYER_LOBBY &&
                                game.m_lobbyFade.alpha >= 1.0f && game.m_playerTimeoutsResponse.IsEmpty();
        // Picture points are scaled to the drawn size by integer division: at the picture's own
        // size of 160, x = 80 stays 80; drawn 320 wide it would become 160.
        auto readArena = [&](std::vector<std::array<int, 3>>& seen) {
            seen.clear();
            for (const auto& p : points) {
                // Nearest sampling of the picture drawn at the button's size (its own size here).
                seen.push_back(WindowPixel(arenaRect[0] + p[0] * arenaRect[2] / arenaImage.width,
                                           arenaRect[1] + p[1] * arenaRect[3] / arenaImage.height, H));
            }
        };
        switch (phase) {
        case 0:   // the main menu: the lobby
            // The step advances only if the click happened; otherwise it is tried again next
            // frame.
            if (menuReady && LobbyProgramClick(game, "MAIN_MENU_MULTIPLAYER")) {
                reached.push_back(phase++);
            }
            break;
        case 1:   // the lobby, faded in, its arena buttons laid out by the time-outs reply
            if (lobbyShown && LobbyProgramPageOpen(game, GUI_PAGE__MULTIPLAYER_ARENA_SELECT)) {
                const GuiButton* draft = game.FindGuiButton("DRAFT_ARENA_SELECT");
                // The page can be open before the button exists; in that case the step waits for
                // another frame.
                if (!draft) {
                    break;
                }
                arenaRect = {static_cast<int>(game.m_guiOrigin.x + draft->x), static_cast<int>(game.m_guiOrigin.y + draft->y),
                             static_cast<int>(draft->w), static_cast<int>(draft->h)};
                // The frame is drawn and then read from the back buffer before any swap, so the
                // samples are this frame's drawing.
                game.Render();
                glReadBuffer(GL_BACK);
                readArena(arenaShown);
                // The expected colours are the picture's own texels, compared later with a
                // tolerance of 4.
                for (const auto& p : points) {
                    arenaExpected.push_back(arenaImage.At(p[0], p[1]));
                }
                shotArena = gametest::SaveFrameScreenshot(shots + "net8-lobby-arena.png", W, H);
                // A right press acts as cancel; its release comes in the next phase, on the next
                // frame.
                game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);   // back to the main menu
                reached.push_back(phase++);
            }
            break;
        case 2:   // the cancel's release; the player is locked out from now on
            game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
            // Counted after the release, when leaving the lobby should have removed the arena
            // buttons.
            arenaButtonsAfterLeaving = static_cast<int>(std::count_if(
                game.m_buttons.begin(), game.m_buttons.end(), [](const auto& b) { return b->name == "DRAFT_ARENA_SELECT"; }));
            // From here on the backend reports a 30-minute lock-out, so the next lobby visit gets
            // it in its time-outs reply.
            server.SetReply("GET", "/accounts/get_player_timeouts",
                            HttpReply {200, {}, R"({"timeout": true, "timeoutMinutes": 30})", false});
            reached.push_back(phase++);
            break;
        case 3:   // the main menu again: the lobby again
            // The old lobby must have faded out fully before the second visit, or its drawing
            // could still show up in the samples.
            if (menuReady && game.m_lobbyFade.alpha <= 0.0f && LobbyProgramClick(game, "MAIN_MENU_MULTIPLAYER")) {
                reached.push_back(phase++);
            }
            break;
        case 4:   // the lobby without the arena buttons
            // This waits until the new reply has set the lock-out, not just until the lobby is
            // shown.
            if (lobbyShown && game.m_hasTimeout) {
                locked = game.m_hasTimeout;
                lockedMinutes = game.m_timeoutMinutes;
                arenaButtonsLocked = static_cast<int>(std::count_if(game.m_buttons.begin(), game.m_buttons.end(),
                                                                    [](const auto& b) { return b->name == "DRAFT_ARENA_SELECT"; }));
                game.Render();
                glReadBuffer(GL_BACK);
                // Samples are taken at the same rectangle as before, where the button stood.
                readArena(arenaLocked);
                shotLocked = gametest::SaveFrameScreenshot(shots + "net8-lobby-locked.png", W, H);
                game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
                reached.push_back(phase++);
            }
            break;
        case 5:
            // The last cancel's release, after which the game is asked to quit.
            game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
            reached.push_back(phase++);
            game.m_quitRequested = true;
            break;
        default:
            break;
        }
        nettest::AwaitRepliesOrQuit(game);
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    // On a stalled run the last 6000 characters of stdout are shown; the start index is clamped so
    // a shorter output is printed whole.
    ASSERT_EQ(reached, (std::vector<int> {0, 1, 2, 3, 4, 5}))
        << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    // Free: the arena button stands where it is laid out.
    ASSERT_EQ(arenaShown.size(), points.size());
    // Each opaque point must be within 4 of the picture's colour.
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(NearColour(arenaShown[i], arenaExpected[i], 4))
            << points[i][0] << "," << points[i][1] << ": " << ShowColour(arenaShown[i]) << " not "
            << ShowColour(arenaExpected[i]);
    }
    EXPECT_EQ(arenaButtonsAfterLeaving, 0);
    // Locked out: no button, and no picture of one where it stood.
    EXPECT_TRUE(locked);
    EXPECT_EQ(lockedMinutes, 30);
    EXPECT_EQ(arenaButtonsLocked, 0);
    ASSERT_EQ(arenaLocked.size(), points.size());
    // Only one point needs to differ: the background could match some of the button's colours by
    // chance.
    int matching = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        matching += NearColour(arenaLocked[i], arenaExpected[i], 4) ? 1 : 0;
    }
    EXPECT_LT(matching, static_cast<int>(points.size()));
    // One time-outs request for each of the two lobby visits.
    EXPECT_EQ(Asked("/accounts/get_player_timeouts"), 2u);
    EXPECT_TRUE(shotArena);
    EXPECT_TRUE(shotLocked);
}
