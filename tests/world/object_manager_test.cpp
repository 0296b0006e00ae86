// The object manager: its catalogue, the interactable lookup, the chest lid, the debug markers, the
// purge and the clear.
#include "StackFixture.h"

#include "core/Random.h"
#include "render/QbtModel.h"
#include "render/QbtWriter.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/DynamicObject.h"
#include "world/ObjectCatalogue.h"

#include <glm/trigonometric.hpp>

using worldtest::StackFixture;

// Each object kind maps to a name, a default scale and a list of model paths; kinds outside the
// table give an empty name, a scale of 1 and no models.
TEST(ObjectCatalogue, KindNamesScalesAndModels)
{
    const struct {
        int kind;
        const char* name;
        float scale;
        size_t models;
    } cases[] = {
        {0, "SingleInstanceObject", 0.06f, 0}, {1, "Grass", 0.075f, 4},     {2, "Tree", 0.14f, 3},
        {4, "Chest", 0.06f, 1},                {12, "Create", 0.06f, 2},    {13, "Sand Pillar", 0.1f, 1},
        {15, "Cactus", 0.12f, 10},             {22, "MineTorch", 0.095f, 2}, {23, "MineOre", 0.1f, 2},
        {24, "", 1.0f, 0},                     {-1, "", 1.0f, 0},
    };
    // The cases 24 and -1 lie just past each end of the table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(GetObjectKindName(c.kind), c.name);
        EXPECT_FLOAT_EQ(GetObjectKindDefaultScale(c.kind), c.scale);
        EXPECT_EQ(GetObjectCatalogueModelPaths(c.kind).size(), c.models);
    }
    EXPECT_EQ(GetObjectCatalogueModelPaths(4)[0], "media/assets/qbt/items/chest.qbt");
    EXPECT_EQ(GetObjectCatalogueModelPaths(1)[1], "media/assets/qbt/world_objects/grass2.qbt");
    EXPECT_EQ(GetObjectCatalogueModelPaths(15)[0], "media/assets/qbt/world_objects/cactus/CacusBush.qbt");
    EXPECT_EQ(GetObjectCatalogueModelPaths(15)[9], "media/assets/qbt/world_objects/cactus/TripleCactus.qbt");
}

namespace {

// The fixture adds a renderer so that the debug markers have somewhere to draw.
struct Manager : StackFixture {
    Renderer renderer {800, 800, 0.1f, 10000.0f};

    void SetUp() override
    {
        StackFixture::SetUp();
        // DrawInteractionMarkers adds its lines to this renderer, so it must be set before any
        // marker test.
        objects->m_renderer = &renderer;
    }

    // A catalogue model of the named 2 x 3 x 2 matrices in a file of its own.
    std::string AddModel(testsupport::ScopedTempDir& dir, int kind, const std::string& file,
                         const std::vector<std::string>& names)
    {
        // The model is written with the given matrix names and registered under the kind.
        const std::string path = dir.File(file);
        worldtest::WriteTestModel(path, names);
        objects->AddCatalogueModel(kind, path);
        return path;
    }

    WorldObject* Chest(const glm::vec3& at)
    {
        // Variant 0 of the chest kind, unrotated, at the chest's default scale of 0.06.
        return objects->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, at, glm::vec3(0.0f), 0.06f, 0, true);
    }
};

} // namespace

