// The scene of each game mode, as the frame render draws it.
#include "game/TeskGame.h"

#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "party/CharacterManager.h"
#include "render/ModelDrawLog.h"
#include "render/ParticleSystem.h"
#include "render/TrailManager.h"
#include "world/GridCharacters.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

namespace {

// Held item 19: its sparks are particles, like a shiny record's.
constexpr int32_t kBlacksmithHammer = 19;

} // namespace

bool TeskGame::RecordShowsParticles(const LumexBuddyRecord* record)
{
    // A null record shows no particles; otherwise a non-zero shiny flag or holding item 19 is
    // enough.
    return record && (record->m_shiny != 0 || record->m_heldItem == kBlacksmithHammer);
}

const LumexBuddyRecord* TeskGame::GetViewerRecord() const
{
    // With no database loaded there is no viewer record, so the viewer scene also draws no record
    // particles.
    return m_lumexBuddyDatabase ? m_lumexBuddyDatabase->FindRecord(m_viewerIndex) : nullptr;
}

void TeskGame::RenderScene(bool waterPass)
{
    // Modes not listed here draw nothing.
    switch (m_gameMode) {
    case GAME_MODE__PARTY_ROSTER:
        RenderPartyRosterScene();
        break;
    case GAME_MODE__FRONT_END:
        // The front end draws its translucent instances even in the water pass, unlike the other
        // modes.
        if (IsFrontEndSceneShown()) {
            RenderViewerScene(true);
        }
        break;
    case GAME_MODE__DEBUG:
    case GAME_MODE__GAME:
    case GAME_MODE__MAP_EDITOR:
        // In the water pass `waterPass` is true, so the translucent instances are left out of the
        // reflection.
        RenderWorldScene(!waterPass);
        break;
    case GAME_MODE__LUMEX_BUDDY:
        RenderViewerScene(!waterPass);
        break;
    default:
        break;
    }
}

