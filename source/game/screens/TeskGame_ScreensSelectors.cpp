// The front end's selectors: the Kobit selector with the character card and the layered Kobit
// portrait (also drawn by the turn queue and the battle HUD), and the map selector.
#include "game/TeskGame.h"
#include "game/screens/GuiColumnClip.h"

#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "characters/LumexBuddyTraitNames.h"
#include "gui/screens/ScreenLayout.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"
#include "world/MapProgression.h"
#include "world/TileManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Brown and sand are the face and shadow of body text, and white on black is used for titles.
GuiColour SelectorBrown(float a) { return MakeGuiColour(0.506f, 0.322f, 0.251f, a); }
GuiColour SelectorSand(float a) { return MakeGuiColour(0.778f, 0.633f, 0.555f, a); }
GuiColour SelectorWhite(float a) { return MakeGuiColour(1.0f, 1.0f, 1.0f, a); }
GuiColour SelectorBlack(float a) { return MakeGuiColour(0.0f, 0.0f, 0.0f, a); }

// The collection rarity's colour; ok is false outside 0-6.
GuiColour RarityColour(int rarity, float a, bool& ok)
{
    // Rows are RGB triples indexed by rarity 0 to 6.
    static const float kColours[7][3] = {{1.0f, 1.0f, 1.0f},   {0.0f, 0.62f, 0.13f}, {0.34f, 0.56f, 1.0f},
                                         {0.85f, 0.16f, 0.84f}, {1.0f, 0.41f, 0.0f},  {1.0f, 0.02f, 0.01f},
                                         {0.0f, 1.0f, 1.0f}};
    // Outside 0 to 6 it returns white and leaves the replacement to the caller through ok.
    ok = rarity >= 0 && rarity <= 6;
    if (!ok) {
        return MakeGuiColour(1.0f, 1.0f, 1.0f, a);
    }
    return MakeGuiColour(kColours[rarity][0], kColours[rarity][1], kColours[rarity][2], a);
}

// These words follow the same 0 to 6 order as RarityColour, and they are indexed only after it
// reports ok.
const char* const kCardRarityWords[7] = {"COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY", "GODLY", "SPECIAL"};

// The record a roster character's collection model shows, or null.
const LumexBuddyRecord* ShownRecord(const Player* character)
{
    // It returns null without a character or without a collection model; a present model can still
    // hold a null record.
    if (!character || !character->m_lumexBuddy) {
        return nullptr;
    }
    return character->m_lumexBuddy->m_record;
}

} // namespace

