// A tile's model stack: underside blocks, side faces, water, walls and bridges; its immediate motion;
// the top-model cycle; and the stack built by the tile manager's CreateTile.
#include "StackFixture.h"

#include "world/Autotile.h"

#include <glm/gtc/constants.hpp>

#include <limits>

using worldtest::StackFixture;

namespace {

struct TileStack : StackFixture {
    // A grid of w x h, every cell at the height.
    void Grid(int w, int h, float height = 0.0f)
    {
        tiles->CreateGrid(w, h);
        tiles->AllocateTileCache(w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                AddTile(x, y, height);
            }
        }
    }

    void SetHeight(Tile* t, float height)
    {
        t->position.y = height;
    }

    // Every object that is not removed is a child of the tile, and the other way round.
    void ExpectLiveChildren(const Tile* t, size_t count)
    {
        size_t live = 0;
        for (const WorldObject* child : t->children) {
            EXPECT_FALSE(child->removed);
            EXPECT_EQ(child->parentTile, t);
            ++live;
        }
        EXPECT_EQ(live, count);
    }
};

} // namespace

TEST_F(TileStack, UndersideBlocksEveryStepAndGroundPiecesGoWhenLowered)
{
    Grid(1, 1);
    Tile* t = tiles->GetTileAt(0, 0);
    SetHeight(t, 2.4f);
    t->BuildUndersideStack();
    ASSERT_EQ(UndersideHeights(t).size(), 2u);
    EXPECT_FLOAT_EQ(UndersideHeights(t)[0], 2.4f);
    EXPECT_NEAR(UndersideHeights(t)[1], 1.2001f, 1e-5f);
    for (const WorldObject* block : t->children) {
        EXPECT_EQ(block->parts[0]->modelTemplate->name,
                  "media/assets/qbt/tileset/underside/ground_tile_under_middle.qbt");
        EXPECT_FLOAT_EQ(block->scale, 0.075f);
        EXPECT_EQ(block->wallType, 0);
    }
    t->BuildUndersideStack();   // a level already holding a block gets no second one
    EXPECT_EQ(t->children.size(), 2u);
    t->UpdateSideModels();      // no neighbours: four faces at the top
    EXPECT_EQ(t->children.size(), 6u);

    // A chest standing at ground level stays whatever happens to the stack.
    WorldObject* chest = objects->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, glm::vec3(1.2f, 0.0f, 1.2f),
                                                        glm::vec3(0.0f), 0.06f, 0, true);
    chest->hasParentTile = true;
    chest->parentTile = t;
    t->children.push_back(chest);

    // Lowered to 0: the top block and the faces come down with the tile; the lower block would go
    // below the ground and stays.
    t->MoveBy(glm::vec3(0.0f, -2.4f, 0.0f));
    EXPECT_FLOAT_EQ(t->position.y, 0.0f);
    t->UpdateWater();
    ASSERT_NE(t->waterTile, nullptr);
    t->BuildUndersideStack();
    EXPECT_EQ(t->sideFrontTile, nullptr);
    EXPECT_EQ(t->sideBackTile, nullptr);
    EXPECT_EQ(t->sideRightTile, nullptr);
    EXPECT_EQ(t->sideLeftTile, nullptr);
    ASSERT_EQ(UndersideHeights(t).size(), 1u);
    EXPECT_NEAR(UndersideHeights(t)[0], 1.2001f, 1e-5f);
    EXPECT_TRUE(IsChild(t, t->waterTile));
    EXPECT_TRUE(IsChild(t, chest));
    ExpectLiveChildren(t, 3);

    // The manager frees the removed pieces at its next update.
    objects->Update(0.0f);
    EXPECT_EQ(objects->m_objects.size(), 2u);   // the block and the water
    EXPECT_EQ(instances->FindTemplate("media/assets/qbt/tileset/side/side_tile01.qbt")->instances.size(), 0u);
}

