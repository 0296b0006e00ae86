// Page layouts of the battle menus, the pause and options menus, the confirm popup, the party
// roster and the inventory.
#include "game/screens/TeskGame_GuiLayouts.h"

#include "AudioManager/AudioManager.h"
#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "gui/GuiEnums.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kNoPetSlotGameClass = 14;      // a collection record of this game class has no seventh slot
// The equipment menus register this many slot rows, or one fewer when LacksSeventhSlot holds; each
// row's index is its slot position k.
constexpr int kEquipSlots = 7;
// The change list shows at most four rows, and a row after the first only while the list has an
// entry for it.
constexpr int kEquipChangeRows = 4;
constexpr int kEquipChangeTabs = 7;          // tab actions 102 to 108
// A category with more skills than this still gets only six buttons.
constexpr int kSkillMenuRows = 6;
// The class list has row 0 plus at most one row per chain entry, so the loop over k from 0 to 4
// registers at most five buttons.
constexpr int kClassChainMax = 4;
// Inventory tabs cover these weapon classes in the left column, then the armour classes in the
// right column, whose class index is k minus 19.
constexpr int kInventoryTabWeaponClasses = 19;
constexpr int kInventoryTabArmorClasses = 8;

// The seventh equipment row is left out for a character without a collection record or with the
// record's game class that has no slot for it.
bool LacksSeventhSlot(const Player* character)
{
    // A null character keeps all seven equipment rows.
    if (!character) {
        return false;
    }
    const LumexBuddyRecord* record = character->GetLumexBuddyRecord();
    return !record || record->m_gameClass == kNoPetSlotGameClass;
}

} // namespace

