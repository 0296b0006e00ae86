// The front end's consumables shop in the running game (under Xvfb at 1920 x 1080, no backend
// answering, the login panel hidden by the test), driven by simulated clicks: the main menu's shop
// button shows the shop with the two consumables of a price list and the balance's red price, the
// first row opens its popup with the potion's picture, and closing the popup, the identify tab and the
// close button lead back to the main menu. Screenshots: screenshots/gui5-shop.png, gui5-shop-popup.png.
#include "GuiTestSupport.h"
#include "game/TeskGame.h"
#include "core/BattleMapInGame.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::NearColour;
using testsupport::ScopedChdir;
using testsupport::ShowColour;
using testsupport::WindowPixel;

namespace {

struct ShopInGame : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        std::filesystem::create_directory_symlink(media / "images", work.Path() / "media/images");
        std::filesystem::create_directory_symlink(media / "maps", work.Path() / "media/maps");
        // Nothing listens at the backend: the version check is refused at once.
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n");
        testsupport::PointGameAt(work.Path(), Offline());
    }
};

bool PageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// One click: the cursor onto the button's middle, a left press and a left release.
bool Click(TeskGame& game, const std::string& name)
{
    const GuiButton* b = game.FindGuiButton(name);
    if (!b) {
        return false;
    }
    game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
    game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
    game.UpdateGuiHover();
    game.OnMouseButton(0, 1, 0);
    game.OnMouseButton(0, 0, 0);
    game.m_windowManager->m_cursorX = 400;
    game.m_windowManager->m_cursorY = 20;
    return true;
}

// The consumables of a price list, as the price-list reply fills the shop.
void FillShop(TeskGame& game)
{
    ItemManager& items = *game.m_itemManager;
    items.ClearShop();
    items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR, "Potion", "",
                           "POTION", "equipment/icons/items/POTION.png", 100, 5.0f)
        ->SetDescription("Restores health.");
    items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR, "Ether", "",
                           "ETHER", "equipment/icons/items/ETHER.png", 100, 50.0f)
        ->SetDescription("Restores magic.");
    game.m_lumexBalance = 20.0f;
}

// Window pixels of a rectangle that are drawn in the price's red (1.0, 0.2, 0.3) or near it.
int RedPixels(int x0, int y0, int w, int h, int windowHeight)
{
    int red = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            red += NearColour(WindowPixel(x, y, windowHeight), {255, 51, 76}, 40) ? 1 : 0;
        }
    }
    return red;
}

// Points of an image file and where the window showed them, for an image drawn at (x, y) scaled to
// (w, h): each point's texel is the one nearest sampling picks for the window pixel.
struct ImageProbe {
    Texels image;
    std::vector<std::array<int, 2>> points;   // window offsets inside the drawn rectangle
    std::vector<std::array<int, 3>> seen;
    std::vector<std::array<int, 3>> expected;

    ImageProbe(const std::string& path, std::vector<std::array<int, 2>> at) : image(LoadTexels(path)), points(std::move(at)) {}
    void Read(int x, int y, int w, int h, int windowHeight)
    {
        seen.clear();
        expected.clear();
        for (const auto& p : points) {
            seen.push_back(WindowPixel(x + p[0], y + p[1], windowHeight));
            const int tx = (2 * p[0] + 1) * image.width / (2 * w);
            const int ty = (2 * p[1] + 1) * image.height / (2 * h);
            expected.push_back(image.At(tx, ty));
        }
    }
    void Expect(const char* what) const
    {
        ASSERT_GT(image.width, 0) << what;
        ASSERT_EQ(seen.size(), points.size()) << what << ": never read";
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_TRUE(NearColour(seen[i], expected[i], 4))
                << what << " at " << points[i][0] << "," << points[i][1] << ": " << ShowColour(seen[i]) << " not "
                << ShowColour(expected[i]);
        }
    }
};

} // namespace

