// The party roster screen: the title, the roster character's panels, whichever sub-panels are seen,
// the roster menu, the change list's tooltip and the confirm popup, then the selection cursor on the
// sub-panel that has the focus; and the roster menu and the pets panel with its cards.
#include "game/TeskGame.h"
#include "game/screens/GuiColumnClip.h"
#include "game/screens/TopDownText.h"

#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "characters/LumexBuddyTraitNames.h"
#include "gui/screens/RosterScreenLayout.h"
#include "gui/screens/ScreenLayout.h"
#include "items/ItemManager.h"

namespace {

GuiColour RosterRgb(float r, float g, float b, float a) { return MakeGuiColour(r, g, b, a); }
GuiColour RosterBrown(float a) { return RosterRgb(0.506f, 0.322f, 0.251f, a); }
GuiColour RosterLightShadow(float a) { return RosterRgb(0.878f, 0.737f, 0.651f, a); }

constexpr int kRosterPetValues = 30;   // companion values 0-29
constexpr int kRosterGiraffe = 6;

} // namespace

void TeskGame::RenderPartyRosterScreen()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const TopDownText text(*this);

    // What the menu and the cursor read of the sub-panels, in cursor order.
    RosterPanelStates panels;
    const PanelFade* fades[ROSTER_PANEL__COUNT] = {};
    fades[ROSTER_PANEL__EQUIP_CHANGE] = &m_equipChangeFade;
    fades[ROSTER_PANEL__EQUIP_SLOTS] = &m_equipMenuFade;
    fades[ROSTER_PANEL__SKILL_SELECT] = &m_skillSelectFade;
    fades[ROSTER_PANEL__SKILLS] = &m_rosterSkillsFade;
    fades[ROSTER_PANEL__CLASS_CHANGE] = &m_classChangeFade;
    fades[ROSTER_PANEL__CLASS] = &m_rosterClassFade;
    fades[ROSTER_PANEL__ABILITY_LIST] = &m_abilityListFade;
    fades[ROSTER_PANEL__ABILITIES] = &m_rosterAbilitiesFade;
    fades[ROSTER_PANEL__PETS] = &m_petsFade;
    for (size_t p = 0; p < panels.visible.size(); ++p) {
        panels.visible[p] = fades[p]->visible;
        panels.alpha[p] = fades[p]->alpha;
    }
    panels.popupAlpha = m_popupFade.alpha;

    // 1. The title, at the character panel's alpha.
    const float titleAlpha = m_targetCharacterFade.alpha;
    text.Shadowed("memo", 45.0f, 3.0f, RosterRgb(1.0f, 1.0f, 1.0f, titleAlpha), RosterRgb(0.0f, 0.0f, 0.0f, titleAlpha),
                  W / 2.0f, 55.0f, "PARTY ROSTER", GUI_TEXT_ALIGN__CENTRE);

    // 2. The character's panels and every sub-panel while it is seen.
    if (Player* c = m_rosterCharacter) {
        if (titleAlpha > 0.0f) {
            RenderCharacterPanel(c, W / 2.0f - 515.0f, 80.0f, titleAlpha);
            RenderStatsPanel(c, W / 2.0f + 65.0f, 80.0f, titleAlpha);
        }
        if (m_equipMenuFade.alpha > 0.0f) {
            RenderEquipmentSlotPanel(c, W / 2.0f + 65.0f, 280.0f, m_equipMenuFade.alpha);
        }
        if (m_equipChangeFade.alpha > 0.0f) {
            RenderEquipmentChangeList(c, W / 2.0f + 65.0f, 540.0f, m_equipChangeFade.alpha);
        }
        if (m_rosterSkillsFade.alpha > 0.0f) {
            RenderRosterSkillsPanel(c, W / 2.0f + 65.0f, 280.0f, m_rosterSkillsFade.alpha);
        }
        if (m_skillSelectFade.alpha > 0.0f) {
            RenderSkillSelectList(c, W / 2.0f + 65.0f, 530.0f, m_skillSelectFade.alpha);
        }
        if (m_rosterClassFade.alpha > 0.0f) {
            RenderRosterClassPanel(c, W / 2.0f + 65.0f, 280.0f, m_rosterClassFade.alpha);
        }
        if (m_classChangeFade.alpha > 0.0f) {
            RenderClassChangePopup(W / 2.0f - 250.0f, H / 2.0f, m_classChangeFade.alpha);
        }
        if (m_rosterAbilitiesFade.alpha > 0.0f) {
            RenderRosterAbilitiesPanel(c, W / 2.0f - 440.0f, 330.0f, m_rosterAbilitiesFade.alpha);
        }
        if (m_abilityListFade.alpha > 0.0f) {
            RenderAbilityList(c, W / 2.0f - 440.0f, 385.0f, m_abilityListFade.alpha);
        }
        if (m_petsFade.alpha > 0.0f) {
            RenderPetsPanel(c, W / 2.0f - 485.0f, 385.0f, m_petsFade.alpha);
        }
    }

    // 3. The roster menu.
    if (m_turnMenuFade.alpha > 0.0f) {
        RenderPartyRosterMenu(W / 2.0f - 56.0f, 150.0f, m_turnMenuFade.alpha);
    }

    // 4. The tooltip of the change list's highlighted entry, rising with its own fade.
    if (m_equipChangeFade.alpha > 0.0f) {
        UpdateMenuTooltip();
        RenderMenuTooltip(W / 2.0f + 65.0f, 870.0f - PanelSlide45(m_tooltipFade), m_tooltipFade.alpha, m_tooltipTitle,
                          m_tooltipText, m_tooltipDetail, m_tooltipIcon, m_tooltipLocked, m_tooltipElement);
    }

    // 5. The sub-panel with the focus takes the cursor; the change list's x slides in with its fade.
    const float changeListX = W / 2.0f + 65.0f - PanelSlide45(m_equipChangeFade);
    const RosterCursorPlace place =
        GetRosterCursorPlace(panels, W, H, changeListX, m_cursorBounce, m_menuCursor, m_menuColumn);
    if (place.placed) {
        m_cursorX = place.x;
        m_cursorY = place.y;
    }

    // 6. The confirm popup, which then holds the cursor.
    float cursorAlpha = m_turnMenuFade.alpha;
    if (m_popupFade.alpha > 0.0f) {
        RenderConfirmPopup(m_rosterCharacter, W / 2.0f - 187.0f, 430.0f, m_popupFade.alpha);
        cursorAlpha = m_popupFade.alpha;
    }

    // 7. The cursor, unless the mouse is used.
    if (!m_mouseControls && cursorAlpha > 0.0f) {
        DrawGuiImage(m_cursorX, m_cursorY, m_cursorWidth, m_cursorHeight, cursorAlpha, m_selectionCursor);
    }
}

