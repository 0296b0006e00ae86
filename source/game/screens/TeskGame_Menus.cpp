// The shared menu cursor: which menu or list the visible panels make active, how a step wraps, scrolls
// or skips unavailable rows, and the options menu.
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameSoundSink.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"

#include <algorithm>

namespace {

constexpr int kEquipListArmour = 17;         // the equipment change list shows armour of the slot
constexpr int kNoPetGameClass = 14;          // a collection record of this game class has no pet slot
constexpr int kInventoryWeaponClasses = 19;  // inventory tabs: weapon classes 0-18, then armour 0-7
constexpr int kInventoryArmorClasses = 8;
constexpr float kHighlightStart = -350.0f;
constexpr float kHighlightDuration = 0.3f;

} // namespace

// In the party roster this returns the roster character; elsewhere it returns the character
// manager's current character, or null when there is no character manager.
Player* TeskGame::GetMenuCharacter() const
{
    if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        return m_rosterCharacter;
    }
    return m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
}

// True only with release rules on, outside the front end and the party roster, and with none of
// the action, skill, equipment and equipment change panels visible. The move, act and equip rows
// are greyed only while this holds.
bool TeskGame::IsTurnMenuActive() const
{
    return m_releaseRules && !m_actionMenuFade.visible && !m_skillMenuFade.visible && !m_equipMenuFade.visible &&
           !m_equipChangeFade.visible && m_gameMode != GAME_MODE__FRONT_END && m_gameMode != GAME_MODE__PARTY_ROSTER;
}

