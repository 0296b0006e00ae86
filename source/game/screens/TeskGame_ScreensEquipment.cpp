// The equipment panels (slot panel, item card, change list) and the class, skill and ability panels
// with the class-change popup: drawn every frame by the screens that own them; they only read state.
#include "game/TeskGame.h"
#include "game/screens/GuiColumnClip.h"
#include "game/screens/TopDownText.h"

#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "gui/screens/EquipmentLayout.h"
#include "gui/screens/ScreenLayout.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every helper is a fixed RGB with the caller's alpha, so a panel fades as a whole by passing one
// alpha to all its colours.
GuiColour EquipRgb(float r, float g, float b, float a) { return MakeGuiColour(r, g, b, a); }
GuiColour EquipTan(float a) { return EquipRgb(0.667f, 0.498f, 0.431f, a); }
GuiColour EquipBrown(float a) { return EquipRgb(0.506f, 0.322f, 0.251f, a); }
GuiColour EquipDarkBrown(float a) { return EquipRgb(0.22f, 0.137f, 0.11f, a); }
GuiColour EquipLight(float a) { return EquipRgb(0.878f, 0.737f, 0.651f, a); }
GuiColour EquipWhite(float a) { return EquipRgb(1.0f, 1.0f, 1.0f, a); }
GuiColour EquipBlack(float a) { return EquipRgb(0.0f, 0.0f, 0.0f, a); }
GuiColour EquipCursorBlue(float a) { return EquipRgb(0.3f, 0.3f, 1.0f, a); }
GuiColour EquipSecondaryGrey(float a) { return EquipRgb(0.75f, 0.75f, 0.75f, a); }
GuiColour EquipHeaderGrey(float a) { return EquipRgb(0.65f, 0.65f, 0.65f, a); }
GuiColour EquipHeaderTop(float a) { return EquipRgb(0.1f, 0.1f, 0.1f, a); }

// These visible-row counts both cap each list's draw loop and serve as the visibleRows argument of
// the list's scroll bar.
constexpr int kChangeListRows = 4;
constexpr int kSkillSelectRows = 5;
constexpr int kAbilityRows = 13;

// The class tables' right- or left-hand weapon-class list of a class; empty outside the tables.
const std::vector<int32_t>& HandWeaponClasses(const CharacterManager* manager, int characterClass, int slot)
{
    // A static empty vector lets the function return a reference in every case. A null manager or
    // an out-of-range class therefore gives callers a list to loop over that has zero entries.
    static const std::vector<int32_t> none;
    if (!manager || characterClass < 0 || characterClass >= kClassCount) {
        return none;
    }
    // Only the left weapon slot reads the off-hand list. Every other slot, non-weapon slots
    // included, gets the main weapon list.
    return slot == EQUIPMENT_TYPE__WEAPON_LEFT ? manager->m_classOffHandClasses[characterClass]
                                               : manager->m_classWeaponClasses[characterClass];
}

int WeaponTabIcon(const GuiImageSet& images, int weaponClass)
{
    // Weapon classes outside 0 to 17 get image 0 instead of reading past the icon table.
    return weaponClass >= 0 && weaponClass < 18 ? images.m_weaponClassTabIcons[weaponClass] : 0;
}

// "%i / %i": the class's learned abilities of all its skills.
std::string LearnedOfClassSkills(const Player& character, const SkillDatabase* skills, int characterClass)
{
    // Without a skill database, the total reads 0, so the text becomes "<learned> / 0".
    const int all = skills ? skills->CountClassSkills(characterClass) : 0;
    return std::to_string(character.CountLearnedSkillsOfClass(characterClass)) + " / " + std::to_string(all);
}

// The class-points column: "MAX" once every skill of the class is learned, else the spendable points.
std::string ClassPointsText(const Player& character, const SkillDatabase* skills, int characterClass)
{
    const int all = skills ? skills->CountClassSkills(characterClass) : 0;
    // With a null database, the total is 0, so a character who has learned nothing of the class
    // shows "MAX".
    if (character.CountLearnedSkillsOfClass(characterClass) == all) {
        return "MAX";
    }
    // m_jobPoints is indexed unchecked here; both callers reach this only with a class in range.
    return std::to_string(character.m_progress.m_jobPoints[characterClass]);
}

} // namespace