TEST_F(TileStack, SideFacesTowardsLowerNeighbours)
{
    Grid(3, 3);
    Tile* t = tiles->GetTileAt(1, 1);
    SetHeight(t, 0.6f);
    t->UpdateSideModels();
    EXPECT_TRUE(t->children.empty());   // exactly 0.6 above its neighbours

    SetHeight(t, 0.61f);
    t->UpdateSideModels();
    const struct {
        WorldObject* Tile::*member;
        float angle;
    } sides[] = {{&Tile::sideFrontTile, 0.0f},
                 {&Tile::sideBackTile, 3.1415927f},
                 {&Tile::sideRightTile, 1.5707964f},
                 {&Tile::sideLeftTile, 4.712389f}};
    for (const auto& s : sides) {
        const WorldObject* face = t->*s.member;
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->rotation, glm::vec3(0.0f, s.angle, 0.0f));
        EXPECT_EQ(face->position, t->position);
        EXPECT_TRUE(IsChild(t, face));
    }

    // The front neighbour rises: that face goes, the others stay.
    WorldObject* back = t->sideBackTile;
    tiles->GetTileAt(1, 2)->position.y = 0.5f;
    t->UpdateSideModels();
    EXPECT_EQ(t->sideFrontTile, nullptr);
    EXPECT_EQ(t->sideBackTile, back);
    ExpectLiveChildren(t, 3);

    // A tile with water keeps its faces as they are.
    tiles->GetTileAt(1, 2)->position.y = 0.0f;
    SetHeight(t, 0.0f);
    t->UpdateWater();
    t->UpdateSideModels();
    EXPECT_EQ(t->sideFrontTile, nullptr);
    EXPECT_EQ(t->sideBackTile, back);

    // Edge of the grid: no neighbour at all.
    Tile* corner = tiles->GetTileAt(0, 0);
    SetHeight(corner, 0.1f);
    corner->createWater = false;
    corner->UpdateSideModels();
    EXPECT_NE(corner->sideBackTile, nullptr);
    EXPECT_NE(corner->sideLeftTile, nullptr);
    EXPECT_EQ(corner->sideFrontTile, nullptr);
    EXPECT_EQ(corner->sideRightTile, nullptr);
}

TEST_F(TileStack, WaterOnLowTilesAndUnderBridges)
{
    Grid(3, 1);
    const struct {
        float height;
        bool water;
    } cases[] = {{0.0f, true}, {0.75f, true}, {0.76f, false}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].height);
        Tile* t = tiles->GetTileAt(i, 0);
        SetHeight(t, cases[i].height);
        t->UpdateWater();
        ASSERT_EQ(t->waterTile != nullptr, cases[i].water);
        if (t->waterTile) {
            const WorldObject* w = t->waterTile;
            EXPECT_EQ(w->position, glm::vec3(t->position.x, 0.0f, t->position.z));
            EXPECT_FLOAT_EQ(w->scale, 0.0751f);
            EXPECT_FLOAT_EQ(w->parts[0]->fadeTarget, 0.75f);
            EXPECT_TRUE(w->parts[0]->fadeActive);
        }
    }

    // Raised above 0.75 the water goes; without createWater it goes too.
    Tile* low = tiles->GetTileAt(0, 0);
    SetHeight(low, 1.0f);
    low->UpdateWater();
    EXPECT_EQ(low->waterTile, nullptr);
    Tile* dry = tiles->GetTileAt(1, 0);
    dry->createWater = false;
    dry->UpdateWater();
    EXPECT_EQ(dry->waterTile, nullptr);
    ExpectLiveChildren(low, 0);
    ExpectLiveChildren(dry, 0);

    // A bridge at 3.0 has posts every 0.5999 down, water and the ground under it, and keeps its water.
    Tile* bridge = tiles->GetTileAt(2, 0);
    SetHeight(bridge, 3.0f);
    bridge->tilesetBlobIndex = 255;
    bridge->ApplyAutotile();
    bridge->MakeBridge();
    EXPECT_EQ(bridge->tilesetScene, TILESET__BRIDGE);
    EXPECT_EQ(bridge->modelInstance->modelTemplate->name, "media/assets/qbt/tileset/bridge/bridge_255_full_1.qbt");
    std::vector<float> posts;
    for (const WorldObject* c : bridge->children) {
        if (c->parts[0]->modelTemplate->name == "media/assets/qbt/tileset/bridge/bridge_Under_tile.qbt") {
            posts.push_back(c->position.y);
        }
    }
    ASSERT_EQ(posts.size(), 5u);
    EXPECT_FLOAT_EQ(posts[0], 3.0f);
    EXPECT_NEAR(posts[4], 3.0f - 4 * 0.5999f, 1e-5f);
    ASSERT_NE(bridge->waterTile, nullptr);
    ASSERT_NE(bridge->groundUnderBridge, nullptr);
    EXPECT_EQ(bridge->groundUnderBridge->position.y, 0.0f);
    EXPECT_EQ(bridge->groundUnderBridge->parts[0]->modelTemplate->name.rfind("media/assets/qbt/tileset/grass/0_empty_", 0),
              0u);
    bridge->UpdateWater();
    bridge->BuildUndersideStack();   // the posts fill every level; water and ground stay
    EXPECT_NE(bridge->waterTile, nullptr);
    EXPECT_NE(bridge->groundUnderBridge, nullptr);
    ExpectLiveChildren(bridge, 7);
}

