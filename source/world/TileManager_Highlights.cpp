// Range highlights: flat coloured squares with outlines over the tiles the battle lists, the cursor
// with the area of an aimed skill, and the pulsing selector models.
#include "world/TileManager.h"

#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "world/GridCharacters.h"
#include "world/WorldObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdio>

namespace {

// This is the y size of every highlight quad, fills and outline strips alike.
constexpr float kHighlightHeight = 0.48f;
// The value is half the 2.0 fill width plus half the 0.075 strip width: 1.0 + 0.0375 = 1.0375.
// Each outline strip therefore lies just outside its edge of the square.
constexpr float kStripOffset = 1.0375f;
// This is the lift above a water object's position, so squares and previews sit over the water
// rather than at the tile.
constexpr float kWaterLift = 0.7f;

// Membership is a linear search by pointer, repeated for each tile and list checked.
bool Holds(const std::vector<Tile*>& list, const Tile* tile)
{
    return std::find(list.begin(), list.end(), tile) != list.end();
}

// Where a tile's square lies: on the tile, or just above its water.
glm::vec3 HighlightCentre(const Tile* tile)
{
    // A tile with water gets its square kWaterLift above the water object instead of at the tile's
    // own position.
    if (tile->waterTile) {
        return tile->waterTile->position + glm::vec3(0.0f, kWaterLift, 0.0f);
    }
    return tile->position;
}

// For a fade over span, shown rises from 0 to 1 as the ease-out -s(s-2), and hidden falls from 1
// to 0 as 1-s². At s = 0.25, shown gives 0.4375 and hidden gives 0.9375. From the span on, the end
// value holds.
float EaseOutFraction(float clock, float span, bool shown)
{
    if (clock < span) {
        const float s = clock / span;
        return shown ? -s * (s - 2.0f) : 1.0f - s * s;
    }
    return shown ? 1.0f : 0.0f;
}

// Phase 0 grows from 0.875 to 1.175 over the period, and any other phase shrinks back.
// EaseInOutQuad takes time, start, change and duration. Once the timer reaches the period, the end
// value holds.
float Pulse(float timer, float phase, float period)
{
    const float from = phase == 0.0f ? 0.875f : 1.175f;
    const float to = phase == 0.0f ? 1.175f : 0.875f;
    if (timer >= period) {
        return to;
    }
    return EaseInOutQuad(timer, from, to - from, period);
}

} // namespace

// Fade a eases over one unit and b over three, so b takes three times as long to finish. The
// cursor square uses b and the list fills use a.
HighlightFades ComputeHighlightFades(float clock, float unit, bool shown)
{
    return {EaseOutFraction(clock, unit, shown), EaseOutFraction(clock, 3.0f * unit, shown)};
}

// Each highlight is a 2.0 by 2.0 fill plus four outline strips 0.075 wide and 2.15 long. The extra
// 0.15 is two strip widths, so the strips overlap at the corners and close the outline.
void TileManager::QueueTileHighlight(const glm::vec3& centre, const glm::vec4& fill, const glm::vec4& outline)
{
    m_renderer->AddDebugQuad(centre, 2.0f, kHighlightHeight, 2.0f, fill);
    // Strips offset along x are thin in x and long in z; the two offset along z are the reverse.
    m_renderer->AddDebugQuad(centre + glm::vec3(kStripOffset, 0.0f, 0.0f), 0.075f, kHighlightHeight, 2.15f, outline);
    m_renderer->AddDebugQuad(centre - glm::vec3(kStripOffset, 0.0f, 0.0f), 0.075f, kHighlightHeight, 2.15f, outline);
    m_renderer->AddDebugQuad(centre + glm::vec3(0.0f, 0.0f, kStripOffset), 2.0f, kHighlightHeight, 0.075f, outline);
    m_renderer->AddDebugQuad(centre - glm::vec3(0.0f, 0.0f, kStripOffset), 2.0f, kHighlightHeight, 0.075f, outline);
}

// With mouse controls, the hovered tile is used unless the current character is AI-controlled.
// Otherwise, and always when mouse controls are off, the grid cursor tile is used.
Tile* TileManager::GetHighlightCursorTile()
{
    const GridCharacter* current = m_characterManager ? m_characterManager->GetCurrentCharacter() : nullptr;
    if (m_view.mouseControls && (!current || !current->IsAIControlled())) {
        return GetHoveredTile();
    }
    return GetCursorTile();
}

