#pragma once
// A GUI image loader double: hands out handles 1, 2, 3... and fails for paths containing "missing".
// Installs itself in the game object for the test's lifetime and shuts the game object down after.

#include "game/TeskGame.h"
#include "core/GuiImageLoader.h"

#include <string>
#include <vector>

class FakeImageLoader : public GuiImageLoader {
public:
    FakeImageLoader() { TeskGame::GetInstance()->m_guiImageLoader = this; }
    ~FakeImageLoader() override
    {
        if (TeskGame::Exists()) {
            TeskGame::GetInstance()->m_guiImageLoader = nullptr;
            TeskGame::Shutdown();
        }
    }

    bool LoadImage(const std::string& path, int& imageHandle) override
    {
        loaded.push_back(path);
        if (path.find("missing") != std::string::npos) {
            return false;
        }
        imageHandle = ++m_next;
        live.push_back(imageHandle);
        return true;
    }

    void DeleteImage(int imageHandle) override
    {
        deleted.push_back(imageHandle);
        for (auto it = live.begin(); it != live.end(); ++it) {
            if (*it == imageHandle) {
                live.erase(it);
                break;
            }
        }
    }

    std::vector<std::string> loaded;
    std::vector<int> deleted;
    std::vector<int> live;

private:
    int m_next = 0;
};
