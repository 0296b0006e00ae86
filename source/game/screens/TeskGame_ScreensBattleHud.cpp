// The battle HUD: which panels, menus and tooltips show, where they stand while they slide and in
// which order they are drawn; the character and stats panels it shares with the roster and end
// screens; and the action tooltip under each target preview.
#include "game/TeskGame.h"
#include "game/screens/TopDownText.h"

#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "gui/screens/BattleHudLayout.h"
#include "gui/screens/BattleMenuLayout.h"
#include "gui/screens/ScreenLayout.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "skills/StatusEffectNames.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

GuiColour HudRgb(float r, float g, float b, float a) { return MakeGuiColour(r, g, b, a); }
GuiColour HudLabel(float a) { return HudRgb(0.667f, 0.498f, 0.431f, a); }
GuiColour HudLabelShadow(float a) { return HudRgb(1.0f, 0.937f, 0.843f, a); }
GuiColour HudBrown(float a) { return HudRgb(0.506f, 0.322f, 0.251f, a); }
GuiColour HudStatsShadow(float a) { return HudRgb(0.878f, 0.737f, 0.651f, a); }
GuiColour HudGain(float a) { return HudRgb(0.106f, 0.51f, 0.157f, a); }
GuiColour HudLoss(float a) { return HudRgb(0.75f, 0.1f, 0.05f, a); }

// How far (0-45 pixels) a sliding panel has come from its hidden place: 45 s, s eased like its alpha.
float HudSlid(const PanelFade& fade)
{
    return 45.0f + PanelSlide45(fade);
}

} // namespace

// ---- the HUD ----