void TeskGame::DrawListScrollBar(float x, float top, float width, float cap, float length, int rows,
                                 int visibleRows, int offset, float alpha)
{
    // Truncating x to a whole number puts all the bar pieces and the thumb on the same pixel
    // column.
    const float sx = static_cast<float>(static_cast<int>(x));
    // The track is top cap, middle of the given length, then bottom cap, so it spans length +
    // 2*cap. With cap 2 and length 190, that is 194.
    DrawGuiImage(sx, top, width, cap, alpha, m_barBackVerticalTop);
    DrawGuiImage(sx, top + cap, width, length, alpha, m_barBackVerticalMid);
    DrawGuiImage(sx, top + cap + length, width, cap, alpha, m_barBackVerticalBottom);
    // GetScrollThumb decides whether the thumb shows and where. The thumb is drawn with the same
    // caps as the track, so its full height is its length plus 2*cap.
    const ScrollThumb thumb = GetScrollThumb(top, length, rows, visibleRows, offset);
    if (thumb.shown) {
        DrawGuiImage(sx, thumb.top, width, cap, alpha, m_barRedVerticalTop);
        DrawGuiImage(sx, thumb.top + cap, width, thumb.length, alpha, m_barRedVerticalMid);
        DrawGuiImage(sx, thumb.top + cap + thumb.length, width, cap, alpha, m_barRedVerticalBottom);
    }
}

// ---- equipment panels ----

void TeskGame::RenderEquipmentSlotPanel(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    DrawGuiImage(x, y, 450.0f, 236.0f, a, m_characterEquipPanel);
    // While the change list is open, the highlight stays on the slot being changed rather than
    // following m_menuCursor, which then moves within the list.
    if (m_equipMenuFade.visible) {
        const int r = m_equipChangeFade.visible ? m_selectedEquipSlot : m_menuCursor;
        DrawGuiImage(x + 15.0f, y + 34.0f + 28.0f * static_cast<float>(r), 420.0f, 20.0f, a,
                     m_menuHighlightEquipmentBackground);
    }
    text.Plain("memo", 22.0f, EquipTan(a), x + 70.0f, y + 32.0f, "SLOT", GUI_TEXT_ALIGN__CENTRE);
    text.Plain("memo", 22.0f, EquipTan(a), x + 276.0f, y + 32.0f, "EQUIPMENT", GUI_TEXT_ALIGN__CENTRE);

    const Equipment* rightHand = character ? character->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT) : nullptr;
    // The darker cursor text shows only while the slot rows themselves have focus: the equip menu
    // visible and the change list not.
    const bool cursorRows = m_equipMenuFade.visible && !m_equipChangeFade.visible;
    for (int i = 0; i < kEquipmentSlotCount; ++i) {
        // Slot rows start 34 below the panel top, 28 apart. The highlight bar above uses the same
        // formula, so it lines up with row r.
        const float yi = y + 34.0f + 28.0f * static_cast<float>(i);
        DrawGuiImage(x + 35.0f, yi, 20.0f, 20.0f, a, m_equipSlotIcons[i]);
        const Equipment* item = character ? character->GetEquipment(i) : nullptr;
        const bool disarmed = character && character->m_equipmentBroken[i];
        const bool stolen = character && character->m_equipmentStolen[i];
        // GetEquipmentSlotRow turns the item, the right-hand weapon and the broken and stolen
        // flags into the row's text and whether the icon is drawn.
        const EquipmentSlotRow row = GetEquipmentSlotRow(i, item, rightHand, disarmed, stolen);
        if (row.showImage) {
            DrawGuiImage(x + 80.0f, yi, 20.0f, 20.0f, a, item->imageId);
        }
        const bool onCursor = cursorRows && i == m_menuCursor;
        text.Plain("memo", 20.0f, onCursor ? EquipDarkBrown(a) : EquipBrown(a), x + 130.0f, yi + 20.0f,
                   row.text.c_str());
    }
}

