// The game object's projectiles: their manager's life and their boxes in the debug overlay.
#include "game/TeskGame.h"

#include "battle/ProjectileManager.h"
#include "party/CharacterManager.h"
#include "render/Renderer.h"

void TeskGame::CreateProjectileManager()
{
    // The trail manager comes later (step 25) and links itself in.
    m_projectileManager = new ProjectileManager(m_renderer, m_instanceRenderer, m_trailManager);
    m_projectileManager->LoadModels();
    if (m_characterManager) {
        m_characterManager->m_projectileManager = m_projectileManager;
    }
}

void TeskGame::DestroyProjectileManager()
{
    if (m_characterManager) {
        m_characterManager->m_projectileManager = nullptr;
    }
    delete m_projectileManager;
    m_projectileManager = nullptr;
}

void TeskGame::QueueProjectileDebugBoxes()
{
    if (!m_renderer || !m_projectileManager) {
        return;
    }
    const glm::vec4 colour(1.0f, 1.0f, 1.0f, 0.75f);
    for (const auto& p : m_projectileManager->GetProjectiles()) {
        if (!p->m_finished) {
            m_renderer->AddDebugBox(p->m_position, p->m_scale, p->m_scale, p->m_scale, colour);
        }
    }
}
