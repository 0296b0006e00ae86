// Tilesets: names, the model lists loaded at start-up, random picks and their instanced templates.
#include "WorldFixture.h"

#include "render/QbtModel.h"
#include "render/QbtWriter.h"
#include "support/TestSupport.h"
#include "world/Tileset.h"

using worldtest::WorldFixture;

// Ids 0 to 13 each have a name, with 11 and 12 both named Water; 5, 14 and above, and negative ids
// all get the "Unknown tileset!" fallback.
TEST(Tilesets, NamesAndUnknowns)
{
    const struct {
        int tileset;
        const char* name;
    } cases[] = {
        {0, "Grass"},       {1, "Stone"},  {2, "Wood"},   {3, "Sand"},        {4, "Snow"},
        {5, "Unknown tileset!"}, {6, "With Walls"}, {7, "With Fences"}, {8, "Bridge"}, {9, "Wall"},
        {10, "BridgeUnder"}, {11, "Water"}, {12, "Water"}, {13, "Debug"}, {14, "Unknown tileset!"},
        {20, "Unknown tileset!"}, {-1, "Unknown tileset!"},
    };
    for (const auto& c : cases) {
        // Labels any failure with the id under test, since one loop runs every case.
        SCOPED_TRACE(c.tileset);
        EXPECT_EQ(GetTilesetName(c.tileset), c.name);
    }
}

// Checks the model path lists per tileset and list, their grand total, and the underside step
// height of some tilesets.
TEST(Tilesets, ListsAndStepHeights)
{
    const struct {
        int tileset, list;
        size_t size;
        // A null first means the list is expected empty, so no first path is compared.
        const char* first;
    } cases[] = {
        {TILESET__GRASS, 0, 11, "grass/0_empty_1.qbt"},
        {TILESET__GRASS, 16, 3, "side/side_tile01.qbt"},
        {TILESET__STONE, 0, 2, "stone_tiles/0_empty_1.qbt"},
        {TILESET__STONE, 16, 0, nullptr},
        {TILESET__SAND, 0, 14, "sand/DesertTop0.qbt"},
        {TILESET__CAVE, 0, 5, "cave/0_empty_1.qbt"},
        {TILESET__WITH_FENCES, 3, 1, "with_fence/7_corner_edges_1.qbt"},
        {TILESET__BRIDGE, 8, 2, "bridge/bridge_31_single_edge_1.qbt"},
        {TILESET__BRIDGE, 15, 0, nullptr},
        {TILESET__WALL, 14, 3, "walls/dungeon_wall_1.qbt"},
        {TILESET__WALL, 0, 0, nullptr},
        {TILESET__WATER_FOAM, 14, 1, "water/water_foam.qbt"},
        {TILESET__DEBUG, 15, 1, "debug_testing/underside_tile_debug.qbt"},
        {14, 0, 0, nullptr},
        {0, 17, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tileset << "/" << c.list);
        // Out-of-range ids, such as tileset 14 or list 17, give an empty list rather than failing.
        const auto& paths = GetTilesetModelPaths(c.tileset, c.list);
        // Asserted rather than expected, so paths[0] is never read when the size is wrong.
        ASSERT_EQ(paths.size(), c.size);
        if (c.first) {
            // Every stored path carries the shared media/assets/qbt/tileset/ prefix ahead of the
            // name in the table.
            EXPECT_EQ(paths[0], std::string("media/assets/qbt/tileset/") + c.first);
        }
    }
    // Sums every tileset and list pair, so adding or dropping any model file anywhere changes the
    // 203.
    size_t total = 0;
    for (int t = 0; t < kTilesetCount; ++t) {
        for (int l = 0; l < kTilesetListCount; ++l) {
            total += GetTilesetModelPaths(t, l).size();
        }
    }
    EXPECT_EQ(total, 203u);
    // Grass steps 1.2, Stone and Wood 2.4 and Debug 0.6; Water is only required to be above zero.
    EXPECT_FLOAT_EQ(GetUndersideStepHeight(TILESET__GRASS), 1.2f);
    EXPECT_FLOAT_EQ(GetUndersideStepHeight(TILESET__STONE), 2.4f);
    EXPECT_FLOAT_EQ(GetUndersideStepHeight(TILESET__WOOD), 2.4f);
    EXPECT_FLOAT_EQ(GetUndersideStepHeight(TILESET__DEBUG), 0.6f);
    EXPECT_GT(GetUndersideStepHeight(TILESET__WATER), 0.0f);
}