void TeskGame::RenderItemCard(std::string name, std::string description, int count, bool showCount, int icon,
                              bool highlight, bool selected, bool equipped, int rarity, bool nft, float x, float y,
                              float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    const ItemCardLook look = GetItemCardLook(rarity, highlight, selected, count, a);
    // The NFT frame goes down first, 2 units larger on every side, so the card drawn next sits
    // inside it.
    if (nft) {
        DrawGuiImage(x - 2.0f, y - 2.0f, 416.0f, 54.0f, a, m_characterEquipPanelItemNft);
    }
    // The plain selected card is the set's element 0; the plain unselected one is drawn at the card size.
    const int background = selected ? m_itemCardSelectedBackgrounds[look.background]
                                    : m_itemCardBackgrounds[look.background];
    DrawGuiImage(x, y, 412.0f, 50.0f, a, background);
    DrawGuiImage(x + 19.0f, y + 7.0f, 34.0f, 34.0f, a, icon);
    // The name runs to "(Equipped)", the NFT badge or the count, the description to the count; a
    // catalogue text longer than that is cut there.
    const float H = static_cast<float>(m_windowHeight);
    const std::string shown = showCount ? ItemCardCountText(count, rarity) : std::string();
    // The count is centred at x + 384, so its left edge is that centre minus half its advance. An
    // advance of 40 gives countLeft = x + 364 and the name's right limit x + 360. Without a count,
    // the limit is x + 406.
    const float countLeft = showCount && m_guiCanvas
                                ? x + 384.0f - m_guiCanvas->TextAdvance("memo", 32.0f, shown.c_str(), nullptr) / 2.0f
                                : x + 410.0f;
    float nameRight = countLeft - 4.0f;
    if (nft) {
        // Each badge can only pull the name's limit further left. With both NFT and equipped, x +
        // 252 wins.
        nameRight = std::min(nameRight, x + 326.0f);
    }
    if (equipped) {
        nameRight = std::min(nameRight, x + 252.0f);
    }
    {
        // The braces end the clip's lifetime right after the name, so the clip never reaches the
        // "(Equipped)" text drawn next.
        const GuiColumnClip clip(m_guiCanvas, "memo", 20.0f, name.c_str(), x + 86.0f, nameRight, H);
        text.Shadowed("memo", 20.0f, 1.0f, look.name, look.nameShadow, x + 86.0f, y + 23.0f, name.c_str());
    }
    if (equipped) {
        // "(Equipped)" takes the state's name colour even where the rarity colours the name.
        const ItemCardLook state = GetItemCardLook(RARITY__NONE, highlight, selected, count, a);
        text.Shadowed("memo", 16.0f, 1.0f, state.name, state.nameShadow, x + 256.0f, y + 23.0f, "(Equipped)");
    }
    {
        // The description is clipped only at the count, not at the NFT or equipped limits, since
        // those badges sit on the name's line.
        const GuiColumnClip clip(m_guiCanvas, "memo", 18.0f, description.c_str(), x + 73.0f, countLeft - 4.0f, H);
        text.Plain("memo", 18.0f, EquipTan(a), x + 73.0f, y + 46.0f, description.c_str());
    }
    if (showCount) {
        text.Shadowed("memo", 32.0f, 2.0f, look.count, look.countShadow, x + 384.0f, y + 37.0f, shown.c_str(),
                      GUI_TEXT_ALIGN__CENTRE);
    }
    if (nft) {
        DrawGuiImage(x + 328.0f, y - 3.0f, 28.0f, 28.0f, a, m_nftIcon);
        text.Title(18.0f, EquipRgb(0.407f, 0.843f, 0.965f, a), EquipBlack(a), x + 336.0f, y + 33.0f, "NFT");
    }
}