void TeskGame::RenderBattleHud()
{
    // 1. Nothing in the map editor.
    if (m_gameMode == GAME_MODE__MAP_EDITOR) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);

    // 2. The won or lost screen once the battle's end delay has run.
    if (m_battleWon && m_endBattleTimer >= m_endBattleDelay) {
        RenderBattleWonScreen();
    }
    if (m_battleLost && m_endBattleTimer >= m_endBattleDelay) {
        RenderBattleLostScreen();
    }

    // 3. Where the sliding panels stand, each with its own fade.
    const float targetPanelX = W / 2.0f - 560.0f + HudSlid(m_targetCharacterFade);
    const float activePanelX = W / 2.0f - 560.0f + HudSlid(m_activeCharacterFade);
    const float slotPanelX = W / 2.0f - 560.0f + HudSlid(m_equipMenuFade);
    const float statsPanelX = W / 2.0f + 110.0f - HudSlid(m_equipMenuFade);
    const float changeListX = W / 2.0f + 110.0f - HudSlid(m_equipChangeFade);
    const float previewX = W / 2.0f + 110.0f - HudSlid(m_targetPreviewFade);
    const float turnMenuX = W / 2.0f - 95.0f + HudSlid(m_turnMenuFade);
    const float actionMenuX = W / 2.0f - 50.0f + HudSlid(m_actionMenuFade);
    const float skillMenuX = W / 2.0f - 5.0f + HudSlid(m_skillMenuFade);

    // 4. The placement screen, at its own fade.
    if (m_gameMode == GAME_MODE__GAME) {
        RenderPlacementScreen();
    }

    // 5. From the moment a battle is decided nothing below is drawn.
    if (m_battleWon || m_battleLost) {
        return;
    }

    // 6. The turn queue.
    if (m_gameMode == GAME_MODE__GAME && m_gameState == GAME_STATE__BATTLE && m_turnOrderGui) {
        RenderTurnQueuePanel();
    }

    // 7. The character under the cursor.
    if (m_gameState != GAME_STATE__SETUP_BATTLE && m_rosterCharacter && m_targetCharacterFade.alpha > 0.0f) {
        RenderCharacterPanel(m_rosterCharacter, targetPanelX, 100.0f, m_targetCharacterFade.alpha);
    }

    // 8. The character whose turn it is, with its equipment panels.
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (current) {
        if (m_activeCharacterFade.alpha > 0.0f) {
            RenderCharacterPanel(current, activePanelX, 100.0f, m_activeCharacterFade.alpha);
        }
        if (m_equipMenuFade.alpha > 0.0f) {
            RenderEquipmentSlotPanel(current, slotPanelX, 300.0f, m_equipMenuFade.alpha);
            RenderStatsPanel(current, statsPanelX, 100.0f, m_equipMenuFade.alpha);
        }
        if (m_equipChangeFade.alpha > 0.0f) {
            RenderEquipmentChangeList(current, changeListX, 300.0f, m_equipChangeFade.alpha);
        }
        if (m_actionBannerFade.alpha > 0.0f) {
            RenderActionBanner(W / 2.0f - 136.0f, 100.0f, m_actionBannerFade.alpha);
        }
    }

    // 9. A preview of every character the pending action reaches, each spaced by the height its
    // predecessor's tooltip grew.
    const float previewAlpha = m_targetPreviewFade.alpha;
    if (previewAlpha > 0.0f) {
        for (size_t i = 0; i < m_actionTargets.size(); ++i) {
            const float y = (m_actionTooltipHeight + 200.0f) * static_cast<float>(i) + 100.0f;
            RenderCharacterPanel(m_actionTargets[i], previewX, y, previewAlpha);
            RenderActionTooltip(m_actionTargets[i], previewX, y, previewAlpha);
        }
    }

    // 10.-11. The cursor's size; the tooltip follows the menus unless one of them or the tooltip
    // itself is fading out.
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;
    const bool follow = !((!m_actionMenuFade.visible && m_actionMenuFade.alpha > 0.0f) ||
                          (!m_skillMenuFade.visible && m_skillMenuFade.alpha > 0.0f) || !m_tooltipFade.visible);

    // 12.-14. The three menus, cascading.
    if (m_turnMenuFade.alpha > 0.0f) {
        RenderTurnMenu(turnMenuX, 150.0f, m_turnMenuFade.alpha);
    }
    if (m_actionMenuFade.alpha > 0.0f) {
        RenderActionMenu(actionMenuX, 195.0f, m_actionMenuFade.alpha);
        if (follow) {
            m_tooltipX = actionMenuX;
            m_tooltipY = 378.0f;
        }
    }
    if (m_skillMenuFade.alpha > 0.0f) {
        RenderSkillMenu(skillMenuX, 240.0f, m_skillMenuFade.alpha);
        if (follow) {
            m_tooltipX = skillMenuX;
            m_tooltipY = 470.0f;
        }
    }

    // 15.-16. The tooltip: its contents follow the highlighted row, and keep their last while fading out.
    if (m_equipChangeFade.alpha > 0.0f) {
        m_tooltipX = statsPanelX;
        m_tooltipY = 630.0f;
        UpdateMenuTooltip();
    } else if (follow) {
        UpdateMenuTooltip();
    }
    RenderMenuTooltip(m_tooltipX, m_tooltipY - PanelSlide45(m_tooltipFade), m_tooltipFade.alpha, m_tooltipTitle,
                      m_tooltipText, m_tooltipDetail, m_tooltipIcon, m_tooltipLocked, m_tooltipElement);

    // 17. The confirm popup, whose cursor then shows.
    float cursorAlpha = m_turnMenuFade.alpha;
    if (m_popupFade.alpha > 0.0f) {
        RenderConfirmPopup(m_rosterCharacter, W / 2.0f - 187.0f, 300.0f, m_popupFade.alpha);
        cursorAlpha = m_popupFade.alpha;
    }

    // 18. Over the equipment panels the cursor stands left of their rows; otherwise the menus placed it.
    if (m_equipChangeFade.visible) {
        m_cursorX = changeListX - 15.0f - m_cursorBounce;
        m_cursorY = static_cast<float>(m_menuCursor) * 52.0f + 350.0f;
    } else if (m_equipMenuFade.visible) {
        m_cursorX = slotPanelX - 15.0f - m_cursorBounce;
        m_cursorY = static_cast<float>(m_menuCursor) * 28.0f + 334.0f;
    }

    // 19. The selection cursor, unless the mouse is used.
    if (!m_mouseControls && cursorAlpha > 0.0f) {
        DrawGuiImage(m_cursorX, m_cursorY, m_cursorWidth, m_cursorHeight, cursorAlpha, m_selectionCursor);
    }
}

// ---- character panel ----