// It draws only while its fade's alpha is positive. It lists up to five roster rows from
// m_listScrollOffset and rewrites the cursor rectangle every frame.
void TeskGame::RenderKobitSelector()
{
    const float a = m_kobitSelectorFade.alpha;
    if (a <= 0.0f) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    // The origin is reset so that everything here is placed in window pixels.
    m_guiOrigin = glm::vec2(0.0f, 0.0f);

    // Text y is given as the window height minus the image-style y, so H - 55 lines up with an
    // image drawn at 55.
    DrawShadowedText("memo", 45.0f, 3.0f, SelectorWhite(a), SelectorBlack(a), W / 2.0f, H - 55.0f,
                     "SELECT YOUR KOBIT", true, false);
    DrawGuiImage(W - 395.0f, 40.0f, 380.0f, 680.0f, a, m_kobitSelectorBackground);

    // An empty local roster stands in when there is no character manager, so the count and the
    // rows below still work.
    const std::vector<Player*> empty;
    const std::vector<Player*>& roster = m_characterManager ? m_characterManager->m_partyRoster : empty;
    const int n = static_cast<int>(roster.size());
    int recruits = 0;
    // Demo builds always report two recruits, whatever the roster holds.
    if (m_demoBuild) {
        recruits = 2;
    } else {
        recruits = static_cast<int>(
            std::count_if(roster.begin(), roster.end(), [](const Player* p) { return p && p->m_isRecruit; }));
    }
    char line[64];
    // Owned Kobits are the roster size minus the recruits; a roster of 7 with 2 recruits prints 5.
    std::snprintf(line, sizeof(line), "You own %i Kobits", n - recruits);
    DrawShadowedText("memo", 22.0f, 1.0f, SelectorBrown(a), SelectorSand(a), W - 205.0f, H - 666.0f, line, true,
                     false);
    std::snprintf(line, sizeof(line), "(Plus %i Recruits)", recruits);
    DrawShadowedText("memo", 19.0f, 1.0f, SelectorBrown(a), SelectorSand(a), W - 205.0f, H - 688.0f, line, true,
                     false);

    // Rows; a row whose character shows no record stays empty.
    const float D = W - 352.0f;
    // At most five rows are listed. A scrolled index outside the roster, or a character without a
    // record, leaves that row blank.
    for (int i = 0; i < std::min(n, 5); ++i) {
        const int j = m_listScrollOffset + i;
        if (j < 0 || j >= n) {
            continue;
        }
        const Player* character = roster[static_cast<size_t>(j)];
        const LumexBuddyRecord* record = ShownRecord(character);
        if (!record) {
            continue;
        }
        // Rows start at y 100 on a 110 pitch, so the 100-high panels leave a 10-pixel gap between
        // them.
        const float E = 100.0f + 110.0f * static_cast<float>(i);
        // m_menuCursor is compared with the visible row i, not the roster index j.
        DrawGuiImage(D, E, 300.0f, 100.0f, a,
                     i == m_menuCursor ? m_selectKobitPanelSelected : m_selectKobitPanelBackground);
        DrawKobitPortrait(character->m_kobitIndex, a, 56.0f, 1.0f, D + 10.0f, E + 10.0f, character);
        const std::string kind = GetRaceName(record->m_race) + " " + GetGameClassName(record->m_gameClass);
        {
            // The race and class run to the badge's word (its icon's lower corner stays clear of the line).
            const GuiColumnClip clip(m_guiCanvas, "memo", 22.0f, kind.c_str(), D + 100.0f, D + 255.0f, H);
            DrawShadowedText("memo", 22.0f, 1.0f, SelectorBrown(a), SelectorSand(a), D + 100.0f, H - E - 44.0f,
                             kind.c_str(), false, false);
        }
        // Recruits show their name id, and every other character shows "#" followed by its Kobit
        // index.
        std::string identity = character->m_nameId;
        if (!character->m_isRecruit) {
            identity = "#" + std::to_string(character->m_kobitIndex);
        }
        DrawShadowedText("memo", 22.0f, 1.0f, SelectorBrown(a), SelectorSand(a), D + 276.0f, H - E - 80.0f,
                         identity.c_str(), false, true);
        bool known = false;
        // An unknown rarity falls back to plain brown text.
        GuiColour rarity = RarityColour(record->m_rarity, a, known);
        if (!known) {
            rarity = SelectorBrown(a);
        }
        DrawShadowedText("memo", 20.0f, 1.0f, rarity, SelectorSand(a), D + 100.0f, H - E - 80.0f,
                         GetRarityName(record->m_rarity).c_str(), false, false);
        DrawGuiImage(D + 249.0f, E, 28.0f, 28.0f, a, character->m_isRecruit ? m_recruitIcon : m_nftIcon);
        const GuiColour badge = character->m_isRecruit ? MakeGuiColour(0.85f, 0.478f, 0.317f, a)
                                                       : MakeGuiColour(0.407f, 0.843f, 0.965f, a);
        DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", 18.0f, badge, SelectorBlack(a), D + 257.0f,
                         H - E - 34.0f, character->m_isRecruit ? "RECRUIT" : "NFT", false, false);
    }

    // Scroll bar.
    const float u = W - 31.0f;
    // The bar's x is truncated toward zero to a whole pixel.
    const float v = static_cast<float>(static_cast<int>(u));
    // The track runs from 104 to 664: a 2-pixel cap at each end around a 556-pixel middle.
    DrawGuiImage(v, 104.0f, 8.0f, 2.0f, a, m_barBackVerticalTop);
    DrawGuiImage(v, 106.0f, 8.0f, 556.0f, a, m_barBackVerticalMid);
    DrawGuiImage(v, 662.0f, 8.0f, 2.0f, a, m_barBackVerticalBottom);
    // The thumb is sized for five visible rows, and whether it shows at all is decided by
    // GetScrollThumb.
    const ScrollThumb thumb = GetScrollThumb(104.0f, 556.0f, n, 5, m_listScrollOffset);
    if (thumb.shown) {
        DrawGuiImage(v, thumb.top, 8.0f, 2.0f, a, m_barRedVerticalTop);
        DrawGuiImage(v, thumb.top + 2.0f, 8.0f, thumb.length, a, m_barRedVerticalMid);
        DrawGuiImage(v, thumb.top + thumb.length + 2.0f, 8.0f, 2.0f, a, m_barRedVerticalBottom);
    }
    DrawGuiImage(u - 4.0f, 122.0f, 14.0f, 8.0f, a, m_barDecorationVertical);
    DrawGuiImage(u - 4.0f, 644.0f, 14.0f, 8.0f, a, m_barDecorationVertical);

    // Selection cursor; its rectangle is kept even when the mouse hides it.
    m_cursorX = W - 377.0f - m_cursorBounce;
    // The cursor sits 40 below the top of the row m_menuCursor names, on the same 110 pitch.
    m_cursorY = 140.0f + 110.0f * static_cast<float>(m_menuCursor);
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;
    if (!m_mouseControls) {
        DrawGuiImage(m_cursorX, m_cursorY, m_cursorWidth, m_cursorHeight, a, m_selectionCursor);
    }
}

