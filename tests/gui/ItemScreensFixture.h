/*
 * Sets up the item screens over ScreenFixture. GPU mode is off while the fixture lives, and the
 * game's item, skill and character pointers point at members of the fixture until the destructor
 * clears them. Every screen image slot in the game gets a distinct id, so a draw can be matched to
 * its image. Helpers add characters and owned equipment and check draws by text, colour and
 * rectangle.
 */
#pragma once
// The equipment, class and shop screens on the recording canvas, over a real character manager (with
// its class tables), item store and skill database. The images the screens choose between carry
// numbers of their own (from 90000, above the ids the canvas hands to item and skill pictures).

#include "ScreenTestSupport.h"

#include "battle/Player.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "skills/SkillDatabase.h"
#include "support/TestSupport.h"

#include <string>

struct ItemScreensFixture : ScreenFixture {
    // Declared first, so the build folder is already the working directory while the members after
    // it are constructed.
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    ItemManager items;        // before the characters, which point at its records
    SkillDatabase skills {nullptr};
    CharacterManager manager {nullptr, nullptr, nullptr};
    float W = 1280.0f;
    float H = 720.0f;

    ItemScreensFixture()
    {
        // The destructor sets the mode to auto, not back to whatever it was before this
        // constructor ran.
        SetGpuMode(GPU_MODE__OFF);
        items.m_guiImageLoader = &canvas;
        skills.m_guiImageLoader = &canvas;
        // Build's standard output is captured and discarded, which keeps it out of the test log.
        testing::internal::CaptureStdout();
        skills.Build();
        testing::internal::GetCapturedStdout();
        game.m_itemManager = &items;
        game.m_skillDatabase = &skills;
        game.m_characterManager = &manager;
        game.m_menuOverlayFactor = 0.75f;
        NumberImages();
    }
    ~ItemScreensFixture() override
    {
        // game belongs to the base class and is destroyed after these members, so its pointers to
        // them are cleared first.
        game.m_itemManager = nullptr;
        game.m_skillDatabase = nullptr;
        game.m_characterManager = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    // A character of the class, in the manager's list (which owns it).
    Player* AddCharacter(const std::string& name, int characterClass)
    {
        // Model, portrait, scale and colour are the same for every character; only the name and
        // class differ.
        Player* p = manager.CreateCharacter("player/warrior", "portrait_2", name, 0, characterClass, characterClass,
                                            2.5f, glm::vec4(1.0f), -1);
        manager.m_characters.push_back(p);
        return p;
    }

    // count owned copies of a new definition; the inventory record is returned.
    Equipment* Own(int equipType, int weaponClass, int armorClass, const std::string& id, int count, int rarity = 2)
    {
        testing::internal::CaptureStdout();
        // The id names both the icon file and the display name: id "axe" gives "Item axe" and
        // equipment/icons/axe.png.
        items.AddEquipmentDefinition(equipType, weaponClass, armorClass, "Item " + id, "", id,
                                     "equipment/icons/" + id + ".png", 0, 1.0f);
        Equipment* owned = items.AddToInventory(id, count);
        testing::internal::GetCapturedStdout();
        // Rarity and description are set on the inventory record that AddToInventory returned.
        owned->rarity = rarity;
        owned->displayDescription = "About " + id;
        return owned;
    }

    // The under layer of the last title-lettered draw of the text, or null.
    const GuiDrawCall* UnderCall(const std::string& text) const
    {
        const GuiDrawCall* found = nullptr;
        for (const GuiDrawCall& c : canvas.m_calls) {
            // Only text draws in the screenloggercoolbackot font match; found is overwritten on
            // each match, so the last one wins.
            if (c.kind == GUI_DRAW_KIND__TEXT && c.text == text && c.font == "screenloggercoolbackot") {
                found = &c;
            }
        }
        return found;
    }

    static void ExpectRgb(const GuiColour& c, float r, float g, float b)
    {
        EXPECT_NEAR(c.r, r, 1e-5f);
        EXPECT_NEAR(c.g, g, 1e-5f);
        EXPECT_NEAR(c.b, b, 1e-5f);
    }
    static void ExpectRect(const GuiDrawCall* c, float x, float y, float w, float h)
    {
        // A failed ASSERT returns from this helper only: it stops the dereferences below, while
        // the calling test carries on.
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->x, x, 0.01f);
        EXPECT_NEAR(c->y, y, 0.01f);
        EXPECT_NEAR(c->w, w, 0.01f);
        EXPECT_NEAR(c->h, h, 0.01f);
    }

private:
    void NumberImages()
    {
        // Ids follow the list order, then the arrays: m_characterEquipPanel gets 90000, the 55
        // listed slots end at 90054, and the last class icon gets 90218, below the 91000 where the
        // battle HUD's numbering starts.
        int next = 90000;
        auto number = [&next](int& slot) { slot = next++; };
        // The reference binds to game, so the numbers are written into game's own image slots.
        GuiImageSet& s = game;
        for (int* slot : {&s.m_characterEquipPanel, &s.m_menuHighlightEquipmentBackground, &s.m_equipChangePanel,
                          &s.m_equipChangeTabBackboundMiddle, &s.m_equipChangeTabBackboundRightEnd,
                          &s.m_equipChangeTabHighlight, &s.m_unequipIcon, &s.m_characterEquipPanelItemNft,
                          &s.m_nftIcon, &s.m_barBackVerticalTop, &s.m_barBackVerticalMid, &s.m_barBackVerticalBottom,
                          &s.m_barRedVerticalTop, &s.m_barRedVerticalMid, &s.m_barRedVerticalBottom,
                          &s.m_barDecorationVertical, &s.m_barBackHorizontalLeft, &s.m_barBackHorizontalMid,
                          &s.m_barBackHorizontalRight, &s.m_barYellowHorizontalLeft, &s.m_barYellowHorizontalMid,
                          &s.m_barYellowHorizontalRight, &s.m_skillPanel, &s.m_skillChangePanel, &s.m_classPanel,
                          &s.m_classChangePanel, &s.m_classChangeBackground1, &s.m_classChangeBackground4,
                          &s.m_classChangeBackground5, &s.m_classButtonBackground, &s.m_classButtonBackgroundHighlight,
                          &s.m_classButtonBackgroundCurrentClass, &s.m_classChangePopupBackground,
                          &s.m_classRightArrow, &s.m_classDownArrow, &s.m_walletLumexToken, &s.m_menuTurnBackground,
                          &s.m_menuTurnBackgroundOverlay, &s.m_menuHighlightBackground, &s.m_shopBuyBackground,
                          &s.m_shopBuyBackgroundGray, &s.m_shopBuyPopupBackground, &s.m_shopChangeTabHighlight,
                          &s.m_shopChangeTabHighlightGray, &s.m_shopChangeTabBackboundMiddle,
                          &s.m_shopChangeTabBackboundMiddleGray, &s.m_shopChangeTabBackboundLeftEnd,
                          &s.m_shopChangeTabBackboundLeftEndGray, &s.m_shopChangeTabBackboundRightEnd,
                          &s.m_shopChangeTabBackboundRightEndGray, &s.m_shopItemPanelItemBackground,
                          &s.m_shopItemPanelItemSelectedBackground, &s.m_shopCoinIcon, &s.m_identifyItemsBackground,
                          &s.m_identifyItemsPopupBackground}) {
            number(*slot);
        }
        // The arrays are interleaved: card i gets 90055 + 2i and its selected form gets 90056 +
        // 2i.
        for (int i = 0; i < 8; ++i) {
            number(s.m_itemCardBackgrounds[i]);
            number(s.m_itemCardSelectedBackgrounds[i]);
        }
        for (int i = 0; i < 7; ++i) {
            number(s.m_equipSlotIcons[i]);
        }
        for (int i = 0; i < 18; ++i) {
            number(s.m_weaponClassTabIcons[i]);
        }
        for (int i = 0; i < 9; ++i) {
            number(s.m_equipmentTypeTabIcons[i]);
            number(s.m_shopTabIcons[i]);
        }
        for (int i = 0; i < 5; ++i) {
            number(s.m_skillCategoryIcons[i]);
        }
        // 20 classes by 5 variants, numbered row by row: m_classIcons[c][v] is 90119 + 5c + v.
        for (int c = 0; c < 20; ++c) {
            for (int v = 0; v < 5; ++v) {
                number(s.m_classIcons[c][v]);
            }
        }
    }
};