void TeskGame::RenderCharacterPanel(const Player* character, float x, float y, float alpha)
{
    if (!character) {
        return;
    }
    const Player& p = *character;
    const float a = alpha;
    const TopDownText text(*this);

    // 1.-2. Panel and portrait.
    DrawGuiImage(x, y, 450.0f, 160.0f, a, m_characterPanel);
    if (p.m_kobitIndex == -1) {
        DrawGuiImage(x + 22.0f, y + 22.0f, 114.0f, 114.0f, a, p.m_portraitImage);
    } else {
        DrawKobitPortrait(p.m_kobitIndex, a, 114.0f, 1.0f, x + 10.0f, y + 10.0f, &p);
    }

    // 3.-6. Name, class, team and level.
    const LumexBuddyRecord* record = p.GetLumexBuddyRecord();
    const GuiColour name = CharacterNameColour(record ? record->m_rarity : -1, record && !p.m_isRecruit, a);
    text.Shadowed("memo", 22.0f, 1.0f, name, HudRgb(0.778f, 0.633f, 0.555f, a), x + 291.0f, y + 33.0f,
                  p.m_nameId.c_str(), GUI_TEXT_ALIGN__CENTRE);
    text.Shadowed("memo", 20.0f, 1.0f, HudLabel(a), HudLabelShadow(a), x + 291.0f, y + 56.0f,
                  GetCharacterClassName(p.m_class).c_str(), GUI_TEXT_ALIGN__CENTRE);
    DrawGuiImage(x + 410.0f, y + 15.0f, 16.0f, 16.0f, a,
                 p.m_team == 0 ? m_characterPanelFriendlyIcon : m_characterPanelEnemyIcon);
    char level[16];
    std::snprintf(level, sizeof(level), "%i", static_cast<int>(p.m_progress.m_level));
    text.Plain("memo", 26.0f, HudRgb(1.0f, 1.0f, 1.0f, a), x + 164.0f, y + 36.0f, level, GUI_TEXT_ALIGN__CENTRE);

    // 7. The three rows, then the equipment preview of health and magic.
    const CharacterPanelRows rows =
        GetCharacterPanelRows(p.m_progress.m_experience, p.m_progress.m_experienceToNextLevel, p.m_progress.m_hp,
                              p.GetMaxHP(), p.m_progress.m_mp, p.GetMaxMP(), p.m_class);
    const struct {
        const char* label;
        const std::string& value;
        float ty;
    } lines[3] = {{"Experience", rows.experience, y + 90.0f},
                  {"Health", rows.health, y + 118.0f},
                  {rows.magicLabel, rows.magic, y + 146.0f}};
    for (const auto& line : lines) {
        text.Shadowed("memo", 16.0f, 1.0f, HudLabel(a), HudLabelShadow(a), x + 190.0f, line.ty, line.label);
        text.Shadowed("memo", 16.0f, 1.0f, HudLabel(a), HudLabelShadow(a), x + 386.0f, line.ty, line.value.c_str(),
                      GUI_TEXT_ALIGN__RIGHT);
    }
    const int previews[2] = {p.GetEquipStatDelta(false, false, false, false, false, false, true, false),
                             p.GetEquipStatDelta(false, false, false, false, false, false, false, true)};
    for (int k = 0; k < 2; ++k) {
        const std::string delta = StatDeltaText(previews[k]);
        if (!delta.empty()) {
            text.Shadowed("memo", 16.0f, 1.0f, previews[k] > 0 ? HudGain(a) : HudLoss(a), HudLabelShadow(a),
                          x + 394.0f, lines[k + 1].ty, delta.c_str());
        }
    }

    // 8. The bars; a fill may run past the bar's end.
    const struct {
        float top;
        float fill;
        int left;
        int mid;
        int right;
    } bars[3] = {
        {y + 62.0f, rows.experienceFill, m_barYellowHorizontalLeft, m_barYellowHorizontalMid, m_barYellowHorizontalRight},
        {y + 90.0f, rows.healthFill, m_barGreenHorizontalLeft, m_barGreenHorizontalMid, m_barGreenHorizontalRight},
        {y + 118.0f, rows.magicFill, m_barBlueHorizontalLeft, m_barBlueHorizontalMid, m_barBlueHorizontalRight},
    };
    for (const auto& bar : bars) {
        DrawGuiImage(x + 156.0f, bar.top, 2.0f, 12.0f, a, m_barBackHorizontalLeft);
        DrawGuiImage(x + 158.0f, bar.top, 266.0f, 12.0f, a, m_barBackHorizontalMid);
        DrawGuiImage(x + 424.0f, bar.top, 2.0f, 12.0f, a, m_barBackHorizontalRight);
        if (bar.fill > 0.0f) {
            const float length = 266.0f * bar.fill;
            DrawGuiImage(std::trunc(x + 156.0f), bar.top, 2.0f, 12.0f, a, bar.left);
            DrawGuiImage(std::trunc(x + 158.0f), bar.top, length, 12.0f, a, bar.mid);
            DrawGuiImage(std::trunc(x + 158.0f + length), bar.top, 2.0f, 12.0f, a, bar.right);
        }
        DrawGuiImage(x + 174.0f, bar.top, 8.0f, 14.0f, a, m_barDecoration);
        DrawGuiImage(x + 400.0f, bar.top, 8.0f, 14.0f, a, m_barDecoration);
    }

    // 9. Greyed while the confirm popup is open.
    if (m_popupFade.alpha > 0.0f) {
        DrawGuiImage(x, y, 450.0f, 160.0f, m_popupFade.alpha * m_menuOverlayFactor * a, m_characterPanelGray);
    }
}