void TeskGame::RenderEquipmentChangeList(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    const int s = m_selectedEquipSlot;
    const bool weaponSlot = s == EQUIPMENT_TYPE__WEAPON_RIGHT || s == EQUIPMENT_TYPE__WEAPON_LEFT;
    const std::vector<int32_t>& weapons =
        HandWeaponClasses(m_characterManager, character ? character->GetClass() : -1, s);
    // A non-weapon slot always shows a single tab. A weapon slot shows one tab per weapon class
    // the character's class allows, which may be none.
    const int n = weaponSlot ? static_cast<int>(weapons.size()) : 1;
    // The tab's weapon class; -1 with no list or a tab past it.
    const int weaponClass =
        weaponSlot && m_listTab >= 0 && m_listTab < n ? weapons[static_cast<size_t>(m_listTab)] : -1;

    DrawGuiImage(x, y, 450.0f, 314.0f, a, m_equipChangePanel);
    for (int i = 0; i < n; ++i) {
        DrawGuiImage(x + 82.0f + 58.0f * static_cast<float>(i), y + 246.0f, 58.0f, 68.0f, a,
                     m_equipChangeTabBackboundMiddle);
    }
    // The right end cap follows the last tab; with 3 tabs it starts at x + 250.
    DrawGuiImage(x + 76.0f + 58.0f * static_cast<float>(n), y + 254.0f, 30.0f, 60.0f, a,
                 m_equipChangeTabBackboundRightEnd);
    DrawGuiImage(x + 82.0f + 58.0f * static_cast<float>(m_listTab), y + 246.0f, 54.0f, 68.0f, a,
                 m_equipChangeTabHighlight);
    for (int i = 0; i < n; ++i) {
        int icon = 0;
        if (weaponSlot) {
            icon = WeaponTabIcon(*this, weapons[static_cast<size_t>(i)]);
        } else if (s >= EQUIPMENT_TYPE__EQUIP_HEAD && s <= EQUIPMENT_TYPE__EQUIP_ACCESSORY) {
            icon = m_equipmentTypeTabIcons[s];
        }
        DrawGuiImage(x + 88.0f + 58.0f * static_cast<float>(i), y + 262.0f, 40.0f, 40.0f, a, icon);
    }

    // With list kind 17, the list is armour of the character's allowed armour class instead of
    // weapons of the tab's class.
    const bool armour = m_equipListKind == 17;
    const int armourClass = character ? character->GetAllowedArmorClass() : ARMOR_CLASS__NONE;
    std::string title;
    if (armour) {
        title = GetArmorClassName(armourClass);
    } else if (weaponClass >= 0) {
        title = GetWeaponClassName(weaponClass);
    }
    if (!title.empty()) {
        text.Shadowed("memo", 22.0f, 1.0f, EquipBrown(a), EquipLight(a), x + 225.0f, y + 32.0f, title.c_str(),
                      GUI_TEXT_ALIGN__CENTRE);
    }

    // The entries, "Unequip" always last.
    int e = 0;
    if (m_itemManager) {
        if (armour) {
            // The +1 is the "Unequip" entry. e stays 0 only without an item manager, or in weapon
            // mode with no valid tab. In that case the message shows, the loop draws nothing, and
            // m_itemManager is never dereferenced.
            e = m_itemManager->CountInventoryArmor(s, armourClass) + 1;
        } else if (weaponClass >= 0) {
            e = m_itemManager->CountInventoryWeapons(s, weaponClass) + 1;
        }
    }
    if (e == 0) {
        text.Title(20.0f, EquipSecondaryGrey(a), EquipBlack(a), x + 35.0f, y + 60.0f, "No items to equip!");
    }
    const Equipment* worn = character ? character->GetEquipment(s) : nullptr;
    for (int i = 0; i < std::min(e, kChangeListRows); ++i) {
        // Rows map to entries from the scroll offset. With e = 6 and offset 2, the four rows show
        // entries 2 to 5, and entry 5 (e - 1) is "Unequip".
        const int j = m_listScrollOffset + i;
        const float cx = x + 16.0f;
        const float cy = y + 36.0f + 52.0f * static_cast<float>(i);
        // The cursor counts visible rows, so it is compared with i, not with the entry index j.
        const bool selected = i == m_menuCursor && m_equipChangeFade.visible;
        if (j == e - 1) {
            RenderItemCard("Unequip", "Unequip the current item.", 0, false, m_unequipIcon, true, selected, false,
                           RARITY__NONE, false, cx, cy, a);
            continue;
        }
        const Equipment* item = armour ? m_itemManager->GetInventoryArmor(s, armourClass, j)
                                       : m_itemManager->GetInventoryWeapon(s, weaponClass, j);
        if (!item) {
            continue;
        }
        // Being worn is decided by matching equipmentId, so any inventory entry with the worn
        // item's id gets the "(Equipped)" tag.
        const bool equipped = worn && item->equipmentId == worn->equipmentId;
        // The count shows copies not yet equipped. Items above uncommon rarity get the NFT frame
        // and badge.
        RenderItemCard(item->displayName, item->displayDescription, item->quantity - item->equippedCount, true,
                       item->imageId, false, selected, equipped, item->rarity, item->rarity > RARITY__UNCOMMON, cx,
                       cy, a);
    }

    const float sy = y + 40.0f;
    DrawListScrollBar(x + 434.0f, sy, 8.0f, 2.0f, 190.0f, e, kChangeListRows, m_listScrollOffset, a);
    // Two decorations mark the track at 18 and 174 units below its top.
    DrawGuiImage(x + 430.0f, sy + 18.0f, 14.0f, 8.0f, a, m_barDecorationVertical);
    DrawGuiImage(x + 430.0f, sy + 174.0f, 14.0f, 8.0f, a, m_barDecorationVertical);
}

// ---- class, skill and ability panels ----

void TeskGame::RenderJobPointBar(const Player& character, int characterClass, float x, float y, float alpha)
{
    const float a = alpha;
    DrawGuiImage(x - 9.0f, y, 9.0f, 18.0f, a, m_barBackHorizontalLeft);
    DrawGuiImage(x, y, 120.0f, 18.0f, a, m_barBackHorizontalMid);
    DrawGuiImage(x + 120.0f, y, 9.0f, 18.0f, a, m_barBackHorizontalRight);
    // An out-of-range class leaves just the empty bar, without touching the per-class arrays.
    if (characterClass < 0 || characterClass >= kClassCount) {
        return;
    }
    const int32_t* thresholds = m_characterManager ? m_characterManager->m_jobPointThresholds[characterClass] : nullptr;
    // GetJobPointBarFill turns the class's job level, total points and thresholds into the yellow
    // fraction. The thresholds are null without a character manager.
    const float v = GetJobPointBarFill(character.m_progress.m_jobLevels[characterClass],
                                       character.m_progress.m_totalJobPoints[characterClass], thresholds,
                                       kJobLevelRows);
    // A fill of zero or less draws no yellow at all, caps included.
    if (v <= 0.0f) {
        return;
    }
    const auto whole = [](float value) { return static_cast<float>(static_cast<int>(value)); };
    // The caps are snapped to whole units. With v = 0.5, the middle is 60 wide and the right cap
    // starts at whole(x + 60).
    DrawGuiImage(whole(x - 9.0f), y, 9.0f, 18.0f, a, m_barYellowHorizontalLeft);
    DrawGuiImage(whole(x), y, 120.0f * v, 18.0f, a, m_barYellowHorizontalMid);
    DrawGuiImage(whole(x + 120.0f * v), y, 9.0f, 18.0f, a, m_barYellowHorizontalRight);
}

