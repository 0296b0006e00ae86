// The battle menus (turn, action, skill), the menu tooltip with its contents, the confirm popup and
// the exploration overlay: drawn every frame by the battle HUD, the party roster screen and the GUI
// render pass at the place and alpha they give; they read the menu state and place the cursor.
#include "game/TeskGame.h"
#include "game/screens/TopDownText.h"

#include "battle/Player.h"
#include "gui/screens/BattleMenuLayout.h"
#include "gui/screens/ScreenLayout.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "skills/StatusEffectNames.h"

#include <algorithm>
#include <string>

namespace {

// Passed to MenuRowTextBottom as the first row's offset by both the turn menu and the action menu,
// so their rows share one spacing and one cursor formula.
constexpr float kTurnMenuFirstRow = 34.0f;
constexpr float kSkillMenuFirstRow = 54.0f;
// The skill menu draws at most this many rows at once; the same count goes to DrawListScrollBar as
// the visible span.
constexpr int kSkillMenuRows = 6;
// A skill whose m_kind has this value is listed with its item quantity in place of a cost, and its
// column header reads QUANTITY.
constexpr int kItemSkillKind = 7;
// The value UpdateMenuTooltip resets m_tooltipElement to; it lies outside 0-10, so
// RenderMenuTooltip draws no element icon for it.
constexpr int kTooltipNoElement = 11;

// Colour helpers for menu text, each taking the alpha the caller is fading at.
GuiColour BattleMenuRgb(float r, float g, float b, float a) { return MakeGuiColour(r, g, b, a); }
GuiColour BattleMenuBrown(float a) { return BattleMenuRgb(0.506f, 0.322f, 0.251f, a); }
GuiColour BattleMenuTan(float a) { return BattleMenuRgb(0.667f, 0.498f, 0.431f, a); }
GuiColour BattleMenuBlueGrey(float a) { return BattleMenuRgb(0.502f, 0.549f, 0.549f, a); }

// What the skill menu lists: the character's primary (0) or secondary (1) category, counting learned
// skills only, or its special skills (2), counting every entry.
struct SkillMenuList {
    const SkillCategory* category = nullptr;
    bool special = false;
    // For the special list this is the size of m_skills; for a category it comes from
    // CountCategorySkills with the character, so it can be smaller than the category's own list.
    int count = 0;
};

SkillMenuList ListSkillMenu(const SkillDatabase* skills, const Player* character, int menuCategory)
{
    // Returned untouched (no category, count 0) for a null character, for a menuCategory other
    // than 0-2, and for 0 or 1 without a skill database.
    SkillMenuList list;
    if (!character) {
        return list;
    }
    if (menuCategory == 2) {
        list.category = character->GetSpecialSkills();
        list.special = true;
        list.count = list.category ? static_cast<int>(list.category->m_skills.size()) : 0;
    } else if ((menuCategory == 0 || menuCategory == 1) && skills) {
        // The category id comes from the character, so two characters with the same menuCategory
        // can list different categories.
        const std::string id =
            menuCategory == 0 ? character->GetPrimarySkillCategory() : character->GetSecondarySkillCategory();
        list.category = skills->FindCategory(id);
        list.count = list.category ? skills->CountCategorySkills(id, character) : 0;
    }
    return list;
}

// The listed skill at a position; null past the list.
const Skill* SkillMenuSkillAt(const SkillMenuList& list, const SkillDatabase* skills, const Player* character,
                              int index)
{
    // No category or a negative index gives null before either list is touched.
    if (!list.category || index < 0) {
        return nullptr;
    }
    // Special skills are indexed straight into m_skills with a bounds check; category skills go
    // through GetCategorySkillAt with the character, so the index counts the same entries
    // CountCategorySkills counted.
    if (list.special) {
        return index < static_cast<int>(list.category->m_skills.size()) ? list.category->m_skills[index] : nullptr;
    }
    return skills ? skills->GetCategorySkillAt(list.category->m_id, index, character) : nullptr;
}

} // namespace

// ---- battle menus ----