// Quads are queued in the numbered order, so later layers cover earlier ones.
void TileManager::DrawRangeHighlights()
{
    if (!m_renderer) {
        return;
    }
    const HighlightFades fades = ComputeHighlightFades(m_highlightFadeClock, m_highlightFadeUnit, m_highlightsShown);
    // With the cursor fade finished and shown, b is 1, so the cursor fill alpha is 0.7.
    const float alpha = 0.7f * fades.b;
    const glm::vec4 white(1.0f, 1.0f, 1.0f, alpha);
    const glm::vec4 listOutline(1.0f, 1.0f, 1.0f, 0.7f * fades.a);
    const TurnState turn = m_view.turnState;
    // Aiming decides whether the marked tiles go first, under everything, or last, over the lists.
    const bool aiming = turn == TURN_STATE__MOVEMENT || turn == TURN_STATE__ATTACK;
    const bool match = m_view.multiplayerMatch;
    const bool secondTeam = m_view.secondTeam;
    GridCharacter* current = m_characterManager ? m_characterManager->GetCurrentCharacter() : nullptr;

    // Marked tiles ignore the fades and always use a 0.5 fill with a 0.7 outline.
    auto drawMarked = [&] {
        for (Tile* tile : m_markedTiles) {
            QueueTileHighlight(HighlightCentre(tile), glm::vec4(0.9f, 0.2f, 0.86f, 0.5f), glm::vec4(1, 1, 1, 0.7f));
        }
    };

    // 1. Pending charged actions under everything, except while a move or attack is aimed.
    if (!aiming) {
        drawMarked();
    }

    // 2. The cursor, coloured by the first list that holds it.
    Tile* cursor = GetHighlightCursorTile();
    // No cursor square is drawn while the turn is moving to the turn character.
    if (cursor && turn != TURN_STATE__MOVE_TO_TURN_CHARACTER) {
        const glm::vec3 centre = HighlightCentre(cursor);
        // The lists are tested in a fixed order (movement, attack, team 1, team 2), so a tile in
        // several lists takes the first one's colour.
        if (Holds(m_movementTiles, cursor)) {
            QueueTileHighlight(centre, glm::vec4(0.0f, 0.0f, 1.0f, alpha), white);
        } else if (Holds(m_attackTiles, cursor)) {
            const glm::vec4 fill(0.95f, 0.89f, 0.0f, alpha);
            QueueTileHighlight(centre, fill, white);
            if (current) {
                // Only a cursor on an attack tile adds the area preview, and only when there is a
                // current character.
                QueueAreaPreview(cursor, *current, fill, white);
            }
        } else if (Holds(m_team1PlacementTiles, cursor)) {
            // On the second team, the first team's cells show in opaque magenta with a white
            // outline. Otherwise they show in yellow at the faded alpha.
            if (secondTeam) {
                QueueTileHighlight(centre, glm::vec4(0.9f, 0.1f, 0.9f, 1.0f), glm::vec4(1.0f));
            } else {
                QueueTileHighlight(centre, glm::vec4(1.0f, 1.0f, 0.0f, alpha), white);
            }
        } else if (match && Holds(m_team2PlacementTiles, cursor)) {
            if (secondTeam) {
                QueueTileHighlight(centre, glm::vec4(0.9f, 0.9f, 0.1f, 1.0f), glm::vec4(1.0f));
            } else {
                QueueTileHighlight(centre, glm::vec4(1.0f, 0.0f, 1.0f, alpha), white);
            }
        } else {
            // A cursor on no listed tile gets a plain white square. The exceptions are a computer
            // character idling outside battle setup, and a turn in the menu, charged attack,
            // direction or action step.
            const bool idleComputerTurn = current && current->IsAIControlled() && turn == TURN_STATE__NO_ACTION &&
                                          m_view.gameState != GAME_STATE__SETUP_BATTLE;
            const bool menuTurn = turn == TURN_STATE__MENU_SELECT || turn == TURN_STATE__CHARGED_ATTACK ||
                                  turn == TURN_STATE__SET_DIRECTION || turn == TURN_STATE__DO_ACTION;
            if (!idleComputerTurn && !menuTurn) {
                QueueTileHighlight(centre, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), glm::vec4(1.0f, 1.0f, 1.0f, 0.7f));
            }
        }
    }

    // 3. The opponent's cursor in a match.
    if (match) {
        // The opponent cursor needs no list membership and always uses faded magenta.
        if (Tile* opponent = GetOpponentCursorTile()) {
            QueueTileHighlight(HighlightCentre(opponent), glm::vec4(0.9f, 0.05f, 0.86f, alpha), white);
        }
    }

    // 4 to 7. The lists, faded in and out.
    const float fillAlpha = 0.5f * fades.a;
    // The cursor's tile is skipped here, so only the cursor square is drawn there.
    auto drawList = [&](const std::vector<Tile*>& list, const glm::vec4& fill) {
        for (Tile* tile : list) {
            if (tile != cursor) {
                QueueTileHighlight(HighlightCentre(tile), fill, listOutline);
            }
        }
    };
    const glm::vec4 yellow(0.9f, 0.9f, 0.1f, fillAlpha);
    const glm::vec4 magenta(0.9f, 0.1f, 0.9f, fillAlpha);
    drawList(m_movementTiles, glm::vec4(0.1f, 0.4f, 0.85f, fillAlpha));
    drawList(m_attackTiles, glm::vec4(1.0f, 0.1f, 0.1f, fillAlpha));
    // Team colours swap with secondTeam, so each side sees its own cells in yellow and the other
    // side's in magenta.
    drawList(m_team1PlacementTiles, secondTeam ? magenta : yellow);
    if (match) {
        drawList(m_team2PlacementTiles, secondTeam ? yellow : magenta);
    }

    // 8. Pending charged actions over the others while a move or attack is aimed.
    if (aiming) {
        drawMarked();
    }
}