using TilesetModels = WorldFixture;

TEST_F(TilesetModels, RandomNamesComeFromTheLoadedLists)
{
    // The report is captured only to keep it out of the test log; the text is thrown away on the
    // next line.
    testing::internal::CaptureStdout();   // model files this test's media tree lacks are reported
    tiles->LoadTilesetModelNames();
    testing::internal::GetCapturedStdout();
    // Fifty draws because the pick is random: Wood list 7 has one entry, so it must come back
    // every time, and the Wall list 0 is empty, so it yields "".
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(tiles->GetRandomTilesetModelName(2, 7), "media/assets/qbt/tileset/wood_tiles/0_empty_1.qbt");
        EXPECT_EQ(tiles->GetRandomTilesetModelName(9, 0), "");
        const std::string grass = tiles->GetRandomTilesetModelName(0, 16);
        // rfind with position 0 is a starts-with check; the three Grass side tiles all begin with
        // side_tile0.
        EXPECT_EQ(grass.rfind("media/assets/qbt/tileset/side/side_tile0", 0), 0u) << grass;
    }
    // An unknown tileset gives an empty name rather than failing.
    EXPECT_EQ(tiles->GetRandomTilesetModelName(14, 0), "");
    // Every entry is a model of its own, also when one file fills several lists.
    EXPECT_NE(tiles->GetTilesetModels(2, 0)[0].model.get(), tiles->GetTilesetModels(2, 1)[0].model.get());
    EXPECT_EQ(tiles->GetTilesetModels(2, 14).size(), 1u);
    // Loading also fills the step height table, which matches GetUndersideStepHeight for Stone.
    EXPECT_FLOAT_EQ(tiles->m_undersideStepHeight[TILESET__STONE], 2.4f);
}

// Adding a tileset model makes an instanced template for its path once, with room for 20000
// instances, and reports missing files and unknown lists.
TEST_F(TilesetModels, EachLoadedModelBecomesATemplateOfTwentyThousand)
{
    testsupport::ScopedTempDir dir;
    const std::string path = dir.File("top.qbt");
    QbtFileDescription file;
    // A 2 by 1 by 2 block of one colour is enough to give the file a matrix to mesh.
    file.root = MakeSolidQbtMatrix("top", glm::uvec3(2, 1, 2), 0xFF336699u);
    ASSERT_TRUE(WriteQbtFile(path, file));

    tiles->AddTilesetModel(TILESET__DEBUG, 0, path);
    // The same path added to a second list must reuse the template, which the count of two below
    // shows.
    tiles->AddTilesetModel(TILESET__DEBUG, 1, path);
    ModelTemplate* t = instances->FindTemplate(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->capacity, 20000);
    EXPECT_EQ(instances->m_templates.size(), 2u);   // the tile fixture's and this one, made once

    testing::internal::CaptureStdout();
    // A missing file still gets an entry in list 2 but, lacking a matrix, no template.
    tiles->AddTilesetModel(TILESET__DEBUG, 2, dir.File("missing.qbt"));
    // List 17 is out of range; the report names tileset 13, which is TILESET__DEBUG.
    tiles->AddTilesetModel(TILESET__DEBUG, 17, path);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("has no matrix; no instanced template is made for it."), std::string::npos) << out;
    EXPECT_NE(out.find("given tileset 13 list 17, which do not exist."), std::string::npos) << out;
    EXPECT_EQ(tiles->GetTilesetModels(TILESET__DEBUG, 2).size(), 1u);   // the empty model keeps its place
    EXPECT_EQ(instances->FindTemplate(dir.File("missing.qbt")), nullptr);

    // A tile of that model uses the template.
    tiles->CreateGrid(2, 2);
    // A tile made from the path takes its instance from template t, and its variant index is 0.
    Tile* tile = tiles->CreateTile(path, glm::vec3(1.2f, 0.0f, 1.2f), glm::vec3(0.0f), 0.075f, 0, 0, 255, false,
                                   TILESET__DEBUG);
    ASSERT_NE(tile, nullptr);
    zone->tiles.push_back(tile);
    EXPECT_EQ(tile->modelInstance->modelTemplate, t);
    EXPECT_EQ(tile->variantIndex, 0);
}