void TeskGame::RenderRosterSkillsPanel(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    if (a <= 0.0f) {
        return;
    }
    const TopDownText text(*this);
    DrawGuiImage(x, y, 450.0f, 232.0f, a, m_skillPanel);
    const std::string none = "---";
    // The slots point at the character's strings, so nothing is copied. All five fall back to
    // "---" without a character. Their order matches m_skillCategoryIcons[i] and the cursor row.
    const std::string* slots[5] = {&none, &none, &none, &none, &none};
    if (character) {
        slots[0] = &character->m_primarySkillCategory;
        slots[1] = &character->m_secondarySkillCategory;
        slots[2] = &character->m_counterAbility;
        slots[3] = &character->m_supportAbility;
        slots[4] = &character->m_movementAbility;
    }
    // Rows take the blue cursor only while this panel has focus: visible, with the selection list
    // not open.
    const bool cursorRows = m_rosterSkillsFade.visible && !m_skillSelectFade.visible;
    for (int i = 0; i < 5; ++i) {
        const float ry = y + 8.0f + 38.0f * static_cast<float>(i);
        DrawGuiImage(x + 15.0f, ry - 2.0f, 420.0f, 34.0f, a, m_itemCardBackgrounds[0]);
        DrawGuiImage(x + 35.0f, ry, 32.0f, 32.0f, a, m_skillCategoryIcons[i]);
        // A slot name the database doesn't know, or a missing database, prints "---".
        const SkillCategory* category = m_skillDatabase ? m_skillDatabase->FindCategory(*slots[i]) : nullptr;
        const GuiColour under = cursorRows && i == m_menuCursor ? EquipCursorBlue(a) : EquipWhite(a);
        text.Title(20.0f, under, EquipBlack(a), x + 130.0f, ry + 27.0f,
                   category ? category->m_name.c_str() : "---");
    }
}

void TeskGame::RenderSkillSelectList(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    if (a <= 0.0f) {
        return;
    }
    const TopDownText text(*this);
    DrawGuiImage(x, y, 450.0f, 205.0f, a, m_skillChangePanel);
    const int k = m_skillSelectKind;
    // The character's own class category id is passed into both the count and the lookup, so they
    // filter the same set.
    const std::string own = character && m_skillDatabase ? m_skillDatabase->GetClassCategoryId(character->GetClass())
                                                         : std::string();
    const int n = character && m_skillDatabase ? m_skillDatabase->CountCategoriesOfKind(k, own, character) : 0;
    if (n == 0) {
        text.Title(20.0f, EquipSecondaryGrey(a), EquipBlack(a), x + 35.0f, y + 38.0f, "No skills to select");
    }
    for (int i = 0; i < std::min(n, kSkillSelectRows); ++i) {
        const float ry = y + 8.0f + 38.0f * static_cast<float>(i);
        DrawGuiImage(x + 15.0f, ry - 2.0f, 385.0f, 34.0f, a, m_itemCardBackgrounds[0]);
        // The database is dereferenced here without a check. This is reached only when n > 0,
        // which needs a database.
        const SkillCategory* category =
            m_skillDatabase->GetCategoryOfKindAt(k, i + m_listScrollOffset, own, character);
        if (!category) {
            continue;
        }
        const GuiColour under = m_skillSelectFade.visible && i == m_menuCursor ? EquipCursorBlue(a) : EquipWhite(a);
        text.Title(20.0f, under, EquipBlack(a), x + 35.0f, ry + 27.0f, category->m_name.c_str());
    }
    // This list's bar is wider, with 9-unit caps; the track spans 167 + 18 = 185 units.
    DrawListScrollBar(x + 412.0f, y + 10.0f, 18.0f, 9.0f, 167.0f, n, kSkillSelectRows, m_listScrollOffset, a);
}