TEST_F(ShopInGame, TheMainMenusShopListsBuysAndClosesByClicks)
{
    ScopedChdir cd(work.Path());
    // Opaque points of the panels and pictures (their frames and fills), in window offsets.
    ImageProbe background("media/images/shop/shop_buy_background.png", {{3, 259}, {10, 259}, {157, 3}, {157, 10}});
    ImageProbe popup("media/images/shop/shop_buy_popup_background.png", {{3, 160}, {10, 160}, {150, 3}, {150, 10}});
    // The flask's body, rim, neck and cork.
    const std::vector<std::array<int, 2>> flask = {{34, 42}, {34, 62}, {33, 18}, {33, 8}};
    ImageProbe potionInPopup("media/images/equipment/icons/items/POTION.png", flask);
    const std::vector<std::array<int, 2>> smallFlask = {{17, 21}, {12, 22}, {17, 9}};
    ImageProbe potionRow("media/images/equipment/icons/items/POTION.png", smallFlask);
    ImageProbe etherRow("media/images/equipment/icons/items/ETHER.png", smallFlask);

    int64_t ticks = 0;
    bool loginHidden = false;
    int phase = 0;
    int phaseFrame = 0;
    std::vector<int> reached;
    int redRow1 = -1, redRow2 = -1;
    int rowButtons = -1, rowButtonsOnTab1 = -1;
    bool popupOpen = false, mainMenuBack = false, shopHidden = false;
    std::string chosen;
    bool shot1 = false, shot2 = false;
    const std::string shots = testsupport::BuildDir() + "/screenshots/";
    std::filesystem::create_directories(shots);

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        const int sx = W / 2 - 466;   // the shop's corner
        const int sy = 265;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            game.m_onlineOnlyBuild = false;
            return;
        }
        if (frame > 1500) {
            game.m_quitRequested = true;   // a step never came
            return;
        }
        if (!loginHidden) {
            if (game.m_versionResponse.IsEmpty()) {
                game.SetLoginPanelVisible(false);
                loginHidden = true;
            }
            return;
        }
        const bool menuReady = game.m_mainMenuFade.alpha >= 1.0f && game.FindGuiButton("MAIN_MENU_QUIT");
        switch (phase) {
        case 0:   // the main menu: the price list arrives, then the shop button
            if (menuReady && game.m_menuCursor != -1) {
                FillShop(game);
                if (Click(game, "BUY_CONSUMABLED")) {
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 1:   // 0.25 s later the shop stands faded in
            if (frame - phaseFrame >= 10 && game.m_shopFade.alpha >= 1.0f) {
                game.Render();
                glReadBuffer(GL_BACK);
                background.Read(sx, sy, 472, 518, H);
                potionRow.Read(sx + 16 + 19, sy + 112 + 7, 34, 34, H);
                etherRow.Read(sx + 16 + 19, sy + 112 + 52 + 7, 34, 34, H);
                // The prices, right-aligned at x + 399 of each row, their bottoms at y + 38.
                redRow1 = RedPixels(sx + 16 + 320, sy + 112 + 16, 84, 24, H);
                redRow2 = RedPixels(sx + 16 + 320, sy + 112 + 52 + 16, 84, 24, H);
                shot1 = gametest::SaveFrameScreenshot(shots + "gui5-shop.png", W, H);
                rowButtons = 0;
                for (const auto& b : game.m_buttons) {
                    rowButtons += b->name.rfind("SHOP_ITEM_", 0) == 0 ? 1 : 0;
                }
                if (Click(game, "SHOP_ITEM_0")) {
                    chosen = game.m_shopItemId;
                    popupOpen = game.m_shopPopupOpen && PageOpen(game, GUI_PAGE__SHOP_PANEL_POPUP);
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 2:   // the popup, shown at once
            if (frame - phaseFrame >= 1) {
                game.Render();
                glReadBuffer(GL_BACK);
                popup.Read(W / 2 + 29, H / 2 - 160, 450, 320, H);
                potionInPopup.Read(W / 2 + 220, H / 2 - 75, 68, 68, H);
                shot2 = gametest::SaveFrameScreenshot(shots + "gui5-shop-popup.png", W, H);
                if (Click(game, "ITEM_BUY_POPUPCLOSE")) {
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 3:   // the identify tab lists nothing
            if (frame - phaseFrame >= 1 && Click(game, "SHOP_TAB_1")) {
                rowButtonsOnTab1 = 0;
                for (const auto& b : game.m_buttons) {
                    rowButtonsOnTab1 += b->name.rfind("SHOP_ITEM_", 0) == 0 ? 1 : 0;
                }
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 4:
            if (frame - phaseFrame >= 1 && Click(game, "SHOP_CLOSE")) {
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 5:   // the main menu again: QUIT ends the loop by itself
            if (menuReady && frame - phaseFrame >= 12) {
                mainMenuBack = game.m_frontEndMode == FRONT_END_MODE__MAIN_MENU && PageOpen(game, GUI_PAGE__MAIN_MENU) &&
                               !PageOpen(game, GUI_PAGE__SHOP_PANEL);
                shopHidden = !game.m_shopFade.visible && game.m_shopFade.alpha <= 0.0f;
                if (Click(game, "MAIN_MENU_QUIT")) {
                    reached.push_back(phase++);
                }
            }
            break;
        default:
            break;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(reached, (std::vector<int> {0, 1, 2, 3, 4, 5}));

    background.Expect("shop background");
    potionRow.Expect("potion row icon");
    etherRow.Expect("ether row icon");
    EXPECT_EQ(redRow1, 0);    // 5.000 within the balance of 20
    EXPECT_GT(redRow2, 10);   // 50.000 beyond it
    EXPECT_EQ(rowButtons, 2);
    EXPECT_EQ(chosen, "POTION");
    EXPECT_TRUE(popupOpen);
    popup.Expect("popup background");
    potionInPopup.Expect("potion in the popup");
    EXPECT_EQ(rowButtonsOnTab1, 0);
    EXPECT_TRUE(mainMenuBack);
    EXPECT_TRUE(shopHidden);
    EXPECT_TRUE(shot1);
    EXPECT_TRUE(shot2);
}