// It draws the card's title plate and rarity word, using the selected roster index when it is
// within the roster.
void TeskGame::RenderKobitCard(float alpha)
{
    const float H = static_cast<float>(m_windowHeight);
    const float a = alpha;
    const std::vector<Player*> empty;
    const std::vector<Player*>& roster = m_characterManager ? m_characterManager->m_partyRoster : empty;
    const Player* selected = nullptr;
    if (m_selectedRosterIndex >= 0 && m_selectedRosterIndex < static_cast<int>(roster.size())) {
        selected = roster[static_cast<size_t>(m_selectedRosterIndex)];
    }

    // 1. The collection id: the selected roster character's when its model shows a record, else the
    // Kobit the model shows (the viewer's own in the collection viewer).
    int k = m_gameMode == GAME_MODE__LUMEX_BUDDY ? m_viewerIndex : m_shownKobitIndex;
    // A selected character whose model shows a record overrides the id chosen above.
    if (ShownRecord(selected)) {
        k = selected->m_kobitIndex;
    }

    DrawGuiImage(50.0f, 25.0f, 300.0f, 80.0f, a, m_lumexbuddyTitleBackground);
    std::string title;
    if (m_gameMode == GAME_MODE__LUMEX_BUDDY) {
        title = "Kobit #" + std::to_string(k);
    } else if (selected) {
        title = selected->m_nameId;
    }
    // While the database has imports disabled, the title and the rarity are both replaced by
    // unknown markers.
    const bool hidden = m_lumexBuddyDatabase && m_lumexBuddyDatabase->m_importsDisabled;
    if (hidden) {
        title = "Kobit ?";
    }
    DrawShadowedText("memo", 43.0f, 3.0f, SelectorWhite(a), SelectorBlack(a), 200.0f, H - 78.0f, title.c_str(), true,
                     false);

    const LumexBuddyRecord* record = m_lumexBuddyDatabase ? m_lumexBuddyDatabase->FindRecord(k) : nullptr;
    bool known = false;
    // Passing -1 forces ok to false when the card is hidden or has no record.
    GuiColour colour = RarityColour(hidden || !record ? -1 : record->m_rarity, a, known);
    // A hidden card shows UNKNOWN, an in-range rarity shows its word, and anything else shows the
    // [RARITY] placeholder.
    const char* word = hidden ? "UNKNOWN" : known ? kCardRarityWords[record->m_rarity] : "[RARITY]";
    DrawShadowedText("memo", 40.0f, 3.0f, colour, SelectorBlack(a), 200.0f, H - 125.0f, word, true, false);
}

