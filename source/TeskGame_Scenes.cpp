// The scene of each game mode, as the frame render draws it.
#include "TeskGame.h"

#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "render/ParticleSystem.h"
#include "render/TrailManager.h"

namespace {

// Held item 19: its sparks are particles, like a shiny record's.
constexpr int32_t kBlacksmithHammer = 19;

} // namespace

bool TeskGame::RecordShowsParticles(const LumexBuddyRecord* record)
{
    return record && (record->m_shiny != 0 || record->m_heldItem == kBlacksmithHammer);
}

const LumexBuddyRecord* TeskGame::GetViewerRecord() const
{
    return m_lumexBuddyDatabase ? m_lumexBuddyDatabase->FindRecord(m_viewerIndex) : nullptr;
}

void TeskGame::RenderScene(bool waterPass)
{
    switch (m_gameMode) {
    case GAME_MODE__PARTY_ROSTER:
        RenderPartyRosterScene();
        break;
    case GAME_MODE__FRONT_END:
        if (IsFrontEndSceneShown()) {
            RenderViewerScene(true);
        }
        break;
    case GAME_MODE__DEBUG:
    case GAME_MODE__GAME:
    case GAME_MODE__MAP_EDITOR:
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
    // 2. Trails (with the characters, once the tiles have risen).
    if (NoRevealRunning() && m_trailManager) {
        m_trailManager->Render();
    }
    // 3. Particles.
    if (m_particleSystem && m_camera && m_light) {
        const ShadowParameters s = GetShadowParameters();
        m_particleSystem->Render(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    }
    // 10. Translucent instances last, over everything opaque.
    if (transparency) {
        RenderInstances(true);
    }
}

void TeskGame::RenderViewerScene(bool transparency)
{
    // 1. Opaque instances, and the particles of a shiny or hammer-holding record.
    RenderInstances(false);
    if (RecordShowsParticles(GetViewerRecord()) && m_particleSystem && m_camera && m_light) {
        const ShadowParameters s = GetShadowParameters();
        m_particleSystem->Render(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    }
    // 6. Translucent instances.
    if (transparency) {
        RenderInstances(true);
    }
}

void TeskGame::RenderPartyRosterScene()
{
    RenderInstances(false);
    RenderInstances(true);
}