// Each visible list panel overwrites the shape through the lambda, in the order below, so when two
// list panels are visible the later check wins. The fixed per-mode menus after them apply only
// when no list panel was shown, except in the front end, whose selectors and shop override
// unconditionally.
MenuShape TeskGame::GetActiveMenuShape() const
{
    MenuShape s;
    s.visibleRows = 5;
    s.entries = 0;
    s.selectableRows = 0;
    Player* c = GetMenuCharacter();
    bool listShown = false;
    // A list caps its selectable rows at its visible rows and never wraps. For example, 9 entries
    // in a 4-row list give 4 selectable rows, and the scroll offset reaches the other 5.
    auto list = [&](int visible, int entries) {
        s.visibleRows = visible;
        s.entries = entries;
        s.selectableRows = std::min(entries, visible);
        s.wraps = false;
        listShown = true;
    };

    if (m_equipChangeFade.visible) {
        int entries = 0;
        if (c && m_itemManager) {
            if (m_equipListKind == kEquipListArmour) {
                // The list is one row longer than the counted armour, so 3 fitting armour pieces
                // give 4 entries.
                entries = m_itemManager->CountInventoryArmor(m_selectedEquipSlot, c->GetAllowedArmorClass()) + 1;
            } else if (m_characterManager && c->GetClass() >= 0 && c->GetClass() < kClassCount) {
                // The left weapon slot takes its tabs from the class's off-hand classes and every
                // other slot from its weapon classes. A tab index outside that list leaves the
                // list at 0 entries.
                const std::vector<int32_t>& tabs = m_selectedEquipSlot == EQUIPMENT_TYPE__WEAPON_LEFT
                                                       ? m_characterManager->m_classOffHandClasses[c->GetClass()]
                                                       : m_characterManager->m_classWeaponClasses[c->GetClass()];
                if (m_listTab >= 0 && m_listTab < static_cast<int>(tabs.size())) {
                    entries = m_itemManager->CountInventoryWeapons(m_selectedEquipSlot, tabs[m_listTab]) + 1;
                }
            }
        }
        list(4, entries);
    }
    if (m_skillSelectFade.visible) {
        int entries = 0;
        if (c && m_skillDatabase) {
            entries = m_skillDatabase->CountCategoriesOfKind(m_skillSelectKind,
                                                             m_skillDatabase->GetClassCategoryId(c->GetClass()), c);
        }
        list(5, entries);
    }
    if (m_classChangeFade.visible) {
        const int unlocked = c ? c->GetUnlockedClassCount() : 0;
        // Visible rows equal the unlocked class count, so every class is on screen and nothing
        // scrolls.
        list(unlocked, unlocked);
    }
    if (m_rosterAbilitiesFade.visible) {
        list(13, c ? c->GetUnlockedClassCount() : 0);
    }
    if (m_inventoryFade.visible) {
        int count = 0;
        if (m_itemManager) {
            int tab = 0;
            // Only classes holding at least one item count as tabs, numbered in order over 19
            // weapon classes then 8 armour classes. With weapon class counts 0, 3, 5 and
            // m_inventoryTab 1, the match is weapon class 2, so count is 5. A tab past the last
            // non-empty class leaves count at 0.
            for (int w = 0; w < kInventoryWeaponClasses + kInventoryArmorClasses; ++w) {
                const int n = w < kInventoryWeaponClasses
                                  ? m_itemManager->CountInventoryByWeaponClass(w)
                                  : m_itemManager->CountInventoryByArmorClass(w - kInventoryWeaponClasses);
                // tab++ only runs when n > 0 because of the short-circuit, so empty classes take
                // no tab number.
                if (n > 0 && tab++ == m_inventoryTab) {
                    count = n;
                    break;
                }
            }
        }
        // The division rounds up, so 5 items fill 3 rows.
        list(15, (count + 1) / 2);   // two items a row
    }
    if (m_abilityListFade.visible) {
        int entries = 0;
        if (m_skillDatabase) {
            if (m_abilityKind == 0) {
                entries = m_skillDatabase->CountCategorySkills(m_skillDatabase->GetClassCategoryId(m_abilityClass),
                                                               nullptr);
            } else {
                // Indices are probed upward until a lookup fails, so the count stops at the first
                // missing index.
                while (m_skillDatabase->FindClassCategoryAt(m_abilityKind, m_abilityClass, entries)) {
                    ++entries;
                }
            }
        }
        list(13, entries);
    }
    if (m_shopFade.visible) {
        list(6, LookUpShopRow(0).count);
    }
    if (m_skillMenuFade.visible) {
        int entries = 0;
        if (c && m_skillDatabase) {
            // Category 2 lists the special skills, 0 and 1 list the primary and secondary
            // categories, and any other value leaves the list empty.
            if (m_skillMenuCategory == 2) {
                entries = c->GetSpecialSkills() ? static_cast<int>(c->GetSpecialSkills()->m_skills.size()) : 0;
            } else if (m_skillMenuCategory == 0 || m_skillMenuCategory == 1) {
                const std::string id =
                    m_skillMenuCategory == 0 ? c->GetPrimarySkillCategory() : c->GetSecondarySkillCategory();
                entries = m_skillDatabase->CountCategorySkills(id, c);
            }
        }
        list(6, entries);
    }

    // Battle menus have 5 fixed rows while the action menu is visible and 4 otherwise.
    const int fixedRows = m_actionMenuFade.visible ? 5 : 4;
    // The shop check uses alpha rather than visible, so the shop's rows stay in charge while it
    // fades out. The main menu wraps over 6 rows; the map and kobit selectors show at most 5 rows
    // and do not wrap.
    if (m_gameMode == GAME_MODE__FRONT_END) {
        s.wraps = true;
        switch (m_frontEndMode) {
        case FRONT_END_MODE__MAIN_MENU:
            s.selectableRows = 6;
            break;
        case FRONT_END_MODE__MAP_SELECTOR:
            s.visibleRows = 5;
            s.entries = static_cast<int>(m_mapSelectorFolders.size());
            s.selectableRows = std::min(s.entries, 5);
            s.wraps = false;
            break;
        case FRONT_END_MODE__KOBIT_SELECTOR:
            s.visibleRows = 5;
            s.entries = m_characterManager ? m_characterManager->GetPartyRosterCount() : 0;
            s.selectableRows = std::min(s.entries, 5);
            s.wraps = false;
            break;
        default:
            break;
        }
        if (m_shopFade.alpha > 0.0f) {
            const int entries = LookUpShopRow(0).count;
            s.visibleRows = 6;
            s.entries = entries;
            s.selectableRows = std::min(entries, 6);
            s.wraps = false;
        }
    } else if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        // Priority order: equipment menu (7 rows), skills panel (5), class panel (1, not
        // wrapping), then the roster menu itself. The skills and class panels are tested by alpha,
        // so they keep the shape until fully faded.
        if (!listShown) {
            if (m_equipMenuFade.visible) {
                s.selectableRows = 7;
            } else if (m_rosterSkillsFade.alpha != 0.0f) {
                s.selectableRows = 5;
            } else if (m_rosterClassFade.alpha != 0.0f) {
                s.selectableRows = 1;
                s.wraps = false;
            } else {
                // The roster menu has a sixth row only for a recruit without a buddy.
                const bool dismissible = c && c->m_isRecruit && !c->m_hasLumexBuddy;
                s.selectableRows = dismissible ? 6 : 5;
            }
        }
    } else if (!listShown) {
        s.selectableRows = m_equipMenuFade.visible ? 7 : fixedRows;
    }
    // Row 0 of the roster skills panel is its heading.
    s.lowerBound = (m_rosterSkillsFade.visible && !m_skillSelectFade.visible) ? 1 : 0;
    return s;
}

