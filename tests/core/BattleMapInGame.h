#pragma once
// Set-up shared by the GL tests that drive a battle in the running game: fixed 0.025 s frames and the
// battle map built from code as the front end opens it.
#include "game/TeskGame.h"
#include "Networking/ReplySlots.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "party/CharacterManager.h"
#include "render/RenderMatrices.h"
#include "render/PngWriter.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace gametest {

// A working folder of its own whose media/ is the build's, a lock folder of its own, and every address
// the game connects to at a port the test holds closed.
struct GameWithBuildMedia : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        // The build's media linked folder by folder; the config is a copy whose window is the 800 x 800
        // these tests judge their pixels in (the shipped settings open a larger one).
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        std::filesystem::create_directories(work.Path() / "media");
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(media)) {
            if (entry.path().filename() != "config") {
                std::filesystem::create_directory_symlink(entry.path(), work.Path() / "media" / entry.path().filename());
            }
        }
        std::filesystem::copy(media / "config", work.Path() / "media/config");
        std::string settings = testsupport::ReadFile((media / "config/settings.ini").string());
        for (const char* key : {"WindowWidth=", "WindowHeight="}) {
            const size_t at = settings.find(key);
            if (at != std::string::npos) {
                settings.replace(at, settings.find('\n', at) - at, std::string(key) + "800");
            }
        }
        testsupport::WriteFile((work.Path() / "media/config/settings.ini").string(), settings);
        testsupport::PointGameAt(work.Path(), Offline());
    }

    // Every address at the closed port; a test that runs servers of its own sets theirs.
    testsupport::GameAddresses Offline() const { return testsupport::GameAddresses::Closed(closedPort); }
};

// The build's media at the shipped 1024 x 1024 window, in a working folder of its own with a lock folder
// of its own; its config is a copy whose every online address is a closed port, so nothing the game asks
// for (the version check, the equipment after a battle) reaches a server running on the machine.
struct GameWithClosedPorts : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;

    void SetUp() override
    {
        namespace fs = std::filesystem;
        testsupport::KeepGraphicsDriverLoaded();
        const fs::path media = testsupport::BuildDir() + "/media";
        fs::create_directories(work.Path() / "media");
        for (const fs::directory_entry& entry : fs::directory_iterator(media)) {
            if (entry.path().filename() != "config") {
                fs::create_directory_symlink(entry.path(), work.Path() / "media" / entry.path().filename());
            }
        }
        fs::copy(media / "config", work.Path() / "media/config");
        for (const char* file : {"settings.ini", "multiplayer.ini"}) {
            const std::string path = (work.Path() / "media/config" / file).string();
            std::string text = testsupport::ReadFile(path);
            for (const std::string port : {"127.0.0.1:8180", "127.0.0.1:8181"}) {
                for (size_t at = text.find(port); at != std::string::npos; at = text.find(port, at)) {
                    text.replace(at, port.size(), "127.0.0.1:1");
                }
            }
            testsupport::WriteFile(path, text);
        }
    }
};

// One pixel of the frame just drawn (y up from the bottom edge).
inline glm::ivec3 ReadBackPixel(int x, int y)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The frame just drawn, top row first, saved as a PNG for a look beside the build.
inline bool SaveFrameScreenshot(const std::string& path, int width, int height)
{
    std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topFirst(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * (height - 1 - y)), row,
                    topFirst.begin() + static_cast<std::ptrdiff_t>(row * y));
    }
    return WritePng(path, topFirst, width, height);
}

// Window pixel (y up from the bottom) of the top of the cell's tile.
inline glm::vec3 CellOnScreen(TeskGame& game, int x, int y)
{
    const Tile* tile = game.m_tileManager->GetTileAt(x, y);
    const glm::vec3 top = tile->position + glm::vec3(0.0f, 0.45f, 0.0f);
    return WorldToScreen(top, *game.m_camera, game.m_windowWidth, game.m_windowHeight, game.m_perspective);
}

// The 96 x 64 pixels of the frame just drawn around a window point (y up).
inline std::vector<unsigned char> ReadBackBlock(const glm::vec3& centre)
{
    std::vector<unsigned char> block(96 * 64 * 4);
    glReadPixels(static_cast<int>(centre.x) - 48, static_cast<int>(centre.y) - 32, 96, 64, GL_RGBA, GL_UNSIGNED_BYTE,
                 block.data());
    return block;
}

