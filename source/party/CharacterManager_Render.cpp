// The character manager's draw passes: poses, shadows, the normal and highlighted lit passes with
// their outlines, the HP bars and the exploration icons. Which character goes where comes from
// party/CharacterPasses.h.
#include "party/CharacterManager.h"

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "characters/CharacterOverlays.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "party/CharacterPasses.h"
#include "render/Renderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

namespace {

// 0 is the stencil clear value and 1 is kept free.
int CharacterStencil(const Player& character)
{
    // Character index 0 gets stencil value 2. The lit passes write this value and the outline pass
    // reuses it for the same character.
    return character.m_characterIndex + 2;
}

// The placement ghost is drawn this far above the tile's position.
constexpr float kGhostRaise = 0.25f;
// Interaction icons are anchored this far above the character's position before it is projected to
// the screen.
constexpr float kIconHeight = 2.0f;

} // namespace

// Returns the hovered tile when mouse controls are on, otherwise the cursor tile, but only if it
// is a placement tile for the local team (2 when m_localSecondTeam is set, else 1). Otherwise, or
// without a tile manager, it returns null.
Tile* CharacterManager::GetPlacementGhostTile(const CharacterDrawState& state) const
{
    if (!m_tileManager) {
        return nullptr;
    }
    Tile* tile = state.mouseControls ? m_tileManager->GetHoveredTile() : m_tileManager->GetCursorTile();
    return tile && m_tileManager->IsPlacementTile(tile, m_localSecondTeam ? 2 : 1) ? tile : nullptr;
}

void CharacterManager::SettlePlacementGhost(const CharacterDrawState& state)
{
    // When there is no ghost or no valid tile, the ghost keeps its last position and tint.
    if (Player* ghost = m_placingCharacter) {
        if (Tile* tile = GetPlacementGhostTile(state)) {
            // A zero-length rising tint settles at full stone on the next update.
            ghost->m_stoneTintActive = true;
            ghost->m_stoneTintFadeIn = true;
            ghost->m_stoneTintTimer = 0.0f;
            ghost->m_stoneTintDuration = 0.0f;
            ghost->m_stoneTintHoldTimer = 0.0f;
            ghost->m_stoneTintHoldDuration = 0.0f;
            ghost->m_stoneTint = 0.0f;
            const glm::vec3 position = tile->position + glm::vec3(0.0f, kGhostRaise, 0.0f);
            ghost->m_position = position;
            ghost->m_startPosition = position;
            ghost->m_pathTarget = position;
            // Without map info the ghost faces +z. Otherwise it faces the local team's facing for
            // that map.
            const MapInfo* info = m_tileManager->FindMapInfo(state.mapName);
            glm::vec3 facing(0.0f, 0.0f, 1.0f);
            if (info) {
                facing = m_localSecondTeam ? info->team2Facing : info->team1Facing;
            }
            ghost->m_startFacing = facing;
            ghost->SetFacingDirection(facing);
        }
    }
}

// Composes body-part matrices for the ghost, the placement characters and the map characters once,
// before the shadow and lit passes draw them.
void CharacterManager::PrepareCharacterPoses(const CharacterDrawState& state)
{
    if (m_placingCharacter) {
        m_placingCharacter->ComposeBodyPartMatrices();
    }
    for (Player* p : m_placementCharacters) {
        p->ComposeBodyPartMatrices();
    }
    for (Player* p : m_characters) {
        p->ComposeBodyPartMatrices();
    }
}

// Needs only the camera, because the depth pass takes the light eye and target directly.
void CharacterManager::RenderCharacterShadows(const CharacterPassView& view, const CharacterDrawState& state)
{
    if (!view.camera) {
        return;
    }
    for (Player* p : m_characters) {
        // During battle setup, AI-controlled characters cast no shadow.
        if (state.gameState == GAME_STATE__SETUP_BATTLE && p->IsAIControlled()) {
            continue;
        }
        p->RenderShadowDepth(*view.camera, view.lightEye, view.lightTarget);
    }
    // Uses the same three conditions as the lit pass, so the ghost's shadow appears only when its
    // body is drawn.
    if (m_placingCharacter && state.placedCount < state.placementCount && GetPlacementGhostTile(state)) {
        m_placingCharacter->RenderShadowDepth(*view.camera, view.lightEye, view.lightTarget);
    }
}

