// The GUI image set of the game object: loaded once by Init, released by Shutdown.
#include "game/TeskGame.h"

#include "core/GuiImageLoader.h"
#include "gui/GuiImageSet.h"

#include <string>
#include <vector>

void TeskGame::LoadGuiImages()
{
    m_skipButtonAnimation.frameCount = 2;
    m_confirmButtonAnimation.frameCount = 2;
    const std::vector<GuiImageLoad> loads = ListGuiImageLoads(*this);
    if (m_guiImageLoader) {
        std::vector<std::string> paths;
        paths.reserve(loads.size());
        for (const GuiImageLoad& load : loads) {
            paths.push_back(load.path);
        }
        m_guiImageLoader->PlanImageLoads(paths);
    }
    // A file that is missing or doesn't decode leaves its slot 0 with its error line; loading goes on.
    for (const GuiImageLoad& load : loads) {
        LoadGuiImage(load.path, *load.slot);
    }
    if (m_guiImageLoader) {
        m_guiImageLoader->PlanImageLoads({});
    }
    ApplySavedOptions();
}

void TeskGame::ReleaseGuiImages()
{
    for (const GuiImageLoad& load : ListGuiImageLoads(*this)) {
        if (*load.slot != 0 && m_guiImageLoader) {
            m_guiImageLoader->DeleteImage(*load.slot);
        }
        *load.slot = 0;
    }
    m_skipButtonAnimation.frameCount = 0;
    m_confirmButtonAnimation.frameCount = 0;
}

int TeskGame::GetStatusEffectIcon(int statusEffect) const
{
    const int index = StatusEffectIconIndex(statusEffect);
    return index < 0 ? 0 : m_statusEffectIcons[index];
}