// ---- stats panel ----

void TeskGame::RenderStatRow(std::string label, int value, int delta, int icon, bool buffed, bool debuffed, float x,
                             float y, float alpha)
{
    const float a = alpha;
    const float H = static_cast<float>(m_windowHeight);
    DrawGuiImage(x, H - y - 24.0f, 24.0f, 24.0f, a, icon);
    DrawGuiImage(x, H - y + 2.0f, 166.0f, 4.0f, a, m_statsSpacer);
    DrawShadowedText("memo", 22.0f, 1.0f, HudBrown(a), HudStatsShadow(a), x + 28.0f, y, label.c_str(), false, false);
    char number[16];
    std::snprintf(number, sizeof(number), "%i", value);
    const GuiColour colour = buffed || debuffed ? HudRgb(1.0f, 0.156f, 0.717f, a) : HudBrown(a);
    DrawShadowedText("memo", 22.0f, 1.0f, colour, HudStatsShadow(a), x + 166.0f, y, number, false, true);
    const std::string change = StatDeltaText(delta);
    if (!change.empty()) {
        DrawShadowedText("memo", 22.0f, 1.0f, delta > 0 ? HudGain(a) : HudLoss(a), HudStatsShadow(a), x + 170.0f, y,
                         change.c_str(), false, false);
    }
}