// Registers one page's buttons and sliders through a GuiPageLayout tied to the panel fade whose
// alpha those buttons share. Positions are worked out from the window size and centre, and any
// unknown page registers nothing.
void TeskGame::LayOutBattlePage(int page)
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float cx = W * 0.5f;
    const float cy = H * 0.5f;
    // Without a character manager, current is null, and every case that reads it checks it first.
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;

    // Rows and tabs of the equipment change list (pages 19 and 35), for the page's character.
    auto equipChangeList = [&](GuiPageLayout& l, const char* rowName, float rowTop, const char* tabName, float tabTop) {
        // The list reads the character from GetMenuCharacter(), not the current character of the
        // battle.
        const Player* c = GetMenuCharacter();
        const int slot = m_selectedEquipSlot;
        const std::vector<int32_t>* hand = nullptr;
        // The class is bounds-checked before the per-class tables are indexed; a class outside [0,
        // kClassCount) leaves hand null, so a hand slot gets no weapon rows and no tabs.
        if (c && m_characterManager && c->GetClass() >= 0 && c->GetClass() < kClassCount) {
            if (slot == EQUIPMENT_TYPE__WEAPON_RIGHT) {
                hand = &m_characterManager->m_classWeaponClasses[c->GetClass()];
            } else if (slot == EQUIPMENT_TYPE__WEAPON_LEFT) {
                hand = &m_characterManager->m_classOffHandClasses[c->GetClass()];
            }
        }
        int entries = 0;
        if (c && m_itemManager) {
            // For armour, the entry count is 1 plus the matching armour count: two pieces give
            // three entries, so rows k = 0 to 2.
            if (m_equipListKind == WEAPON_CLASS__ARMOR) {   // the armour slot's list
                entries = 1 + m_itemManager->CountInventoryArmor(slot, c->GetAllowedArmorClass());
            } else if (hand && !hand->empty()) {
                entries = 1; // the entry that empties the slot
                // Only the selected tab's weapon class is counted; a tab out of range leaves just
                // the entry that empties the slot.
                if (m_listTab >= 0 && m_listTab < static_cast<int>(hand->size())) {
                    entries += m_itemManager->CountInventoryWeapons(slot, (*hand)[m_listTab]);
                }
            }
        }
        for (int k = 0; k < kEquipChangeRows; ++k) {
            // Row 0 is registered even when entries is 0; row k needs entries greater than k. With
            // entries = 3, rows 0, 1 and 2 are added and k = 3 breaks.
            if (k > 0 && entries <= k) {
                break;
            }
            l.Button(rowName + std::to_string(k + 1), cx + 81.0f, rowTop + 50.0f * static_cast<float>(k), 420.0f, 50.0f,
                     k, GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_EQUIPMENT);
        }
        const bool handSlot = slot == EQUIPMENT_TYPE__WEAPON_RIGHT || slot == EQUIPMENT_TYPE__WEAPON_LEFT;
        // A hand slot gets one tab per weapon class in its list, capped at seven, and any other
        // slot gets one tab. With nine classes, seven tabs are made, with actions TAB_1 to TAB_7.
        int tabs = handSlot ? (hand ? static_cast<int>(hand->size()) : 0) : 1;
        tabs = std::min(tabs, kEquipChangeTabs);
        for (int t = 0; t < tabs; ++t) {
            l.Button(tabName + std::to_string(t + 1), cx + 144.0f + 58.0f * static_cast<float>(t), tabTop, 58.0f, 68.0f,
                     -1, GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_1 + t);
        }
    };

    switch (page) {
    case GUI_PAGE__CHARACTER_PLACEMENT: {
        GuiPageLayout l(*this, page, m_placementFade);
        l.Button("PLACE_CHARACTER_LEFT", cx - 225.0f, 48.0f, 48.0f, 48.0f, m_transactionPageBackwardsButton, -1,
                 GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_CHANGE_LEFT);
        l.Button("PLACE_CHARACTER_RIGHT", cx + 177.0f, 48.0f, 48.0f, 48.0f, m_transactionPageForwardsButton, -1,
                 GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_CHANGE_RIGHT);
        // The ready button exists only in a multiplayer match.
        if (IsMultiplayerMatch()) {
            l.Button("PLACE_CHARACTER_READY", W - 265.0f, 207.0f, 160.0f, 48.0f, m_readyButton, -1,
                     GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_READY);
        }
        break;
    }
    case GUI_PAGE__TURN_MENU: {
        GuiPageLayout l(*this, page, m_turnMenuFade);
        const float x = cx - 40.0f;
        // Under the release rules the menu offers only what the character can still do.
        const bool all = !m_releaseRules;
        // With the release rules off, all four entries are offered. Each button keeps its fixed y
        // and index, so a hidden entry leaves a gap rather than moving the others up.
        if (all || (current && current->CanMove())) {
            l.Button("TURN_MENU_MOVE", x, 160.0f, 80.0f, 28.0f, 0, GUI_BUTTON_ACTION__TURN_MENU_MOVE);
        }
        if (all || (current && current->CanAct())) {
            l.Button("TURN_MENU_ACTION", x, 188.0f, 80.0f, 28.0f, 1, GUI_BUTTON_ACTION__TURN_MENU_ACTION);
        }
        // Equip is also left out in a draft match, even with the release rules off.
        if ((all || (current && current->CanEquip())) && !IsDraftMatch()) {
            l.Button("TURN_MENU_EQUIP", x, 216.0f, 80.0f, 28.0f, 2, GUI_BUTTON_ACTION__TURN_MENU_EQUIP);
        }
        // Wait is registered on every call, whatever the character can do.
        l.Button("TURN_MENU_WAIT", x, 244.0f, 80.0f, 28.0f, 3, GUI_BUTTON_ACTION__TURN_MENU_WAIT);
        break;
    }
    case GUI_PAGE__ACTION_MENU: {
        GuiPageLayout l(*this, page, m_actionMenuFade);
        const float x = cx + 5.0f;
        // A ghost loses attack, both skill lists and defend, and silence removes both skill lists
        // and the special skill, so a silenced ghost gets no buttons at all.
        const bool ghost = current && current->IsGhost();
        const bool silenced = current && current->HasStatusEffect(STATUS_EFFECT__SILENCE);
        if (!ghost) {
            l.Button("ACTION_MENU_ATTACK", x, 205.0f, 156.0f, 28.0f, 0, GUI_BUTTON_ACTION__ACTION_MENU_ATTACK);
        }
        if (!ghost && !silenced) {
            l.Button("ACTION_MENU_SKILL1", x, 233.0f, 156.0f, 28.0f, 1, GUI_BUTTON_ACTION__ACTION_MENU_SKILL_1);
            if (current && m_skillDatabase) {
                const std::string second = current->GetSecondarySkillCategory();
                // The second skill list appears only when its category exists in the database and,
                // for USE_ITEM, while item uses remain.
                if (m_skillDatabase->FindCategory(second) &&
                    (second != "USE_ITEM" || current->GetItemUsesLeft() > 0)) {
                    l.Button("ACTION_MENU_SKILL2", x, 261.0f, 156.0f, 28.0f, 2, GUI_BUTTON_ACTION__ACTION_MENU_SKILL_2);
                }
            }
        }
        if (!silenced) {
            l.Button("ACTION_MENU_SKILL_SPECIAL", x, 289.0f, 156.0f, 28.0f, 3,
                     GUI_BUTTON_ACTION__ACTION_MENU_SKILL_SPECIAL);
        }
        if (!ghost) {
            l.Button("ACTION_MENU_DEFEND", x, 317.0f, 156.0f, 28.0f, 4, GUI_BUTTON_ACTION__ACTION_MENU_DEFEND);
        }
        break;
    }
    case GUI_PAGE__SKILL_MENU: {
        GuiPageLayout l(*this, page, m_skillMenuFade);
        int skills = 0;
        if (current) {
            // Category 2 counts the character's own special skills, and 0 or 1 ask the database
            // about the primary or secondary category; any other value leaves zero rows.
            if (m_skillMenuCategory == 2) {
                const SkillCategory* special = current->GetSpecialSkills();
                skills = special ? static_cast<int>(special->m_skills.size()) : 0;
            } else if ((m_skillMenuCategory == 0 || m_skillMenuCategory == 1) && m_skillDatabase) {
                const std::string id = m_skillMenuCategory == 0 ? current->GetPrimarySkillCategory()
                                                                : current->GetSecondarySkillCategory();
                if (m_skillDatabase->FindCategory(id)) {
                    skills = m_skillDatabase->CountCategorySkills(id, current);
                }
            }
        }
        // Nine skills give six buttons, with indices 0 to 5, stacked 28 apart from y 272.
        for (int k = 0; k < std::min(skills, kSkillMenuRows); ++k) {
            l.Button("SKILL_MENU_" + std::to_string(k + 1), cx + 50.0f, 272.0f + 28.0f * static_cast<float>(k), 346.0f,
                     28.0f, k, GUI_BUTTON_ACTION__SKILL_MENU_SELECT_SKILL);
        }
        break;
    }
    case GUI_PAGE__EQUIPMENT_MENU: {
        GuiPageLayout l(*this, page, m_equipMenuFade);
        // The slot rows are counted for the current character; the roster's equipment page below
        // counts them for m_rosterCharacter.
        const int rows = LacksSeventhSlot(current) ? kEquipSlots - 1 : kEquipSlots;
        for (int k = 0; k < rows; ++k) {
            l.Button("EQUIP_MENU_" + std::to_string(k + 1), cx - 497.0f, 332.0f + 28.0f * static_cast<float>(k), 420.0f,
                     28.0f, k, GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT);
        }
        break;
    }
    case GUI_PAGE__EQUIPMENT_CHANGE_MENU: {
        GuiPageLayout l(*this, page, m_equipChangeFade);
        equipChangeList(l, "EQUIP_CHANGE_", 336.0f, "EQUI_CHANGE_TAB_", 544.0f);
        break;
    }
    case GUI_PAGE__CLASS_CHANGE_MENU: {
        // Laying out the class list clears the confirm flag, so the popup starts closed.
        m_classChangeConfirmOpen = false;
        GuiPageLayout l(*this, page, m_classChangeFade);
        const Player* c = GetMenuCharacter();
        const ClassUnlockList* chain = nullptr;
        if (c && m_characterManager && c->GetBaseClass() >= 0 && c->GetBaseClass() < kClassCount) {
            chain = &m_characterManager->m_classUnlockRequirements[c->GetBaseClass()];
        }
        const int length = chain ? static_cast<int>(chain->size()) : 0;
        // Longer chains start the list higher: a length of 3 puts row 0 at cy - 230, a length of 4
        // at cy - 300, and any other length at cy - 20, with rows 140 apart.
        const float lift = length == 3 ? 230.0f : (length == 4 ? 300.0f : 20.0f);
        const int level = c ? c->GetLevel() : 0;
        for (int k = 0; k <= kClassChainMax; ++k) {
            // The first class out of reach ends the list.
            if (k > 0 && (k > length || !(*chain)[k - 1] || level < (*chain)[k - 1]->level)) {
                break;
            }
            l.Button("CLASS_CHANGE_" + std::to_string(k + 1), cx - 420.0f, cy - lift + 140.0f * static_cast<float>(k),
                     340.0f, 74.0f, k, GUI_BUTTON_ACTION__CLASS_CHANGE_SELECT_CLASS);
        }
        break;
    }
    case GUI_PAGE__CLASS_CHANGE_POPUP: {
        GuiPageLayout l(*this, page, m_classChangeFade);
        l.Button("CLASS_CHANGE_BACK", cx + 415.0f, cy - 154.0f, 38.0f, 38.0f, m_panelCloseButton, -1,
                 GUI_BUTTON_ACTION__CLASS_CHANGE_CLOSE_POPUP);
        // Confirm appears only when the chosen row, scroll offset plus cursor, is past row 0; an
        // offset of 0 and a cursor of 0 give no confirm.
        if (m_listScrollOffset + m_menuCursor >= 1) {
            l.Button("CLASS_CHANGE_CONFIRM", cx + 272.0f, cy + 94.0f, 176.0f, 48.0f, m_confirmButton, -1,
                     GUI_BUTTON_ACTION__CLASS_CHANGE_CONFIRM_POPUP);
        }
        break;
    }
    case GUI_PAGE__IDENTIFY_ITEM_MENU: {
        GuiPageLayout l(*this, page, m_identifyItemFade);
        // The five item rows are 54 apart, and their names count from 0, unlike the other lists.
        for (int j = 0; j < 5; ++j) {
            l.Button("IDENTIFY_ITEM_" + std::to_string(j), cx - 456.0f, cy - 224.0f + 54.0f * static_cast<float>(j),
                     412.0f, 50.0f, j, GUI_BUTTON_ACTION__IDENTIFY_ITEM_SELECT_ITEM);
        }
        break;
    }
    case GUI_PAGE__IDENTIFY_ITEM_POPUP: {
        GuiPageLayout l(*this, page, m_identifyItemFade);
        // The codes are crossed on purpose: the click dispatch reads 114 as back and 113 as confirm.
        l.Button("IDENTIFY_ITEM_BACK", cx + 415.0f, cy - 154.0f, 38.0f, 38.0f, m_panelCloseButton, -1,
                 GUI_BUTTON_ACTION__IDENTIFY_ITEM_CONFIRM_POPUP);
        l.Button("IDENTIFY_ITEM_CONFIRM", cx + 272.0f, cy + 94.0f, 176.0f, 48.0f, m_confirmButton, -1,
                 GUI_BUTTON_ACTION__IDENTIFY_ITEM_CLOSE_POPUP);
        break;
    }
    case GUI_PAGE__PAUSE: {
        GuiPageLayout l(*this, page, m_pauseMenuFade);
        // Indices 0 to 2 match the entries whose cursor heights PauseCursorY picks in the render
        // pass.
        l.Button("PAUSE_CONTINUE", cx - 123.0f, 358.0f, 246.0f, 66.0f, m_pauseMenuContinueButton, 0,
                 GUI_BUTTON_ACTION__PAUSE_MENU_CONTINUE);
        l.Button("PAUSE_OPTIONS", cx - 123.0f, 444.0f, 246.0f, 66.0f, m_pauseMenuOptionsButton, 1,
                 GUI_BUTTON_ACTION__PAUSE_MENU_OPTIONS);
        l.Button("PAUSE_QUIT", cx - 123.0f, 530.0f, 246.0f, 66.0f, m_pauseMenuQuitButton, 2,
                 GUI_BUTTON_ACTION__PAUSE_MENU_QUIT);
        l.Button("PAUSE_BACK", cx + 105.0f, 256.0f, 38.0f, 38.0f, m_panelCloseButton, -1,
                 GUI_BUTTON_ACTION__PAUSE_MENU_CLOSE);
        break;
    }
    case GUI_PAGE__OPTIONS_MENU_TABS:
    case GUI_PAGE__OPTIONS_MENU_GRAPHICS:
    case GUI_PAGE__OPTIONS_MENU_SOUND:
    case GUI_PAGE__OPTIONS_MENU_GAMEPLAY: {
        GuiPageLayout l(*this, page, m_pauseMenuFade);
        // On the front end, every options row sits 100 lower than in a game.
        const float top = m_gameMode == GAME_MODE__FRONT_END ? 350.0f : 250.0f;
        if (page == GUI_PAGE__OPTIONS_MENU_TABS) {
            // Four tabs, each 58 wide and placed side by side, use actions TAB_1 to TAB_4.
            for (int t = 0; t < 4; ++t) {
                l.Button("OPTIONS_TAB_" + std::to_string(t + 1), cx - 113.0f + 58.0f * static_cast<float>(t),
                         top + 342.0f, 58.0f, 58.0f, -1, GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_1 + t);
            }
            // This break leaves the switch, so the tabs page registers no rows.
            break;
        }
        const char* prefix = page == GUI_PAGE__OPTIONS_MENU_GRAPHICS ? "OPTIONS_GPU_"
                             : page == GUI_PAGE__OPTIONS_MENU_SOUND  ? "OPTIONS_SOUND_"
                                                                     : "OPTIONS_GAMEPLAY_";
        // The sound page's rows 3, 5 and 7 are the three volume sliders.
        const int sliderIds[7] = {0, 0, GUI_SLIDER_ID__MUSIC_VOLUME, 0, GUI_SLIDER_ID__SOUND_EFFECTS_VOLUME, 0,
                                  GUI_SLIDER_ID__AMBIENT_VOLUME};
        const bool audioOn = AudioManager::GetInstance()->IsAudioEnabled();
        // The seven rows are 35 apart from top + 86; on the front end, row 3 (k = 2) lies at y
        // 506.
        for (int k = 0; k < 7; ++k) {
            const std::string name = prefix + std::to_string(k + 1);
            const float y = top + 86.0f + 35.0f * static_cast<float>(k);
            // Only the sound page turns its rows for k = 2, 4 and 6 into sliders; every other row,
            // and all seven rows of the graphics and gameplay pages, is a check box.
            if (page == GUI_PAGE__OPTIONS_MENU_SOUND && sliderIds[k] != 0) {
                l.Slider(name, cx - 155.0f, y, 310.0f, 26.0f, k, sliderIds[k]);
                // With audio disabled, each slider's label is disabled by its name, while the
                // slider itself is still registered.
                if (!audioOn) {
                    DisableGuiLabel(name);
                }
            } else {
                l.Button(name, cx - 155.0f, y, 310.0f, 26.0f, k, GUI_BUTTON_ACTION__OPTIONS_MENU_SELECT_CHECK_BOX);
            }
        }
        break;
    }
    case GUI_PAGE__POPUP: {
        GuiPageLayout l(*this, page, m_popupFade);
        // The party roster places the popup buttons 130 lower than in any other mode.
        const float y = m_gameMode == GAME_MODE__PARTY_ROSTER ? 488.0f : 358.0f;
        l.Button("POPUP_CONFIRM", cx - 159.0f, y, 74.0f, 32.0f, m_popupButtonNormalTile, -1,
                 GUI_BUTTON_ACTION__POPUP_CONFIRM);
        l.Button("POPUP_CANCEL", cx + 85.0f, y, 74.0f, 32.0f, m_popupButtonNormalPlayer, -1,
                 GUI_BUTTON_ACTION__POPUP_CANCEL);
        break;
    }
    case GUI_PAGE__PARTY_ROSTER_MENU: {
        GuiPageLayout l(*this, page, m_turnMenuFade); // the roster's menu shares the turn menu's panel
        const float x = cx - 40.0f;
        const struct {
            const char* name;
            int action;
            bool online;   // offered in the online-only build
        } entries[] = {
            {"PARTY_ROSTER_EQUIP", GUI_BUTTON_ACTION__PARTY_ROSTER_EQUIP, true},
            {"PARTY_ROSTER_CLASS", GUI_BUTTON_ACTION__PARTY_ROSTER_CLASS, false},
            {"PARTY_ROSTER_SKILLS", GUI_BUTTON_ACTION__PARTY_ROSTER_SKILLS, false},
            {"PARTY_ROSTER_ABILITIES", GUI_BUTTON_ACTION__PARTY_ROSTER_ABILITIES, false},
            {"PARTY_ROSTER_PETS", GUI_BUTTON_ACTION__PARTY_ROSTER_PETS, true},
            {"PARTY_ROSTER_DISMISS", GUI_BUTTON_ACTION__PARTY_ROSTER_DISMISS, false},
        };
        for (int k = 0; k < 6; ++k) {
            // An online-only build shows only the entries marked online. Index and y still follow
            // k, so the pets button stays in row 4.
            if (entries[k].online || !m_onlineOnlyBuild) {
                l.Button(entries[k].name, x, 160.0f + 28.0f * static_cast<float>(k), 80.0f, 28.0f, k, entries[k].action);
            }
        }
        break;
    }
    case GUI_PAGE__PARTY_ROSTER_EQUIP_MENU: {
        GuiPageLayout l(*this, page, m_equipMenuFade);
        // The roster counts the slot rows for m_rosterCharacter, not for the current character.
        const int rows = LacksSeventhSlot(m_rosterCharacter) ? kEquipSlots - 1 : kEquipSlots;
        for (int k = 0; k < rows; ++k) {
            l.Button("PARTY_ROSTER_EQUIP_MENU_" + std::to_string(k + 1), cx + 83.0f, 312.0f + 28.0f * static_cast<float>(k),
                     420.0f, 28.0f, k, GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT);
        }
        break;
    }
    case GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE: {
        GuiPageLayout l(*this, page, m_equipChangeFade);
        equipChangeList(l, "PARTY_ROSTER_EQUIP_CHANGE_", 576.0f, "PARTY_ROSTER_EQUI_CHANGE_TAB_", 784.0f);
        break;
    }
    case GUI_PAGE__PARTY_ROSTER_PET_SELECT: {
        GuiPageLayout l(*this, page, m_petsFade);
        l.Button("PET_UNEQUIP", cx + 287.0f, 269.0f, 240.0f, 74.0f, -1, GUI_BUTTON_ACTION__PARTY_ROSTER_PET_UNEQUIP);
        // Row by row, four a row; the names count down the columns.
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 4; ++c) {
                // The grid is 5 rows by 4 columns. The index gives the row and the action gives
                // the column: r = 2, c = 1 gives PARTY_ROSTER_PET_8, index 2, action SELECT_1, at
                // x cx - 240 and y 545.
                l.Button("PARTY_ROSTER_PET_" + std::to_string(1 + r + 5 * c), cx - 485.0f + 245.0f * static_cast<float>(c),
                         385.0f + 80.0f * static_cast<float>(r), 240.0f, 74.0f, r,
                         GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_0 + c);
            }
        }
        // One more entry below the grid, in the first column, with index -1 and the fifth select
        // action.
        l.Button("PARTY_ROSTER_PET_GIRAFFE", cx - 485.0f, 841.0f, 240.0f, 74.0f, -1,
                 GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_4);
        break;
    }
    case GUI_PAGE__INVENTORY: {
        // The inventory draws its own tabs: these carry the battle history's alpha and stay unseen.
        GuiPageLayout l(*this, page, m_battleHistoryFade);
        // Without an item manager, no tabs are registered.
        if (!m_itemManager) {
            break;
        }
        // The tabs are placed around a centred panel 894 by 1000, starting 174 below its top edge.
        const float x0 = (W - 894.0f) / 2.0f;
        const float y0 = (H - 1000.0f) / 2.0f + 174.0f;
        int tab = 0;
        int leftRows = 0;
        int rightRows = 0;
        // Only classes that hold items get a tab. The tab numbers run on across both columns,
        // while each column stacks its own rows 58 apart. If weapon classes 0 and 3 and armour
        // class 1 hold items, TAB_0 and TAB_1 fill the first two left rows, and TAB_2 takes the
        // right column's first row.
        for (int k = 0; k < kInventoryTabWeaponClasses + kInventoryTabArmorClasses; ++k) {
            const bool left = k < kInventoryTabWeaponClasses;
            const int items = left ? m_itemManager->CountInventoryByWeaponClass(k)
                                   : m_itemManager->CountInventoryByArmorClass(k - kInventoryTabWeaponClasses);
            if (items <= 0) {
                continue;
            }
            // This reference picks which column's row counter moves on, so the two columns fill
            // independently.
            int& row = left ? leftRows : rightRows;
            l.Button("INVENTORY_TAB_" + std::to_string(tab), left ? x0 - 52.0f : x0 + 878.0f,
                     y0 + 58.0f * static_cast<float>(row), 68.0f, 58.0f, m_detailsButton, 0,
                     GUI_BUTTON_ACTION__INVENTORY_SELECT_TAB_0 + tab);
            ++row;
            ++tab;
        }
        break;
    }
    default:
        break;
    }
}