void CharacterManager::RenderCharacters(const CharacterPassView& view, const CharacterDrawState& state)
{
    if (!view.camera || !view.light) {
        return;
    }
    // The highlight sets are rebuilt by every pass that needs them and are not stored between
    // passes.
    const CharacterHighlightSets sets = BuildHighlightSets(*this, state);
    for (Player* p : m_characters) {
        if (IsDrawnByNormalPass(*p, sets, state)) {
            // Characters left to the highlighted pass are skipped here so they are not drawn
            // twice.
            p->RenderLit(*view.camera, *view.light, view.lightEye, view.lightTarget, view.shadowMap, CharacterStencil(*p));
        }
    }
    if (m_placingCharacter && state.placedCount < state.placementCount && GetPlacementGhostTile(state)) {
        m_placingCharacter->RenderLit(*view.camera, *view.light, view.lightEye, view.lightTarget, view.shadowMap,
                                      CharacterStencil(*m_placingCharacter));
    }
}

void CharacterManager::RenderCharacterOutlines(const CharacterPassView& view, const CharacterDrawState& state)
{
    if (!view.camera) {
        return;
    }
    // Each outline uses its own character's stencil value, matching what that character's lit pass
    // wrote.
    for (const CharacterOutline& outline : GetCharacterOutlines(BuildHighlightSets(*this, state), state)) {
        outline.character->RenderOutline(*view.camera, outline.colour, CharacterStencil(*outline.character));
    }
}

void CharacterManager::RenderHighlightedCharacters(const CharacterPassView& view, const CharacterDrawState& state)
{
    if (!view.camera || !view.light) {
        return;
    }
    // Drawn in the order given by GetHighlightedDrawOrder.
    for (Player* p : GetHighlightedDrawOrder(BuildHighlightSets(*this, state))) {
        p->RenderLit(*view.camera, *view.light, view.lightEye, view.lightTarget, view.shadowMap, CharacterStencil(*p));
    }
}

void CharacterManager::RenderCharacterHuds(const Camera& camera, const CharacterDrawState& state, bool all)
{
    // The all flag is handed straight to GetCharacterHudBars, which decides which bars are shown
    // and at what alpha.
    for (const CharacterHudBar& bar : GetCharacterHudBars(*this, state, all)) {
        bar.character->RenderHealthBar(camera, bar.alpha);
    }
}

void CharacterManager::RenderInteractionIcons(const Camera& camera, const CharacterDrawState& state)
{
    CharacterOverlaySink* sink = m_context ? m_context->overlays : nullptr;
    // Icons are drawn only in exploration, and only when both an overlay sink and a renderer
    // exist.
    if (state.gameState != GAME_STATE__EXPLORATION || !sink || !m_renderer) {
        return;
    }
    for (Player* p : m_characters) {
        // Only the x and y of the projected point are used below.
        const glm::vec3 screen = m_renderer->WorldToScreen(p->m_position + glm::vec3(0.0f, kIconHeight, 0.0f), camera);
        const InteractionIconRect rect =
            GetInteractionIconRect(glm::vec2(screen.x, screen.y), p->m_highlight, state.windowHeight);
        // The sink takes a centre measured from the bottom edge.
        OverlayItem item;
        item.isImage = true;
        item.image.image = p->m_deathTimerBackgroundImage;
        item.image.size = glm::vec2(rect.width, rect.height);
        // The y value is flipped from a top-based rectangle: a window height of 720, a top of 100
        // and a height of 40 give a centre y of 600.
        item.image.centre = glm::vec2(rect.left + rect.width * 0.5f,
                                      static_cast<float>(state.windowHeight) - rect.top - rect.height * 0.5f);
        item.image.alpha = rect.alpha;
        sink->DrawOverlay(item);
    }
}
