// The developer aids drawn over every screen: the debug menu of key B and the debug overlay (live
// state lines with highlight timers, the collection record on show, the frame-time graphs).
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "characters/LumexBuddyTraitNames.h"
#include "core/Camera.h"
#include "core/Settings.h"
#include "gui/PerfGraphDrawing.h"
#include "party/CharacterManager.h"
#include "render/GpuTimer.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <cmath>
#include <cstdio>

namespace {

// Entries are drawn in this order, so an entry's index here is its row on screen and the value
// m_debugMenuSelection must hold to highlight it.
const char* const kDebugMenuEntryTexts[TeskGame::kDebugMenuEntryCount] = {
    "Close Debug Menu",       "Kill all enemies",     "Kill all players",       "Add experience",
    "Damage character",       "Tick down death counter", "Remove MP",           "Screen quad effect",
    "Reload characters",      "Import characters",    "Export characters",      "Import Equipment/Items",
    "Export Equipment/Items", "Add job class points", "Import Progression",     "Export Progression",
    "Effect - Shockwave",     "End Turn (NON MULTI)",
};

// Indexed directly by m_gameMode; slot 1 is an empty string, so that mode prints a blank line,
// just as out-of-range values do.
const char* const kDebugGameModeLines[6] = {"GameMode: Debug",       "",
                                            "GameMode: Game",        "GameMode: Map Editor",
                                            "GameMode: Party Roster", "GameMode: Lumex Buddy"};
// Used instead of the game-mode table while m_gameMode is GAME_MODE__FRONT_END, indexed by
// m_frontEndMode.
const char* const kDebugFrontEndLines[4] = {
    "GameMode: FrontEnd (Main menu)", "GameMode: FrontEnd (Map selector)", "GameMode: FrontEnd (Kobit selector)",
    "GameMode: FrontEnd (Multiplayer Lobby)"};
const char* const kDebugGameStateLines[10] = {
    "GameState: No State",          "GameState: Exploration",           "GameState: Exploration Transition Battle",
    "GameState: SetupBattle",       "GameState: Battle",                "GameState: EndBattle",
    "GameState: Dialog",            "GameState: Action event Timeline", "GameState: PartyRoster Selection",
    "GameState: PartyRoster Focus"};
const char* const kDebugCameraModeLines[7] = {
    "CameraMode: Debug",          "CameraMode: No Movement",  "CameraMode: Follow Character",
    "CameraMode: Follow SelectedTile", "CameraMode: Follow Projectile", "CameraMode: Focus Action",
    "CameraMode: Party Roster"};
const char* const kDebugTurnStateLines[12] = {
    "TurnState: No Action",    "TurnState: Move to Turn Character", "TurnState: Move to Movement Character",
    "TurnState: Menu Select",  "TurnState: Movement",               "TurnState: Attack",
    "TurnState: Charged Attack", "TurnState: Set Direction",        "TurnState: Do Action",
    "TurnState: Poison",       "TurnState: Burn",                   "TurnState: Regen"};

// A line of a table, or "" for a value outside it.
template <size_t N>
const char* DebugOverlayLine(const char* const (&lines)[N], int value)
{
    // A negative value fails the first test before the cast to size_t, so it cannot wrap into a
    // huge index; for example, -1 and N both give "".
    return value >= 0 && static_cast<size_t>(value) < N ? lines[value] : "";
}

const GuiColour kDebugWhite {1.0f, 1.0f, 1.0f, 1.0f};

// Red at a fresh change, fading to white as the timer runs out.
GuiColour DebugHighlight(float t)
{
    // Green and blue drop by 2*t, so the 0.5 that the overlay sets on a change gives pure red
    // (1,0,0). At t = 0.25 they are 0.5, and at zero or below the colour is plain white.
    return t > 0.0f ? MakeGuiColour(1.0f, 1.0f - 2.0f * t, 1.0f - 2.0f * t, 1.0f) : kDebugWhite;
}

bool DebugVectorMoved(const glm::vec3& a, const glm::vec3& b)
{
    // Each axis is compared on its own against 0.0001, so float jitter below that on every axis
    // does not restart a highlight.
    return std::fabs(a.x - b.x) > 0.0001f || std::fabs(a.y - b.y) > 0.0001f || std::fabs(a.z - b.z) > 0.0001f;
}

// Gives the upper-case words that the render-flag lines print through their "%s".
const char* DebugFlag(bool on) { return on ? "TRUE" : "FALSE"; }

} // namespace