// The tests run in the build folder, whose media holds the generated models.
TEST_F(Manager, StartUpCatalogueHoldsTheSixtyOneModelsInTableOrder)
{
    // A load in which every catalogue model is found prints nothing.
    testing::internal::CaptureStdout();
    objects->LoadObjectCatalogue();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    int total = 0;
    for (int kind = 0; kind < kObjectKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const std::vector<std::string>& paths = GetObjectCatalogueModelPaths(kind);
        ASSERT_EQ(objects->GetCatalogueModelCount(kind), static_cast<int>(paths.size()));
        for (size_t v = 0; v < paths.size(); ++v) {
            const QbtModel* model = objects->GetCatalogueModel(kind, static_cast<int>(v));
            EXPECT_EQ(model->GetFilePath(), paths[v]);
            ASSERT_FALSE(model->GetMatrices().empty());
            for (const auto& m : model->GetMatrices()) {
                // Each matrix of each model becomes an instance template named path + "_" + matrix
                // name, with room for 2000 instances.
                EXPECT_EQ(instances->FindTemplate(paths[v] + "_" + m->name)->capacity, 2000);
            }
            ++total;
        }
    }
    // 61 is the sum of the model counts over every kind.
    EXPECT_EQ(total, 61);

    // The chest's lid is its "Interaction" matrix.
    WorldObject* chest = Chest(glm::vec3(0.0f));
    // The chest model has two matrices, and the second one, "Interaction", becomes the interaction
    // part.
    ASSERT_EQ(chest->parts.size(), 2u);
    EXPECT_EQ(chest->interactionPart, chest->parts[1]);
    // The chest kind has a single model, so the random pick always gives its first matrix, Body.
    EXPECT_EQ(objects->GetRandomCatalogueTemplateName(OBJECT_KIND__CHEST), "media/assets/qbt/items/chest.qbt_Body");
    const std::string tree = objects->GetRandomCatalogueTemplateName(OBJECT_KIND__TREE);
    // rfind with position 0 only matches at the start, so this checks the prefix.
    EXPECT_EQ(tree.rfind("media/assets/qbt/world_objects/", 0), 0u) << tree;
    // A name from the random pick can be passed straight to CreateObject.
    EXPECT_NE(objects->CreateObject(tree, glm::vec3(0.0f), glm::vec3(0.0f), 0.14f, 0), nullptr);
}

TEST_F(Manager, RandomTemplateNameOfEmptyKindsIsEmpty)
{
    testsupport::ScopedTempDir dir;
    // Kind 0 has no models and kind 40 is outside the table; both give an empty name.
    EXPECT_EQ(objects->GetRandomCatalogueTemplateName(OBJECT_KIND__SINGLE_INSTANCE_OBJECT), "");
    EXPECT_EQ(objects->GetRandomCatalogueTemplateName(40), "");
    // A registered path to a file that does not exist is counted as a model but yields no template
    // name.
    objects->AddCatalogueModel(OBJECT_KIND__ANVIL, dir.File("gone.qbt"));
    EXPECT_EQ(objects->GetCatalogueModelCount(OBJECT_KIND__ANVIL), 1);
    EXPECT_EQ(objects->GetRandomCatalogueTemplateName(OBJECT_KIND__ANVIL), "");
    const std::string path = AddModel(dir, OBJECT_KIND__EGGS, "egg.qbt", {"Shell"});
    // The one matrix of a loaded model yields path + "_Shell".
    EXPECT_EQ(objects->GetRandomCatalogueTemplateName(OBJECT_KIND__EGGS), path + "_Shell");
}

TEST_F(Manager, InteractableOnTileSkipsPointsOfInterestAndOpenedObjects)
{
    testsupport::ScopedTempDir dir;
    AddModel(dir, OBJECT_KIND__CHEST, "chest.qbt", {"Body", "Interaction"});
    Tile* tile = AddTile(0, 0);
    Tile* other = AddTile(1, 0);
    // Objects are tied to a tile only through hasParentTile and parentTile.
    auto place = [&](Tile* on) {
        WorldObject* o = Chest(on->position);
        o->hasParentTile = true;
        o->parentTile = on;
        return o;
    };
    WorldObject* board = place(tile);
    board->explorationInteractable = true;
    WorldObject* opened = place(tile);
    opened->Open();
    WorldObject* decoration = objects->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, tile->position, glm::vec3(0.0f),
                                                             0.06f, 0, true);
    decoration->interactable = false;   // in the interactable list, but not to be taken
    decoration->hasParentTile = true;
    decoration->parentTile = tile;
    WorldObject* elsewhere = place(other);
    // Before the fourth chest, the tile holds only objects that are skipped: a point of interest,
    // an opened chest and one marked not interactable.
    EXPECT_EQ(objects->FindInteractableObjectOnTile(tile), nullptr);
    WorldObject* chest = place(tile);
    // The first object that qualifies on the tile is returned.
    EXPECT_EQ(objects->FindInteractableObjectOnTile(tile), chest);
    // The lookup is per tile: the chest on the other tile does not block the result.
    EXPECT_EQ(objects->FindInteractableObjectOnTile(other), elsewhere);
    chest->Open();   // a chest is taken once
    EXPECT_EQ(objects->FindInteractableObjectOnTile(tile), nullptr);
    // A null tile gives no object.
    EXPECT_EQ(objects->FindInteractableObjectOnTile(nullptr), nullptr);
}