TEST_F(TileStack, WallsOnTheOpenSidesOfBorderTiles)
{
    Grid(3, 3);
    Tile* border = tiles->GetTileAt(0, 1);
    ASSERT_TRUE(border->onGridBorder);
    border->tilesetBlobIndex = 1;   // open front, right and left
    border->UpdateWalls();
    const struct {
        WorldObject* Tile::*member;
        int wallType;
        float angle;
    } walls[] = {{&Tile::wallFront, 4, 0.0f}, {&Tile::wallRight, 2, 1.5707964f}, {&Tile::wallLeft, 1, 4.712389f}};
    for (const auto& w : walls) {
        const WorldObject* wall = border->*w.member;
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(wall->wallType, w.wallType);
        EXPECT_EQ(wall->rotation.y, w.angle);
        EXPECT_EQ(wall->parts[0]->modelTemplate->name, "media/assets/qbt/tileset/walls/dungeon_wall_1.qbt");
    }
    EXPECT_EQ(border->wallBack, nullptr);

    WorldObject* right = border->wallRight;
    border->tilesetBlobIndex = 16;   // open right, back and left
    border->UpdateWalls();
    EXPECT_EQ(border->wallFront, nullptr);
    ASSERT_NE(border->wallBack, nullptr);
    EXPECT_EQ(border->wallBack->wallType, 3);
    EXPECT_EQ(border->wallRight, right);
    ExpectLiveChildren(border, 3);

    Tile* inner = tiles->GetTileAt(1, 1);
    ASSERT_FALSE(inner->onGridBorder);
    inner->tilesetBlobIndex = 1;
    inner->UpdateWalls();
    EXPECT_TRUE(inner->children.empty());
}

TEST_F(TileStack, MoveByRefusesBelowGroundAndCarriesTheChildren)
{
    Grid(2, 1);
    Tile* t = tiles->GetTileAt(0, 0);
    SetHeight(t, 0.3f);
    t->UpdateSideModels();
    t->UpdateWater();
    const std::vector<WorldObject*> before = t->children;
    const glm::vec3 where = t->position;
    const glm::vec3 shown = t->modelInstance->position;

    t->MoveBy(glm::vec3(0.0f, -0.6f, 0.0f));
    EXPECT_EQ(t->position, where);
    EXPECT_EQ(t->children, before);
    EXPECT_EQ(t->modelInstance->position, shown);

    // Up and sideways: the faces follow, the water stays on the ground, and the nearest-tile lookup
    // sees the tile at its new place.
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(1.2f, 0.0f, 1.2f), 0.5f, true), t);
    t->MoveBy(glm::vec3(0.0f, 1.0f, 10.0f));
    EXPECT_FLOAT_EQ(t->position.y, 1.3f);
    EXPECT_EQ(t->modelInstance->position, t->position);
    EXPECT_FLOAT_EQ(t->sideFrontTile->position.y, 1.3f);
    EXPECT_FLOAT_EQ(t->sideFrontTile->parts[0]->position.z, t->position.z);
    EXPECT_EQ(t->waterTile->position.y, 0.0f);
    EXPECT_FLOAT_EQ(t->waterTile->position.z, t->position.z);
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(1.2f, 0.0f, 11.2f), 0.5f, true), t);
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(1.2f, 0.0f, 1.2f), 0.5f, true), nullptr);

    // A refused move of a bridge still rebuilds it.
    Tile* bridge = tiles->GetTileAt(1, 0);
    SetHeight(bridge, 0.3f);
    bridge->MakeBridge();
    WorldObject* ground = bridge->groundUnderBridge;
    bridge->MoveBy(glm::vec3(0.0f, -0.6f, 0.0f));
    EXPECT_FLOAT_EQ(bridge->position.y, 0.3f);
    EXPECT_TRUE(ground->removed);
    ASSERT_NE(bridge->groundUnderBridge, nullptr);
    EXPECT_NE(bridge->groundUnderBridge, ground);
}