void TeskGame::RenderStatsPanel(const Player* character, float x, float y, float alpha)
{
    if (!character) {
        return;
    }
    const Player& p = *character;
    const float a = alpha;
    const float H = static_cast<float>(m_windowHeight);
    DrawGuiImage(x, y, 450.0f, 160.0f, a, m_characterStats);
    const bool buffed = p.HasStatusEffect(STATUS_EFFECT__BUFF);
    const bool debuffed = p.HasStatusEffect(STATUS_EFFECT__DEBUFF);

    // Luck: the base value with every equipped item's bonus.
    int luck = p.m_progress.m_luck;
    for (const Equipment* item : p.m_equipment) {
        luck += item ? item->luck : 0;
    }
    const auto delta = [&p](int stat) {
        const bool f[8] = {stat == 0, stat == 1, stat == 2, stat == 3, stat == 4, stat == 5, false, false};
        return p.GetEquipStatDelta(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
    };
    const struct {
        const char* label;
        int value;
        bool buffColouring;
        float x;
        float below;   // the text line's distance below the panel's top
    } rows[6] = {
        {"Strength", p.GetStrength(), true, x + 22.0f, 42.0f},
        {"Dexterity", p.GetDexterity(), true, x + 22.0f, 74.0f},
        {"Intelligence", p.GetIntelligence(), true, x + 22.0f, 106.0f},
        {"Luck", luck, false, x + 22.0f, 138.0f},
        {"Armor", p.GetArmor(), false, x + 234.0f, 42.0f},
        {"Movement", p.GetMovement(), false, x + 234.0f, 74.0f},
    };
    for (int i = 0; i < 6; ++i) {
        const auto& row = rows[i];
        RenderStatRow(row.label, row.value, delta(i), m_statIcons[i], row.buffColouring && buffed,
                      row.buffColouring && debuffed, row.x, H - y - row.below, a);
    }

    // The weapon and armour proficiencies as three stars each, lit from the left.
    const Equipment* weapon = p.m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
    const int weaponClass = weapon ? weapon->weaponClass : WEAPON_CLASS__BARE_HANDS;
    const int armourClass = p.GetAllowedArmorClass();
    const struct {
        const char* label;
        int icon;
        float top;
        int proficiency;
    } proficiencies[2] = {
        {"Weapon", m_statIcons[6], 82.0f,
         weaponClass >= 0 && weaponClass < kWeaponClassTableSize ? p.m_progress.m_weaponProficiency[weaponClass] : 0},
        {"Armor", m_statIcons[7], 114.0f,
         armourClass >= 0 && armourClass < kArmorClassTableSize ? p.m_progress.m_armorProficiency[armourClass] : 0},
    };
    for (const auto& row : proficiencies) {
        DrawGuiImage(x + 234.0f, y + row.top, 24.0f, 24.0f, a, row.icon);
        DrawGuiImage(x + 234.0f, y + row.top + 26.0f, 166.0f, 4.0f, a, m_statsSpacer);
        DrawShadowedText("memo", 22.0f, 1.0f, HudBrown(a), HudStatsShadow(a), x + 262.0f, H - y - row.top - 24.0f,
                         row.label, false, false);
        const int lit = ProficiencyStarsLit(row.proficiency);
        for (int star = 2; star >= 0; --star) {
            DrawGuiImage(x + 354.0f + 12.0f * static_cast<float>(star), y + row.top + 2.0f, 20.0f, 20.0f, a,
                         star < lit ? m_starRatingIcon : m_starRatingEmptyIcon);
        }
    }
}

// ---- action tooltip ----

void TeskGame::RenderActionTooltip(const Player* target, float x, float y, float alpha)
{
    m_actionTooltipHeight = 0.0f;
    // The acting character is the current one; without it there is nothing to preview.
    const Player* actor = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!actor) {
        return;
    }
    const float a = alpha;
    const TopDownText text(*this);
    const float px = x + 21.0f;
    const float py = y + 154.0f;
    const float line = y + 183.0f;   // the text line, 29 pixels below the strip's top
    const float x1 = x + 91.0f;
    const float x2 = x + 263.0f;
    const Skill* skill = actor->m_selectedSkill;

    DrawGuiImage(px, py, 408.0f, 44.0f, a, m_hitDamageBottomPanel);
    const Equipment* weapon = actor->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT);
    const int icon = skill ? skill->m_iconImage : (weapon ? weapon->imageId : m_bareHandsIcon);
    DrawGuiImage(px + 38.0f, py + 6.0f, 26.0f, 26.0f, a, icon);
    DrawGuiImage(px + 210.0f, py + 6.0f, 26.0f, 26.0f, a, m_hitChance);

    // The range of the formula, or the effect's name alone; the label is drawn over the value's first
    // letters so the line reads as a brown label and coloured numbers.
    const ActionTooltipLine first = ChooseActionTooltipLine(actor->m_attackType, skill);
    if (first.effectNameOnly) {
        const std::string effect = ActionTooltipEffectName(skill);
        text.Plain("memo", 20.0f, HudBrown(a), x1, line, effect.c_str());
    } else {
        int low = 0;
        int high = 0;
        if (first.formula == ACTION_TOOLTIP_FORMULA__PHYSICAL) {
            low = actor->CalculatePhysicalDamageLow(target);
            high = actor->CalculatePhysicalDamageHigh(target);
        } else if (first.formula == ACTION_TOOLTIP_FORMULA__MAGIC) {
            low = actor->CalculateMagicDamageLow(target);
            high = actor->CalculateMagicDamageHigh(target);
        }
        const std::string value = ActionTooltipValueText(first, low, high);
        if (!value.empty()) {
            text.Plain("memo", 20.0f, first.heal ? HudGain(a) : HudLoss(a), x1, line, value.c_str());
            text.Plain("memo", 20.0f, HudBrown(a), x1, line, first.label);
        }
        m_actionTooltipHeight += 15.0f;
    }

    // The chance, computed once: its text and its colour read the same value.
    const float chance = actor->CalculateHitChance(target);
    const char* label = IsActionTooltipProc(skill) ? "Proc:" : "Hit chance:";
    char chanceText[48];
    std::snprintf(chanceText, sizeof(chanceText), "%s %.0f%%", label, static_cast<double>(chance));
    text.Plain("memo", 20.0f, HitChanceColour(chance, a), x2, line, chanceText);
    text.Plain("memo", 20.0f, HudBrown(a), x2, line, label);

    // One line per status the damaging skill applies, each with the skill's effect chance.
    if (skill && skill->m_powerLow > 0 && skill->m_effect && !skill->m_effect->m_statusEffects.empty()) {
        char procText[48];
        std::snprintf(procText, sizeof(procText), "(Proc: %.0f%%)",
                      static_cast<double>(actor->GetSelectedSkillEffectChance()));
        const GuiColour under = HudRgb(1.0f, 1.0f, 0.0f, a);
        const GuiColour top = HudRgb(0.0f, 0.0f, 0.0f, a);
        float statusLine = line;
        for (int status : skill->m_effect->m_statusEffects) {
            statusLine += 26.0f;
            text.Title(20.0f, under, top, x1, statusLine, GetStatusEffectName(status).c_str());
            text.Title(20.0f, under, top, x2 - 50.0f, statusLine, procText);
            m_actionTooltipHeight += 25.0f;
        }
    }

    // Greyed while the confirm popup is open.
    if (m_popupFade.alpha > 0.0f) {
        DrawGuiImage(px, py, 408.0f, 44.0f, m_popupFade.alpha * m_menuOverlayFactor * a, m_hitDamageBottomPanelGray);
    }
}
