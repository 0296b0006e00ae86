// Tilezones: creation from the region, exploration streaming and destruction; the eased tracks of
// tiles and the waves that raise and sink them.
#include "world/TileManager.h"

#include "render/InstanceRenderer.h"
#include "world/DynamicObject.h"
#include "world/GridCharacters.h"
#include "world/WorldObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Distance between neighbouring zone centres on both x and z; place p lies at centre +
// (kPlaceX[p], kPlaceZ[p]) * 24, so place 4 is at (+24, +24).
constexpr float kZoneSpacing = 24.0f;
// An offset of 0.1 or less on an axis counts as the same row or column in NeighbourPlace.
constexpr float kZoneTolerance = 0.1f;
// Zones and pending records more than 36 from the centre zone on either axis are marked removed;
// the eight neighbours at 24 stay and the next ring at 48 goes.
constexpr float kZoneKeepDistance = 36.0f;
// Seconds that must pass before the next pending record is turned into a zone, so at most one zone
// is read per interval.
constexpr float kZoneCooldown = 0.25f;
// The reveal waves measure this on the ground plane, but UpdateExplorationTileVisibility compares
// it with the full 3D distance.
constexpr float kRevealRadius = 19.2f;
// How far below its place a tile starts a rise or ends a sink.
constexpr float kRiseDepth = 30.0f;

// The eight neighbour places of a zone in creation order: +x, -x, +z, -z, then the diagonals.
constexpr int kPlaceX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
// The index into these tables is shared by NeighbourPlace, the taken[] flags and the creation loop
// in UpdateTilezones.
constexpr int kPlaceZ[8] = {0, 0, 1, -1, 1, -1, 1, -1};

// Which place around (h, f) a zone at (zx, zz) takes, or -1 for none.
int NeighbourPlace(float h, float f, float zx, float zz)
{
    // Only the sign of each offset counts, not its size: with centre (0, 0), a zone at (24, -24)
    // gives sx 1 and sz -1, so place 5; a zone at (0.05, 0) gives no signs, so -1, as for the
    // centre zone itself.
    const float d = std::fabs(zx - h);
    const float c = std::fabs(zz - f);
    const int sx = d > kZoneTolerance ? (zx > h ? 1 : -1) : 0;
    const int sz = c > kZoneTolerance ? (zz > f ? 1 : -1) : 0;
    if (sx == 0 && sz == 0) {
        return -1;
    }
    // Every nonzero sign pair appears exactly once in the tables, so the search finds it.
    for (int p = 0; p < 8; ++p) {
        if (kPlaceX[p] == sx && kPlaceZ[p] == sz) {
            return p;
        }
    }
    return -1;
}

// The turn a tile starts from (or sinks to) so that it tips away from the centre.
glm::vec3 TiltAwayFrom(const glm::vec3& tile, const glm::vec3& centre)
{
    // half is pi, a half turn: the tile turns about z when the x offset dominates, otherwise about
    // x, and an equal offset takes the x-axis branch; with the centre at the origin, a tile at (5,
    // 0, 1) gets (0, 0, -pi).
    const float half = glm::pi<float>();
    if (std::fabs(centre.x - tile.x) > std::fabs(centre.z - tile.z)) {
        return glm::vec3(0.0f, 0.0f, centre.x < tile.x ? -half : half);
    }
    return glm::vec3(centre.z < tile.z ? half : -half, 0.0f, 0.0f);
}