TEST_F(Manager, ChestLidSwingsPastOpenAndSettlesAtMinusNinety)
{
    testsupport::ScopedTempDir dir;
    AddModel(dir, OBJECT_KIND__CHEST, "chest.qbt", {"Body", "Interaction"});
    WorldObject* chest = Chest(glm::vec3(0.0f));
    chest->Open();
    float lowest = 0.0f;
    // 40 frames of 0.025 s run the lid for one second.
    for (int frame = 0; frame < 40; ++frame) {
        objects->Update(0.025f);
        // The lid turns about x: its local matrix holds cos and sin of the angle.
        const glm::mat4& m = chest->interactionPart->localMatrix;
        // For a rotation about x the matrix's second column is (0, cos, sin), so atan2(sin, cos)
        // gives the angle.
        const float degrees = glm::degrees(std::atan2(m[1][2], m[1][1]));
        lowest = std::min(lowest, degrees);
    }
    // The lid passes -90 by more than a degree before it settles.
    EXPECT_LT(lowest, -91.0f);
    glm::mat4 open(1.0f);
    MakeEulerRotationMatrix(open, glm::radians(-90.0f), 0.0f, 0.0f);
    // At the end the lid holds the exact -90 degree matrix, not a value built up frame by frame.
    EXPECT_EQ(chest->interactionPart->localMatrix, open);
    // With the final matrix set, the part is no longer flagged for a transform update.
    EXPECT_FALSE(chest->interactionPart->transformDirty);
    EXPECT_GE(chest->openTimer, chest->openDuration);

    // A crate with an "Interaction" part is no chest: opened, its part stays as it was.
    AddModel(dir, OBJECT_KIND__CRATE, "crate.qbt", {"Body", "Interaction"});
    WorldObject* crate = objects->CreateCatalogueObject(OBJECT_KIND__CRATE, 0, glm::vec3(0.0f), glm::vec3(0.0f),
                                                        0.06f, 0, true);
    // Only chests swing their lid; the crate's part keeps the identity matrix.
    crate->Open();
    objects->Update(0.5f);
    EXPECT_EQ(crate->interactionPart->localMatrix, glm::mat4(1.0f));
}