void TeskGame::RenderRosterClassPanel(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    if (a <= 0.0f || !character) {
        return;
    }
    const TopDownText text(*this);
    const int c = character->GetClass();
    // An unknown class, or a missing manager, skips the description lines and the armour name. The
    // weapon list comes back empty through HandWeaponClasses.
    const bool known = c >= 0 && c < kClassCount && m_characterManager;
    DrawGuiImage(x, y, 450.0f, 205.0f, a, m_classPanel);
    text.Title(25.0f, EquipWhite(a), EquipBlack(a), x + 25.0f, y + 42.0f, GetCharacterClassName(c).c_str());
    for (int line = 0; line < kClassDescriptionLines && known; ++line) {
        text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 25.0f, y + 80.0f + 25.0f * static_cast<float>(line),
                   m_characterManager->m_classDescriptions[c][line].c_str());
    }
    text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 265.0f, y + 40.0f, "Weapons");
    const std::vector<int32_t>& weapons = HandWeaponClasses(m_characterManager, c, EQUIPMENT_TYPE__WEAPON_RIGHT);
    for (size_t k = 0; k < weapons.size(); ++k) {
        // Weapon names start one 20-unit row below the "Weapons" header: the first at y + 60, the
        // next at y + 80.
        text.Title(18.0f, EquipSecondaryGrey(a), EquipBlack(a), x + 265.0f, y + 40.0f + 20.0f * static_cast<float>(k + 1),
                   GetWeaponClassName(weapons[k]).c_str());
    }
    text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 350.0f, y + 40.0f, "Armor");
    if (known) {
        text.Title(18.0f, EquipSecondaryGrey(a), EquipBlack(a), x + 350.0f, y + 60.0f,
                   GetArmorClassName(m_characterManager->m_classArmorClass[c]).c_str());
    }
    text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 350.0f, y + 140.0f, "Skill");
    const SkillCategory* category =
        m_skillDatabase ? m_skillDatabase->FindCategory(m_skillDatabase->GetClassCategoryId(c)) : nullptr;
    text.Title(18.0f, EquipSecondaryGrey(a), EquipBlack(a), x + 350.0f, y + 160.0f,
               category ? category->m_name.c_str() : "---");
    text.Title(20.0f, EquipRgb(0.6f, 0.24f, 0.1f, a), EquipBlack(a), x + 35.0f, y + 188.0f, "--- Change Class ---");
}

void TeskGame::RenderClassChangePopup(float x, float y, float alpha)
{
    const float a = alpha;
    if (a <= 0.0f) {
        return;
    }
    // The GUI origin is reset to (0,0) as a side effect, even when no character is found below.
    m_guiOrigin = glm::vec2(0.0f, 0.0f);
    const Player* character = GetMenuCharacter();
    if (!character) {
        return;
    }
    const TopDownText text(*this);
    const float cy = y;
    const int b = character->GetBaseClass();
    const ClassUnlockList* options = nullptr;
    if (m_characterManager && b >= 0 && b < kClassCount) {
        // The options come from the base class, not the current class. An out-of-range base class
        // leaves no options, so only the base-class entry is drawn.
        options = &m_characterManager->m_classUnlockRequirements[b];
    }
    const int n = options ? static_cast<int>(options->size()) : 0;
    const LumexBuddyRecord* record = character->GetLumexBuddyRecord();
    // Without a LumexBuddy record, race 0 is used to pick the class icons.
    const int race = record ? record->m_race : 0;

    const ClassChangePopupShape shape = GetClassChangePopupShape(n);
    // GetClassChangePopupShape sizes the background from the option count; only shapes 4 and 5
    // have their own image, and any other shape uses image 1.
    const int background = shape.background == 4   ? m_classChangeBackground4
                           : shape.background == 5 ? m_classChangeBackground5
                                                   : m_classChangeBackground1;
    DrawGuiImage(x - 210.0f, cy - shape.height / 2.0f, 420.0f, shape.height, a, background);

    // The class of entry e: the base class first, then each option; an empty option slot holds none.
    const auto entryClass = [&](int e) {
        // Entry 0 is the base class, and any index outside 1 to n also falls back to it. The
        // confirmation therefore never reads past the options.
        if (e <= 0 || e > n) {
            return b;
        }
        const ClassUnlockRequirement* option = (*options)[static_cast<size_t>(e - 1)].get();
        return option ? static_cast<int>(option->characterClass) : b;
    };
    // Unlike the equipment list, the popup's chosen entry is absolute: cursor plus scroll offset.
    const int chosen = m_menuCursor + m_listScrollOffset;
    // There are n + 1 entries, 140 units apart. An entry is locked when its option needs a level
    // above the character's. The last argument is false only for the final entry.
    for (int e = 0; e <= n; ++e) {
        const ClassUnlockRequirement* option = e > 0 ? (*options)[static_cast<size_t>(e - 1)].get() : nullptr;
        const int level = option ? option->level : -1;
        const int cls = entryClass(e);
        RenderClassButton(x, cy - shape.firstCardOffset + 140.0f * static_cast<float>(e), a, cls, race, level,
                          e == chosen, cls == character->GetClass(), option && character->GetLevel() < level, e != n);
    }

    // The confirmation panel is drawn only while it is open, beside the entry cards.
    if (!m_classChangeConfirmOpen) {
        return;
    }
    const float px = x + 275.0f;
    DrawGuiImage(px, cy - 160.0f, 450.0f, 320.0f, a, m_classChangePopupBackground);
    DrawGuiImage(x + 468.0f, cy - 55.0f, 64.0f, 22.0f, a, m_classRightArrow);
    const int target = entryClass(chosen);
    DrawGuiImage(x + 349.5f, cy - 105.0f, 76.0f, 108.0f, a, GetClassIconImage(character->GetClass(), race, false));
    DrawGuiImage(x + 594.5f, cy - 105.0f, 76.0f, 108.0f, a, GetClassIconImage(target, race, false));
    const std::string question =
        "Are you sure you want to change your class to " + GetCharacterClassName(target) + "?";
    // The question is drawn twice, light and then brown, one unit up and to the right, so the
    // light pass shows as a shadow.
    text.CentredBox("memo", 24.0f, EquipLight(a), px + 60.0f, cy + 40.0f, 330.0f, question.c_str());
    text.CentredBox("memo", 24.0f, EquipBrown(a), px + 61.0f, cy + 39.0f, 330.0f, question.c_str());
    text.Shadowed("memo", 22.0f, 2.0f, EquipBrown(a), EquipLight(a), px + 22.0f, cy + 100.0f, "Cost:");
    DrawGuiImage(px + 22.0f, cy + 106.0f, 32.0f, 32.0f, a, m_walletLumexToken);
    char price[32];
    // The cost text is formatted from a constant and reads "20.000 LUMEXS".
    std::snprintf(price, sizeof(price), "%.3f LUMEXS", 20.0);
    text.Shadowed("memo", 30.0f, 2.0f, EquipBrown(a), EquipLight(a), px + 62.0f, cy + 138.0f, price);
}