void TeskGame::RenderTurnMenu(float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    const Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // A snapshot of the menu and character state; canMove, canAct and canEquip keep their defaults
    // when there is no current character.
    TurnMenuState s;
    s.menuCursor = m_menuCursor;
    s.actionMenuVisible = m_actionMenuFade.visible;
    s.equipMenuVisible = m_equipMenuFade.visible;
    s.releaseRules = m_releaseRules;
    s.hasCharacter = c != nullptr;
    if (c) {
        s.canMove = c->CanMove();
        s.canAct = c->CanAct();
        s.canEquip = c->CanEquip();
    }
    s.draftMatch = IsDraftMatch();

    // The turn menu always places the cursor.
    const int r = TurnMenuCursorRow(s);
    // m_cursorBounce moves the cursor further left as it grows, so the bounce plays away from the
    // text.
    m_cursorX = x - 25.0f - m_cursorBounce;
    // m_cursorHeight must already be set for this frame; RenderBattleHud sets it to 24 before
    // calling any menu.
    m_cursorY = r >= 0 ? MenuCursorTop(MenuRowTextBottom(y, kTurnMenuFirstRow, r), m_cursorHeight) : y;

    DrawGuiImage(x, y, 100.0f, 132.0f, a, m_menuTurnBackground);
    // The highlight strip is drawn from m_cursorY just computed, 2 pixels above the cursor's top,
    // so moving these lines above the cursor placement would show it on last frame's row.
    if (m_turnMenuFade.visible) {
        DrawGuiImage(x + 15.0f, m_cursorY - 2.0f, 70.0f, 20.0f, a, m_menuHighlightBackground);
    }
    static const char* const kEntries[4] = {"MOVE", "ACTION", "EQUIP", "END TURN"};
    const std::array<MenuEntryLook, 4> looks = GetTurnMenuLooks(s);
    for (int k = 0; k < 4; ++k) {
        text.Plain("memo", 20.0f, MenuEntryColour(looks[k], a), x + 50.0f, MenuRowTextBottom(y, kTurnMenuFirstRow, k),
                   kEntries[k], GUI_TEXT_ALIGN__CENTRE);
    }

    // The action menu's alpha is used when both it and the equipment menu are showing; only one
    // overlay is drawn.
    float o = 0.0f;
    if (m_actionMenuFade.alpha > 0.0f) {
        o = m_actionMenuFade.alpha;
    } else if (m_equipMenuFade.alpha > 0.0f) {
        o = m_equipMenuFade.alpha;
    }
    if (o > 0.0f) {
        // The darkening scales with the covering menu's alpha: e.g. action alpha 0.5, overlay
        // factor 0.6 and panel alpha 1.0 give an overlay at 0.3.
        DrawGuiImage(x, y, 100.0f, 132.0f, o * m_menuOverlayFactor * a, m_menuTurnBackgroundOverlay);
    }
}

void TeskGame::RenderActionMenu(float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    const Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    const SkillCategory* primary =
        c && m_skillDatabase ? m_skillDatabase->FindCategory(c->GetPrimarySkillCategory()) : nullptr;
    // The secondary id is kept as a string because the state below compares it with "USE_ITEM" as
    // well as looking it up.
    const std::string secondaryId = c ? c->GetSecondarySkillCategory() : std::string();
    const SkillCategory* secondary = c && m_skillDatabase ? m_skillDatabase->FindCategory(secondaryId) : nullptr;

    ActionMenuState s;
    s.menuCursor = m_menuCursor;
    s.skillMenuVisible = m_skillMenuFade.visible;
    s.skillMenuCategory = m_skillMenuCategory;
    s.equipMenuVisible = m_equipMenuFade.visible;
    // Both flags are false without a character, as are the category flags below.
    s.ghost = c && c->IsGhost();
    s.silenced = c && c->HasStatusEffect(STATUS_EFFECT__SILENCE);
    s.primaryCategory = primary != nullptr;
    s.secondaryCategory = secondary != nullptr;
    s.secondaryIsItemUse = secondaryId == "USE_ITEM";
    s.itemUsesLeft = c ? c->GetItemUsesLeft() : 0;

    // Only the active menu (or the aiming that follows it) moves the cursor.
    if (m_actionMenuFade.visible || m_turnState == TURN_STATE__ATTACK) {
        // The action menu's rows use the turn menu's first-row offset, so the cursor formula
        // matches RenderTurnMenu.
        const int r = ActionMenuCursorRow(s);
        m_cursorX = x - 25.0f - m_cursorBounce;
        m_cursorY = r >= 0 ? MenuCursorTop(MenuRowTextBottom(y, kTurnMenuFirstRow, r), m_cursorHeight) : y;
    }
    DrawGuiImage(x, y, 176.0f, 160.0f, a, m_menuActionsBackground);
    if (m_actionMenuFade.visible) {
        DrawGuiImage(x + 15.0f, m_cursorY - 2.0f, 146.0f, 20.0f, a, m_menuHighlightActionBackground);
    }

    const Equipment* weapon = c ? c->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT) : nullptr;
    // A missing category shows "---" with icon 0, which the loop below skips drawing.
    const struct {
        const char* name;
        int icon;
    } rows[5] = {
        {"Attack", weapon ? weapon->imageId : m_bareHandsIcon},
        {primary ? primary->m_name.c_str() : "---", primary ? primary->m_iconImage : 0},
        {secondary ? secondary->m_name.c_str() : "---", secondary ? secondary->m_iconImage : 0},
        {"Special Skills", m_specialSkillsIcon},
        {"Defend", m_defendActionIcon},
    };
    const std::array<MenuEntryLook, 5> looks = GetActionMenuLooks(s);
    for (int k = 0; k < 5; ++k) {
        const float bottom = MenuRowTextBottom(y, kTurnMenuFirstRow, k);
        if (rows[k].icon != 0) {
            // The icon's top is 20 pixels above the row's text bottom, so it sits on the same line
            // as the name.
            DrawGuiImage(x + 20.0f, bottom - 20.0f, 20.0f, 20.0f, a, rows[k].icon);
        }
        text.Plain("memo", 20.0f, MenuEntryColour(looks[k], a), x + 46.0f, bottom, rows[k].name);
    }

    // Darkened as the skill menu slides over it, in the same way RenderTurnMenu is darkened by
    // this menu.
    if (m_skillMenuFade.alpha > 0.0f) {
        DrawGuiImage(x, y, 176.0f, 160.0f, m_skillMenuFade.alpha * m_menuOverlayFactor * a,
                     m_menuActionsBackgroundOverlay);
    }
}