void TeskGame::RenderWorldScene(bool transparency)
{
    // 1. Opaque instances.
    RenderInstances(false);
    // 2. Characters and trails, once the tiles have risen.
    const CharacterDrawState characters = GetCharacterDrawState();
    // Both values are taken once and shared by the character, outline and highlight passes, so all
    // three draw the same frame state.
    const CharacterPassView view = GetCharacterPassView();
    // Characters and trails stay hidden while a reveal runs; particles below are still drawn.
    if (NoRevealRunning() && m_characterManager) {
        m_characterManager->RenderCharacters(view, characters);
    }
    if (NoRevealRunning() && m_trailManager) {
        m_trailManager->Render();
    }
    // 3. Particles.
    if (m_particleSystem && m_camera && m_light) {
        const ShadowParameters s = GetShadowParameters();
        m_particleSystem->Render(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    }
    // 4. Grid overlays, with the characters' facing arrows and turn marker.
    RenderGridOverlays();
    // 5. The acting character's path and move preview.
    RenderCharacterMovementPath();
    // 6. Outlines, except while placing, editing or after the battle is decided (unless always on).
    const bool outlines = (m_characterManager && m_characterManager->m_outlineAlways) ||
                          (m_gameState != GAME_STATE__SETUP_BATTLE && m_gameMode != GAME_MODE__MAP_EDITOR &&
                           !m_battleWon && !m_battleLost);
    // Outlines also need a state other than no-state or dialog. Examples: with `m_outlineAlways`
    // set, they still show in the map editor. Without it, a won battle hides them.
    if (m_gameState != GAME_STATE__NO_STATE && m_gameState != GAME_STATE__DIALOG && NoRevealRunning() && outlines &&
        m_characterManager) {
        m_characterManager->RenderCharacterOutlines(view, characters);
    }
    // Part boxes share the state gate with the outlines, but not the reveal or outline conditions.
    if (m_gameState != GAME_STATE__NO_STATE && m_gameState != GAME_STATE__DIALOG) {
        QueueEditorPartBoxes();
    }
    // 7.-8. The objects the exploring character can reach.
    RenderOwnedObjectsOfCurrentCharacter();
    // 9. The highlighted characters over their outlines.
    if (NoRevealRunning() && m_characterManager) {
        // Drawn after the outlines so highlighted characters sit over them.
        m_characterManager->RenderHighlightedCharacters(view, characters);
    }
    // 10. Translucent instances last, over everything opaque.
    if (transparency) {
        RenderInstances(true);
    }
}

void TeskGame::QueueEditorPartBoxes()
{
    // Part boxes are queued only in the map editor with its object highlight switched on.
    if (m_gameMode != GAME_MODE__MAP_EDITOR || !m_editorObjectHighlight || !m_tileManager) {
        return;
    }
    // No selected child means nothing is queued.
    if (const WorldObject* child = GetMapEditorSelectedChild(*m_tileManager, m_mapEditor)) {
        child->DrawPartBoxes();
    }
}

void TeskGame::RenderGridOverlays()
{
    // Exploration, the exploration-to-battle transition and dialog show no grid overlays.
    const bool hiddenState = m_gameState == GAME_STATE__EXPLORATION ||
                             m_gameState == GAME_STATE__EXPLORATION_TRANSITION_BATTLE || m_gameState == GAME_STATE__DIALOG;
    if (!m_tileManager || m_hideGui || hiddenState || IsCutscenePlaying() || m_battleWon || m_battleLost) {
        return;
    }
    RenderRangeAndCursor();
    RenderCharacterIndicators();
}

void TeskGame::RenderRangeAndCursor()
{
    const bool noReveal = NoRevealRunning();
    const bool effectTurn = m_turnState == TURN_STATE__CHARGED_ATTACK || m_turnState == TURN_STATE__POISON ||
                            m_turnState == TURN_STATE__BURN || m_turnState == TURN_STATE__REGEN;
    // Effect turns (charged attack, poison, burn, regen) and running reveals show neither range
    // nor cursor.
    if (!noReveal || effectTurn) {
        return;
    }
    // Range highlights are drawn on AI turns too; only the cursor below depends on whose turn it
    // is.
    m_tileManager->DrawRangeHighlights();
    const bool setup = m_gameState == GAME_STATE__SETUP_BATTLE;
    const bool cursorTurn = m_turnState == TURN_STATE__NO_ACTION || m_turnState == TURN_STATE__MOVEMENT ||
                            m_turnState == TURN_STATE__ATTACK;
    const GridCharacterList* characters = m_tileManager->m_characterManager;
    const GridCharacter* current = characters ? characters->GetCurrentCharacter() : nullptr;
    // With a current character, the cursor is the player's unless that character is AI-controlled,
    // though setup always counts as the player's. With no current character, only setup does.
    // Example: an AI character in the movement state gets no cursor; the same character during
    // setup does.
    const bool playerTurn = current ? (!current->IsAIControlled() || setup) : setup;
    if ((setup || cursorTurn) && playerTurn && m_camera && m_light) {
        const ShadowParameters s = GetShadowParameters();
        m_tileManager->DrawCursorSelector(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
        // Only multiplayer matches show the opponent's cursor as well.
        if (m_multiplayerMatch) {
            m_tileManager->DrawOpponentCursorSelector(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent,
                                                      s.shadowMap);
        }
    }
}

void TeskGame::RenderViewerScene(bool transparency)
{
    // 1. Opaque instances, and the particles of a shiny or hammer-holding record.
    RenderInstances(false);
    // Particles are drawn only for a viewer record that `RecordShowsParticles` accepts, and only
    // when a particle system, camera and light exist.
    if (RecordShowsParticles(GetViewerRecord()) && m_particleSystem && m_camera && m_light) {
        const ShadowParameters s = GetShadowParameters();
        m_particleSystem->Render(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    }
    // 2.-5. The viewer model with its floor tile and outline.
    RenderViewerModel();
    // 6. Translucent instances.
    if (transparency) {
        RenderInstances(true);
    }
}

void TeskGame::RenderPartyRosterScene()
{
    RenderInstances(false);
    const CharacterDrawState characters = GetCharacterDrawState();
    const CharacterPassView view = GetCharacterPassView();
    if (NoRevealRunning() && m_characterManager) {
        m_characterManager->RenderCharacters(view, characters);
        // Outlines follow the same always-on rule as the world scene, but without the state and
        // editor conditions.
        if (m_characterManager->m_outlineAlways || (!m_battleWon && !m_battleLost)) {
            m_characterManager->RenderCharacterOutlines(view, characters);
        }
        // The highlight pass always starts with a full stencil write mask and depth testing on,
        // whether or not the outline pass ran.
        SetPassStencilMask(0xFF);
        SetPassDepthTest(true);
        m_characterManager->RenderHighlightedCharacters(view, characters);
    }
    // This scene has no water-pass flag, so translucent instances are always drawn.
    RenderInstances(true);
}