void TeskGame::RenderRosterAbilitiesPanel(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    if (a <= 0.0f) {
        return;
    }
    const TopDownText text(*this);
    DrawGuiImage(x, y, 850.0f, 505.0f, a, m_classChangePanel);
    const struct {
        const char* text;
        float x;
    } headers[] = {{"Class", 50.0f}, {"Level", 350.0f}, {"Abilities", 550.0f}, {"Class Points", 730.0f}};
    for (const auto& h : headers) {
        text.Title(18.0f, EquipHeaderGrey(a), EquipHeaderTop(a), x + h.x, y + 8.0f, h.text, GUI_TEXT_ALIGN__CENTRE);
    }
    // Rows take classes from GetUnlockedClassAt with the scroll offset; a class out of range
    // leaves its row empty instead of shifting later rows up.
    const int n = character ? character->GetUnlockedClassCount() : 0;
    if (n == 0) {
        text.Title(20.0f, EquipSecondaryGrey(a), EquipBlack(a), x + 35.0f, y + 38.0f,
                   "No classes to view abilities for");
    }
    for (int i = 0; i < std::min(n, kAbilityRows); ++i) {
        const int c = character->GetUnlockedClassAt(i + m_listScrollOffset);
        if (c < 0 || c >= kClassCount) {
            continue;
        }
        const float ry = y + 8.0f + 38.0f * static_cast<float>(i);
        const float ty = ry + 27.0f;
        const GuiColour under = m_rosterAbilitiesFade.visible && i == m_menuCursor ? EquipCursorBlue(a) : EquipWhite(a);
        DrawGuiImage(x + 15.0f, ry - 2.0f, 785.0f, 34.0f, a, m_itemCardBackgrounds[0]);
        text.Title(20.0f, under, EquipBlack(a), x + 35.0f, ty, GetCharacterClassName(c).c_str());
        // The "NEW!" tag follows the class name, driven by the progress's per-class flag.
        if (character->m_progress.m_newClassJob[c]) {
            text.Title(20.0f, EquipRgb(0.8f, 0.2f, 0.1f, a), EquipBlack(a), x + 135.0f, ty, "NEW!");
        }
        text.Title(20.0f, under, EquipBlack(a), x + 335.0f, ty,
                   std::to_string(character->m_progress.m_jobLevels[c]).c_str());
        text.Title(20.0f, under, EquipBlack(a), x + 535.0f, ty,
                   LearnedOfClassSkills(*character, m_skillDatabase, c).c_str());
        text.Title(20.0f, under, EquipBlack(a), x + 735.0f, ty,
                   ClassPointsText(*character, m_skillDatabase, c).c_str());
        // The job point bar fills the gap beside the level, 6 units below the row top.
        RenderJobPointBar(*character, c, x + 375.0f, ry + 6.0f, a);
    }
    DrawListScrollBar(x + 812.0f, y + 10.0f, 18.0f, 9.0f, 467.0f, n, kAbilityRows, m_listScrollOffset, a);
}

