// A battle character's markers: the facing arrows, the turn marker over its head, the path to the
// target tile with the translucent preview standing on it, and the HP and MP bars with the markers
// over the character on screen.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterIndicators.h"
#include "characters/CharacterOverlays.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <cmath>
#include <vector>

namespace {

// Grey level and opacity that RenderMovePreview passes to RenderLit for the translucent preview.
constexpr float kPreviewGrey = 1.0f;
constexpr float kPreviewOpacity = 0.65f;
// Added to the camera distance to give the preview's shadow extent.
constexpr float kMarkerShadowMargin = 2.0f;

// Markers are plainly lit: no grey, no fade, no blackout.
void DrawMarker(QbtModel* model, const glm::mat4& placement, const Camera& camera, const Light& light,
                const glm::vec3& lightEye, const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    if (model) {
        model->RenderLit(camera, light, lightEye, lightTarget, shadowExtent, placement, shadowMap, false, 0.0f, false,
                         1.0f, false, 1.0f);
    }
}

// The tile under the cursor, or the hovered one with mouse controls while a player chooses.
Tile* MovementTargetTile(const Player& p)
{
    TileManager* tiles = p.m_tileManager;
    if (!tiles) {
        return nullptr;
    }
    // Without a character manager, this player is treated as the current character.
    const Player* current = p.m_characterManager ? p.m_characterManager->m_currentCharacter : &p;
    // A null current character counts as player-controlled, not AI-controlled.
    const bool player = !current || !current->IsAIControlled();
    // The hovered tile is used only when mouse controls are on and a non-AI character is choosing;
    // otherwise the cursor tile is used.
    Tile* target = tiles->m_view.mouseControls && player ? tiles->GetHoveredTile() : tiles->GetCursorTile();
    // A tile outside movement range yields null, which stops both the target arrows and the move
    // preview.
    return target && tiles->IsInMovementRange(target) ? target : nullptr;
}

IndicatorModel PieceModel(TargetPieceModel piece)
{
    switch (piece) {
    case TARGET_PIECE__ARROW: return INDICATOR_MODEL__TARGET_ARROW;
    case TARGET_PIECE__ARROW_LONG: return INDICATOR_MODEL__TARGET_ARROW_LONG;
    case TARGET_PIECE__BAR_START: return INDICATOR_MODEL__TARGET_BAR_START;
    case TARGET_PIECE__BAR_END: return INDICATOR_MODEL__TARGET_BAR_END;
    case TARGET_PIECE__BAR_LONG: return INDICATOR_MODEL__TARGET_BAR_LONG;
    case TARGET_PIECE__BAR_UP: return INDICATOR_MODEL__TARGET_BAR_UP;
    // Any piece value not listed, including unknown ones, maps to the bar-down model.
    default: return INDICATOR_MODEL__TARGET_BAR_DOWN;
    }
}

// The window position of the point height units above the character, in whole pixels from the
// bottom-left corner.
glm::ivec2 ScreenAnchor(const Player& p, const Camera& camera, float height)
{
    // The offset is straight up in world space. The cast truncates x and y toward zero and drops
    // depth.
    const glm::vec3 at = p.m_renderer->WorldToScreen(p.m_position + glm::vec3(0.0f, height, 0.0f), camera);
    return {static_cast<int>(at.x), static_cast<int>(at.y)};
}

CharacterOverlaySink* Overlays(const Player& p)
{
    const CharacterContext* context = p.GetContext();
    // A missing context yields no overlay sink, and callers then skip their text.
    return context ? context->overlays : nullptr;
}

} // namespace

void Player::RenderDirectionIndicator(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                                      const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    const float scale = m_directionHighlight;
    // The phase is passed as 0 when m_directionPulsePhase is exactly zero, otherwise as 1. The
    // resulting scale is stored in m_directionPulseScale.
    m_directionPulseScale = DirectionIndicatorPulse(scale, m_directionPulsePhase == 0.0f ? 0 : 1, m_directionPulseTimer,
                                                    m_directionPulseDuration);
    // Arrows sit at hover height plus GUI offset, the same height used by the character indicator
    // and the health bar anchor.
    const auto arrows = PlaceDirectionArrows(m_position, m_facing, m_hoverHeight + m_guiOffset, scale, m_directionPulseScale);
    for (const DirectionArrow& arrow : arrows) {
        QbtModel* model = m_indicatorModels[arrow.selected ? INDICATOR_MODEL__DIRECTION_INDICATOR_SELECTED
                                                           : INDICATOR_MODEL__DIRECTION_INDICATOR]
                              .get();
        DrawMarker(model, arrow.placement, camera, light, lightEye, lightTarget, shadowExtent, shadowMap);
    }
}

void Player::RenderCharacterIndicator(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                                      const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    // The bob is stored on the player; the spin is recomputed each call and kept local.
    m_characterIndicatorBob = CharacterIndicatorBob(m_characterIndicatorBobPhase == 0.0f ? 0 : 1,
                                                    m_characterIndicatorTimer, m_characterIndicatorDuration);
    const float spin =
        CharacterIndicatorSpin(m_characterIndicatorQuarter, m_characterIndicatorTimer, m_characterIndicatorDuration);
    const glm::mat4 placement =
        PlaceCharacterIndicator(m_position, m_hoverHeight + m_guiOffset, m_characterIndicatorBob, spin);
    DrawMarker(m_indicatorModels[INDICATOR_MODEL__CHARACTER_INDICATOR].get(), placement, camera, light, lightEye,
               lightTarget, shadowExtent, shadowMap);
}