// One file named by many entries (Wood fills all fifteen top lists with one file) is read and meshed
// once: every entry is a model of its own, but their cells and meshes are the same arrays. Recolouring
// one entry's model leaves the other entries and the instanced template as they were.
TEST_F(TilesetModels, EntriesNamingOneFileShareOneParse)
{
    testsupport::ScopedTempDir dir;
    const std::string wood = "media/assets/qbt/tileset/wood_tiles/0_empty_1.qbt";
    QbtFileDescription file;
    file.root = MakeSolidQbtMatrix("top", glm::uvec3(3, 2, 3), 0xFF336699u);
    // One cell gets a second colour so that recolouring it later changes the mesh.
    file.root.colours[4] = 0xFF0000FFu;
    ASSERT_TRUE(WriteQbtFile(dir.File(wood), file));
    {
        // The media path is relative, so the working directory is moved into the temp tree; the
        // braces restore it before the checks.
        testsupport::ScopedChdir cd(dir.Path());
        testing::internal::CaptureStdout();   // the other tilesets' files are missing here
        tiles->LoadTilesetModelNames();
        testing::internal::GetCapturedStdout();
    }
    std::vector<QbtModel*> models;
    // Lists 0 to 14 are the fifteen top lists Wood fills with its one file.
    for (int list = 0; list <= 14; ++list) {
        const auto& entries = tiles->GetTilesetModels(TILESET__WOOD, list);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, wood);
        models.push_back(entries[0].model.get());
    }
    const QbtMatrix& first = *models[0]->m_matrices.at(0);
    // A vertex count above zero shows the shared parse was meshed, not just read.
    ASSERT_GT(first.vertexCount, 0u);
    for (size_t i = 1; i < models.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(models[i], models[0]);
        const QbtMatrix& m = *models[i]->m_matrices.at(0);
        EXPECT_NE(&m, &first);
        EXPECT_TRUE(m.colours.SharesStorageWith(first.colours));
        EXPECT_TRUE(m.vertices.SharesStorageWith(first.vertices));
        EXPECT_TRUE(m.indices.SharesStorageWith(first.indices));
    }
    ModelTemplate* t = instances->FindTemplate(wood);
    ASSERT_NE(t, nullptr);
    // The template is built from the first entry's matrix, which later lines recolour.
    EXPECT_EQ(t->sourceMatrix, &first);

    // A copy of the vertices is taken so later lines can show the shared arrays were left
    // unchanged.
    const std::vector<float> before(first.vertices.begin(), first.vertices.end());
    // Entry 3 gets storage of its own; the first entry, entry 4 and the template keep the old
    // arrays and counts.
    models[3]->ReplaceColour(0xFF0000FFu, 0xFF336699u);
    const QbtMatrix& recoloured = *models[3]->m_matrices.at(0);
    EXPECT_LT(recoloured.vertexCount, first.vertexCount);   // one colour merges further
    EXPECT_TRUE(first.vertices == before);
    EXPECT_EQ(first.colours[4], 0xFF0000FFu);
    EXPECT_TRUE(models[4]->m_matrices.at(0)->vertices.SharesStorageWith(first.vertices));
    EXPECT_TRUE(t->meshVertices == before);
    EXPECT_EQ(t->indexCount, first.indexCount);

    // Recolouring the template's own source model: the template keeps drawing the mesh it was made
    // from.
    const uint32_t indexCount = first.indexCount;
    // The GPU mesh is held to show the template keeps drawing it after its source is recoloured.
    const std::shared_ptr<QbtGpuMesh> gpuBefore = t->mesh;
    models[0]->ReplaceColour(0xFF0000FFu, 0xFF336699u);
    EXPECT_LT(first.indexCount, indexCount);
    EXPECT_TRUE(t->meshVertices == before);
    EXPECT_EQ(t->indexCount, indexCount);
    EXPECT_EQ(t->mesh, gpuBefore);
    // The recoloured source gets a new GPU mesh while the template still holds the old one.
    EXPECT_NE(first.gpuMesh, gpuBefore);
}