void TeskGame::RenderSkillMenu(float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    const Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // Rebuilt every frame from the current character and m_skillMenuCategory, so a change of
    // either shows at once.
    const SkillMenuList list = ListSkillMenu(m_skillDatabase, c, m_skillMenuCategory);
    const int n = list.count;

    if (m_skillMenuFade.visible || m_turnState == TURN_STATE__ATTACK) {
        // An existing but empty category pins the cursor to row 0 whatever m_menuCursor holds;
        // with no category at all m_menuCursor is used as it stands.
        const int r = list.category && n == 0 ? 0 : m_menuCursor;
        m_cursorX = x - 25.0f - m_cursorBounce;
        m_cursorY = r >= 0 ? MenuCursorTop(MenuRowTextBottom(y, kSkillMenuFirstRow, r), m_cursorHeight) : y;
    }
    DrawGuiImage(x, y, 376.0f, 208.0f, a, m_menuSkillsBackground);
    if (m_skillMenuFade.visible) {
        DrawGuiImage(x + 15.0f, m_cursorY - 2.0f, 346.0f, 20.0f, a, m_menuHighlightSkillsBackground);
    }

    if (list.category && n >= 1) {
        // The header follows the top visible row only: when that row is an item skill the middle
        // column reads QUANTITY for every row shown.
        const Skill* first = SkillMenuSkillAt(list, m_skillDatabase, c, m_listScrollOffset);
        const bool items = first && first->m_kind == kItemSkillKind;
        text.Plain("memo", 22.0f, BattleMenuTan(a), x + 50.0f, y + 32.0f, "SKILL", GUI_TEXT_ALIGN__CENTRE);
        text.Plain("memo", 22.0f, BattleMenuTan(a), x + 205.0f, y + 32.0f, items ? "QUANTITY" : "COST",
                   GUI_TEXT_ALIGN__CENTRE);
        text.Plain("memo", 22.0f, BattleMenuTan(a), x + 290.0f, y + 32.0f, "TIME", GUI_TEXT_ALIGN__CENTRE);
        // m_listScrollOffset is added to each row, while n counts the whole list; rows past the
        // end come back null and are skipped.
        for (int i = 0; i < std::min(n, kSkillMenuRows); ++i) {
            const Skill* skill = SkillMenuSkillAt(list, m_skillDatabase, c, m_listScrollOffset + i);
            if (!skill) {
                continue;
            }
            const float b = MenuRowTextBottom(y, kSkillMenuFirstRow, i);
            MenuEntryLook look;
            // m_menuCursor is compared with the visible row i, so it counts from the scroll
            // offset; UpdateMenuTooltip adds the offset back to find the same skill.
            look.highlighted = i == m_menuCursor && m_skillMenuFade.visible;
            // c is non-null here, since ListSkillMenu gives no category without a character.
            look.grey = IsSkillRowGrey(*skill, c->m_progress.m_mp);
            const GuiColour colour = MenuEntryColour(look, a);
            DrawGuiImage(x + 20.0f, b - 22.0f, 24.0f, 24.0f, m_skillMenuFade.alpha, skill->m_iconImage);
            text.Plain("memo", 20.0f, colour, x + 50.0f, b, skill->m_name.c_str());
            // -1 stands for no known quantity: a non-item skill, no item manager, or an item type
            // that is not found.
            int quantity = -1;
            if (skill->m_kind == kItemSkillKind && m_itemManager) {
                if (const ItemType* type = m_itemManager->FindItemType(skill->m_itemType)) {
                    quantity = type->m_quantity;
                }
            }
            text.Plain("memo", 20.0f, colour, x + 205.0f, b, SkillCostText(*skill, quantity).c_str(),
                       GUI_TEXT_ALIGN__CENTRE);
            text.Plain("memo", 20.0f, colour, x + 290.0f, b, SkillChargeText(skill->m_chargeTurns).c_str(),
                       GUI_TEXT_ALIGN__CENTRE);
        }
    } else if (list.category) {
        text.Title(20.0f, BattleMenuRgb(0.75f, 0.75f, 0.75f, a), BattleMenuRgb(0.0f, 0.0f, 0.0f, a), x + 20.0f,
                   y + kSkillMenuFirstRow, "No skills to display");
    }

    const float t = y + 34.0f;
    // The scroll bar and its two decorations are drawn even with no category, with a count of 0.
    DrawListScrollBar(x + 360.0f, t, 8.0f, 2.0f, 146.0f, n, kSkillMenuRows, m_listScrollOffset, a);
    DrawGuiImage(x + 356.0f, t + 18.0f, 14.0f, 8.0f, a, m_barDecorationVertical);
    DrawGuiImage(x + 356.0f, t + 130.0f, 14.0f, 8.0f, a, m_barDecorationVertical);
}