// It draws nothing unless the database has a record for id. Otherwise it stacks the listed layers
// in order, all at the same square inset by 12 times scale.
void TeskGame::DrawKobitPortrait(int id, float alpha, float size, float scale, float x, float y,
                                 const Player* character)
{
    const LumexBuddyRecord* record = m_lumexBuddyDatabase ? m_lumexBuddyDatabase->FindRecord(id) : nullptr;
    if (!record) {
        return;
    }
    std::string accessoryId;
    if (character) {
        // The accessory's id is passed to the layer list; it stays empty without a character or
        // without an accessory.
        const Equipment* accessory = character->m_equipment[EQUIPMENT_TYPE__EQUIP_ACCESSORY];
        if (accessory) {
            accessoryId = accessory->equipmentId;
        }
    }
    const float X = x + 12.0f * scale;
    const float Y = y + 12.0f * scale;
    const float S = size * scale;
    // A ghost record (value 1) draws its layers at 75% alpha, except layers marked fullAlpha.
    const float layerAlpha = record->m_ghost == 1 ? alpha * 0.75f : alpha;
    for (const PortraitLayer& layer : ListKobitPortraitLayers(*this, *record, character != nullptr, accessoryId)) {
        DrawGuiImage(X, Y, S, S, layer.fullAlpha ? alpha : layerAlpha, layer.image);
    }
}

void TeskGame::RenderMapSelector()
{
    const float a = m_mapSelectorFade.alpha;
    if (a <= 0.0f) {
        return;   // invisible: spare the map folder listing
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    // The slide offset s moves the origin and every row, bar and cursor down together.
    const float s = PanelSlide45(m_mapSelectorFade);
    m_guiOrigin = glm::vec2(0.0f, s);

    DrawShadowedText("memo", 45.0f, 3.0f, SelectorWhite(a), SelectorBlack(a), W / 2.0f, H - 55.0f, "SELECT BATTLE",
                     true, false);
    DrawGuiImage(W / 2.0f - 350.0f, H / 2.0f - 368.0f + s, 700.0f, 736.0f, a, m_mapSelectorBackground);
    const float L = H / 2.0f - 298.0f;

    const std::vector<std::string>& folders = m_mapSelectorFolders;
    const int n = static_cast<int>(folders.size());
    for (int i = 0; i < std::min(n, 5); ++i) {
        const int j = m_listScrollOffset + i;
        // A scrolled index past the list gives an empty folder name, so that row falls back to the
        // placeholders below.
        const std::string folder = j >= 0 && j < n ? folders[static_cast<size_t>(j)] : std::string();
        const MapInfo* info = m_tileManager ? m_tileManager->FindMapInfo(folder) : nullptr;
        const MapProgression* progress = m_mapProgression ? m_mapProgression->Find(folder) : nullptr;
        // In a demo build, every folder after the first two gets the locked overlay.
        RenderMapRow(info ? info->displayName : "[No Map Name]", info ? info->description : "[No Map Description]",
                     info ? info->selectImage : 0, progress ? progress->rating : 0, progress && progress->completed,
                     i == m_menuCursor, m_demoBuild && j > 1, W / 2.0f - 300.0f,
                     L + 125.0f * static_cast<float>(i) + s, a);
    }
    // With no folders, the "No Maps to show" text replaces the rows.
    if (n == 0) {
        DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", 20.0f, MakeGuiColour(0.75f, 0.75f, 0.75f, a),
                         SelectorBlack(a), 135.0f, H - L + s, "No Maps to show", false, false);
    }

    // Scroll bar.
    const float o = W / 2.0f + 334.0f;
    const float v = static_cast<float>(static_cast<int>(o));
    // The track spans 620 pixels from U: 2-pixel caps at each end around a 616-pixel middle.
    const float U = H / 2.0f - 304.0f + s;
    DrawGuiImage(v, U, 8.0f, 2.0f, a, m_barBackVerticalTop);
    DrawGuiImage(v, U + 2.0f, 8.0f, 616.0f, a, m_barBackVerticalMid);
    DrawGuiImage(v, U + 618.0f, 8.0f, 2.0f, a, m_barBackVerticalBottom);
    const ScrollThumb thumb = GetScrollThumb(U, 616.0f, n, 5, m_listScrollOffset);
    if (thumb.shown) {
        DrawGuiImage(v, thumb.top, 8.0f, 2.0f, a, m_barRedVerticalTop);
        DrawGuiImage(v, thumb.top + 2.0f, 8.0f, thumb.length, a, m_barRedVerticalMid);
        DrawGuiImage(v, thumb.top + thumb.length + 2.0f, 8.0f, 2.0f, a, m_barRedVerticalBottom);
    }
    DrawGuiImage(o - 4.0f, U + 18.0f, 14.0f, 8.0f, a, m_barDecorationVertical);
    DrawGuiImage(o - 4.0f, U + 600.0f, 14.0f, 8.0f, a, m_barDecorationVertical);

    m_cursorX = W / 2.0f - 325.0f - m_cursorBounce;
    // The cursor sits 50 below its row's top, on the rows' 125 pitch.
    m_cursorY = L + 50.0f + 125.0f * static_cast<float>(m_menuCursor) + s;
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;
    if (!m_mouseControls) {
        DrawGuiImage(m_cursorX, m_cursorY, m_cursorWidth, m_cursorHeight, a, m_selectionCursor);
    }
}

