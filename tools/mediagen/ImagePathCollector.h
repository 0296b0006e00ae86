#pragma once
// Which image files the game loads: a GUI image loader that loads nothing but notes the paths it is
// asked for, in order, so that a generator writes exactly the files the game reads.

#include "game/TeskGame.h"
#include "core/GuiImageLoader.h"

#include <functional>
#include <string>
#include <vector>

class ImagePathCollector : public GuiImageLoader {
public:
    bool LoadImage(const std::string& path, int& imageHandle) override
    {
        m_paths.push_back(path);
        imageHandle = static_cast<int>(m_paths.size());
        return true;
    }
    void DeleteImage(int) override {}

    std::vector<std::string> m_paths;
};

// Runs load with a collector as the game object's image loader and returns the paths it named. A
// game object made for this is shut down again.
inline std::vector<std::string> CollectLoadedImagePaths(const std::function<void(TeskGame&)>& load)
{
    const bool gameExisted = TeskGame::Exists();
    TeskGame* game = TeskGame::GetInstance();
    GuiImageLoader* previous = game->m_guiImageLoader;
    ImagePathCollector collector;
    game->m_guiImageLoader = &collector;
    load(*game);
    game->m_guiImageLoader = previous;
    if (!gameExisted) {
        TeskGame::Shutdown();
    }
    return collector.m_paths;
}