// The first rule that matches marks the row unavailable. The rules cover the turn menu, a ghost's
// action menu, online-only builds, the action menu's skill rows and the pet row of the equipment
// menu.
bool TeskGame::IsMenuRowUnavailable(int row) const
{
    Player* c = GetMenuCharacter();
    const bool equipPanels = m_equipMenuFade.visible || m_equipChangeFade.visible;
    if (IsTurnMenuActive() && c) {
        // Turn menu rows 0, 1 and 2 need the character able to move, act and equip. Equipping is
        // also refused in a draft arena.
        if ((row == 0 && !c->CanMove()) || (row == 1 && !c->CanAct()) ||
            (row == 2 && (!c->CanEquip() || m_draftArena))) {
            return true;
        }
    }
    // A ghost cannot pick rows 0 or 4 of the action menu.
    if (m_actionMenuFade.visible && !m_skillMenuFade.visible && c && c->IsGhost() && (row == 0 || row == 4)) {
        return true;
    }
    if (m_onlineOnlyBuild) {
        // START and BATTLE SELECT, grey and without buttons: the single-player entries (a shop over the
        // main menu moves the cursor over its own rows).
        if (m_gameMode == GAME_MODE__FRONT_END && m_frontEndMode == FRONT_END_MODE__MAIN_MENU &&
            m_shopFade.alpha <= 0.0f && (row == 0 || row == 1)) {
            return true;
        }
        // The roster menu counts as shown only when every other roster panel is hidden and the
        // skills and class panels have fully faded. Only then are its rows 1 to 3 greyed.
        const bool rosterMenu = m_gameMode == GAME_MODE__PARTY_ROSTER && !equipPanels && !m_skillSelectFade.visible &&
                                !m_classChangeFade.visible && !m_rosterAbilitiesFade.visible &&
                                !m_abilityListFade.visible && !m_inventoryFade.visible && !m_shopFade.visible &&
                                m_rosterSkillsFade.alpha == 0.0f && m_rosterClassFade.alpha == 0.0f;
        if (rosterMenu && row >= 1 && row <= 3) {
            return true;
        }
    }
    // Silence greys rows 1 to 3. Row 1 also needs the primary category in the database. Row 2
    // needs the secondary category, and for USE_ITEM at least one use left.
    if (m_actionMenuFade.visible && !m_skillMenuFade.visible && !equipPanels && c) {
        if (row >= 1 && row <= 3 && c->HasStatusEffect(STATUS_EFFECT__SILENCE)) {
            return true;
        }
        if (row == 1 && (!m_skillDatabase || !m_skillDatabase->FindCategory(c->GetPrimarySkillCategory()))) {
            return true;
        }
        if (row == 2) {
            const std::string second = c->GetSecondarySkillCategory();
            if (!m_skillDatabase || !m_skillDatabase->FindCategory(second) ||
                (second == "USE_ITEM" && c->GetItemUsesLeft() <= 0)) {
                return true;
            }
        }
    }
    if (m_equipMenuFade.visible && row == 6) {
        const LumexBuddyRecord* record = c ? c->GetLumexBuddyRecord() : nullptr;
        // With no character the pet row is greyed; a character without a buddy record keeps it
        // available.
        if (!c || (record && record->m_gameClass == kNoPetGameClass)) {
            return true;
        }
    }
    return false;
}

void TeskGame::RestartMainMenuHighlight()
{
    m_menuSlideOffset = kHighlightStart;
    m_menuSlide.timer = 0.0f;
    m_menuSlide.duration = kHighlightDuration;
}

// StepMenuCursor moves the cursor and scroll offset by reference within the active shape and
// reports whether a change sound is due. In the multiplayer lobby the sound is dropped unless a
// shop is showing.
void TeskGame::MoveMenuCursor(int step, bool scrollOnly)
{
    const MenuShape shape = GetActiveMenuShape();
    bool sound = StepMenuCursor(m_menuCursor, m_listScrollOffset, shape, step, scrollOnly);
    if (m_gameMode == GAME_MODE__FRONT_END && m_frontEndMode == FRONT_END_MODE__MULTIPLAYER_LOBBY &&
        m_shopFade.alpha <= 0.0f) {
        sound = false;
    }
    // A menu whose rows are all unavailable stops skipping after one full turn.
    if (IsMenuRowUnavailable(m_menuCursor) && m_menuSkipDepth < std::max(shape.selectableRows, 1)) {
        // The depth counter bounds the nested steps at max(selectableRows, 1), which is 5 for a
        // 5-row menu, and is restored after each nested call so the next user move starts at 0.
        // Each nested call may play the change sound itself.
        ++m_menuSkipDepth;
        MoveMenuCursor(step, false);
        --m_menuSkipDepth;
    }
    if (m_gameMode == GAME_MODE__FRONT_END && m_frontEndMode == FRONT_END_MODE__MAIN_MENU) {
        // Each move on the main menu restarts the highlight slide from its start offset.
        RestartMainMenuHighlight();
    }
    if (sound && m_gameSounds) {
        m_gameSounds->PlaySound(SoundEvent(SOUND_EVENT_TYPE__MENU_CHANGE));
    }
}

