#pragma once
// The battle menus, the HUD and its panels on the recording canvas, over a real character manager,
// item store and skill database: the item screens' fixture with numbers for the HUD's own images (from
// 91000) and the characters reading the game's equipment-change menu, as in the running game.

#include "ItemScreensFixture.h"

#include "battle/CharacterContext.h"
#include "skills/Skill.h"

#include <string>
#include <vector>

struct BattleScreensFixture : ItemScreensFixture {
    CharacterContext context;

    BattleScreensFixture()
    {
        context.equipChangeOpen = &game.m_equipChangeFade.visible;
        context.equipChangeSlot = &game.m_selectedEquipSlot;
        context.menuCursor = &game.m_menuCursor;
        context.listScrollOffset = &game.m_listScrollOffset;
        context.equipListKind = &game.m_equipListKind;
        context.listTab = &game.m_listTab;
        context.itemManager = &game.m_itemManager;
        context.skillDatabase = &game.m_skillDatabase;
        manager.m_context = &context;
        game.m_gameMode = GAME_MODE__GAME;
        NumberHudImages();
    }
    ~BattleScreensFixture() override { manager.m_context = nullptr; }

    // A character of the class whose turn it is.
    Player* AddCurrent(const std::string& name, int characterClass)
    {
        Player* p = AddCharacter(name, characterClass);
        manager.m_currentCharacter = p;
        return p;
    }

    // Shows a panel's fade as settled (alpha 1, fade over).
    static void Shown(PanelFade& fade)
    {
        fade.visible = true;
        fade.timer = fade.duration = 0.25f;
        fade.alpha = 1.0f;
    }

    // The texts drawn, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT) {
                out.push_back(c.text);
            }
        }
        return out;
    }

private:
    void NumberHudImages()
    {
        int next = 91000;
        auto number = [&next](int& slot) { slot = next++; };
        GuiImageSet& s = game;
        for (int* slot :
             {&s.m_characterPanel, &s.m_characterPanelGray, &s.m_characterPanelEnemyIcon,
              &s.m_characterPanelFriendlyIcon, &s.m_hitDamageBottomPanel, &s.m_hitDamageBottomPanelGray, &s.m_hitChance,
              &s.m_characterStats, &s.m_statsSpacer, &s.m_starRatingIcon, &s.m_starRatingEmptyIcon,
              &s.m_barGreenHorizontalLeft, &s.m_barGreenHorizontalMid, &s.m_barGreenHorizontalRight,
              &s.m_barBlueHorizontalLeft, &s.m_barBlueHorizontalMid, &s.m_barBlueHorizontalRight, &s.m_barDecoration,
              &s.m_menuActionsBackground, &s.m_menuActionsBackgroundOverlay, &s.m_menuSkillsBackground,
              &s.m_menuHighlightActionBackground, &s.m_menuHighlightSkillsBackground, &s.m_tooltipBackground,
              &s.m_popupBackground, &s.m_lockedIcon, &s.m_defendActionIcon, &s.m_specialSkillsIcon,
              &s.m_bareHandsIcon, &s.m_selectionCursor, &s.m_turnOrderItem, &s.m_turnOrderItemOpponent}) {
            number(*slot);
        }
        for (int i = 0; i < 8; ++i) {
            number(s.m_statIcons[i]);
        }
        for (int i = 0; i < 11; ++i) {
            number(s.m_elementIcons[i]);
        }
    }
};