TEST_F(TileStack, RotateByKeepsAnglesInATurnAndLeavesInteractablesAlone)
{
    Grid(1, 1);
    Tile* t = tiles->GetTileAt(0, 0);
    SetHeight(t, 1.0f);
    t->UpdateSideModels();
    WorldObject* chest = objects->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, t->position, glm::vec3(0.0f), 0.06f, 0,
                                                        true);
    chest->hasParentTile = true;
    chest->parentTile = t;
    t->children.push_back(chest);

    t->RotateBy(glm::vec3(0.0f, -glm::half_pi<float>(), 0.0f));
    EXPECT_FLOAT_EQ(t->rotation.y, 3.0f * glm::half_pi<float>());
    EXPECT_FLOAT_EQ(t->modelInstance->rotation.y, 3.0f * glm::half_pi<float>());
    EXPECT_FLOAT_EQ(t->sideFrontTile->rotation.y, 3.0f * glm::half_pi<float>());
    EXPECT_FLOAT_EQ(t->sideFrontTile->parts[0]->rotation.y, 3.0f * glm::half_pi<float>());
    EXPECT_FLOAT_EQ(t->sideBackTile->rotation.y, glm::half_pi<float>());   // pi - pi/2
    EXPECT_EQ(chest->rotation, glm::vec3(0.0f));

    t->RotateBy(glm::vec3(0.0f, glm::pi<float>(), 0.0f));   // 3 pi/2 + pi passes a turn
    EXPECT_NEAR(t->rotation.y, glm::half_pi<float>(), 1e-5f);
}

TEST_F(TileStack, CyclingTheTopModel)
{
    Grid(3, 3);
    Tile* t = tiles->GetTileAt(1, 1);

    // Two models for the empty arrangement: the cycle steps through them and wraps.
    t->tilesetBlobIndex = 0;
    t->CycleTopModelVariant();
    EXPECT_EQ(t->variantIndex, 1);
    EXPECT_EQ(t->modelInstance->modelTemplate->name, "media/assets/qbt/tileset/grass/0_empty_2.qbt");
    EXPECT_EQ(t->modelInstance->rotation, glm::vec3(0.0f));
    t->CycleTopModelVariant();
    EXPECT_EQ(t->variantIndex, 0);
    EXPECT_EQ(t->modelInstance->modelTemplate->name, std::string(kTileModel));
    EXPECT_EQ(instances->FindTemplate(kTileModel)->instances.size(), 9u);   // the old instances are gone
    EXPECT_EQ(particles->GetParticles().size(), 10u);

    // One model: it stays, turned by the arrangement, and still throws five grass particles.
    Register(TILESET__GRASS, 12, {"media/assets/qbt/tileset/grass/119_opposite_corners_1.qbt"});
    t->tilesetBlobIndex = 221;
    t->CycleTopModelVariant();
    t->CycleTopModelVariant();
    EXPECT_EQ(t->variantIndex, 0);
    EXPECT_EQ(t->modelInstance->modelTemplate->name, "media/assets/qbt/tileset/grass/119_opposite_corners_1.qbt");
    EXPECT_EQ(t->modelInstance->outerRotation, glm::vec3(0.0f, 1.5707964f, 0.0f));
    ASSERT_EQ(particles->GetParticles().size(), 20u);
    for (const auto& p : particles->GetParticles()) {
        EXPECT_EQ(p->colour, glm::vec4(0.07f, 0.52f, 0.2f, 1.0f));
        EXPECT_FLOAT_EQ(p->scale, 0.075f);
        EXPECT_FLOAT_EQ(p->lifetime, 1.0f);
        EXPECT_TRUE(p->gravity && p->collides);
        EXPECT_FLOAT_EQ(p->position.y, t->position.y + 0.5f);
        EXPECT_LE(std::abs(p->position.x - t->position.x), 1.08f);
        EXPECT_GE(p->velocity.y, 5.5f);
        EXPECT_LT(p->velocity.y, 10.5f);
    }

    // An arrangement without models, and a tile without autotiling, cycle to nothing.
    ModelInstance* shown = t->modelInstance;
    t->tilesetBlobIndex = 87;   // three corners: no list registered
    t->CycleTopModelVariant();
    EXPECT_EQ(t->modelInstance, shown);
    t->tilesetBlobIndex = -1;
    t->CycleTopModelVariant();
    EXPECT_EQ(t->modelInstance, shown);
    EXPECT_EQ(particles->GetParticles().size(), 20u);
}

