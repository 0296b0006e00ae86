/*
 * Builds, for each world test, a tile manager over an instanced renderer with the GPU mode off,
 * ready for tiles to be placed. SetUp must register kTileModel as a template before any tile is
 * made, wire the fake battle list in as the character manager, and open one tilezone that every
 * added tile joins. Tests then call BuildFlat or AddTile, and Stand puts their own FakeCharacter
 * objects on the grid. TearDown empties the battle list, destroys the tile manager before the
 * renderer it was given, and restores the automatic GPU mode.
 */
#pragma once
// A tile manager over the instanced renderer without a GPU, a one-cell model registered as the tile
// template, and a fake battle list standing in for the character manager.

#include "core/Camera.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"
#include "render/QbtMatrix.h"
#include "render/QbtWriter.h"
#include "skills/SkillEnums.h"
#include "world/GridCharacters.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace worldtest {

// Each override returns a plain field, so a test shapes a character by setting fields directly.
struct FakeCharacter : GridCharacter {
    bool removed = false;
    Tile* tile = nullptr;
    int team = 0;
    bool knockedOut = false;
    bool ghost = false;
    std::set<int> statusEffects;
    int node = 0;
    int movement = 3;

    bool IsRemoved() const override { return removed; }
    Tile* GetTile() const override { return tile; }
    void SetTile(Tile* t) override { tile = t; }
    int GetTeam() const override { return team; }
    bool IsKnockedOut() const override { return knockedOut; }
    bool IsGhost() const override { return ghost; }
    bool HasStatusEffect(int s) const override { return statusEffects.count(s) != 0; }
    int GetGraphNode() const override { return node; }
    int GetMovement() const override { return movement; }

    glm::vec3 position {0.0f};
    Tilezone* tilezone = nullptr;
    EasedTrack<glm::vec3> positionTrack;
    EasedTrack<glm::vec3> rotationTrack;
    glm::vec3 GetPosition() const override { return position; }
    Tilezone* GetTilezone() const override { return tilezone; }
    void StartPositionTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                            EasingFunction easing) override
    {
        // Records the requested track, switched on, with the fourth-from-last value at zero;
        // nothing in the fake advances it, so a test reads back exactly what was asked.
        positionTrack = {true, duration, from, to, 0.0f, delay, easing};
    }
    void StartRotationTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                            EasingFunction easing) override
    {
        rotationTrack = {true, duration, from, to, 0.0f, delay, easing};
    }
    void PlaceAt(const glm::vec3& point) override { position = point; }

    bool aiControlled = false;
    AreaPreviewRule area;
    bool IsAIControlled() const override { return aiControlled; }
    AreaPreviewRule GetAreaPreview() const override { return area; }
};

// Holds pointers to characters the test owns. GetBattleCharacter does no bounds check, so callers
// must stay below GetBattleCharacterCount.
struct FakeBattleList : GridCharacterList {
    std::vector<FakeCharacter*> characters;
    FakeCharacter* current = nullptr;

    int GetBattleCharacterCount() const override { return static_cast<int>(characters.size()); }
    GridCharacter* GetBattleCharacter(int i) const override { return characters[i]; }
    GridCharacter* GetCurrentCharacter() const override { return current; }
};

// size is set first because CellCount sizes both vectors from it; every cell gets the same colour
// and mask before the faces are counted and the mesh is built.
inline void MakeOneCellMatrix(QbtMatrix& m, const glm::uvec3& size = glm::uvec3(1, 1, 1))
{
    m.size = size;
    m.colours.assign(m.CellCount(), 0xFF00FF00u);
    m.masks.assign(m.CellCount(), 0x7Eu);
    CountMatrixFaces(m);
    BuildMatrixMesh(m);
}

// Writes a model file of solid matrices of the given names and size.
inline void WriteTestModel(const std::string& path, const std::vector<std::string>& matrices,
                           const glm::uvec3& size = glm::uvec3(2, 3, 2))
{
    QbtFileDescription description;
    description.root.type = QBT_NODE_TYPE__MODEL;
    for (const std::string& name : matrices) {
        description.root.children.push_back(MakeSolidQbtMatrix(name, size, 0xFF2040A0u));
    }
    // EXPECT rather than ASSERT: a failed write is reported, but the test keeps running.
    EXPECT_TRUE(WriteQbtFile(path, description));
}

struct WorldFixture : testing::Test {
    static constexpr const char* kTileModel = "media/assets/qbt/tileset/grass/0_empty_1.qbt";

    Camera camera {nullptr};
    std::unique_ptr<InstanceRenderer> instances;
    QbtMatrix tileMatrix;
    std::unique_ptr<TileManager> tiles;
    FakeBattleList battle;
    // The tilezone made in SetUp; AddTile appends every tile to it.
    Tilezone* zone = nullptr;

    void SetUp() override
    {
        // Set before the renderer is built, so the renderer is made without a GPU.
        SetGpuMode(GPU_MODE__OFF);
        instances = std::make_unique<InstanceRenderer>(nullptr, &camera);
        MakeOneCellMatrix(tileMatrix);
        // Registered before the tile manager exists, so CreateTile can find the template by
        // kTileModel's name.
        instances->GetOrCreateTemplate(kTileModel, &tileMatrix, 20000, 1);
        tiles = std::make_unique<TileManager>(nullptr, instances.get(), &camera);
        tiles->m_characterManager = &battle;
        zone = tiles->CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    }

    void TearDown() override
    {
        // The test's characters are gone by now.
        battle.characters.clear();
        battle.current = nullptr;
        // The tile manager is reset before the renderer because it was given instances.get().
        tiles.reset();
        instances.reset();
        SetGpuMode(GPU_MODE__AUTO);
    }

    // A tile standing in its cell at the height.
    Tile* AddTile(int x, int y, float height = 0.0f, bool enterInGrid = true)
    {
        // The world place is the cell's grid position raised by height; the tile is created in the
        // grass tileset.
        Tile* t = tiles->CreateTile(kTileModel, tiles->GridToWorld(x, y) + glm::vec3(0.0f, height, 0.0f),
                                    glm::vec3(0.0f), 0.075f, x, y, -1, false, TILESET__GRASS);
        // A null tile is reported but still pushed into the zone and returned.
        EXPECT_NE(t, nullptr);
        zone->tiles.push_back(t);
        if (enterInGrid) {
            // With enterInGrid false, the tile sits in the zone but is never found through the
            // grid.
            tiles->SetGridTile(x, y, t);
        }
        return t;
    }

    // A full flat grid.
    void BuildFlat(int w, int h)
    {
        // The grid and cache must exist before AddTile calls SetGridTile; the movement graph is
        // built only once every cell holds a tile.
        tiles->CreateGrid(w, h);
        tiles->AllocateTileCache(w, h);
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                AddTile(x, y);
            }
        }
        tiles->BuildMovementGraph();
    }

    FakeCharacter* Stand(FakeCharacter& c, int x, int y)
    {
        // Node numbers run row by row: (2, 1) on a 4-wide grid gives 2 + 1 * 4 = 6. The character
        // must outlive the test body, since TearDown clears the list afterwards.
        c.tile = tiles->GetTileAt(x, y);
        c.node = x + y * tiles->m_gridTilesX;
        battle.characters.push_back(&c);
        return &c;
    }
};

} // namespace worldtest
