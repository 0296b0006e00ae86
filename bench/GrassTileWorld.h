/*
 * Builds a tile manager and an object manager that share one camera and one instance renderer with
 * the GPU off, and links each manager to the other. Every model name a tile uses must first be
 * turned into a template by Template or Register. Template keeps a one-cell matrix in `matrices`
 * and hands the renderer its address. BuildZonedGrid then fills a grid with tiles of kGrassTop,
 * groups them into zones and builds the movement graph. The destructor frees the managers before
 * the renderer they were given, and only then restores the GPU mode.
 */
#pragma once
// A tile and object manager without a GPU, linked as the game links them, with one-cell stand-in models
// for the grass top, underside block and side face (and any other template a benchmark registers).

#include "core/Camera.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"
#include "render/QbtMatrix.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/Tileset.h"

#include <deque>
#include <memory>
#include <string>

// Registered as the template of list 0 and used as the model of every tile BuildZonedGrid creates,
// so both uses name the same template.
inline const char* const kGrassTop = "media/assets/qbt/tileset/grass/0_empty_1.qbt";

struct GrassTileWorld {
    Camera camera {nullptr};
    std::unique_ptr<InstanceRenderer> instances;
    std::unique_ptr<TileManager> tiles;
    std::unique_ptr<ObjectManager> objects;
    // A deque's emplace_back leaves earlier elements where they are, so the address Template
    // passes for each matrix stays valid as more templates are added.
    std::deque<QbtMatrix> matrices;

    GrassTileWorld()
    {
        // Set before the renderer and the managers are constructed, so none of them is built in
        // GPU mode.
        SetGpuMode(GPU_MODE__OFF);
        instances = std::make_unique<InstanceRenderer>(nullptr, &camera);
        tiles = std::make_unique<TileManager>(nullptr, instances.get(), &camera);
        objects = std::make_unique<ObjectManager>(nullptr, instances.get(), &camera);
        // Each manager gets a pointer to the other after both exist, since neither can be given
        // the other at construction.
        tiles->m_objectManager = objects.get();
        objects->m_tileManager = tiles.get();
        // One step height is copied for every tileset, not only the grass one registered below.
        for (int tileset = 0; tileset < kTilesetCount; ++tileset) {
            tiles->m_undersideStepHeight[tileset] = GetUndersideStepHeight(tileset);
        }
        Register(TILESET__GRASS, 0, kGrassTop);
        Register(TILESET__GRASS, kTilesetUndersideList, "media/assets/qbt/tileset/underside/ground_tile_under_middle.qbt");
        Register(TILESET__GRASS, kTilesetSideList, "media/assets/qbt/tileset/side/side_tile01.qbt");
    }

    ~GrassTileWorld()
    {
        // Explicit resets run before SetGpuMode below; relying on member destruction alone would
        // restore the mode while the renderer still existed.
        objects.reset();
        tiles.reset();
        instances.reset();
        SetGpuMode(GPU_MODE__AUTO);
    }

    GrassTileWorld(const GrassTileWorld&) = delete;
    GrassTileWorld& operator=(const GrassTileWorld&) = delete;

    // Each call adds a new matrix, even for a name already seen; the 20000 and 1 passed to the
    // renderer are kept as given.
    void Template(const std::string& name)
    {
        matrices.emplace_back();
        QbtMatrix& m = matrices.back();
        m.size = glm::uvec3(1, 1, 1);
        m.colours = {0xFF00FF00u};
        m.masks = {0x7Eu};
        CountMatrixFaces(m);
        BuildMatrixMesh(m);
        instances->GetOrCreateTemplate(name, &m, 20000, 1);
    }

    // A side x side grid of flat grass tiles in zones of zoneSide x zoneSide, with its movement graph.
    void BuildZonedGrid(int side, int zoneSide)
    {
        tiles->CreateGrid(side, side);
        tiles->AllocateTileCache(side, side);
        // Zones are laid out by zone index: side 30 and zoneSide 10 give zx and zy in 0..2, nine
        // zones, and zone (1, 2) is centred on grid cell (15, 25).
        for (int zx = 0; zx * zoneSide < side; ++zx) {
            for (int zy = 0; zy * zoneSide < side; ++zy) {
                const glm::vec3 centre = tiles->GridToWorld(zx * zoneSide + zoneSide / 2, zy * zoneSide + zoneSide / 2);
                Tilezone* zone = tiles->CreateTilezone(centre, zx, zy, false);
                for (int x = zx * zoneSide; x < (zx + 1) * zoneSide; ++x) {
                    for (int y = zy * zoneSide; y < (zy + 1) * zoneSide; ++y) {
                        Tile* t = tiles->CreateTile(kGrassTop, tiles->GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x, y,
                                                    -1, false, TILESET__GRASS);
                        zone->tiles.push_back(t);
                        tiles->SetGridTile(x, y, t);
                    }
                }
            }
        }
        // Marked changed before BuildMovementGraph so the graph is built from the tiles just
        // placed.
        tiles->MarkTileLayoutChanged();
        tiles->BuildMovementGraph();
    }

    // The template and the tileset entry share one name, which is how a tile of that list finds
    // its model.
    void Register(int tileset, int list, const std::string& name)
    {
        Template(name);
        TileManager::TilesetEntry entry;
        entry.name = name;
        tiles->m_tilesetModels[tileset][list].push_back(std::move(entry));
    }
};