void TeskGame::RenderAbilityList(Player* character, float x, float y, float alpha)
{
    const float a = alpha;
    if (a <= 0.0f || !character) {
        return;
    }
    const TopDownText text(*this);
    const int c = m_abilityClass;
    const int k = m_abilityKind;
    const bool known = c >= 0 && c < kClassCount;
    // Two panels are stacked: a 35-unit strip above y for the class summary, and the list panel
    // below it.
    DrawGuiImage(x, y - 60.0f, 850.0f, 35.0f, a, m_classChangePanel);
    DrawGuiImage(x, y, 850.0f, 505.0f, a, m_classChangePanel);
    const struct {
        const char* text;
        float x;
        float ty;
    } headers[] = {{"Class", 50.0f, y - 53.0f},        {"Level", 350.0f, y - 53.0f},
                   {"Abilities", 550.0f, y - 53.0f},   {"Class Points", 750.0f, y - 53.0f},
                   {"Name", 50.0f, y + 17.0f},         {"Cost", 750.0f, y + 17.0f}};
    for (const auto& h : headers) {
        text.Title(18.0f, EquipHeaderGrey(a), EquipHeaderTop(a), x + h.x, h.ty, h.text, GUI_TEXT_ALIGN__CENTRE);
    }
    if (known) {
        text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 35.0f, y - 29.0f, GetCharacterClassName(c).c_str());
        text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 335.0f, y - 29.0f,
                   std::to_string(character->m_progress.m_jobLevels[c]).c_str());
        text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 535.0f, y - 29.0f,
                   LearnedOfClassSkills(*character, m_skillDatabase, c).c_str());
        text.Title(20.0f, EquipWhite(a), EquipBlack(a), x + 735.0f, y - 29.0f,
                   ClassPointsText(*character, m_skillDatabase, c).c_str());
        RenderJobPointBar(*character, c, x + 375.0f, y - 50.0f, a);
    }
    text.Title(24.0f, EquipRgb(0.85f, 0.55f, 0.65f, a), EquipBlack(a), x + 35.0f, y - 2.0f, GetSkillTypeName(k));

    // Active: every skill of the class's set; the other kinds: the class's passive abilities of that kind.
    const std::string categoryId = m_skillDatabase ? m_skillDatabase->GetClassCategoryId(c) : std::string();
    int n = 0;
    if (m_skillDatabase && known) {
        // Kind 0 counts the skills of the class's category. Kinds 1 to 3 are counted by probing
        // FindClassCategoryAt until it returns null. Any other kind, or an unknown class, shows
        // the empty message.
        if (k == 0) {
            n = m_skillDatabase->CountCategorySkills(categoryId, nullptr);
        } else if (k >= 1 && k <= 3) {
            while (m_skillDatabase->FindClassCategoryAt(k, c, n)) {
                ++n;
            }
        }
    }
    if (n == 0) {
        text.Title(20.0f, EquipSecondaryGrey(a), EquipBlack(a), x + 35.0f, y + 38.0f, "No Abilities to show");
    }
    for (int i = 0; i < std::min(n, kAbilityRows); ++i) {
        const int index = i + m_listScrollOffset;
        // Exactly one of skill and ability is looked up for the kind; if that lookup fails, the
        // row stays blank.
        const Skill* skill = k == 0 ? m_skillDatabase->GetCategorySkillAt(categoryId, index, nullptr) : nullptr;
        const SkillCategory* ability = k == 0 ? nullptr : m_skillDatabase->FindClassCategoryAt(k, c, index);
        if (!skill && !ability) {
            continue;
        }
        const std::string& id = skill ? skill->m_id : ability->m_id;
        const std::string& name = skill ? skill->m_name : ability->m_name;
        const int cost = skill ? skill->m_jpCost : ability->m_jpCost;
        const bool learned = character->HasLearnedSkill(id);
        // Rows start at y + 18 here, 10 lower than in the other lists, under the Name and Cost
        // headers at y + 17.
        const float ry = y + 18.0f + 38.0f * static_cast<float>(i);
        const float ty = ry + 27.0f;
        DrawGuiImage(x + 15.0f, ry - 2.0f, 785.0f, 34.0f, a, m_itemCardBackgrounds[0]);
        if (skill) {
            DrawGuiImage(x + 35.0f, ry + 3.0f, 23.0f, 23.0f, a, skill->m_iconImage);
        }
        // Learned entries are greyed. On the cursor row, they use a dim blue instead of the full
        // cursor blue, so they stay distinct.
        GuiColour under = learned ? EquipRgb(0.43f, 0.43f, 0.43f, a) : EquipWhite(a);
        if (m_abilityListFade.visible && i == m_menuCursor) {
            under = learned ? EquipRgb(0.3f, 0.3f, 0.6f, a) : EquipCursorBlue(a);
        }
        text.Title(20.0f, under, EquipBlack(a), x + 70.0f, ty, name.c_str());
        // The temporary string from to_string lives until the end of this full expression, so its
        // c_str() stays valid for the call.
        text.Title(20.0f, under, EquipBlack(a), x + 730.0f, ty, learned ? "Learned" : std::to_string(cost).c_str());
    }
    DrawListScrollBar(x + 812.0f, y + 10.0f, 18.0f, 9.0f, 467.0f, n, kAbilityRows, m_listScrollOffset, a);
}
