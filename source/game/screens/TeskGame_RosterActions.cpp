// Party roster menu actions: the EQUIP, CLASS, SKILLS, ABILITIES, PET and DISMISS entries and the
// confirmed class change of the roster character.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"

#include <iostream>

namespace {

constexpr float kRosterPanelFade = 0.25f;

} // namespace

void TeskGame::PartyRosterEquip()
{
    SetEquipMenuPanelVisible(true);
    RefreshActionMenu();
    BuildGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU);
    RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
}

void TeskGame::PartyRosterClass()
{
    SetPanelFade(m_rosterClassFade, true, kRosterPanelFade);
    RefreshActionMenu();
    RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
}

void TeskGame::PartyRosterSkills()
{
    SetPanelFade(m_rosterSkillsFade, true, kRosterPanelFade);
    m_menuCursor = 1;   // the list opens on its second row; the offset stays
    RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
}

void TeskGame::PartyRosterAbilities()
{
    SetRosterAbilitiesPanelVisible(true);
    RefreshActionMenu();
    RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
}

void TeskGame::PartyRosterPets()
{
    SetPanelFade(m_petsFade, true, kRosterPanelFade);
    RefreshActionMenu();
    m_menuColumn = 0;
    BuildGuiPage(GUI_PAGE__PARTY_ROSTER_PET_SELECT);
    RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
}

void TeskGame::PartyRosterDismiss()
{
    // Both modes off: the popup asks whether to dismiss the roster character.
    SetPopupPanelVisible(true, false, false);
    BuildGuiPage(GUI_PAGE__POPUP);
    m_popupChoice = 1;
    RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
}

void TeskGame::ConfirmClassChange()
{
    Player* c = GetMenuCharacter();
    if (!c) {
        return;
    }
    std::cout << "INFO: Changing class for Kobit #" << c->m_kobitIndex << " from class : " << c->GetBaseClass()
              << " to : " << m_classChangeTarget << std::endl;
    c->m_class = m_classChangeTarget;
    c->ApplyClass();
    c->ApplyClassLevelStats();
    RequestClassChange(m_classChangeTarget, c->m_kobitIndex);
}
