// The running game (under Xvfb, 1920 x 1080) against the loopback backend: a new account that owns two
// Kobits logs in, picks three recruits on the recruitment page with clicks and confirms, sees the
// loading bar while its Kobits are made, and reaches the main menu once the equipment has answered.
// Screenshots of the page and of the menu are kept beside the build.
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
#include "party/CharacterManager.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Searches the game's list of open pages by value, so it is true while the page is anywhere in
// that list, not only when it is on top.
bool PartyProgramPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// One click: the cursor onto the button's middle, a left press and a left release.
bool ClickButton(TeskGame& game, const std::string& name)
{
    // A missing or disabled button returns false and leaves the cursor alone; phase 2 relies on
    // this to retry its confirm click on each frame until the button exists and is enabled.
    const GuiButton* b = game.FindGuiButton(name);
    if (!b || b->state == GUI_ELEMENT_STATE__DISABLED) {
        return false;
    }
    // Window coordinates of the button's centre are the GUI origin plus the button's offset plus
    // half its size: with the origin at 0 and a button at x = 100, w = 200, the cursor goes to
    // 200.
    game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
    game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
    // Hover is recomputed before the press so that the press lands on the button now under the
    // cursor.
    game.UpdateGuiHover();
    game.OnMouseButton(0, 1, 0);
    game.OnMouseButton(0, 0, 0);
    // The cursor is parked at (20, 20) and hover is recomputed, so later frames no longer see it
    // over the clicked button.
    game.m_windowManager->m_cursorX = 20;
    game.m_windowManager->m_cursorY = 20;
    game.UpdateGuiHover();
    return true;
}

// Each test gets its own loopback server, started in SetUp and stopped in TearDown; the game's
// addresses are written into the fixture's folder so that every request it makes reaches the
// scripted replies.
struct PartyProgram : GameProgramFixture {
    HttpServer server;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        // A server that fails to start ends SetUp, and the test does not run.
        ASSERT_TRUE(server.Start());
        nettest::LinkBuildMediaWithOwnConfig(work.Path());
        // The window size is fixed here; the test later reads 1920 x 1080 back from the game to
        // confirm the file was used.
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n");
        // Starts from the offline addresses and moves only the backend and client base onto the
        // loopback server.
        testsupport::GameAddresses addresses = Offline();
        addresses.backendUrl = server.BaseUrl();
        addresses.urlClientBase = server.BaseUrl();
        testsupport::PointGameAt(work.Path(), addresses);
    }
    void TearDown() override { server.Stop(); }

    // Scripts one complete way in for a new player: version, token, wallet, an account that
    // answers 404 and so is registered, no account recruits, six options, the update's three
    // recruits, two owned Kobits, the inventory and an empty equipment answer.
    void ServeNewAccountOwningTwoKobits()
    {
        // The last field is false, so the server answers each of these requests.
        auto reply = [this](const char* method, const std::string& path, int status, const std::string& body) {
            server.SetReply(method, path, HttpReply {status, {}, body, false});
        };
        const std::string users = "/nft/public/namespaces/Hollowmere/users/uid-7";
        // The reply echoes the game's own version string so that the version is accepted and the
        // login form is built.
        reply("GET", "/orvane_version", 200, std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}");
        reply("POST", "/iam/oauth/token", 200, R"({"access_token": "a1", "refresh_token": "r1", "user_id": "uid-7"})");
        reply("GET", users + "/nft/account", 200, R"({"address": "0xW"})");
        // A 404 here leads to register_account being called.
        reply("GET", "/accounts/get_account", 404, "");
        reply("POST", "/accounts/register_account", 200, R"({"walletId": "0xW"})");
        // An empty recruit list is what opens the recruitment page.
        reply("GET", "/accounts/get_account_characters", 200, R"({"recruits": []})");
        // Rows 1, 3 and 4 of these six carry the ids 102, 104 and 105, which the test clicks and
        // later expects in the update body.
        reply("GET", "/accounts/get_recruit_characters", 200,
              R"({"recruits": [{"kobitClass": 0, "kobitRace": 0, "kobitId": "101"},
                               {"kobitClass": 2, "kobitRace": 2, "kobitId": "102"},
                               {"kobitClass": 4, "kobitRace": 0, "kobitId": "103"},
                               {"kobitClass": 5, "kobitRace": 2, "kobitId": "104"},
                               {"kobitClass": 10, "kobitRace": 0, "kobitId": "105"},
                               {"kobitClass": 3, "kobitRace": 2, "kobitId": "106"}]})");
        // The update reply names the same three ids, so the recruits that are made match the
        // marks.
        reply("POST", "/accounts/update_recruit_characters", 200,
              R"({"recruits": [{"recruitKobitId": 102, "recruitName": "Ash"},
                               {"recruitKobitId": 104, "recruitName": "Birch"},
                               {"recruitKobitId": 105, "recruitName": "Cedar"}]})");
        reply("GET", users + "/nft/assets", 200,
              R"({"data": [{"kobitId": "17", "name": "Ember"}, {"kobitId": "42", "name": "Moss"}]})");
        // Builds the pets object with every counter at 1, e.g. after two names: "numGiraffe": 1,
        // "numGoldenPanda": 1.
        std::string pets;
        for (const char* name : {"numGiraffe", "numGoldenPanda", "numGoldenDragon", "numBabyApe", "numCat", "numDog",
                                 "numPiglet", "numBrownBear", "numSquirrel", "numPanda", "numParrot", "numBat",
                                 "numEagle", "numBees", "numPigeon", "numGoldfish", "numTurtle", "numCrab", "numFrog",
                                 "numPenguin", "numSlime", "numGhost", "numMiniDragon", "numMiniskeleton"}) {
            // Only the first name goes in without a leading comma, which keeps the JSON object
            // valid.
            pets += (pets.empty() ? "\"" : ", \"") + std::string(name) + "\": 1";
        }
        reply("GET", "/inventory/inventory", 200,
              R"({"inventory": [{"itemId": "UNIDENTIFIED_ITEM", "quantity": 1}], "consumables": [{"consumableId": "POTION", "quantity": 2}], "petsOwned": {)" +
                  pets + "}}");
        // Empty equipment lists still count as an answer, and that answer ends the loading.
        reply("POST", "/inventory/get_equipment", 200, R"({"kobits": [], "recruits": []})");
    }
};

} // namespace

