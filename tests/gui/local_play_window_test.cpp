// The pages a newcomer opens on the roads of local play (login, recruitment, main menu, the multiplayer
// lobby, the map choice, placement and the battle menus), laid out in the shipped window: every
// button's centre lies inside it. At the 800 x 800 of a missing settings file the recruitment confirm
// falls outside. And the two settings of the online-only build: which main-menu entries and menu rows
// the game offers, and Init taking the setting of the build.
#include "GuiTestSupport.h"

#include "core/BuildSettings.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

struct LocalPlayWindow : GuiFixture {
    // The buttons of the pages whose centre lies outside a window of that size.
    std::set<std::string> OutsideButtons(int width, int height, bool onlineOnly, int recruitOptions)
    {
        game.m_buttons.clear();
        game.m_openGuiPages.clear();
        game.m_windowWidth = width;
        game.m_windowHeight = height;
        game.m_onlineOnlyBuild = onlineOnly;
        game.m_recruitOptionCount = recruitOptions;
        for (int page : {GUI_PAGE__LOGIN, GUI_PAGE__RECRUITMENT_CONFIG, GUI_PAGE__MAIN_MENU, GUI_PAGE__MULTIPLAYER_LOBBY,
                         GUI_PAGE__MULTIPLAYER_ARENA_SELECT, GUI_PAGE__MULTIPLAYER_SEARCH, GUI_PAGE__MAP_SELECTOR,
                         GUI_PAGE__CHARACTER_PLACEMENT, GUI_PAGE__TURN_MENU, GUI_PAGE__ACTION_MENU, GUI_PAGE__PAUSE,
                         GUI_PAGE__POPUP}) {
            game.BuildGuiPage(page);
        }
        EXPECT_GT(game.m_buttons.size(), 10u);
        std::set<std::string> outside;
        for (const auto& b : game.m_buttons) {
            const float cx = b->x + b->w / 2.0f;
            const float cy = b->y + b->h / 2.0f;
            if (cx < 0.0f || cy < 0.0f || cx >= static_cast<float>(width) || cy >= static_cast<float>(height)) {
                outside.insert(b->name);
            }
        }
        return outside;
    }
};

TEST_F(LocalPlayWindow, EveryButtonOfTheLocalRoadsLiesInsideTheShippedWindow)
{
    Settings shipped;
    shipped.ReadSettings(testsupport::SourceDir() + "/media/config/settings.ini");
    const struct {
        int width, height;
        bool onlineOnly;
        int recruits;
        std::set<std::string> outside;
    } cases[] = {
        {shipped.m_windowWidth, shipped.m_windowHeight, true, 6, {}},
        {shipped.m_windowWidth, shipped.m_windowHeight, true, 12, {}},
        {shipped.m_windowWidth, shipped.m_windowHeight, false, 6, {}},
        // A missing settings file: the confirm of the recruits sits right of the window.
        {800, 800, true, 6, {"RECRUITMENT_CONFIG_CONFIRM"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " recruits " +
                     std::to_string(c.recruits) + (c.onlineOnly ? " online-only" : " single-player"));
        EXPECT_EQ(OutsideButtons(c.width, c.height, c.onlineOnly, c.recruits), c.outside);
    }
    const GuiButton* confirm = game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FLOAT_EQ(confirm->x, 862.0f);
    EXPECT_FLOAT_EQ(confirm->x + confirm->w, 1038.0f);
}

TEST_F(LocalPlayWindow, TheSinglePlayerSettingOffersWhatTheOnlineOnlyBuildWithholds)
{
    for (const bool onlineOnly : {true, false}) {
        SCOPED_TRACE(onlineOnly ? "online-only" : "single-player");
        game.m_buttons.clear();
        game.m_openGuiPages.clear();
        game.m_onlineOnlyBuild = onlineOnly;
        game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
        EXPECT_EQ(game.FindGuiButton("MAIN_MENU_START") != nullptr, !onlineOnly);
        EXPECT_EQ(game.FindGuiButton("MAIN_MENU_BATTLESTART") != nullptr, !onlineOnly);
        EXPECT_TRUE(game.FindGuiButton("MAIN_MENU_MULTIPLAYER"));

        // The keys step over the main menu's grey START and BATTLE SELECT, and over the roster menu's
        // entries the build withholds.
        const struct {
            int gameMode;
            int row;
            bool unavailableOnlineOnly;
        } rows[] = {
            {GAME_MODE__FRONT_END, 0, true}, {GAME_MODE__FRONT_END, 1, true},   {GAME_MODE__FRONT_END, 2, false},
            {GAME_MODE__PARTY_ROSTER, 0, false}, {GAME_MODE__PARTY_ROSTER, 1, true}, {GAME_MODE__PARTY_ROSTER, 3, true},
            {GAME_MODE__PARTY_ROSTER, 4, false},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(std::to_string(r.gameMode) + " row " + std::to_string(r.row));
            game.m_gameMode = r.gameMode;
            game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
            EXPECT_EQ(game.IsMenuRowUnavailable(r.row), onlineOnly && r.unavailableOnlineOnly);
        }
    }
}

TEST_F(LocalPlayWindow, InitTakesTheSettingOfTheBuild)
{
    const bool built = buildsettings::g_onlineOnlyBuild;
    for (const bool setting : {false, true}) {
        buildsettings::g_onlineOnlyBuild = setting;
        game.ApplyStartupOptions(settings);
        EXPECT_EQ(game.IsOnlineOnlyBuild(), setting);
    }
    buildsettings::g_onlineOnlyBuild = built;
}

} // namespace