// rule.radius rings are sampled around the cursor. Shape 1 draws only the four axis lines, kept to
// the cursor's side of the caster and leaving out the caster's tile unless rule.self is set. Other
// shapes also fill the off-axis cells within Manhattan distance rule.radius.
void TileManager::QueueAreaPreview(Tile* cursor, const GridCharacter& current, const glm::vec4& fill,
                                   const glm::vec4& outline)
{
    const AreaPreviewRule rule = current.GetAreaPreview();
    const glm::vec3 p = cursor->position;
    int32_t c = 0;
    int32_t d = 0;
    // c and d receive the caster's grid coordinates; cx and cy are the cursor's.
    NodeToGrid(current.GetGraphNode(), c, d);
    const int32_t cx = m_cursorGridX;
    const int32_t cy = m_cursorGridY;
    // The side of the caster the cursor lies on: 0 none, 1 +x, 2 -x, 3 +y, 4 -y.
    int side = 0;
    // With the caster at (3, 5) and the cursor at (6, 5), y matches and c < cx, so side is 1 and
    // onCursorSide keeps tiles with x ≥ 3. A cursor not in line with the caster gives side 0,
    // which keeps everything.
    if (cy == d && c < cx) {
        side = 1;
    } else if (cy == d && c > cx) {
        side = 2;
    } else if (cx == c && cy > d) {
        side = 3;
    } else if (cx == c && cy < d) {
        side = 4;
    }
    auto onCursorSide = [&](const Tile* h) {
        switch (side) {
        case 1:
            return h->gridCoords[0] >= c;
        case 2:
            return h->gridCoords[0] <= c;
        case 3:
            return h->gridCoords[1] >= d;
        case 4:
            return h->gridCoords[1] <= d;
        default:
            return true;
        }
    };
    const Tile* casterTile = current.GetTile();
    // The square goes at the sampled point's x and z but at the found tile's height, lifted when
    // it has water.
    auto drawAt = [&](const glm::vec3& point, const Tile* h) {
        const float height = h->waterTile ? h->position.y + kWaterLift : h->position.y;
        QueueTileHighlight(glm::vec3(point.x, height, point.z), fill, outline);
    };
    // With outsideRange set, any found tile counts; otherwise the tile must be in the attack list.
    auto inRange = [&](const Tile* h) { return rule.outsideRange || Holds(m_attackTiles, h); };

    for (int w = 1; w <= rule.radius; ++w) {
        // Each ring step is 2.4 world units, the same spacing used for the off-axis points.
        const float step = 2.4f * static_cast<float>(w);
        const glm::vec3 axisPoints[4] = {p + glm::vec3(-step, 0.0f, 0.0f), p + glm::vec3(step, 0.0f, 0.0f),
                                         p + glm::vec3(0.0f, 0.0f, -step), p + glm::vec3(0.0f, 0.0f, step)};
        for (const glm::vec3& point : axisPoints) {
            const Tile* h = FindNearestTile(point, 2.0f, false);
            // The side and self tests apply only to axis points. Off-axis points need only a found
            // tile that is in range.
            if (h && (rule.shape != 1 || onCursorSide(h)) && inRange(h) && (rule.self || h != casterTile)) {
                drawAt(point, h);
            }
        }
        if (rule.shape == 1) {
            continue;
        }
        // k runs from w to radius - w, so w + k ≤ radius. For radius 3, w = 1 gives k = 1 and 2,
        // covering (1,1), (1,2) and (2,1) in every quadrant; w = 2 and w = 3 add none.
        for (int k = w; k <= rule.radius - w; ++k) {
            const int offsets[8][2] = {{-w, -k}, {-k, -w}, {-w, k}, {-k, w}, {w, -k}, {k, -w}, {w, k}, {k, w}};
            for (const auto& o : offsets) {
                const glm::vec3 point = p + 2.4f * glm::vec3(static_cast<float>(o[0]), 0.0f, static_cast<float>(o[1]));
                const Tile* h = FindNearestTile(point, 2.0f, false);
                if (h && inRange(h)) {
                    drawAt(point, h);
                }
            }
        }
    }
}