// ---- menu tooltip ----

void TeskGame::UpdateMenuTooltip()
{
    // Every field is reset on each call, so a row that matches nothing shows "---" rather than the
    // previous row's contents.
    m_tooltipTitle = "---";
    m_tooltipIcon = 0;
    m_tooltipText = "---";
    m_tooltipDetail.clear();
    m_tooltipLocked = false;
    m_tooltipElement = kTooltipNoElement;

    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // The menus are tried front to back, skill, then action, then the equipment change list, and
    // the first with any alpha decides; a skill menu fading out therefore keeps the tooltip on
    // skills.
    if (m_skillMenuFade.alpha > 0.0f) {
        if (!current) {
            return;
        }
        const SkillMenuList list = ListSkillMenu(m_skillDatabase, current, m_skillMenuCategory);
        // The index is the absolute list position, scroll offset plus the visible cursor row.
        const Skill* skill = list.count >= 1 ? SkillMenuSkillAt(list, m_skillDatabase, current,
                                                                 m_listScrollOffset + m_menuCursor)
                                             : nullptr;
        if (skill) {
            m_tooltipTitle = skill->m_name;
            m_tooltipIcon = skill->m_iconImage;
            m_tooltipText = skill->m_description;
            m_tooltipLocked = skill->m_disabled;
            m_tooltipElement = skill->m_element;
        }
        return;
    }
    if (m_actionMenuFade.alpha > 0.0f) {
        // The cases follow the action menu's rows: Attack, primary, secondary, Special Skills,
        // Defend.
        switch (m_menuCursor) {
        case 0: {
            const Equipment* weapon = current ? current->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT) : nullptr;
            m_tooltipIcon = weapon ? weapon->imageId : m_bareHandsIcon;
            m_tooltipTitle = "Attack";
            m_tooltipText = "Attack the enemy with equipped weapon.";
            break;
        }
        case 1:
        case 2: {
            // Without a character or database the row keeps the "---" defaults.
            if (!current || !m_skillDatabase) {
                break;
            }
            const SkillCategory* category = m_skillDatabase->FindCategory(
                m_menuCursor == 1 ? current->GetPrimarySkillCategory() : current->GetSecondarySkillCategory());
            if (category) {
                m_tooltipTitle = category->m_name;
                m_tooltipIcon = category->m_iconImage;
                m_tooltipText = category->m_description;
            }
            break;
        }
        case 3:
            m_tooltipTitle = "Special Skills";
            m_tooltipText = "Use any special skills you may posses, such as racial abilities, or pet abilities and "
                            "skills.";
            m_tooltipIcon = m_specialSkillsIcon;
            break;
        case 4:
            m_tooltipTitle = "Defend";
            m_tooltipText = "Defend against front and side attacks. If you have a shield equipped your chance to "
                            "block drastically increases.";
            m_tooltipIcon = m_defendActionIcon;
            break;
        default:
            break;
        }
        return;
    }
    if (m_equipChangeFade.alpha > 0.0f) {
        // On the party roster screen the list belongs to the roster character, elsewhere to the
        // current one.
        const Player* c = m_gameMode == GAME_MODE__PARTY_ROSTER ? m_rosterCharacter : current;
        // This flag chooses both the detail text for an item and the wording of the Unequip row.
        const bool armour = m_equipListKind == WEAPON_CLASS__ARMOR;
        // The same row lookup as the list's own (a weapon tab past the class's list holds nothing).
        const Equipment* item = c ? GetEquipmentChangeItem(*c, m_listScrollOffset + m_menuCursor) : nullptr;
        // A null item covers the Unequip row and any row past the list, so both read as Unequip.
        if (item) {
            m_tooltipTitle = item->displayName;
            m_tooltipText = item->displayDescription;
            m_tooltipIcon = item->imageId;
            m_tooltipElement = item->elementalType;
            m_tooltipDetail = EquipmentTooltipDetail(*item, armour);
        } else {
            m_tooltipTitle = "Unequip";
            m_tooltipText = armour ? "Unequip your current armor." : "Unequip your current weapon.";
            m_tooltipIcon = m_unequipIcon;
        }
    }
}

