#pragma once
// The world fixture with an object manager and the tileset lists the model stack draws from, each
// entry a one-cell template named like the real file: the tile manager's lists are filled without
// reading any model.

#include "WorldFixture.h"

#include "render/ParticleSystem.h"
#include "render/QbtModel.h"
#include "world/Tileset.h"
#include "world/WorldObject.h"

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace worldtest {

struct StackFixture : WorldFixture {
    std::unique_ptr<ObjectManager> objects;
    std::unique_ptr<ParticleSystem> particles;
    std::deque<QbtMatrix> matrices;   // the templates point at these

    void SetUp() override
    {
        WorldFixture::SetUp();
        objects = std::make_unique<ObjectManager>(nullptr, instances.get(), &camera);
        objects->m_tileManager = tiles.get();
        tiles->m_objectManager = objects.get();
        particles = std::make_unique<ParticleSystem>(nullptr);
        tiles->m_particleSystem = particles.get();
        for (int tileset = 0; tileset < kTilesetCount; ++tileset) {
            tiles->m_undersideStepHeight[tileset] = GetUndersideStepHeight(tileset);
        }
        // The lists the stack rules use; the grass top list keeps the fixture's tile model first.
        Register(TILESET__GRASS, 0, {kTileModel, "media/assets/qbt/tileset/grass/0_empty_2.qbt"});
        Register(TILESET__GRASS, kTilesetUndersideList, {"media/assets/qbt/tileset/underside/ground_tile_under_middle.qbt"});
        Register(TILESET__GRASS, kTilesetSideList, {"media/assets/qbt/tileset/side/side_tile01.qbt"});
        Register(TILESET__WATER, 14, {"media/assets/qbt/tileset/water/water_tile_middle.qbt"});
        Register(TILESET__WALL, 14, {"media/assets/qbt/tileset/walls/dungeon_wall_1.qbt"});
        Register(TILESET__BRIDGE_UNDER, 14, {"media/assets/qbt/tileset/bridge/bridge_Under_tile.qbt"});
        for (int arrangement = 0; arrangement < kTilesetArrangementCount; ++arrangement) {
            Register(TILESET__BRIDGE, arrangement, {"media/assets/qbt/tileset/bridge/bridge_255_full_1.qbt"});
        }
    }

    void TearDown() override
    {
        objects.reset();
        tiles->m_objectManager = nullptr;
        tiles->m_particleSystem = nullptr;
        particles.reset();
        WorldFixture::TearDown();
    }

    void Register(int tileset, int list, const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            if (!instances->FindTemplate(name)) {
                matrices.emplace_back();
                MakeOneCellMatrix(matrices.back());
                instances->GetOrCreateTemplate(name, &matrices.back(), 20000, 1);
            }
            TileManager::TilesetEntry entry;
            entry.name = name;
            tiles->m_tilesetModels[tileset][list].push_back(std::move(entry));
        }
    }

    // The heights of the children that are underside blocks, in order.
    static std::vector<float> UndersideHeights(const Tile* tile)
    {
        std::vector<float> heights;
        for (const WorldObject* child : tile->children) {
            if (child->undersideTile) {
                heights.push_back(child->position.y);
            }
        }
        return heights;
    }

    static bool IsChild(const Tile* tile, const WorldObject* object)
    {
        return std::find(tile->children.begin(), tile->children.end(), object) != tile->children.end();
    }
};

} // namespace worldtest
