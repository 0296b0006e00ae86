/*
 * Derives the roster screen's cursor holder and position, menu highlight, row colours, overlay
 * strength and pet card look from the sub-panels' visible flags and alphas, without drawing.
 * GetRosterCursorPanel picks the first visible panel in enum order, and GetRosterCursorPlace
 * switches on that choice, so a lower-numbered panel holds the cursor whenever several are
 * visible. RosterPanelRow ties the sub-panels to menu rows for both the highlight and the colours.
 */
#include "gui/screens/RosterScreenLayout.h"

#include <cstdio>

int GetRosterCursorPanel(const RosterPanelStates& panels)
{
    // The scan runs in enum order, so with EQUIP_CHANGE and EQUIP_SLOTS both visible, the change
    // list holds the cursor.
    for (int p = 0; p < ROSTER_PANEL__COUNT; ++p) {
        if (panels.visible[static_cast<size_t>(p)]) {
            return p;
        }
    }
    return -1;
}

RosterCursorPlace GetRosterCursorPlace(const RosterPanelStates& panels, float W, float H, float changeListX,
                                       float bounce, int row, int column)
{
    // Each panel spaces its rows a fixed step apart: in the skills panel, row 2 stands at y = 298
    // + 38 * 2 = 374. A larger bounce moves the cursor left.
    const float r = static_cast<float>(row);
    const float b = bounce;
    switch (GetRosterCursorPanel(panels)) {
    case ROSTER_PANEL__EQUIP_CHANGE:
        return {true, changeListX - 15.0f - b, 590.0f + 52.0f * r};
    case ROSTER_PANEL__EQUIP_SLOTS:
        return {true, W / 2.0f + 50.0f - b, 314.0f + 28.0f * r};
    case ROSTER_PANEL__SKILL_SELECT:
        return {true, W / 2.0f + 50.0f - b, 548.0f + 38.0f * r};
    case ROSTER_PANEL__SKILLS:
        return {true, W / 2.0f + 50.0f - b, 298.0f + 38.0f * r};
    case ROSTER_PANEL__CLASS_CHANGE:
        return {true, W / 2.0f - 265.0f - b, H / 2.0f + 18.0f + 38.0f * r};
    case ROSTER_PANEL__CLASS:
        return {true, W / 2.0f + 50.0f - b, 448.0f + 38.0f * r};
    case ROSTER_PANEL__ABILITY_LIST:
        return {true, W / 2.0f - 455.0f - b, 413.0f + 38.0f * r};
    case ROSTER_PANEL__ABILITIES:
        return {true, W / 2.0f - 455.0f - b, 348.0f + 38.0f * r};
    case ROSTER_PANEL__PETS:
        // The pets grid steps x by 245 per column, so column 1 sits 245 pixels right of column 0.
        return {true, W / 2.0f - 500.0f - b + 245.0f * static_cast<float>(column), 403.0f + 80.0f * r};
    default:
        // With no visible panel, placed stays false and the caller keeps the menu's own cursor
        // position.
        return {};
    }
}

namespace {

// The menu row each sub-panel belongs to; -1 for the panels no row opens directly.
int RosterPanelRow(int panel)
{
    // Both ability panels map to row 3. The change list, skill select and class change panels give
    // -1, so they neither highlight nor activate a row.
    switch (panel) {
    case ROSTER_PANEL__EQUIP_SLOTS:
        return 0;
    case ROSTER_PANEL__CLASS:
        return 1;
    case ROSTER_PANEL__SKILLS:
        return 2;
    case ROSTER_PANEL__ABILITIES:
    case ROSTER_PANEL__ABILITY_LIST:
        return 3;
    case ROSTER_PANEL__PETS:
        return 4;
    default:
        return -1;
    }
}

// Whether any sub-panel with a menu row of its own is visible.
bool AnyRowPanelVisible(const RosterPanelStates& panels)
{
    for (int p = 0; p < ROSTER_PANEL__COUNT; ++p) {
        if (RosterPanelRow(p) >= 0 && panels.visible[static_cast<size_t>(p)]) {
            return true;
        }
    }
    return false;
}

} // namespace