void TeskGame::RenderMenuTooltip(float x, float y, float alpha, const std::string& title, const std::string& body,
                                 const std::string& detail, int icon, bool locked, int element)
{
    const float a = alpha;
    // A tooltip with no alpha is skipped entirely, so callers may call this every frame.
    if (a <= 0.0f) {
        return;
    }
    const TopDownText text(*this);
    const float H = static_cast<float>(m_windowHeight);
    DrawGuiImage(x, y, 375.0f, 136.0f, a, m_tooltipBackground);
    text.Plain("memo", 26.0f, BattleMenuBrown(a), x + 38.0f, y + 38.0f, title.c_str());
    // DrawTextBox takes its position flipped against the window height, as the raw text calls in
    // the stats rows do, while text.Plain takes it top-down.
    DrawTextBox("memo", 16.0f, BattleMenuBlueGrey(a), x + 110.0f, H - (y + 60.0f), 226.0f, body.c_str(), false);
    DrawGuiImage(x + 26.0f, y + 46.0f, 60.0f, 60.0f, a, icon);
    if (locked) {
        DrawGuiImage(x + 208.0f, y + 10.0f, 32.0f, 32.0f, a, m_lockedIcon);
    }
    if (!detail.empty()) {
        text.Plain("memo", 16.0f, BattleMenuBlueGrey(a), x + 110.0f, y + 94.0f, detail.c_str());
    }
    // IsTooltipElementShown decides whether the element line appears at all; the icon is further
    // limited to the table's range.
    if (IsTooltipElementShown(element)) {
        // m_elementIcons holds Elements 0-10; another value draws no icon.
        if (element >= 0 && element < 11) {
            DrawGuiImage(x + 110.0f, y + 99.0f, 12.0f, 12.0f, a, m_elementIcons[element]);
        }
        const std::string label = GetElementName(element) + " element";
        text.Plain("memo", 16.0f, ElementLabelColour(element, a), x + 126.0f, y + 113.0f, label.c_str());
    }
}

// ---- confirm popup ----

void TeskGame::RenderConfirmPopup(const Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    DrawGuiImage(x, y, 374.0f, 96.0f, a, m_popupBackground);
    // A purchase asks about the row the shop shows under its cursor.
    const Equipment* entry = m_popupPurchase ? LookUpShopCursorRow().entry : nullptr;
    // An empty question draws no text, but the cursor is still placed below.
    const std::string question =
        ConfirmPopupQuestion(m_popupPurchase, entry, m_popupSpellTarget, character ? &character->m_nameId : nullptr);
    if (!question.empty()) {
        const TopDownText text(*this);
        text.CentredBox("memo", 20.0f, BattleMenuRgb(0.206f, 0.022f, 0.051f, a), x + 15.0f, y + 32.0f, 344.0f,
                        question.c_str());
    }
    // The popup moves the cursor onto its two choices; RenderBattleHud and
    // RenderExplorationOverlay call it after their menus so this placement is the one drawn.
    m_cursorX = ConfirmPopupCursorX(x, m_popupChoice == 1, m_cursorBounce);
    m_cursorY = y + 68.0f;
}