TEST_F(TileStack, BrokenHeightsBuildNoStack)
{
    Grid(2, 1);
    const float broken[2] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (int i = 0; i < 2; ++i) {
        Tile* t = tiles->GetTileAt(i, 0);
        SetHeight(t, broken[i]);
        t->BuildUndersideStack();
        t->MakeBridge();
        EXPECT_TRUE(UndersideHeights(t).empty());
        for (const WorldObject* c : t->children) {
            EXPECT_NE(c->parts[0]->modelTemplate->name, "media/assets/qbt/tileset/bridge/bridge_Under_tile.qbt");
        }
        const glm::vec3 where = t->position;
        t->MoveBy(glm::vec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(std::isnan(t->position.y), std::isnan(where.y));
    }
}

TEST_F(TileStack, CreateTileBuildsTheUndersideForGridCellsOnly)
{
    tiles->CreateGrid(2, 2);
    Tile* grid = tiles->CreateTile(kTileModel, glm::vec3(1.2f, 2.4f, 1.2f), glm::vec3(0.0f), 0.075f, 0, 0, 0, true,
                                   TILESET__GRASS);
    ASSERT_NE(grid, nullptr);
    zone->tiles.push_back(grid);
    EXPECT_EQ(UndersideHeights(grid).size(), 2u);
    EXPECT_EQ(grid->particleSystem, particles.get());
    EXPECT_EQ(grid->positionTrack.start, grid->position);
    EXPECT_FALSE(grid->positionTrack.active);
    EXPECT_FLOAT_EQ(grid->scaleTrack.end, 0.075f);

    Tile* decoration = tiles->CreateTile(kTileModel, glm::vec3(9.0f, 2.4f, 9.0f), glm::vec3(0.0f), 0.075f, -1, -1, 0,
                                         true, TILESET__GRASS);
    ASSERT_NE(decoration, nullptr);
    zone->tiles.push_back(decoration);
    EXPECT_TRUE(decoration->children.empty());

    // In the exploration a new tile waits hidden with its pieces.
    tiles->m_view.gameState = GAME_STATE__EXPLORATION;
    Tile* hidden = tiles->CreateTile(kTileModel, glm::vec3(3.6f, 1.2f, 1.2f), glm::vec3(0.0f), 0.075f, 1, 0, 0, true,
                                     TILESET__GRASS);
    zone->tiles.push_back(hidden);
    ASSERT_EQ(hidden->children.size(), 1u);
    EXPECT_FALSE(hidden->children[0]->parts[0]->visible);
    hidden->UpdateSideModels();
    EXPECT_FALSE(hidden->sideFrontTile->parts[0]->visible);
    hidden->SetVisible(true);
    EXPECT_TRUE(hidden->sideFrontTile->parts[0]->visible);
}