void TeskGame::RefreshActionMenu()
{
    // The cursor and scroll start at the top, then step forward past row 0 when it cannot be used.
    // The nested skip in MoveMenuCursor passes over any further unavailable rows.
    m_menuCursor = 0;
    m_listScrollOffset = 0;
    Player* c = GetMenuCharacter();
    if (IsTurnMenuActive() && c && !c->CanMove()) {
        MoveMenuCursor(1, false);
    }
    if (c && c->IsGhost() && m_actionMenuFade.visible && !m_skillMenuFade.visible &&
        (m_menuCursor == 0 || m_menuCursor == 4)) {
        MoveMenuCursor(1, false);
    }
    if (m_gameMode == GAME_MODE__FRONT_END) {
        RestartMainMenuHighlight();
    }
}

// slotKind 0 cycles the class's weapon classes and 1 its off-hand classes; any other value, or a
// missing character or class, gives a single tab.
void TeskGame::MoveListCursor(int step, int slotKind)
{
    int tabs = 1;
    Player* c = GetMenuCharacter();
    if (c && m_characterManager && c->GetClass() >= 0 && c->GetClass() < kClassCount && slotKind >= 0 &&
        slotKind <= 1) {
        const auto& classes = slotKind == 0 ? m_characterManager->m_classWeaponClasses[c->GetClass()]
                                            : m_characterManager->m_classOffHandClasses[c->GetClass()];
        // An empty class list still counts as one tab, so the wrap never runs over zero tabs.
        tabs = std::max(static_cast<int>(classes.size()), 1);
    }
    m_listTab = WrapMenuIndex(m_listTab, step, tabs);
    // The cursor and scroll reset only when there is more than one tab, because then the step
    // actually changed the list shown.
    if (tabs != 1) {
        m_menuCursor = 0;
        m_listScrollOffset = 0;
    }
    const int page =
        m_gameMode == GAME_MODE__PARTY_ROSTER ? GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE : GUI_PAGE__EQUIPMENT_CHANGE_MENU;
    // The page is removed and rebuilt so it shows the entries of the new tab.
    RemoveGuiPage(page);
    BuildGuiPage(page);
}

void TeskGame::MoveOptionsMenuCursor(int step)
{
    // Any cursor move ends value editing on the row being left.
    m_optionsValueEditing = false;
    // The row count depends on the tab, advanced rendering and the master audio switch, so it is
    // read again on every move.
    const int rows = OptionsMenuRowCount(m_optionsTab, m_advancedRendering, AudioManager::GetInstance()->IsAudioEnabled());
    m_optionsRow = WrapMenuIndex(m_optionsRow, step, rows);
}

void TeskGame::SelectOptionsMenuEntry()
{
    AudioManager* audio = AudioManager::GetInstance();
    const int row = m_optionsRow;
    switch (m_optionsTab) {
    case 0: {
        bool* toggles[] = {&m_advancedRendering, &m_shadows, &m_lighting, &m_rimLighting,
                           &m_waterReflections,  &m_depthOfField, &m_fxaa};
        // Rows past the seventh flag on this tab do nothing.
        if (row >= 0 && row < 7) {
            *toggles[row] = !*toggles[row];
        }
        break;
    }
    case 1:
        switch (row) {
        case 0:
            // Also re-applies the music and sound-effect mutes.
            audio->SetAllAudioEnabled(!audio->IsAudioEnabled());
            // The two labels follow the master switch's new state, which is read after the toggle.
            for (const char* name : {"OPTIONS_SOUND_3", "OPTIONS_SOUND_5"}) {
                if (audio->IsAudioEnabled()) {
                    EnableGuiLabel(name);
                } else {
                    DisableGuiLabel(name);
                }
            }
            break;
        case 1:
            audio->SetMusicEnabled(!audio->m_musicEnabled);
            break;
        case 3:
            audio->SetSoundEffectsEnabled(!audio->m_soundEffectsEnabled);
            break;
        case 5:
            audio->SetFoleyEnabled(!audio->m_foleyEnabled);
            break;
        case 2:
        case 4:
        case 6:
            // Rows 2, 4 and 6 enter value editing instead of toggling. The next cursor move ends
            // it.
            m_optionsValueEditing = true;
            break;
        default:
            break;
        }
        break;
    case 2: {
        bool* toggles[] = {&m_worldParticles, &m_turnOrderGui, &m_alwaysShowHp, &m_mapDetails,
                           &m_battleTimer,    nullptr,         &m_enemyOutlines};
        // Row 5 of this tab has no flag, so selecting it does nothing.
        if (row >= 0 && row < 7 && toggles[row]) {
            *toggles[row] = !*toggles[row];
        }
        break;
    }
    default:
        break;
    }
}