void TeskGame::RenderDebugMenu()
{
    // The count is rewritten from the table on every draw, so it always matches
    // kDebugMenuEntryTexts.
    m_debugMenuCount = kDebugMenuEntryCount;
    const float H = static_cast<float>(m_windowHeight);
    for (int i = 0; i < m_debugMenuCount; ++i) {
        const GuiColour colour = i == m_debugMenuSelection ? MakeGuiColour(0.1f, 0.3f, 1.0f, 1.0f) : kDebugWhite;
        // Row i is drawn at H - (200 + 20*i). With H = 720, entry 0 is at y 520 and entry 2 at
        // 480, so each later entry sits 20 units further along. Only the selected row is blue.
        DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", 18.0f, colour,
                         MakeGuiColour(0.0f, 0.0f, 0.0f, 1.0f), 100.0f, H - (200.0f + 20.0f * static_cast<float>(i)),
                         kDebugMenuEntryTexts[i], false, false);
    }
}

void TeskGame::RenderDebugOverlay()
{
    // With the debug-rendering setting on, both the text overlay and the graphs show, whatever
    // m_debugInfo and m_debugGraphs say. With no settings object, only those two flags decide.
    const bool rendering = m_settings && m_settings->m_debugRendering;
    const float W = static_cast<float>(m_windowWidth);
    const GuiColour black = MakeGuiColour(0.0f, 0.0f, 0.0f, 1.0f);
    char line[192];
    // Every overlay line goes through this helper with the same two fonts and a black outline;
    // only the last argument switches to right alignment.
    auto put = [&](float x, float y, float size, const GuiColour& colour, const char* text, bool right = false) {
        DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", size, colour, black, x, y, text, false, right);
    };

    if (rendering || m_debugInfo) {
        // The highlight checks: a watched value that changed since the text last showed starts its timer.
        DebugOverlayWatch& seen = m_debugOverlayWatch;
        float* timers = m_debugHighlightTimers;
        // With no tile manager, the cursor reads as cell (0,0) everywhere below, including the
        // position fallback.
        const int cursorX = m_tileManager ? m_tileManager->m_cursorGridX : 0;
        const int cursorY = m_tileManager ? m_tileManager->m_cursorGridY : 0;
        if (m_cameraMode != seen.cameraMode) {
            timers[0] = 0.5f;
        }
        if (m_turnState != seen.turnState) {
            timers[1] = 0.5f;
        }
        if (cursorX != seen.cursorX || cursorY != seen.cursorY) {
            timers[2] = 0.5f;
        }
        // The seen values are stored only after the comparisons, and only while the overlay shows.
        // A change made while it is hidden therefore lights up on the first frame it shows again.
        seen.cameraMode = m_cameraMode;
        seen.turnState = m_turnState;
        seen.cursorX = cursorX;
        seen.cursorY = cursorY;
        // Timer slots 3 to 6 follow the order of the array: position, forward, right, up. Without
        // a camera, these timers are not restarted and the stored vectors keep their old values.
        if (m_camera) {
            const glm::vec3 vectors[4] = {m_camera->m_position, m_camera->m_forward, m_camera->m_right,
                                          m_camera->m_up};
            for (int i = 0; i < 4; ++i) {
                if (DebugVectorMoved(vectors[i], seen.camera[i])) {
                    timers[3 + i] = 0.5f;
                }
                seen.camera[i] = vectors[i];
            }
        }

        // snprintf truncates into the 192-byte buffer, which all the formatted lines share one
        // after another.
        std::snprintf(line, sizeof(line), "DEV %s", m_settings ? m_settings->m_version.c_str() : "");
        put(5.0f, 5.0f, 18.0f, kDebugWhite, line);
        std::snprintf(line, sizeof(line), "FPS: %.0f", static_cast<double>(m_fps));
        put(W - 65.0f, 5.0f, 18.0f, kDebugWhite, line);
        // In the front end, the sub-mode line replaces the game-mode line rather than being added
        // to it.
        put(5.0f, 30.0f, 14.0f, kDebugWhite,
            m_gameMode == GAME_MODE__FRONT_END ? DebugOverlayLine(kDebugFrontEndLines, m_frontEndMode)
                                               : DebugOverlayLine(kDebugGameModeLines, m_gameMode));
        put(5.0f, 45.0f, 14.0f, kDebugWhite, DebugOverlayLine(kDebugGameStateLines, m_gameState));
        put(5.0f, 60.0f, 14.0f, DebugHighlight(timers[0]), DebugOverlayLine(kDebugCameraModeLines, m_cameraMode));
        put(5.0f, 80.0f, 14.0f, DebugHighlight(timers[1]), DebugOverlayLine(kDebugTurnStateLines, m_turnState));
        std::snprintf(line, sizeof(line), "MapFolder: %s", m_mapName.c_str());
        put(5.0f, 100.0f, 14.0f, DebugHighlight(timers[1]), line);

        // Slot 0 counts every standing character. Slots 1 and 2 count teams 0 and 1, so characters
        // of any other team appear only in the total.
        int alive[3] = {0, 0, 0};
        if (m_characterManager) {
            for (const Player* c : m_characterManager->m_characters) {
                if (c && !c->m_knockedOut && !c->m_removed) {
                    ++alive[0];
                    if (c->m_team == 0 || c->m_team == 1) {
                        ++alive[1 + c->m_team];
                    }
                }
            }
        }
        std::snprintf(line, sizeof(line), "Num Alive Characters: %i (Team0: %i / Team1: %i)", alive[0], alive[1],
                      alive[2]);
        put(200.0f, 105.0f, 14.0f, kDebugWhite, line);

        // Fallback cell-centre position on a 2.4-unit grid: cursor (3,5) gives (8.4, base height,
        // 13.2). When GetTileAt finds a tile, its stored position replaces this.
        glm::vec3 cursorAt(static_cast<float>(cursorX) * 2.4f + 1.2f, m_tileManager ? m_tileManager->m_baseTileHeight : 0.0f,
                           static_cast<float>(cursorY) * 2.4f + 1.2f);
        if (const Tile* tile = m_tileManager ? m_tileManager->GetTileAt(cursorX, cursorY) : nullptr) {
            cursorAt = tile->position;
        }
        std::snprintf(line, sizeof(line), "Cursor Grid: (%i, %i) Position (%.4f, %.4f, %.4f)", cursorX, cursorY,
                      static_cast<double>(cursorAt.x), static_cast<double>(cursorAt.y),
                      static_cast<double>(cursorAt.z));
        put(200.0f, 90.0f, 14.0f, DebugHighlight(timers[2]), line);

        // The roster character wins over the character manager's current one whenever both exist.
        const Player* character = m_rosterCharacter;
        if (!character && m_characterManager) {
            character = m_characterManager->m_currentCharacter;
        }
        if (character) {
            // A grid without width would divide by zero: its nodes show as cells of one row.
            const int width = m_tileManager ? m_tileManager->m_gridTilesX : 0;
            // With a width of 10, node 23 shows as (3, 2). With a width of zero, it shows as (23,
            // 0).
            auto cellX = [width](int n) { return width > 0 ? n % width : n; };
            auto cellY = [width](int n) { return width > 0 ? n / width : 0; };
            const int node = character->m_currentNode;
            const int target = character->m_targetNode;
            std::snprintf(line, sizeof(line), "Player Grid: %i (%i, %i). Target: %i (%i, %i)", node, cellX(node),
                          cellY(node), target, cellX(target), cellY(target));
            put(200.0f, 65.0f, 14.0f, kDebugWhite, line);
            std::snprintf(line, sizeof(line), "Run Speed: %.4f (%.4f)", static_cast<double>(character->m_moveSpeed),
                          static_cast<double>(character->m_speedFactor));
            put(200.0f, 50.0f, 14.0f, kDebugWhite, line);
            // The three player vectors stack at y 35, 20 and 5 in the x = 200 column.
            const struct {
                const char* format;
                glm::vec3 v;
                float y;
            } vectors[3] = {{"Player Up (%.4f, %.4f, %.4f)", character->m_up, 35.0f},
                            {"Player Pos (%.4f, %.4f, %.4f)", character->m_position, 20.0f},
                            {"Player Movement (%.4f, %.4f, %.4f)", character->m_moveDirection, 5.0f}};
            for (const auto& v : vectors) {
                std::snprintf(line, sizeof(line), v.format, static_cast<double>(v.v.x), static_cast<double>(v.v.y),
                              static_cast<double>(v.v.z));
                put(200.0f, v.y, 14.0f, kDebugWhite, line);
            }
        }

        if (m_camera) {
            std::snprintf(line, sizeof(line), "Camera Distance %.4f, Target %.4f. Zoom %.4f, Min %.4f, Max %.4f",
                          static_cast<double>(m_zoomCurrent), static_cast<double>(m_zoomTarget),
                          static_cast<double>(m_camera->m_distance), static_cast<double>(m_camera->m_minDistance),
                          static_cast<double>(m_camera->m_maxDistance));
            put(450.0f, 65.0f, 14.0f, kDebugWhite, line);
            const char* const formats[4] = {"Camera Position (%.4f, %.4f, %.4f)", "Camera Forward (%.4f, %.4f, %.4f)",
                                            "Camera Right (%.4f, %.4f, %.4f)", "Camera Up (%.4f, %.4f, %.4f)"};
            for (int i = 0; i < 4; ++i) {
                // The stored copies are printed; they were refreshed from the live camera above in
                // this same call, so they equal the current vectors.
                const glm::vec3& v = seen.camera[i];
                std::snprintf(line, sizeof(line), formats[i], static_cast<double>(v.x), static_cast<double>(v.y),
                              static_cast<double>(v.z));
                put(450.0f, 50.0f - 15.0f * static_cast<float>(i), 14.0f, DebugHighlight(timers[3 + i]), line);
            }
        }

        if (m_renderer) {
            const struct {
                const char* format;
                size_t count;
            } counts[3] = {{"NumLines: %i", m_renderer->m_debugLines.size()},
                           {"NumTriangles: %i", m_renderer->m_debugTriangles.size()},
                           {"Num2DScreenQuads: %i", m_renderer->m_screenRects.size()}};
            for (int i = 0; i < 3; ++i) {
                // Each size is narrowed to int to match "%i", since snprintf's varargs would
                // otherwise receive a size_t.
                std::snprintf(line, sizeof(line), counts[i].format, static_cast<int>(counts[i].count));
                put(W - 340.0f, 5.0f + 15.0f * static_cast<float>(i), 14.0f, kDebugWhite, line);
            }
        }
        if (m_particleSystem) {
            std::snprintf(line, sizeof(line), "NumParticles: %i",
                          static_cast<int>(m_particleSystem->GetParticles().size()));
            put(W - 340.0f, 50.0f, 14.0f, kDebugWhite, line);
        }

        // The render flags. The only blur the frame runs is the box blur of the depth of field, so the
        // blur line shows that switch.
        const struct {
            const char* format;
            bool on;
            float y;
        } flags[9] = {{"Deferred Rendering: %s", m_advancedRendering, 30.0f}, {"Reflections: %s", m_waterReflections, 45.0f},
                      {"FXAA: %s", m_fxaa, 60.0f},         {"Shadows: %s", m_shadows, 75.0f},
                      {"Lighting: %s", m_lighting, 90.0f}, {"RimLighting: %s", m_rimLighting, 105.0f},
                      {"Blur: %s", m_depthOfField, 120.0f}, {"Depth Of Field: %s", m_depthOfField, 135.0f},
                      {"Perspective: %s", m_perspective, 150.0f}};
        for (const auto& f : flags) {
            std::snprintf(line, sizeof(line), f.format, DebugFlag(f.on));
            // These lines are right-aligned at W - 40, so their ends line up whatever the length
            // of the flag word.
            put(W - 40.0f, f.y, 14.0f, kDebugWhite, line, true);
        }

        std::snprintf(line, sizeof(line), "LumexBuddy Index: %i", m_shownKobitIndex);
        put(5.0f, 140.0f, 18.0f, kDebugWhite, line);
        // Without a database, or with no record for the index, only the index line shows.
        const LumexBuddyRecord* record =
            m_lumexBuddyDatabase ? m_lumexBuddyDatabase->FindRecord(m_shownKobitIndex) : nullptr;
        if (record) {
            const struct {
                const char* label;
                std::string value;
                float y;
                float size;
            } traits[] = {
                {"Race: %s", GetRaceName(record->m_race), 160.0f, 18.0f},
                {"Skin Colour: %s", GetSkinToneName(record->m_skinTone), 180.0f, 18.0f},
                {"Face Expression: %s", GetExpressionName(record->m_expression), 200.0f, 18.0f},
                {"Hair: %s", GetHairStyleName(record->m_hairStyle), 220.0f, 18.0f},
                {"Hair Colour: %s", GetHairColourName(record->m_hairColour), 240.0f, 18.0f},
                {"Eye Colour: %s", GetEyeColourName(record->m_eyeColour), 260.0f, 18.0f},
                {"Hat: %s", GetHatName(record->m_hat), 280.0f, 18.0f},
                {"Accessory: %s", GetAccessoryName(record->m_accessory), 300.0f, 18.0f},
                {"Item: %s", GetHeldItemName(record->m_heldItem), 320.0f, 18.0f},
                {"Background: %s", GetBackgroundName(record->m_background), 340.0f, 18.0f},
                {"Ground: %s", GetGroundTileName(record->m_groundTile), 360.0f, 18.0f},
                {"Bottom Type: %s", GetBottomCostumeName(record->m_bottomCostume), 400.0f, 20.0f},
                {"Top Type: %s", GetTopCostumeName(record->m_topCostume), 425.0f, 20.0f},
                {"Pet: %s", GetCompanionName(record->m_companion), 450.0f, 20.0f},
                {"Emote: %s", GetEmoteName(record->m_emote), 480.0f, 20.0f},
                {"Rarity: %s", GetRarityName(record->m_rarity), 510.0f, 20.0f},
            };
            for (const auto& t : traits) {
                // Each label is itself the printf format, holding the one "%s" for the trait name.
                std::snprintf(line, sizeof(line), t.label, t.value.c_str());
                put(5.0f, t.y, t.size, kDebugWhite, line);
            }
            std::snprintf(line, sizeof(line), "Rarity Score: %f", record->m_rarityScore);
            put(5.0f, 540.0f, 20.0f, kDebugWhite, line);
            std::snprintf(line, sizeof(line), "Class: %s", GetGameClassName(record->m_gameClass).c_str());
            put(5.0f, 570.0f, 20.0f, kDebugWhite, line);
        }
    }

    // The graphs need the GUI canvas as well as a flag. The GPU graph is added only when the GPU
    // timer reports support.
    if ((rendering || m_debugGraphs) && m_guiCanvas) {
        DrawPerfGraph(*m_guiCanvas, m_frameTimeGraph, 5.0f, 5.0f, 200.0f, 35.0f);
        DrawPerfGraph(*m_guiCanvas, m_cpuTimeGraph, 210.0f, 5.0f, 200.0f, 35.0f);
        if (m_gpuTimer.m_supported) {
            DrawPerfGraph(*m_guiCanvas, m_gpuTimeGraph, 415.0f, 5.0f, 200.0f, 35.0f);
        }
    }
}
