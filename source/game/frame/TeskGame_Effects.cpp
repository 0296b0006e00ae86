// The game object's particles, trails, floating texts and the overlays the frame render queues.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "battle/ProjectileManager.h"
#include "party/CharacterManager.h"
#include "render/DebugGeometry.h"
#include "render/FloatingTextManager.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "render/TrailManager.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

// The particle system draws through the shared renderer. DestroyParticleSystem also clears the
// tile manager's pointer to it before deleting it, so no link is left pointing at freed memory.
void TeskGame::CreateParticleSystem()
{
    m_particleSystem = new ParticleSystem(m_renderer);
}

// One trail manager is shared with whichever of the projectile and character managers exist at
// this moment; a manager created later does not get it. The game object keeps ownership, and
// DestroyTrailManager clears both links before deleting it.
void TeskGame::CreateTrailManager()
{
    m_trailManager = new TrailManager(m_renderer);
    if (m_projectileManager) {
        m_projectileManager->m_trailManager = m_trailManager;
    }
    if (m_characterManager) {
        m_characterManager->m_trailManager = m_trailManager;
    }
}

void TeskGame::CreateFloatingTextManager()
{
    // Text is drawn through the callback from GetFloatingTextDrawer, which calls back into this
    // game object.
    m_floatingTextManager = new FloatingTextManager(GetFloatingTextDrawer());
    // This copy is taken without a null check, so the text manager may get a null character
    // manager.
    m_floatingTextManager->m_characterManager = m_characterManager;
    if (m_objectManager) {
        m_objectManager->m_floatingTextManager = m_floatingTextManager;
    }
}

FloatingTextDrawer TeskGame::GetFloatingTextDrawer()
{
    // The lambda captures this, so it may only be called while the game object lives. Every
    // floating text goes through DrawShadowedText with the same two trailing flags.
    return [this](const char* font, float size, float shadowSize, const GuiColour& colour, const GuiColour& shadow,
                  float x, float y, const char* text) {
        DrawShadowedText(font, size, shadowSize, colour, shadow, x, y, text, true, false);
    };
}

void TeskGame::DestroyFloatingTextManager()
{
    // The link is cleared before the delete so the object manager cannot reach a freed text
    // manager.
    if (m_objectManager) {
        m_objectManager->m_floatingTextManager = nullptr;
    }
    delete m_floatingTextManager;
    m_floatingTextManager = nullptr;
}

void TeskGame::DestroyTrailManager()
{
    // Both links are cleared first; the delete and reset below make a second call harmless.
    if (m_projectileManager) {
        m_projectileManager->m_trailManager = nullptr;
    }
    if (m_characterManager) {
        m_characterManager->m_trailManager = nullptr;
    }
    delete m_trailManager;
    m_trailManager = nullptr;
}

void TeskGame::DestroyParticleSystem()
{
    if (m_tileManager) {
        m_tileManager->m_particleSystem = nullptr;
    }
    delete m_particleSystem;
    m_particleSystem = nullptr;
}

// A reveal runs while the tile manager's clock is behind its finish time; with no tile manager no
// reveal is counted. Once the clock catches up, the finish time is reset to zero, so later checks
// in the same frame also see no reveal. For example, clock 1.2 and finish 2.0 gives false; clock
// 2.5 zeroes the finish time and gives true.
bool TeskGame::NoRevealRunning()
{
    if (!m_tileManager) {
        return true;
    }
    if (m_tileManager->m_revealClock < m_tileManager->m_revealFinishTime) {
        return false;
    }
    m_tileManager->m_revealFinishTime = 0.0f;
    return true;
}

// Queues this frame's debug shapes into the renderer's lists, which Render clears at the start of
// each frame. The axes run 5 units from the origin: red along x, green along y and blue along z.
// The light is marked by a unit box in its diffuse colour, and each tile zone by a white 24-unit
// box.
void TeskGame::QueueDebugGeometry()
{
    if (!m_renderer) {
        return;
    }
    const glm::vec3 origin(0.0f);
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 green(0.0f, 1.0f, 0.0f, 1.0f);
    const glm::vec4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    m_renderer->m_debugLines.push_back(new DebugLine {origin, glm::vec3(5.0f, 0.0f, 0.0f), red, red});
    m_renderer->m_debugLines.push_back(new DebugLine {origin, glm::vec3(0.0f, 5.0f, 0.0f), green, green});
    m_renderer->m_debugLines.push_back(new DebugLine {origin, glm::vec3(0.0f, 0.0f, 5.0f), blue, blue});
    if (m_light) {
        m_renderer->AddDebugWireBox(m_light->position, 1.0f, 1.0f, 1.0f, m_light->diffuse);
    }
    if (m_characterManager) {
        for (Player* character : m_characterManager->m_characters) {
            character->RenderBoundingBox();
        }
    }
    QueueProjectileDebugBoxes();
    if (m_tileManager) {
        const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
        for (const auto& zone : m_tileManager->m_tilezones) {
            m_renderer->AddDebugWireBox(zone->position, 24.0f, 24.0f, 24.0f, white);
        }
        m_tileManager->DrawMovementGraph();
    }
    if (m_objectManager) {
        m_objectManager->DrawInteractionMarkers();
    }
}

// Queues two black bars across the full width, one against the top edge and one against the
// bottom. For example, a window height of 720 and a bar height of 60 give y 660 to 720 and y 0 to
// 60. They are drawn only when Render draws the screen rectangles, which it skips while the GUI is
// hidden.
void TeskGame::QueueLetterboxBars()
{
    if (!m_renderer) {
        return;
    }
    const float height = LetterboxBarHeight(m_letterbox, m_windowHeight);
    const float width = static_cast<float>(m_windowWidth);
    const float top = static_cast<float>(m_windowHeight);
    const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    m_renderer->m_screenRects.push_back(new ScreenRect {0.0f, top - height, width, top, black, black, black, black});
    m_renderer->m_screenRects.push_back(new ScreenRect {0.0f, 0.0f, width, height, black, black, black, black});
}