// ---- exploration overlay ----

void TeskGame::RenderExplorationOverlay()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    // How far each panel has slid from its hidden place (45 s).
    const auto slid = [](const PanelFade& fade) { return 45.0f + PanelSlide45(fade); };
    // The same offsets as RenderBattleHud for the equipment panels, so they stand in one place on
    // both screens.
    const float slotX = W / 2.0f - 560.0f + slid(m_equipMenuFade);
    const float changeX = W / 2.0f + 110.0f - slid(m_equipChangeFade);
    const float itemMenuX = W / 2.0f + 220.0f + slid(m_itemMenuFade);
    const float shopX = W / 2.0f - 511.0f + slid(m_shopFade);

    // 1.-5. The panels, each while it is seen.
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // Only the equipment panels need the current character; the item menu, shop and popups are
    // drawn without one.
    if (current) {
        if (m_equipMenuFade.alpha > 0.0f) {
            RenderEquipmentSlotPanel(current, slotX, 300.0f, m_equipMenuFade.alpha);
        }
        if (m_equipChangeFade.alpha > 0.0f) {
            RenderEquipmentChangeList(current, changeX, 300.0f, m_equipChangeFade.alpha);
        }
    }
    if (m_itemMenuFade.alpha > 0.0f) {
        RenderItemMenu(itemMenuX, 150.0f, m_itemMenuFade.alpha);
    }
    if (m_shopFade.alpha > 0.0f) {
        RenderShopPanel(shopX, 265.0f, m_shopFade.alpha);
    }
    if (m_classChangeFade.alpha > 0.0f) {
        RenderClassChangePopup(W / 2.0f - 250.0f, H / 2.0f, m_classChangeFade.alpha);
    }
    if (m_identifyItemFade.alpha > 0.0f) {
        RenderIdentifyItemsPanel(W / 2.0f - 250.0f, H / 2.0f, m_identifyItemFade.alpha);
    }

    // 6. The cursor of the list in front; otherwise where the item menu put it.
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;
    // The cursor's alpha starts at the item menu's and is replaced by the class change popup's or
    // the confirm popup's when they place it.
    float c = m_itemMenuFade.alpha;
    const float row = static_cast<float>(m_menuCursor);
    // The first visible list in this order owns the cursor; m_menuCursor is read as that list's
    // row.
    if (m_equipChangeFade.visible) {
        m_cursorX = changeX - 15.0f - m_cursorBounce;
        // For example row 2 of the change list puts the cursor at 350 + 104 = 454.
        m_cursorY = 350.0f + 52.0f * row;
    } else if (m_equipMenuFade.visible) {
        m_cursorX = slotX - 15.0f - m_cursorBounce;
        m_cursorY = 334.0f + 28.0f * row;
    } else if (m_shopFade.visible) {
        m_cursorX = shopX - 15.0f - m_cursorBounce;
        m_cursorY = 391.0f + 52.0f * row;
    } else if (m_classChangeFade.visible) {
        m_cursorX = W / 2.0f - 460.0f - m_cursorBounce;
        // Class change rows stand 160 pixels apart, starting 28 below the window's middle.
        m_cursorY = H / 2.0f + 28.0f + 160.0f * row;
        c = m_classChangeFade.alpha;
    }

    // 7. The confirm popup over them all.
    if (m_popupFade.alpha > 0.0f) {
        // The same popup as in battle, drawn lower here; RenderConfirmPopup places the cursor on
        // its choices.
        RenderConfirmPopup(m_rosterCharacter, W / 2.0f - 187.0f, 450.0f, m_popupFade.alpha);
        c = m_popupFade.alpha;
    }

    // 8. The cursor, unless the mouse is used (or nothing it belongs to is seen).
    if (!m_mouseControls && c > 0.0f) {
        DrawGuiImage(m_cursorX, m_cursorY, m_cursorWidth, m_cursorHeight, c, m_selectionCursor);
    }
}