// Attack is tested before movement here, the reverse of the cursor colour order. With neither, the
// plain selector is used, and any of the three may be null.
QbtModel* TileManager::GetCursorSelectorModel()
{
    Tile* cursor = GetHighlightCursorTile();
    if (Holds(m_attackTiles, cursor)) {
        return m_attackSelectorModel.get();
    }
    if (Holds(m_movementTiles, cursor)) {
        return m_movementSelectorModel.get();
    }
    return m_tileSelectorModel.get();
}

glm::mat4 TileManager::GetCursorSelectorTransform(bool opponent)
{
    Tile* tile = opponent ? GetOpponentCursorTile() : GetHighlightCursorTile();
    glm::vec3 position;
    // Over water the selector sits 0.95 above the water object, and on a tile 0.25 above it. With
    // no tile, it sits 0.25 above the world position of the stored cursor cell.
    if (tile && tile->waterTile) {
        position = tile->waterTile->position + glm::vec3(0.0f, 0.95f, 0.0f);
    } else if (tile) {
        position = tile->position + glm::vec3(0.0f, 0.25f, 0.0f);
    } else {
        const int32_t x = opponent ? m_opponentCursorGridX : m_cursorGridX;
        const int32_t y = opponent ? m_opponentCursorGridY : m_cursorGridY;
        position = GridToWorld(x, y) + glm::vec3(0.0f, 0.25f, 0.0f);
    }
    // The pulse scale is stored back in its member on every call. It is applied to x and z only,
    // so height is not scaled.
    float& scale = opponent ? m_opponentPulseScale : m_cursorPulseScale;
    scale = opponent ? Pulse(m_opponentPulseTimer, m_opponentPulsePhase, m_opponentPulsePeriod)
                     : Pulse(m_cursorPulseTimer, m_cursorPulsePhase, m_cursorPulsePeriod);
    return glm::scale(glm::translate(glm::mat4(1.0f), position), glm::vec3(scale, 1.0f, scale));
}

void TileManager::DrawCursorSelector(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                     const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    // The transform is computed even when there is no model, so the pulse scale is still updated.
    const glm::mat4 transform = GetCursorSelectorTransform(false);
    if (QbtModel* model = GetCursorSelectorModel()) {
        model->RenderLit(camera, light, lightPosition, lightTarget, shadowExtent, transform, shadowMap, false, 0.0f,
                         false, 1.0f, false, 1.0f);
    }
}

void TileManager::DrawOpponentCursorSelector(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                             const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    const glm::mat4 transform = GetCursorSelectorTransform(true);
    // The opponent cursor always uses the team 2 selector and never the list-dependent models.
    if (m_team2SelectorModel) {
        m_team2SelectorModel->RenderLit(camera, light, lightPosition, lightTarget, shadowExtent, transform, shadowMap,
                                        false, 0.0f, false, 1.0f, false, 1.0f);
    }
}

void TileManager::DrawTilezoneLabels(const Camera& camera, const OutlinedTextDrawer& drawText) const
{
    if (!m_renderer || !drawText) {
        return;
    }
    const GuiColour black {0.0f, 0.0f, 0.0f, 1.0f};
    const GuiColour white {1.0f, 1.0f, 1.0f, 1.0f};
    for (const auto& zone : m_tilezones) {
        const glm::vec3 at = m_renderer->WorldToScreen(zone->position + glm::vec3(0.0f, 0.25f, 0.0f), camera);
        // 32 bytes hold the longest pair, "(-2147483648, -2147483648)": 26 characters plus the
        // terminator.
        char cell[32];
        std::snprintf(cell, sizeof(cell), "(%i, %i)", static_cast<int>(zone->regionX), static_cast<int>(zone->regionY));
        // The coordinates are drawn 25 from the map name in y. Both are placed at the zone's
        // screen position, taken 0.25 above the zone.
        drawText("screenloggercoolot", "screenloggercoolbackot", 22.0f, white, black, at.x, at.y + 25.0f, cell);
        drawText("screenloggercoolot", "screenloggercoolbackot", 22.0f, white, black, at.x, at.y, zone->mapName.c_str());
    }
}