void TeskGame::RenderPartyRosterMenu(float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    RosterPanelStates panels;
    panels.visible[ROSTER_PANEL__EQUIP_SLOTS] = m_equipMenuFade.visible;
    panels.visible[ROSTER_PANEL__CLASS] = m_rosterClassFade.visible;
    panels.visible[ROSTER_PANEL__SKILLS] = m_rosterSkillsFade.visible;
    panels.visible[ROSTER_PANEL__ABILITIES] = m_rosterAbilitiesFade.visible;
    panels.visible[ROSTER_PANEL__ABILITY_LIST] = m_abilityListFade.visible;
    panels.visible[ROSTER_PANEL__PETS] = m_petsFade.visible;
    panels.alpha[ROSTER_PANEL__EQUIP_SLOTS] = m_equipMenuFade.alpha;
    panels.alpha[ROSTER_PANEL__CLASS] = m_rosterClassFade.alpha;
    panels.alpha[ROSTER_PANEL__SKILLS] = m_rosterSkillsFade.alpha;
    panels.alpha[ROSTER_PANEL__ABILITIES] = m_rosterAbilitiesFade.alpha;
    panels.alpha[ROSTER_PANEL__ABILITY_LIST] = m_abilityListFade.alpha;
    panels.alpha[ROSTER_PANEL__PETS] = m_petsFade.alpha;
    panels.popupAlpha = m_popupFade.alpha;

    // 1.-2. The cursor's size and place on the highlighted row.
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;
    m_cursorX = x - 25.0f - m_cursorBounce;
    const int row = GetRosterMenuHighlightRow(panels, m_menuCursor);
    m_cursorY = y + 16.0f + 28.0f * static_cast<float>(row);

    // 3.-4. Background and the highlight bar.
    DrawGuiImage(x, y, 112.0f, 188.0f, a, m_menuPartyrosterBackground);
    if (m_turnMenuFade.visible) {
        DrawGuiImage(x + 15.0f, m_cursorY - 2.0f, 82.0f, 20.0f, a, m_menuHighlightPartyrosterBackground);
    }

    // 5. The six entries.
    const Player* c = m_rosterCharacter;
    RosterMenuState state;
    state.menuCursor = m_menuCursor;
    state.demoBuild = m_demoBuild;
    state.openBeta = m_onlineOnlyBuild;
    state.dismissible = c && c->m_canDismissFromParty && !c->m_hasLumexBuddy;
    const auto colours = GetRosterMenuColours(panels, state, a);
    static const char* const kEntries[kRosterMenuRows] = {"EQUIP", "CLASS", "SKILLS", "ABILITIES", "PET", "DISMISS"};
    for (int k = 0; k < kRosterMenuRows; ++k) {
        text.Plain("memo", 20.0f, colours[static_cast<size_t>(k)], x + 56.0f, y + 34.0f + 28.0f * static_cast<float>(k),
                   kEntries[k], GUI_TEXT_ALIGN__CENTRE);
    }

    // 6. Dimmed under an open sub-panel.
    const float f = GetRosterMenuOverlayFactor(panels);
    if (f > 0.0f) {
        DrawGuiImage(x, y, 112.0f, 188.0f, f * m_menuOverlayFactor * a, m_menuPartyrosterBackgroundOverlay);
    }
}