// The y difference is ignored.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b)
{
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Any running track is overwritten and restarted from elapsed 0, so the new ease begins at from,
// not at the track's current value.
template <typename T>
void StartTrack(EasedTrack<T>& track, const T& from, const T& to, float duration, float delay, EasingFunction easing)
{
    track.active = true;
    track.duration = duration;
    track.start = from;
    track.end = to;
    track.elapsed = 0.0f;
    track.delay = delay;
    track.easing = easing;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Zones

Tilezone* TileManager::CreateTilezone(const glm::vec3& position, int32_t regionX, int32_t regionY, bool fromRegion)
{
    auto zone = std::make_unique<Tilezone>();
    zone->position = position;
    zone->regionX = regionX;
    zone->regionY = regionY;
    // From the region, the map folder comes from the first cell matching (regionX, regionY), and
    // that cell is flagged loaded; with no match the name stays "no_map". Otherwise the zone takes
    // the current view's map.
    if (fromRegion) {
        zone->mapName = "no_map";
        for (RegionCell& cell : m_regionCells) {
            if (cell.x == regionX && cell.y == regionY) {
                zone->mapName = cell.mapFolder;
                cell.loaded = true;
                break;
            }
        }
    } else {
        zone->mapName = m_view.mapName;
    }
    m_tilezones.push_back(std::move(zone));
    m_nearestTileIndex.Invalidate();
    // The pointer is taken from the owning unique_ptr, so later growth of m_tilezones moves only
    // the unique_ptr and leaves it valid.
    Tilezone* made = m_tilezones.back().get();
    if (m_fillTilezone) {
        m_fillTilezone(made);
        // The fill callback can add tiles to the zone, so the nearest-tile index is invalidated
        // again afterwards.
        m_nearestTileIndex.Invalidate();
    }
    return made;
}

// Returns false for a zone that is not removed. For a removed one, the destroying callback runs
// first, while the tiles are still intact; then each live tile is destroyed. The zone itself stays
// in m_tilezones for the caller to erase.
bool Tilezone::DestroyIfRemoved(TileManager& owner)
{
    if (!removed) {
        return false;
    }
    if (owner.m_tilezoneDestroying) {
        owner.m_tilezoneDestroying(*this);
    }
    bool gridChanged = false;
    for (Tile* tile : tiles) {
        if (tile->removed) {
            continue;
        }
        tile->Destroy();
        const int32_t x = tile->gridCoords[0];
        const int32_t y = tile->gridCoords[1];
        // The grid cell is cleared only when it still holds this very tile, not another one placed
        // there.
        if (owner.GetGridTile(x, y) == tile) {
            owner.RemoveTileFromGrid(x, y);
            gridChanged = true;
        }
    }
    // One rebuild for the whole zone gives the same graph as one per tile.
    if (gridChanged) {
        // The movement graph is rebuilt at most once per zone, and only if a grid cell changed.
        owner.BuildMovementGraph();
    }
    return true;
}

void TileManager::PurgeRemovedTilezones()
{
    bool anyRemoved = false;
    {
        // The batch lives only for the destroy loop; its scope closes before the tiles are freed
        // below.
        InstancePurgeBatch batch(m_instanceRenderer);
        for (const auto& zone : m_tilezones) {
            // The call comes before the ||, so short-circuiting never skips the destruction of the
            // zones that follow.
            anyRemoved = zone->DestroyIfRemoved(*this) || anyRemoved;
        }
    }
    if (!anyRemoved) {
        return;
    }
    // Frees the destroyed tiles and drops them from every list, cell, cache and memo.
    PurgeRemovedTiles();
    // Zones are erased only after their tiles are purged, and this frees each removed zone through
    // its unique_ptr.
    std::erase_if(m_tilezones, [](const std::unique_ptr<Tilezone>& zone) { return zone->removed; });
    m_nearestTileIndex.Invalidate();
}

// In exploration with a current character in a zone, this marks far zones and records removed and
// fills each empty neighbour place, either at once (immediate) or as a pending record. Then it
// turns at most one pending record into a zone per cooldown, and in every game state it purges
// removed zones.
void TileManager::UpdateTilezones(float dt, bool immediate)
{
    GridCharacter* current = m_characterManager ? m_characterManager->GetCurrentCharacter() : nullptr;
    if (m_view.gameState == GAME_STATE__EXPLORATION && current) {
        Tilezone* centreZone = current->GetTilezone();
        if (centreZone) {
            const glm::vec3 centre = centreZone->position;
            const int32_t centreX = centreZone->regionX;
            const int32_t centreY = centreZone->regionY;
            // Live zones and pending records both claim places, so a place is never queued twice.
            bool taken[8] = {};
            auto consider = [&](Tilezone& entry) {
                const int place = NeighbourPlace(centre.x, centre.z, entry.position.x, entry.position.z);
                if (place >= 0) {
                    taken[place] = true;
                }
                // The centre zone is 0 from itself, so it is never marked here.
                if (std::fabs(entry.position.x - centre.x) > kZoneKeepDistance ||
                    std::fabs(entry.position.z - centre.z) > kZoneKeepDistance) {
                    entry.removed = true;
                }
            };
            for (const auto& zone : m_tilezones) {
                consider(*zone);
            }
            for (const auto& pending : m_pendingTilezones) {
                consider(*pending);
            }
            for (int p = 0; p < 8; ++p) {
                if (taken[p]) {
                    continue;
                }
                const glm::vec3 position =
                    centre + glm::vec3(kPlaceX[p] * kZoneSpacing, 0.0f, kPlaceZ[p] * kZoneSpacing);
                // A zone made immediately gets no reveal wave; only zones made from pending
                // records are revealed.
                if (immediate) {
                    CreateTilezone(position, centreX + kPlaceX[p], centreY + kPlaceZ[p], true);
                } else {
                    auto record = std::make_unique<Tilezone>();
                    record->position = position;
                    record->regionX = centreX + kPlaceX[p];
                    record->regionY = centreY + kPlaceZ[p];
                    m_pendingTilezones.push_back(std::move(record));
                }
            }
        }

        // This runs in exploration even when the character has no zone. Example with dt 0.1: after
        // a creation the cooldown is 0.25, then 0.15, 0.05 and -0.05, so the fourth frame after
        // creates the next zone.
        if (m_tilezoneCooldown <= 0.0f) {
            // A record that fell out of range is not worth reading files for.
            auto next = std::find_if(m_pendingTilezones.begin(), m_pendingTilezones.end(),
                                     [](const std::unique_ptr<Tilezone>& r) { return !r->removed; });
            if (next != m_pendingTilezones.end()) {
                Tilezone* made = CreateTilezone((*next)->position, (*next)->regionX, (*next)->regionY, true);
                (*next)->removed = true;   // done
                m_tilezoneCooldown = kZoneCooldown;
                // Only tiles of the new zone within the reveal radius take part in this wave.
                RevealTilesAroundCharacter(made);
            }
            std::erase_if(m_pendingTilezones, [](const std::unique_ptr<Tilezone>& r) { return r->removed; });
        } else {
            m_tilezoneCooldown -= dt;
        }
    }
    // Runs in every state, so zones marked removed elsewhere are purged too.
    PurgeRemovedTilezones();
}

// ---------------------------------------------------------------------------------------------------
// Tracks

void TileManager::MoveTileEased(Tile* tile, const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                                EasingFunction easing)
{
    // A null tile starts no track.
    if (!tile) {
        return;
    }
    // Children, dynamic objects and the first character keep their offset from the tile's current
    // position, not from from: a child 0.5 above the tile, eased from (0, -30, 0) to (0, 0, 0),
    // goes from (0, -29.5, 0) to (0, 0.5, 0).
    StartTrack(tile->positionTrack, from, to, duration, delay, easing);
    for (WorldObject* child : tile->children) {
        const glm::vec3 d = child->position - tile->position;
        StartTrack(child->positionTween, from + d, to + d, duration, delay, easing);
    }
    for (DynamicObject* object : tile->dynamicObjects) {
        const glm::vec3 d = object->position - tile->position;
        StartTrack(object->positionTween, from + d, to + d, duration, delay, easing);
    }
    // Only the first character found on the tile follows it.
    if (GridCharacter* c = FirstCharacterOn(m_characterManager, tile)) {
        const glm::vec3 d = c->GetPosition() - tile->position;
        c->StartPositionTrack(from + d, to + d, duration, delay, easing);
    }
}

void TileManager::RotateTileEased(Tile* tile, const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                                  EasingFunction easing)
{
    if (!tile) {
        return;
    }
    // Attached objects get the same angles with no offset; children take them as their outer
    // rotation, so they turn about the tile rather than about themselves.
    StartTrack(tile->rotationTrack, from, to, duration, delay, easing);
    for (WorldObject* child : tile->children) {
        StartTrack(child->outerRotationTween, from, to, duration, delay, easing);
    }
    for (DynamicObject* object : tile->dynamicObjects) {
        StartTrack(object->rotationTween, from, to, duration, delay, easing);
    }
    if (GridCharacter* c = FirstCharacterOn(m_characterManager, tile)) {
        c->StartRotationTrack(from, to, duration, delay, easing);
    }
}

void TileManager::ScaleTileEased(Tile* tile, float fromFactor, float toFactor, float duration, float delay,
                                 EasingFunction easing)
{
    if (!tile) {
        return;
    }
    // The factors scale each object's present scale: a tile of scale 1.2 with factors 0 to 1 eases
    // from 0 to 1.2. Characters are not scaled.
    StartTrack(tile->scaleTrack, tile->scale * fromFactor, tile->scale * toFactor, duration, delay, easing);
    for (WorldObject* child : tile->children) {
        StartTrack(child->scaleTween, child->scale * fromFactor, child->scale * toFactor, duration, delay, easing);
    }
    for (DynamicObject* object : tile->dynamicObjects) {
        StartTrack(object->scaleTween, object->scale * fromFactor, object->scale * toFactor, duration, delay, easing);
    }
}

void TileManager::BounceTile(Tile* tile)
{
    if (!tile) {
        return;
    }
    // Rises one unit over half a second; no return track is started here.
    MoveTileEased(tile, tile->position, tile->position + glm::vec3(0.0f, 1.0f, 0.0f), 0.5f, 0.0f, EaseOutQuart);
}

void Tile::UpdateTweens(float dt)
{
    glm::vec3 value(0.0f);
    // A tile hidden for a delayed rise is shown once its delay has run out and the track is
    // moving.
    if (positionTrack.active && positionTrack.delay <= 0.0f) {
        SetVisible(true);
    }
    if (positionTrack.Advance(dt, value)) {
        // The track finished during this step: a rise (state 1) becomes up (2), and a sink (state
        // 3) becomes hidden (0).
        if (!positionTrack.active) {
            if (revealState == 1) {
                revealState = 2;
            } else if (revealState == 3) {
                revealState = 0;
                SetVisible(false);
            }
        }
        if (modelInstance) {
            modelInstance->position = value;
            modelInstance->transformDirty = true;
        }
    }
    if (rotationTrack.Advance(dt, value) && modelInstance) {
        modelInstance->outerRotation = value;
        modelInstance->transformDirty = true;
    }
    // The scale track carries a float, so it needs its own value.
    float scaleValue = 0.0f;
    if (scaleTrack.Advance(dt, scaleValue) && modelInstance) {
        modelInstance->scale = scaleValue;
        modelInstance->transformDirty = true;
    }
}

// ---------------------------------------------------------------------------------------------------
// Waves

void TileManager::RevealTilesAroundCharacter(Tilezone* zone)
{
    // The wave centres on the character, not on the zone. A null zone reveals every zone's tiles;
    // otherwise only that zone's tiles are revealed.
    GridCharacter* current = m_characterManager ? m_characterManager->GetCurrentCharacter() : nullptr;
    if (!current) {
        return;
    }
    const glm::vec3 centre = current->GetPosition();
    float largestDelay = -1.0f;
    for (const auto& z : m_tilezones) {
        if (zone && z.get() != zone) {
            continue;
        }
        for (Tile* tile : z->tiles) {
            if (tile->removed) {
                continue;
            }
            const float d = HorizontalDistance(tile->position, centre);
            // Written as !(d < r) so a NaN distance is skipped as well.
            if (!(d < kRevealRadius)) {
                continue;
            }
            // Each tile is hidden here and shown by UpdateTweens when its delay ends.
            tile->SetVisible(false);
            tile->revealState = 1;
            // 0.075 seconds per unit of distance: a tile 10 away starts after 0.75 s, and the
            // farthest (just under 19.2) after about 1.44 s.
            const float delay = 0.075f * d;
            largestDelay = std::max(largestDelay, delay);
            const glm::vec3 p = tile->position;
            MoveTileEased(tile, p - glm::vec3(0.0f, kRiseDepth, 0.0f), p, 0.55f, delay, EaseOutBack);
            RotateTileEased(tile, TiltAwayFrom(p, centre), glm::vec3(0.0f), 0.55f, delay, EaseInOutQuart);
            ScaleTileEased(tile, 0.0f, 1.0f, 0.55f, delay, EaseOutQuad);
        }
    }
    // A one-zone wave resets the finish time to 0. A full wave only raises it, to its last start
    // plus the 0.55 s duration, and only when a tile was reached. The clock restarts in both
    // cases.
    if (zone) {
        m_revealFinishTime = 0.0f;
    } else if (largestDelay >= 0.0f && largestDelay + 0.55f > m_revealFinishTime) {
        m_revealFinishTime = largestDelay + 0.55f;
    }
    m_revealClock = 0.0f;
}

void TileManager::RaiseOrSinkTilezone(Tilezone* zone, const glm::vec3& centre, bool raise)
{
    if (!zone) {
        return;
    }
    for (Tile* tile : zone->tiles) {
        if (tile->removed) {
            continue;
        }
        // d is the distance as a fraction of the reveal radius: a tile 9.6 away gives 0.5, so a
        // 1.0 s delay whether it rises or sinks. A tile at the centre rises at once but sinks
        // last, after 2 s.
        const float d = HorizontalDistance(tile->position, centre) / kRevealRadius;
        const glm::vec3 p = tile->position;
        const glm::vec3 below = p - glm::vec3(0.0f, kRiseDepth, 0.0f);
        const glm::vec3 tilt = TiltAwayFrom(p, centre);
        const bool shown = tile->modelInstance && tile->modelInstance->visible;
        if (raise) {
            // A raise skips tiles already shown unless they are sinking (state 3), so a sinking
            // tile is turned back up. It does not show the tile itself; UpdateTweens does so when
            // the delay ends.
            if (shown && tile->revealState != 3) {
                continue;
            }
            tile->revealState = 1;
            MoveTileEased(tile, below, p, 0.65f, 2.0f * d, EaseOutBack);
            RotateTileEased(tile, tilt, glm::vec3(0.0f), 0.65f, 2.0f * d, EaseOutQuad);
        } else {
            // Only tiles that are shown sink.
            if (!shown) {
                continue;
            }
            tile->revealState = 3;
            MoveTileEased(tile, p, below, 0.65f, 2.0f * (1.0f - d), EaseInBack);
            RotateTileEased(tile, glm::vec3(0.0f), tilt, 0.65f, 2.0f * (1.0f - d), EaseInQuad);
        }
    }
}

// A per-tile state machine (0 hidden, 1 rising, 2 up, 3 sinking) steps only for tiles with no
// active position track, so a change waits for the running animation to end. Each call advances a
// tile by at most one state.
void TileManager::UpdateExplorationTileVisibility()
{
    GridCharacter* current = m_characterManager ? m_characterManager->GetCurrentCharacter() : nullptr;
    if (m_view.gameState != GAME_STATE__EXPLORATION || !current) {
        return;
    }
    const glm::vec3 centre = current->GetPosition();
    for (const auto& zone : m_tilezones) {
        for (Tile* tile : zone->tiles) {
            // Tiles with a track still running are left to UpdateTweens.
            if (tile->removed || tile->positionTrack.active) {
                continue;
            }
            const float g = glm::distance(tile->position, centre);
            const glm::vec3 p = tile->position;
            const glm::vec3 below = p - glm::vec3(0.0f, kRiseDepth, 0.0f);
            switch (tile->revealState) {
            case 0:
                if (g < kRevealRadius) {
                    tile->SetVisible(true);
                    tile->revealState = 1;
                    MoveTileEased(tile, below, p, 0.65f, 0.0f, EaseOutBack);
                    RotateTileEased(tile, TiltAwayFrom(p, centre), glm::vec3(0.0f), 0.65f, 0.0f, EaseOutQuad);
                }
                break;
            // Seen with no active track, a rise has ended, so the tile counts as up.
            case 1:
                tile->revealState = 2;
                break;
            case 2:
                if (g > kRevealRadius) {
                    tile->revealState = 3;
                    MoveTileEased(tile, p, below, 0.65f, 0.0f, EaseInBack);
                    RotateTileEased(tile, glm::vec3(0.0f), TiltAwayFrom(p, centre), 0.65f, 0.0f, EaseInQuad);
                }
                break;
            // A sink that has ended leaves the tile hidden, ready to rise again in state 0.
            case 3:
                tile->revealState = 0;
                tile->SetVisible(false);
                break;
            default:
                break;
            }
        }
    }
}

// Only in the party roster mode. Each tile moves toward its target height by three times the gap
// per second, an exponential approach: a gap of 5 with dt 0.016 gives a step of 0.24.
void TileManager::UpdatePartyRosterTiles(float dt)
{
    if (m_view.gameMode != GAME_MODE__PARTY_ROSTER) {
        return;
    }
    // With mouse controls the hovered tile is the selected one, otherwise the cursor tile.
    Tile* selected = m_view.mouseControls ? GetHoveredTile() : GetCursorTile();
    const bool focus = m_view.gameState == GAME_STATE__PARTY_ROSTER_FOCUS;
    const float base = m_baseTileHeight;
    for (const auto& zone : m_tilezones) {
        for (Tile* tile : zone->tiles) {
            if (tile->removed) {
                continue;
            }
            float step = 0.0f;
            // Only the selected tile in the focus state rises, to 5 above the base height.
            if (tile == selected && focus) {
                if (tile->position.y < base + 5.0f) {
                    step = (base + 5.0f - tile->position.y) * 3.0f * dt;
                }
            } else if (tile->position.y > base) {
                step = (base - tile->position.y) * 3.0f * dt;
            }
            if (step == 0.0f) {
                continue;
            }
            tile->MoveBy(glm::vec3(0.0f, step, 0.0f));
            // The underside stack is rebuilt after every step so it follows the new height.
            tile->BuildUndersideStack();
            if (GridCharacter* c = FirstCharacterOn(m_characterManager, tile)) {
                // The first character on the tile is placed 0.25 above its top.
                c->PlaceAt(glm::vec3(tile->position.x, tile->position.y + 0.25f, tile->position.z));
            }
        }
    }
}