// It draws one 600 by 120 map entry: picture, name, description, completion check and a three-star
// rating.
void TeskGame::RenderMapRow(const std::string& name, const std::string& description, int image, int rating,
                            bool completed, bool selected, bool locked, float x, float y, float alpha)
{
    const float H = static_cast<float>(m_windowHeight);
    const float a = alpha;
    DrawGuiImage(x, y, 600.0f, 120.0f, a, selected ? m_mapInstanceHighlightedBackground : m_mapInstanceBackground);
    DrawGuiImage(x + 20.0f, y + 16.0f, 64.0f, 78.0f, a, image);
    DrawShadowedText("memo", 22.0f, 1.0f, SelectorBrown(a), SelectorSand(a), x + 116.0f, H - y - 34.0f, name.c_str(),
                     false, false);
    DrawTextBox("memo", 16.0f, MakeGuiColour(0.502f, 0.549f, 0.549f, a), x + 110.0f, H - y - 60.0f, 310.0f,
                description.c_str(), false);
    DrawShadowedText("memo", 20.0f, 1.0f, SelectorBrown(a), SelectorSand(a), x + 524.0f, H - y - 66.0f, "COMPLETE",
                     false, true);
    DrawGuiImage(x + 530.0f, y + 42.0f, 26.0f, 23.0f, a, completed ? m_mapCompletedCheck : m_mapCompletedUncheck);
    DrawShadowedText("memo", 20.0f, 1.0f, SelectorBrown(a), SelectorSand(a), x + 524.0f, H - y - 98.0f, "RATING",
                     false, true);
    // Right to left, so each star lies over its right neighbour; they fill from the left.
    for (int k = 2; k >= 0; --k) {
        // Stars are 20 wide but only 12 apart, so they overlap. A rating of 2 fills stars 0 and 1,
        // a rating of 3 or more fills all three, and 0 or less fills none.
        DrawGuiImage(x + 532.0f + 12.0f * static_cast<float>(k), y + 76.0f, 20.0f, 20.0f, a,
                     k < rating ? m_starRatingIcon : m_starRatingEmptyIcon);
    }
    // The lock is a 65%-alpha overlay over the whole row, which is still drawn beneath it.
    if (locked) {
        DrawGuiImage(x, y, 600.0f, 120.0f, a * 0.65f, m_mapInstanceLocked);
    }
}