TEST_F(Manager, InteractionMarkers)
{
    testsupport::ScopedTempDir dir;
    AddModel(dir, OBJECT_KIND__QUEST_BOARD, "board.qbt", {"Board"});
    // The board sits at (2, 1, 3), turned a quarter turn about y.
    WorldObject* board = objects->CreateCatalogueObject(OBJECT_KIND__QUEST_BOARD, 0, glm::vec3(2.0f, 1.0f, 3.0f),
                                                        glm::vec3(0.0f, glm::radians(90.0f), 0.0f), 0.06f, 0, true);
    board->explorationInteractable = true;
    board->interactableDistance = 1.5f;
    board->interactableAngle = glm::radians(90.0f);

    objects->DrawInteractionMarkers();
    // Outside exploration there are 12 white lines followed by one yellow reach line, 13 in all.
    ASSERT_EQ(renderer.m_debugLines.size(), 13u);
    const glm::vec4 yellow(1.0f, 1.0f, 0.0f, 1.0f);
    const DebugLine& reach = *renderer.m_debugLines[12];
    EXPECT_EQ(reach.startColour, yellow);
    EXPECT_EQ(reach.endColour, yellow);
    // Turned a quarter about y, the reach runs along +x from 0.85 above the board.
    EXPECT_NEAR(glm::distance(reach.start, glm::vec3(2.0f, 1.85f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(reach.end, glm::vec3(3.5f, 1.85f, 3.0f)), 0.0f, 1e-5f);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(renderer.m_debugLines[i]->startColour, glm::vec4(1.0f));
    }
    renderer.ClearDebugLines();

    // In exploration, 13 more lines draw the interaction cone.
    objects->m_inExploration = [] { return true; };
    objects->DrawInteractionMarkers();
    ASSERT_EQ(renderer.m_debugLines.size(), 26u);
    // The cone's edges start at the board; its arc closes on the far edge.
    EXPECT_EQ(renderer.m_debugLines[13]->start, glm::vec3(2.0f, 1.85f, 3.0f));
    // The last arc segment ends where the first cone edge ends, which closes the outline.
    EXPECT_NEAR(glm::distance(renderer.m_debugLines[25]->end, renderer.m_debugLines[13]->end), 0.0f, 1e-5f);
    // Successive arc segments join end to start.
    EXPECT_NEAR(glm::distance(renderer.m_debugLines[15]->start, renderer.m_debugLines[14]->end), 0.0f, 1e-5f);
    for (size_t i = 13; i < renderer.m_debugLines.size(); ++i) {
        // Every cone line ends 1.5 from the raised centre, so the arc lies at the reach distance.
        EXPECT_NEAR(glm::distance(renderer.m_debugLines[i]->end, glm::vec3(2.0f, 1.85f, 3.0f)), 1.5f, 1e-5f);
    }
    renderer.ClearDebugLines();

    // A chest to take shows its boxes only.
    board->explorationInteractable = false;
    // Without explorationInteractable only the 12 white lines are drawn.
    objects->DrawInteractionMarkers();
    EXPECT_EQ(renderer.m_debugLines.size(), 12u);
    renderer.ClearDebugLines();
}

TEST_F(Manager, PurgeKeepsOrderAndClearFreesEverything)
{
    testsupport::ScopedTempDir dir;
    AddModel(dir, OBJECT_KIND__CHEST, "chest.qbt", {"Body", "Interaction"});
    std::vector<WorldObject*> made;
    for (int i = 0; i < 5; ++i) {
        made.push_back(objects->CreateObject(kTileModel, glm::vec3(float(i), 0.0f, 0.0f), glm::vec3(0.0f), 1.0f, 0));
    }
    // RemoveObject only marks an object; the next Update purges it.
    objects->RemoveObject(made[1]);
    objects->RemoveObject(made[3]);
    objects->Update(0.0f);
    // The survivors keep their creation order.
    EXPECT_EQ(objects->m_objects, (std::vector<WorldObject*> {made[0], made[2], made[4]}));

    Tile* tile = AddTile(0, 0, 2.4f);
    // The underside stack adds further instances that the clears must remove.
    tile->BuildUndersideStack();
    Chest(glm::vec3(0.0f));
    objects->m_nodeDefinitions.push_back(std::make_unique<WorldNodeDefinition>());
    tiles->ClearTiles();
    // After the tiles and then the objects are cleared, nothing is left in the object lists, the
    // node definitions or any template's instances.
    objects->Clear();
    EXPECT_TRUE(objects->m_objects.empty());
    EXPECT_TRUE(objects->m_interactableObjects.empty());
    EXPECT_TRUE(objects->m_nodeDefinitions.empty());
    for (const auto& t : instances->m_templates) {
        EXPECT_TRUE(t->instances.empty()) << t->name;
    }
}