void TeskGame::RenderPetsPanel(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    // The grid's buttons stand in window pixels.
    if (a > 0.0f) {
        m_guiOrigin = glm::vec2(0.0f, 0.0f);
    }
    DrawGuiImage(x - 34.0f, y - 30.0f, 1046.0f, 460.0f, a, m_petMainBackground);
    const LumexBuddyRecord* record = character ? character->GetLumexBuddyRecord() : nullptr;
    if (record && record->m_companion != 0) {
        RenderPetCard(record->m_companion, x + 772.0f, y - 116.0f, true, a);
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            RenderPetCard(PetGridCompanion(i, j), x + 245.0f * static_cast<float>(j), y + 80.0f * static_cast<float>(i),
                          false, a);
        }
    }
    RenderPetCard(kRosterGiraffe, x, y + 456.0f, false, a);
}

void TeskGame::RenderPetCard(int companion, float x, float y, bool equippedCard, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    // Without an item store nothing is known to be owned.
    const int freeCopies = m_itemManager ? m_itemManager->GetCounterDifference(companion) : -1;
    const PetCardLook look = GetPetCardLook(freeCopies, equippedCard);

    DrawGuiImage(x, y, 240.0f, 74.0f, a, m_petButtonBackground);
    // The unhatched eggs (1-5) and values outside the table have no picture.
    const bool known = companion >= 0 && companion < kRosterPetValues;
    const int image = known ? (look.hidden ? m_petUnknownImages[companion] : m_petImages[companion]) : 0;
    if (image != 0) {
        DrawGuiImage(x + 20.0f, y - 10.0f, 64.0f, 64.0f, a, image);
    }
    const std::string name = look.hidden ? std::string("???") : GetCompanionName(companion);
    {
        // The name's column ends at the count (or, without one, at the card's edge).
        const float countLeft = look.showCount && m_guiCanvas
                                    ? x + 220.0f - m_guiCanvas->TextAdvance("memo", 30.0f, look.count.c_str(), nullptr)
                                    : x + 240.0f;
        const GuiColumnClip clip(m_guiCanvas, "memo", 24.0f, name.c_str(), x + 95.0f, countLeft - 6.0f,
                                 static_cast<float>(m_windowHeight));
        text.Shadowed("memo", 24.0f, 2.0f, RosterBrown(a), RosterLightShadow(a), x + 94.0f, y + 55.0f, name.c_str());
    }
    if (look.showCount) {
        text.Shadowed("memo", 30.0f, 2.0f, RosterBrown(a), RosterLightShadow(a), x + 220.0f, y + 40.0f,
                      look.count.c_str(), GUI_TEXT_ALIGN__RIGHT);
    }
}