// Pixels whose colour moved by more than 30 between two blocks.
inline int ChangedPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int changed = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
        changed += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
    }
    return changed;
}

// How many times `part` occurs in `text` (a console line printed once must not come again).
inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// Every following frame lasts 0.025 s; the world runs from the next frame and the GUI is hidden.
inline void UseFixedFrames(TeskGame& game)
{
    game.m_previousCounter = 0;
    game.m_counterSource = [&game, now = int64_t(0)]() mutable {
        now += game.m_counterFrequency / 40;
        return now;
    };
    game.m_worldHold.active = false;
    game.m_hideGui = true;
}

// The battle map as the front end opens it, with map files off, the camera centred on it.
inline void BuildBattleMapFromCode(TeskGame& game)
{
    game.m_objectManager->Clear();
    game.m_gameMode = GAME_MODE__GAME;
    game.SetGameState(GAME_STATE__SETUP_BATTLE);
    game.m_mapFilesEnabled = false;
    game.LoadLevel();
    game.CreateEmptyMap(false);
    game.SetupPlacementTiles();
    game.CenterCameraOnMap();
    game.StoreCameraInAllModeSlots();
}

// Warriors waiting to be placed, owned by the party roster.
inline std::vector<Player*> AddPartyToPlace(TeskGame& game, int count)
{
    CharacterManager& manager = *game.m_characterManager;
    std::vector<Player*> party;
    for (int i = 0; i < count; ++i) {
        Player* p = manager.CreateCharacter("player/warrior", "portrait_2", "member" + std::to_string(i), 0, 0, 0, 2.5f,
                                            glm::vec4(1.0f), -1);
        manager.m_partyRoster.push_back(p);
        manager.AddPlacementCharacter(p);
        party.push_back(p);
    }
    return party;
}

// SetupBattle on the battle map from code with `count` warriors waiting to be placed, every placement
// the player's (the placement clock far off), on fixed 0.025 s frames; the party.
inline std::vector<Player*> StartPlacementFromCode(TeskGame& game, int count)
{
    UseFixedFrames(game);
    BuildBattleMapFromCode(game);
    game.m_placementCount = count;
    game.m_placementTimeLeft = 600.0f;
    return AddPartyToPlace(game, count);
}

// A computer-controlled warrior of the other side standing on the cell, facing the party.
inline Player* AddComputerFoe(TeskGame& game, int x, int y)
{
    CharacterManager& manager = *game.m_characterManager;
    Player* foe = manager.CreateCharacter("player/warrior", "portrait_2", "foe", 1, 0, 0, 2.5f, glm::vec4(1.0f), -1);
    foe->m_aiControlled = true;
    const glm::vec3 at = game.m_tileManager->GetTileAt(x, y)->position + glm::vec3(0.0f, 0.25f, 0.0f);
    foe->m_position = foe->m_startPosition = foe->m_pathTarget = at;
    glm::vec3 facing(0.0f, 0.0f, -1.0f);
    foe->SetFacingDirection(facing);
    manager.m_characters.push_back(foe);
    foe->Update(0.0f);
    return foe;
}

// The start-up version check (nothing answers) ends first and the login panel goes: its refusal would
// otherwise show the panel again later and take the keys.
inline void FinishVersionCheckAndLogIn(TeskGame& game)
{
    const std::string missing = nettest::AwaitReplies(game, std::chrono::seconds(60));
    EXPECT_EQ(missing, "") << "no reply to the " << missing << " request within 60 s";
    game.ProcessOnlineResponses();
    game.m_loginFade.visible = false;
}

// A row of width stone tiles on a bare zone, entered in the grid (no movement graph yet); false when a
// tile can't be made.
inline bool BuildStoneStrip(TeskGame& game, int width)
{
    TileManager& tiles = *game.m_tileManager;
    tiles.CreateGrid(width, 1);
    tiles.AllocateTileCache(width, 1);
    Tilezone* zone = tiles.CreateTilezone(glm::vec3(0.0f), 0, 0, false);
    const std::string model = tiles.GetRandomTilesetModelName(TILESET__STONE, 0);
    for (int x = 0; x < width; ++x) {
        Tile* t = tiles.CreateTile(model, tiles.GridToWorld(x, 0), glm::vec3(0.0f), 0.075f, x, 0, -1, false,
                                   TILESET__STONE);
        if (!t) {
            return false;
        }
        zone->tiles.push_back(t);
        tiles.SetGridTile(x, 0, t);
    }
    return true;
}

} // namespace gametest