void Player::RenderTargetArrows(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                                const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    const Tile* target = MovementTargetTile(*this);
    std::vector<TargetPiece> pieces;
    // The piece list starts empty every call. Nothing is drawn when there is no target or
    // BuildTargetPieces fails.
    if (!target || !BuildTargetPieces(*m_tileManager, m_currentNode, target, pieces)) {
        return;
    }
    for (const TargetPiece& piece : pieces) {
        DrawMarker(m_indicatorModels[PieceModel(piece.model)].get(), piece.placement, camera, light, lightEye,
                   lightTarget, shadowExtent, shadowMap);
    }
}

void Player::RenderMovePreview(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                               const glm::vec3& lightTarget)
{
    if (IsHiddenByTile()) {
        return;
    }
    const Tile* target = MovementTargetTile(*this);
    if (!target) {
        return;
    }
    // The preview is placed on the target tile relative to the character's current tile m_tile.
    glm::mat4 placement = PlaceMovePreview(*m_tileManager, *target, m_tile);
    const float extent = camera.m_distance + kMarkerShadowMargin;
    // Ordinary characters draw their body, helm and both weapon models greyed and translucent,
    // with shadow map 0.
    if (!m_hasLumexBuddy) {
        for (QbtModel* own : {m_model.get(), m_helmModel.get(), m_rightWeapon.m_model.get(), m_leftWeapon.m_model.get()}) {
            if (own) {
                own->RenderLit(camera, light, lightEye, lightTarget, extent, placement, 0, true, kPreviewGrey, true,
                               kPreviewOpacity, false, 1.0f);
            }
        }
    }
    // A character with a LumexBuddy draws it instead, but only when the buddy exists and has a
    // record.
    if (m_hasLumexBuddy && m_lumexBuddy && m_lumexBuddy->m_record) {
        m_lumexBuddy->RenderAt(camera, light, lightEye, lightTarget, placement, extent, kPreviewGrey, kPreviewOpacity);
    }
}

void Player::RenderHealthBar(const Camera& camera, float alpha)
{
    // Knocked-out characters, or those without a renderer, get no bars.
    if (m_knockedOut || !m_renderer) {
        return;
    }
    const glm::ivec2 anchor = ScreenAnchor(*this, camera, m_hoverHeight + m_guiOffset);
    const HealthBarLayout bar =
        LayoutHealthBar(m_progress.m_hp, GetMaxHP(), m_progress.m_mp, GetMaxMP(), anchor.x, anchor.y, alpha);
    // Each bar's black frame goes in first: the renderer draws the list in order, so the fill and the
    // grey rest lie in front of the frame that is 2 px larger on every side.
    for (int i : {2, 0, 1, 5, 3, 4}) {
        // Indices 2 and 5 are the HP and MP frames, each pushed before its bar's other two rects.
        m_renderer->m_screenRects.push_back(new ScreenRect(bar.rects[i]));
    }
    if (CharacterOverlaySink* overlays = Overlays(*this)) {
        // One item is reused for both texts; only its text changes between the two draws.
        OverlayItem item;
        item.text = bar.hp;
        overlays->DrawOverlay(item);
        item.text = bar.mp;
        overlays->DrawOverlay(item);
    }
}

void Player::RenderDefendLabel(const Camera& camera)
{
    CharacterOverlaySink* overlays = Overlays(*this);
    if (!overlays || !m_renderer) {
        return;
    }
    const CharacterContext* context = GetContext();
    CharacterMarkerState state;
    state.knockedOut = m_knockedOut;
    state.removed = m_removed;
    state.defending = m_defending;
    state.charging = m_pendingChargedAction;
    // The turn state is 0 when there is no context.
    state.turnState = context ? context->GetTurnState() : 0;
    // The knock-out marker's clock is taken from the blink fields, mapped one to one.
    state.knockOutMarkerDelay = m_blinkCountdown;
    state.knockOutMarkerPhase = m_blinkIndex;
    state.knockOutMarkerElapsed = m_blinkPhase;
    state.knockOutMarkerDuration = m_blinkFactor;
    state.knockOutCountdown = m_knockOutCountdown;
    state.knockOutMarkerImage = m_deathTimerBackgroundImage;
    state.chargingMarkerImage = m_chargingBackgroundImage;
    // Status effects and their turns are copied, so the layout works on a snapshot of this frame.
    state.statusEffects.assign(m_statusEffects.begin(), m_statusEffects.end());
    state.statusTurns.assign(std::begin(m_statusTurns), std::end(m_statusTurns));
    // The layout receives callbacks for the screen anchor at any height and for status icons, so
    // it chooses marker heights itself.
    const auto items = LayoutCharacterMarkers(
        state, [&](float height) { return ScreenAnchor(*this, camera, height); },
        [&](int status) { return overlays->GetStatusEffectIcon(status); });
    for (const OverlayItem& item : items) {
        overlays->DrawOverlay(item);
    }
}