TEST_F(PartyProgram, ANewAccountPicksThreeRecruitsAndReachesTheMainMenu)
{
    // The replies must be in place before RunGame starts, because the first frames already ask for
    // the version.
    ServeNewAccountOwningTwoKobits();
    // The game reads its media and settings by relative path from the fixture's folder.
    testsupport::ScopedChdir cd(work.Path());
    const std::string shots = testsupport::BuildDir() + "/screenshots";

    // The fake clock's value; it is captured by reference in the counter source installed on frame
    // 0.
    int64_t ticks = 0;
    int phase = 0;
    std::vector<int> reached;
    int width = 0, height = 0;
    bool confirmOnScreen = false, confirmEnabledAfterThree = false, loadingSeen = false;
    // Sentinel values, so that the final checks fail if phase 3 never recorded real numbers.
    int recruits = -1, owned = -1, menuCursor = -2;
    bool recruitmentShot = false, menuShot = false;
    // Console output is captured only so that its tail can be shown if the phases stop early.
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            ticks = game.m_currentCounter;
            // From here on, each read of the counter advances the clock by a fortieth of the
            // counter frequency (25,000 ticks at 1,000,000 per second), so fades move in fixed
            // steps whatever the real time is.
            game.m_counterSource = [&ticks, &game] { return ticks += game.m_counterFrequency / 40; };
            game.m_mouseControls = true;
            width = game.m_windowWidth;
            height = game.m_windowHeight;
        }
        // A hard bound on frames: a phase that never completes ends the run, and reached shows the
        // last step that succeeded.
        if (frame > 3000) {
            game.m_quitRequested = true; // a step never came
            return;
        }
        // Each phase appends its own number to reached as it completes and moves on, so a stall
        // shows exactly where the chain stopped.
        switch (phase) {
        case 0: // the accepted version builds the login form: the player logs in with its button
            // The click waits until the form has fully faded in; the credentials are set first
            // because the login sends the user name, which the update body later shows as
            // "newcomer".
            if (PartyProgramPageOpen(game, GUI_PAGE__LOGIN) && game.m_loginFade.alpha >= 1.0f) {
                game.m_username = "newcomer";
                game.m_password = "pw";
                if (ClickButton(game, "LOGIN_LOGIN")) {
                    reached.push_back(phase++);
                }
            }
            break;
        case 1: // the recruitment page, faded in: three options marked by clicks
            // Waits for all six options and a full fade, so that the option buttons exist before
            // they are clicked.
            if (PartyProgramPageOpen(game, GUI_PAGE__RECRUITMENT_CONFIG) && game.m_recruitOptionCount == 6 &&
                game.m_recruitmentFade.alpha >= 1.0f) {
                const GuiButton* confirm = game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM");
                // The confirm must lie wholly inside the window at this resolution.
                confirmOnScreen = confirm && confirm->x >= 0 && confirm->y >= 0 && confirm->x + confirm->w <= width &&
                                  confirm->y + confirm->h <= height;
                for (int i : {1, 3, 4}) {
                    ClickButton(game, "RECRUITMENT_SELECT_CHARACTER" + std::to_string(i));
                }
                // The confirm's state is read after the three clicks; it is disabled until three
                // rows are marked.
                confirmEnabledAfterThree = confirm && confirm->state != GUI_ELEMENT_STATE__DISABLED;
                // Renders now and reads from the back buffer, so the screenshot shows the three
                // marks.
                game.Render();
                glReadBuffer(GL_BACK);
                recruitmentShot = gametest::SaveFrameScreenshot(shots + "/recruitment_panel.png", width, height);
                reached.push_back(phase++);
            }
            break;
        case 2: // the confirm
            // Retried on each frame until the confirm is found and enabled.
            if (ClickButton(game, "RECRUITMENT_CONFIG_CONFIRM")) {
                reached.push_back(phase++);
            }
            break;
        case 3: // loading, then the main menu, faded in
            // Latches true if the loading panel was visible on any frame of this phase.
            loadingSeen = loadingSeen || game.m_loadingFade.visible;
            // The menu counts as reached only once the cursor is set, the page is open and both
            // the menu fade and the wallet badge fade are full.
            if (game.m_menuCursor != -1 && PartyProgramPageOpen(game, GUI_PAGE__MAIN_MENU) &&
                game.m_mainMenuFade.alpha >= 1.0f && game.m_walletBadgeFade.alpha >= 1.0f) {
                // Recruits are counted by their flag, and owned Kobits are the rest of the roster;
                // the script gives 3 and 2.
                recruits = static_cast<int>(std::count_if(game.m_characterManager->m_partyRoster.begin(),
                                                          game.m_characterManager->m_partyRoster.end(),
                                                          [](const Player* p) { return p->m_isRecruit; }));
                owned = game.m_characterManager->GetPartyRosterCount() - recruits;
                menuCursor = game.m_menuCursor;
                game.Render();
                glReadBuffer(GL_BACK);
                menuShot = gametest::SaveFrameScreenshot(shots + "/main_menu_after_recruits.png", width, height);
                reached.push_back(phase++);
                // Quits after the captures, so no later frame can change the recorded values.
                game.m_quitRequested = true;
            }
            break;
        default:
            break;
        }
        nettest::AwaitRepliesOrQuit(game);
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    // On failure this prints at most the last 6000 characters of the output: with 10,000
    // characters captured, it prints from character 4000 on.
    ASSERT_EQ(reached, (std::vector<int> {0, 1, 2, 3})) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    EXPECT_TRUE(confirmOnScreen);
    EXPECT_TRUE(confirmEnabledAfterThree);
    EXPECT_TRUE(loadingSeen);
    EXPECT_EQ(recruits, 3);
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(menuCursor, 2);
    EXPECT_TRUE(recruitmentShot);
    EXPECT_TRUE(menuShot);

    // The update named the three marked options, in their order on the page.
    std::vector<HttpRequestRecord> updates;
    // Only the update requests are kept; exactly one must have been sent.
    for (const auto& r : server.Requests()) {
        if (r.path == "/accounts/update_recruit_characters") {
            updates.push_back(r);
        }
    }
    ASSERT_EQ(updates.size(), 1u);
    rapidjson::Document body;
    body.Parse(updates[0].body.c_str());
    ASSERT_TRUE(body.IsObject());
    EXPECT_STREQ(body["userId"].GetString(), "newcomer");
    // The ids appear in page order: rows 1, 3 and 4 give 102, 104 and 105.
    EXPECT_STREQ(body["recruit1Id"].GetString(), "102");
    EXPECT_STREQ(body["recruit2Id"].GetString(), "104");
    EXPECT_STREQ(body["recruit3Id"].GetString(), "105");
}
