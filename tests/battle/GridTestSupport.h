/*
 * Sets up battle tests on a real tile grid without a GPU. SetUp builds a camera, an
 * InstanceRenderer and a TileManager, registers a one-cell tile template, links the fixture's
 * character manager and the tile manager to each other, and records sound events instead of
 * playing them. A test then calls BuildGrid or BuildFlat before AddCharacter, because StandOn
 * reads the position of the tile already set on the cell. TearDown deletes the characters and
 * drops the manager's tile link before the tile manager and renderer are released.
 */
#pragma once
// Battle characters on a tile grid: the character fixture's manager over a tile manager without a GPU
// (a one-cell tile model), characters standing on cells, and the sound events they send, recorded.

#include "AudioManager/SoundEvent.h"
#include "battle/BattleTestSupport.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"
#include "render/QbtMatrix.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <memory>
#include <string>
#include <vector>

namespace battletest {

struct GridFixture : CharacterFixture {
    // Used both as the template key in SetUp and as every tile's model in AddTile.
    static constexpr const char* kGridTileModel = "media/assets/qbt/tileset/grass/0_empty_1.qbt";

    Camera camera {nullptr};
    std::unique_ptr<InstanceRenderer> instances;
    QbtMatrix tileMatrix;
    std::unique_ptr<TileManager> tiles;
    Tilezone* zone = nullptr;
    int gameMode = GAME_MODE__GAME;
    std::string mapName;
    std::vector<SoundEvent> sounds;
    // Only increases, so each added character gets a distinct name: c0, c1, and so on.
    int characterCount = 0;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        gameState = GAME_STATE__BATTLE;
        context.gameMode = &gameMode;
        context.mapName = &mapName;
        instances = std::make_unique<InstanceRenderer>(nullptr, &camera);
        // A 1 x 1 x 1 matrix with one colour and one mask; its faces are counted and its mesh
        // built before the renderer takes it as a template.
        tileMatrix.size = glm::uvec3(1, 1, 1);
        tileMatrix.colours.assign(tileMatrix.CellCount(), 0xFF00FF00u);
        tileMatrix.masks.assign(tileMatrix.CellCount(), 0x7Eu);
        CountMatrixFaces(tileMatrix);
        BuildMatrixMesh(tileMatrix);
        instances->GetOrCreateTemplate(kGridTileModel, &tileMatrix, 20000, 1);
        tiles = std::make_unique<TileManager>(nullptr, instances.get(), &camera);
        // The links run both ways. TearDown clears the manager's side before the tile manager is
        // destroyed.
        tiles->m_characterManager = &manager;
        manager.m_tileManager = tiles.get();
        // Every sound the manager sends is kept in order, so CountSounds and the tests can read it
        // back.
        manager.m_playSound = [this](SoundEvent event) { sounds.push_back(std::move(event)); };
        // The single zone that AddTile puts every tile into.
        zone = tiles->CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    }

    void TearDown() override
    {
        // AddCharacter allocates with new and the manager's list holds the only pointers, so the
        // characters are deleted here before the list is cleared.
        for (Player* p : manager.m_characters) {
            delete p;
        }
        manager.m_characters.clear();
        manager.m_currentCharacter = nullptr;
        manager.m_tileManager = nullptr;
        // The tile manager holds a raw pointer to the renderer, so it is released first.
        tiles.reset();
        instances.reset();
        CharacterFixture::TearDown();
    }

    Tile* AddTile(int x, int y, float height = 0.0f)
    {
        // The tile's world position is the cell's position raised by height. Registering it in the
        // zone and the grid slot is what lets GetTileAt find it.
        Tile* t = tiles->CreateTile(kGridTileModel, tiles->GridToWorld(x, y) + glm::vec3(0.0f, height, 0.0f),
                                    glm::vec3(0.0f), 0.075f, x, y, -1, false, TILESET__GRASS);
        zone->tiles.push_back(t);
        tiles->SetGridTile(x, y, t);
        return t;
    }

    // A w x h grid at height 0, except the cells the height function raises.
    template <class Height>
    void BuildGrid(int w, int h, Height height)
    {
        // The grid and the tile cache are sized before any tile exists. The movement graph is
        // built only after all w x h tiles are placed.
        tiles->CreateGrid(w, h);
        tiles->AllocateTileCache(w, h);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                AddTile(x, y, height(x, y));
            }
        }
        tiles->BuildMovementGraph();
    }
    void BuildFlat(int w, int h)
    {
        BuildGrid(w, h, [](int, int) { return 0.0f; });
    }

    // A character of the list resting on the cell (its feet 0.225 above the top); the manager owns it.
    Player* AddCharacter(int x, int y, int team = 0)
    {
        Player* p = new Player(nullptr, &manager, "player/warrior", "portrait_2", true,
                               "c" + std::to_string(characterCount++), 2.5f, -1);
        p->m_tileManager = tiles.get();
        p->m_team = team;
        manager.m_characters.push_back(p);
        // A negative x leaves the character off the grid, with no tile or node set.
        if (x >= 0) {
            StandOn(*p, x, y);
        }
        return p;
    }

    void StandOn(Player& p, int x, int y)
    {
        p.m_tile = tiles->GetTileAt(x, y);
        // Nodes are row-major. On a 3-wide grid, cell (1, 1) is node 1 + 1 x 3 = 4.
        p.m_currentNode = x + y * tiles->m_gridTilesX;
        p.m_position = p.m_tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
    }

    int CountSounds(int type) const
    {
        int n = 0;
        for (const SoundEvent& e : sounds) {
            n += e.type == type ? 1 : 0;
        }
        return n;
    }
};

} // namespace battletest
