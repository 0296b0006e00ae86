#pragma once
// Choices of the party roster screen without drawing: which sub-panel holds the selection cursor and
// where it stands, how the roster menu's rows look and how strongly it is dimmed, and how a pet card
// shows its pet.

#include "gui/GuiCanvas.h"

#include <array>
#include <string>

// The roster's sub-panels in the order the cursor looks for its holder.
enum RosterPanel : int {
    ROSTER_PANEL__EQUIP_CHANGE = 0,
    ROSTER_PANEL__EQUIP_SLOTS = 1,
    ROSTER_PANEL__SKILL_SELECT = 2,
    ROSTER_PANEL__SKILLS = 3,
    ROSTER_PANEL__CLASS_CHANGE = 4,
    ROSTER_PANEL__CLASS = 5,
    ROSTER_PANEL__ABILITY_LIST = 6,
    ROSTER_PANEL__ABILITIES = 7,
    ROSTER_PANEL__PETS = 8,
    ROSTER_PANEL__COUNT = 9,
};

// What the screen reads of the sub-panels' fades: the visible flag (asked for) and the alpha (seen).
struct RosterPanelStates {
    std::array<bool, ROSTER_PANEL__COUNT> visible {};
    std::array<float, ROSTER_PANEL__COUNT> alpha {};
    float popupAlpha = 0.0f;   // the confirm popup, which dims the menu too
};

// The first visible sub-panel in cursor order; -1 when none is.
int GetRosterCursorPanel(const RosterPanelStates& panels);

// Where the selection cursor stands while a sub-panel holds it. changeListX is the change list's
// sliding x; bounce the cursor's 0-20 pixel bounce; row and column the menu cursor and column.
struct RosterCursorPlace {
    bool placed = false;   // false: the roster menu's place stays
    float x = 0.0f;
    float y = 0.0f;
};
RosterCursorPlace GetRosterCursorPlace(const RosterPanelStates& panels, float W, float H, float changeListX,
                                       float bounce, int row, int column);

// The roster menu's six rows: EQUIP, CLASS, SKILLS, ABILITIES, PET, DISMISS.
constexpr int kRosterMenuRows = 6;
struct RosterMenuState {
    int menuCursor = 0;
    bool demoBuild = false;
    bool openBeta = false;
    bool dismissible = false;   // a character that may leave the party and carries no collection model
};
// The highlighted row: the row of the visible sub-panel (an abilities panel, ability list or pets
// panel winning over the others), else the menu cursor.
int GetRosterMenuHighlightRow(const RosterPanelStates& panels, int menuCursor);
// The rows' text colours: dark brown for the active row, grey for an unavailable one (grey wins), brown
// otherwise.
std::array<GuiColour, kRosterMenuRows> GetRosterMenuColours(const RosterPanelStates& panels,
                                                             const RosterMenuState& state, float alpha);
// The dimming factor of the menu's overlay: the alpha of the first seen of the skills panel, class
// panel, ability list (counted as 1), abilities panel, pets panel, equipment slots and confirm popup;
// 0 (no overlay) when none is seen.
float GetRosterMenuOverlayFactor(const RosterPanelStates& panels);

// A pet card: a pet never obtained (free copies -1) is hidden behind its silhouette and "???" unless it
// is the equipped card; the free count shows on the grid's cards that are not hidden.
struct PetCardLook {
    bool hidden = false;
    bool showCount = false;
    std::string count;   // "%i" of the free copies
};
PetCardLook GetPetCardLook(int freeCopies, bool equippedCard);

// The companion value of the pets grid's card in row 0-4 and column 0-3.
constexpr int PetGridCompanion(int row, int column) { return 10 + row + 5 * column; }