int GetRosterMenuHighlightRow(const RosterPanelStates& panels, int menuCursor)
{
    // Later rows win: abilities and pets over the others.
    int row = -1;
    // The list runs in row order and each visible panel overwrites row, so the highest visible row
    // wins; with skills and pets both visible the result is 4.
    for (int p : {ROSTER_PANEL__EQUIP_SLOTS, ROSTER_PANEL__CLASS, ROSTER_PANEL__SKILLS, ROSTER_PANEL__ABILITIES,
                  ROSTER_PANEL__ABILITY_LIST, ROSTER_PANEL__PETS}) {
        if (panels.visible[static_cast<size_t>(p)]) {
            row = RosterPanelRow(p);
        }
    }
    return row >= 0 ? row : menuCursor;
}

std::array<GuiColour, kRosterMenuRows> GetRosterMenuColours(const RosterPanelStates& panels,
                                                             const RosterMenuState& state, float a)
{
    const bool anyPanel = AnyRowPanelVisible(panels);
    std::array<bool, kRosterMenuRows> active {};
    for (int p = 0; p < ROSTER_PANEL__COUNT; ++p) {
        const int row = RosterPanelRow(p);
        if (row >= 0 && panels.visible[static_cast<size_t>(p)]) {
            active[static_cast<size_t>(row)] = true;
        }
    }
    // The menu cursor marks a row only while no row panel is visible, and only when it lies within
    // 0 to 5.
    if (!anyPanel && state.menuCursor >= 0 && state.menuCursor < kRosterMenuRows) {
        active[static_cast<size_t>(state.menuCursor)] = true;
    }
    // EQUIP and PET are never greyed. CLASS, SKILLS and ABILITIES grey in a demo build or open
    // beta. DISMISS greys in open beta or for a character that is not dismissible. Grey is tested
    // before active, so a greyed row stays grey while its panel is open.
    const bool locked = state.demoBuild || state.openBeta;
    const std::array<bool, kRosterMenuRows> grey = {false, locked, locked, locked, false,
                                                    state.openBeta || !state.dismissible};
    std::array<GuiColour, kRosterMenuRows> colours;
    for (size_t k = 0; k < colours.size(); ++k) {
        if (grey[k]) {
            colours[k] = MakeGuiColour(0.63f, 0.63f, 0.63f, a);
        } else if (active[k]) {
            colours[k] = MakeGuiColour(0.22f, 0.137f, 0.11f, a);
        } else {
            colours[k] = MakeGuiColour(0.506f, 0.322f, 0.251f, a);
        }
    }
    return colours;
}

float GetRosterMenuOverlayFactor(const RosterPanelStates& panels)
{
    const auto seen = [&panels](int p) { return panels.alpha[static_cast<size_t>(p)]; };
    // The ability list counts a full 1 once its alpha is above 0; the others pass their alpha
    // through. The first entry above 0 wins, so a skills panel at 0.3 gives 0.3 even with the
    // popup fully shown.
    const float order[] = {seen(ROSTER_PANEL__SKILLS),
                           seen(ROSTER_PANEL__CLASS),
                           seen(ROSTER_PANEL__ABILITY_LIST) > 0.0f ? 1.0f : 0.0f,
                           seen(ROSTER_PANEL__ABILITIES),
                           seen(ROSTER_PANEL__PETS),
                           seen(ROSTER_PANEL__EQUIP_SLOTS),
                           panels.popupAlpha};
    for (float f : order) {
        if (f > 0.0f) {
            return f;
        }
    }
    return 0.0f;
}

PetCardLook GetPetCardLook(int freeCopies, bool equippedCard)
{
    PetCardLook look;
    // A never-obtained pet still shows when it is the equipped card. The equipped card never shows
    // a count, so a hidden card never prints -1.
    look.hidden = freeCopies == -1 && !equippedCard;
    look.showCount = !look.hidden && !equippedCard;
    if (look.showCount) {
        char text[16];
        // 16 bytes hold any int's sign and digits plus the terminator.
        std::snprintf(text, sizeof(text), "%i", freeCopies);
        look.count = text;
    }
    return look;
}
