// Multi-part world objects: creation from templates and catalogue models, the interaction part, the
// tweens, the camera-side fade, variants, removal, part boxes and the node tree of dynamic objects.
#include "WorldFixture.h"

#include "render/QbtModel.h"
#include "render/QbtWriter.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/WorldObject.h"

#include <glm/gtc/constants.hpp>

using worldtest::MakeOneCellMatrix;

namespace {

// Each test gets its own ObjectManager built over the fixture's instance renderer and camera, with
// a one-cell "wall" template registered first; catalogue models are written as files into a
// temporary directory that the fixture owns.
struct Objects : worldtest::WorldFixture {
    testsupport::ScopedTempDir dir;
    std::unique_ptr<ObjectManager> objects;
    QbtMatrix wallMatrix;

    void SetUp() override
    {
        WorldFixture::SetUp();
        // The manager keeps the instance renderer and camera pointers, both owned by the base
        // fixture, so it must not outlive them.
        objects = std::make_unique<ObjectManager>(nullptr, instances.get(), &camera);
        objects->m_tileManager = tiles.get();
        MakeOneCellMatrix(wallMatrix);
        // Registered before any test runs, so CreateObject("wall", ...) finds a template by that
        // name instead of failing with the error line.
        instances->GetOrCreateTemplate("wall", &wallMatrix, 10000, 1);
    }

    void TearDown() override
    {
        // The manager goes first because it still points into the instances and camera that
        // WorldFixture::TearDown destroys.
        objects.reset();
        WorldFixture::TearDown();
    }

    // A catalogue model with the named matrices, added to the kind's list.
    std::string AddModel(int kind, const std::string& file, const std::vector<std::string>& matrices)
    {
        // Each call writes the file and appends the model to the kind's list. The variant number
        // is the position in that list, so the order of AddModel calls decides which model is
        // variant 0, 1 and so on.
        const std::string path = dir.File(file);
        worldtest::WriteTestModel(path, matrices);
        objects->AddCatalogueModel(kind, path);
        return path;
    }
};

} // namespace

// An unknown name yields null and one error line on stdout, and nothing is added. A known template
// yields an object with exactly one part at the given position and rotation.
TEST_F(Objects, OnePartObjectFromATemplateOrAnErrorLine)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(objects->CreateObject("media/assets/qbt/nothing.qbt", glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0),
              nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Trying to create a new object, but the qbt matrix returned from the filename is NULL: "
              "\"media/assets/qbt/nothing.qbt\n");
    EXPECT_TRUE(objects->m_objects.empty());

    WorldObject* o = objects->CreateObject("wall", glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f, 1.0f, 0.0f), 0.5f, 2);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(objects->m_objects, (std::vector<WorldObject*> {o}));
    EXPECT_EQ(o->kind, 0);
    EXPECT_EQ(o->wallType, 2);
    // The checked defaults of a plain object: item scale 0.1, a full-circle interaction angle of
    // 2π and a reach of 2.
    EXPECT_FLOAT_EQ(o->itemModelScale, 0.1f);
    EXPECT_FLOAT_EQ(o->interactableAngle, 6.2831855f);
    EXPECT_FLOAT_EQ(o->interactableDistance, 2.0f);
    ASSERT_EQ(o->parts.size(), 1u);
    EXPECT_EQ(o->parts[0]->position, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(o->parts[0]->rotation, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(o->parts[0]->outerRotation, glm::vec3(0.0f));
    EXPECT_TRUE(o->parts[0]->visible);
    // The position tween starts at the object's position and stays off until a caller turns it on.
    EXPECT_EQ(o->positionTween.start, o->position);
    EXPECT_FALSE(o->positionTween.active);
}

TEST_F(Objects, CataloguePartsAndTheLid)
{
    const std::string chest = AddModel(OBJECT_KIND__CHEST, "chest.qbt", {"Body", "Interaction"});
    const std::string crate = AddModel(OBJECT_KIND__CRATE, "crate.qbt", {"Body", "Interactions"});
    // A matrix named exactly "Interaction" gets its own template, "<path>_Interaction", with a
    // capacity of 2000.
    EXPECT_EQ(instances->FindTemplate(chest + "_Interaction")->capacity, 2000);

    WorldObject* box = objects->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, glm::vec3(5.0f, 0.0f, 5.0f),
                                                      glm::vec3(0.0f), 0.06f, 0, true);
    ASSERT_EQ(box->parts.size(), 2u);
    EXPECT_EQ(box->interactionPart, box->parts[1]);
    EXPECT_EQ(objects->m_interactableObjects, (std::vector<WorldObject*> {box}));
    box->Open();
    EXPECT_TRUE(box->opened);
    EXPECT_FLOAT_EQ(box->openDuration, 0.75f);
    box->openTimer = 0.5f;
    // A second Open on an opened chest changes nothing, so a timer that is already running is not
    // restarted.
    box->Open();   // once only
    EXPECT_FLOAT_EQ(box->openTimer, 0.5f);

    WorldObject* plain = objects->CreateCatalogueObject(OBJECT_KIND__CRATE, 0, glm::vec3(0.0f), glm::vec3(0.0f), 0.06f,
                                                        0, false);
    EXPECT_EQ(plain->interactionPart, nullptr);   // "Interactions" is not the lid
    plain->Open();
    EXPECT_FALSE(plain->opened);
    // The chest went to m_interactableObjects only, so m_objects holds just the crate, which was
    // created with false.
    EXPECT_EQ(objects->m_objects, (std::vector<WorldObject*> {plain}));

    // A model whose file is missing keeps its variant number; its object has no parts.
    testing::internal::CaptureStdout();
    // The missing file is still listed, as crate variant 1; stdout is captured only to swallow the
    // load messages. The resulting object has no parts, and the part-walking calls after it must
    // cope with that.
    objects->AddCatalogueModel(OBJECT_KIND__CRATE, dir.File("gone.qbt"));
    WorldObject* empty = objects->CreateCatalogueObject(OBJECT_KIND__CRATE, 1, glm::vec3(0.0f), glm::vec3(0.0f), 0.06f,
                                                        0, false);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->parts.empty());
    empty->UpdateTweens(0.1f);
    empty->SetVisible(false);
    empty->Remove();
    (void)crate;
}

TEST_F(Objects, DelayedTweenHoldsThenEasesAndEndsExactly)
{
    WorldObject* o = objects->CreateObject("wall", glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0);
    ASSERT_NE(o, nullptr);
    o->positionTween.active = true;
    o->positionTween.start = glm::vec3(0.0f);
    o->positionTween.end = glm::vec3(0.0f, 10.0f, 0.0f);
    o->positionTween.duration = 1.0f;
    o->positionTween.delay = 0.5f;
    o->positionTween.easing = LinearTween;
    // Cleared here so the test can tell whether an update marks the part's transform dirty.
    o->parts[0]->transformDirty = false;

    // With 0.25 s frames, the first two frames use up the 0.5 s delay. Frames three to six move
    // elapsed through 0.25, 0.5, 0.75 and 1.0 of the 1 s duration, giving y = 2.5 at the third
    // frame and y = 10 at the sixth.
    o->UpdateTweens(0.25f);
    o->UpdateTweens(0.25f);
    EXPECT_EQ(o->parts[0]->position, glm::vec3(0.0f));   // held through the delay
    EXPECT_FALSE(o->parts[0]->transformDirty);
    o->UpdateTweens(0.25f);
    EXPECT_FLOAT_EQ(o->parts[0]->position.y, 2.5f);
    EXPECT_TRUE(o->parts[0]->transformDirty);
    o->UpdateTweens(0.25f);
    o->UpdateTweens(0.25f);
    o->UpdateTweens(0.25f);   // elapsed reaches 1: exactly the end value
    EXPECT_FLOAT_EQ(o->parts[0]->position.y, 10.0f);
    EXPECT_TRUE(o->positionTween.active);
    o->UpdateTweens(0.25f);   // and the tween turns inactive in the next frame
    EXPECT_FALSE(o->positionTween.active);
    // The tween writes only the parts' positions; WorldObject::position keeps its creation value.
    EXPECT_EQ(o->position, glm::vec3(0.0f));   // the object's own position is not eased

    o->scaleTween = {true, 0.5f, 1.0f, 3.0f, 0.0f, 0.0f, EaseOutQuad};
    o->outerRotationTween.active = true;
    o->outerRotationTween.duration = 0.5f;
    o->outerRotationTween.end = glm::vec3(0.0f, 1.0f, 0.0f);
    // One 0.5 s frame covers both 0.5 s durations, so the scale tween and the outer-rotation tween
    // both land on their end values.
    o->UpdateTweens(0.5f);
    EXPECT_FLOAT_EQ(o->parts[0]->scale, 3.0f);
    EXPECT_FLOAT_EQ(o->parts[0]->outerRotation.y, 1.0f);
}

TEST_F(Objects, WallsFadeByTheCameraSide)
{
    // Type 0 is always shown. Types 1 and 2 fade when the camera's right vector is +z or -z, types
    // 3 and 4 when it is -x or +x, and any other type, or a zero right vector, leaves the wall
    // shown.
    const struct {
        int wallType;
        glm::vec3 right;
        bool shown;
    } cases[] = {
        {0, {0, 0, 1}, true},  {1, {0, 0, 1}, false}, {1, {1, 0, 0}, true},  {1, {0, 0, -1}, true},
        {2, {0, 0, -1}, false}, {2, {0, 0, 0}, true}, {3, {-1, 0, 0}, false}, {3, {1, 0, 0}, true},
        {4, {1, 0, 0}, false}, {4, {-1, 0, 0}, true}, {9, {1, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wallType " << c.wallType << " right " << c.right.x << "," << c.right.z);
        WorldObject* o = objects->CreateObject("wall", glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, c.wallType);
        camera.m_right = c.right;
        // The manager's Update with a zero step decides the target alpha. Twenty instance updates
        // of 0.025 s (0.5 s in all) then let the fade finish.
        objects->Update(0.0f);
        for (int i = 0; i < 20; ++i) {
            instances->Update(0.025f);
        }
        EXPECT_FLOAT_EQ(o->parts[0]->alpha, c.shown ? 1.0f : 0.0f);
        // Turning the camera round brings a faded wall back.
        if (!c.shown) {
            camera.m_right = -c.right;
            objects->Update(0.0f);
            for (int i = 0; i < 20; ++i) {
                instances->Update(0.025f);
            }
            EXPECT_FLOAT_EQ(o->parts[0]->alpha, 1.0f);
        }
        // RemoveObject only marks the object; it leaves m_objects at the next manager Update.
        objects->RemoveObject(o);
    }
    objects->Update(0.0f);
    EXPECT_TRUE(objects->m_objects.empty());
}

TEST_F(Objects, NextVariantWrapsAndRemovalFreesTheParts)
{
    AddModel(OBJECT_KIND__TREE, "tree2.qbt", {"Trunk"});
    AddModel(OBJECT_KIND__TREE, "tree3.qbt", {"Trunk", "Leaves"});
    WorldObject* tree = objects->CreateCatalogueObject(OBJECT_KIND__TREE, 1, glm::vec3(0.0f), glm::vec3(0.0f), 0.14f,
                                                       0, false);
    ASSERT_EQ(tree->parts.size(), 2u);
    // The tree has two variants, so going past variant 1 wraps to 0. Each switch rebuilds the
    // parts from that model's matrices: one part for variant 0, two for variant 1.
    tree->NextVariant();   // past the last: back to 0
    EXPECT_EQ(tree->variant, 0);
    EXPECT_EQ(tree->parts.size(), 1u);
    tree->NextVariant();
    EXPECT_EQ(tree->variant, 1);
    EXPECT_EQ(tree->parts.size(), 2u);

    // Only the tree's two parts are live; the wall template has no instances yet.
    size_t live = 0;
    for (const auto& t : instances->m_templates) {
        live += t->instances.size();
    }
    EXPECT_EQ(live, 2u);
    WorldObject* other = objects->CreateObject("wall", glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0);
    // Remove frees the part instances and empties parts, so a later SetVisible touches nothing.
    // The next Update purges the tree and keeps the wall.
    tree->Remove();
    EXPECT_TRUE(tree->removed);
    EXPECT_TRUE(tree->parts.empty());   // nothing left pointing at the freed instances
    tree->SetVisible(false);
    objects->Update(0.0f);
    EXPECT_EQ(objects->m_objects, (std::vector<WorldObject*> {other}));
}

TEST_F(Objects, SideFaceCyclesThroughItsTilesetList)
{
    // The grass side list holds three models; register their templates.
    QbtMatrix sideMatrix;
    MakeOneCellMatrix(sideMatrix);
    for (const std::string& name : GetTilesetModelPaths(TILESET__GRASS, kTilesetSideList)) {
        instances->GetOrCreateTemplate(name, &sideMatrix, 20000, 1);
    }
    tiles->CreateGrid(2, 2);
    Tile* tile = AddTile(0, 0);
    WorldObject* side = objects->CreateObject(GetTilesetModelPaths(TILESET__GRASS, kTilesetSideList)[0],
                                              glm::vec3(1.2f, 0.0f, 1.2f), glm::vec3(0.0f, 1.5707964f, 0.0f), 0.075f,
                                              0);
    // Linked both ways, so the side object knows its tile and the tile holds it both as a child
    // and as its right side.
    side->hasParentTile = true;
    side->parentTile = tile;
    tile->children.push_back(side);
    tile->sideRightTile = side;

    // The grass side list has three models. Starting from variant 0, NextVariant visits 1, 2, 0,
    // 1, and each part is rebuilt from the template named at that index.
    const std::vector<int> expected = {1, 2, 0, 1};
    for (int v : expected) {
        side->NextVariant();
        EXPECT_EQ(side->variant, v);
        ASSERT_EQ(side->parts.size(), 1u);
        EXPECT_EQ(side->parts[0]->modelTemplate->name, GetTilesetModelPaths(TILESET__GRASS, kTilesetSideList)[v]);
        // The creation rotation moves into the part's outer rotation, and the part's own rotation
        // is zero.
        EXPECT_EQ(side->parts[0]->rotation, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(side->parts[0]->outerRotation.y, 1.5707964f);
    }
    // A Stone tile has no side models: nothing to cycle, nothing removed.
    tile->tilesetScene = TILESET__STONE;
    // With no side models listed for Stone, NextVariant keeps the current part.
    side->NextVariant();
    EXPECT_EQ(side->parts.size(), 1u);

    // Destroying the tile lets go of the object; purging the object then leaves the tile alone.
    tile->Destroy();
    EXPECT_TRUE(side->removed);
    EXPECT_EQ(side->parentTile, nullptr);
    tiles->Update(0.0f);
    objects->Update(0.0f);
    EXPECT_TRUE(objects->m_objects.empty());
}

TEST_F(Objects, PartBoxesSpanTheMatrixAtTheObjectsScale)
{
    QbtMatrix m;
    m.size = glm::uvec3(5, 4, 6);
    glm::vec3 low;
    glm::vec3 high;
    // Size (5, 4, 6) at scale 0.1: x runs from -2 to 3 cells (-0.2..0.3), the extra odd cell
    // falling on the positive side. z runs -3..3 cells (-0.3..0.3), and y runs from 0 up to 4
    // cells (0.4).
    GetPartBox(m, 0.1f, low, high);
    EXPECT_NEAR(low.x, -0.2f, 1e-6f);
    EXPECT_NEAR(high.x, 0.3f, 1e-6f);
    EXPECT_NEAR(low.y, 0.0f, 1e-6f);
    EXPECT_NEAR(high.y, 0.4f, 1e-6f);
    EXPECT_NEAR(low.z, -0.3f, 1e-6f);
    EXPECT_NEAR(high.z, 0.3f, 1e-6f);
    // position.y = 2 lifts the y range by 2 cells, to 0.2..0.6.
    m.position.y = 2;
    GetPartBox(m, 0.1f, low, high);
    EXPECT_NEAR(low.y, 0.2f, 1e-6f);
    EXPECT_NEAR(high.y, 0.6f, 1e-6f);

    // Drawn: twelve white edges per matrix, turned and moved with the object.
    Renderer renderer(640, 480, 0.1f, 1000.0f);
    objects->m_renderer = &renderer;
    AddModel(OBJECT_KIND__STATUE, "statue.qbt", {"A", "B"});
    WorldObject* statue = objects->CreateCatalogueObject(OBJECT_KIND__STATUE, 0, glm::vec3(10.0f, 0.0f, 0.0f),
                                                         glm::vec3(0.0f, glm::half_pi<float>(), 0.0f), 1.0f, 0, false);
    statue->DrawPartBoxes();
    // Two matrices, twelve edges each: 24 lines.
    ASSERT_EQ(renderer.m_debugLines.size(), 24u);
    // Matrix 2 x 3 x 2 at scale 1: x -1..1, z -1..1; a quarter turn about y maps (x, z) to (z, -x).
    const DebugLine* first = renderer.m_debugLines[0];
    EXPECT_NEAR(first->start.x, 10.0f + -1.0f, 1e-5f);
    EXPECT_NEAR(first->start.z, 1.0f, 1e-5f);
    EXPECT_NEAR(first->end.z, -1.0f, 1e-5f);
    EXPECT_EQ(first->startColour, glm::vec4(1.0f));
    WorldObject* wall = objects->CreateObject("wall", glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0);
    wall->DrawPartBoxes();
    // The wall's single matrix adds twelve more edges, for 36 in all.
    EXPECT_EQ(renderer.m_debugLines.size(), 36u);
    // Cleared because the renderer is a local that dies at the end of the test, while the manager
    // lives on until TearDown.
    objects->m_renderer = nullptr;
}

TEST_F(Objects, NodeScalesApplyToTheirOwnInstanceOnly)
{
    auto node = [&](float scale, const glm::vec3& offset) {
        auto n = std::make_unique<WorldNode>();
        n->scale = scale;
        n->offset = offset;
        n->instanceRenderer = instances.get();
        n->instance = instances->CreateInstance("wall", &wallMatrix, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f);
        return n;
    };
    DynamicObjectPart part;
    part.scale = 1.0f;
    part.offset = glm::vec3(1.0f, 0.0f, 0.0f);
    part.nodes.push_back(node(2.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    part.nodes[0]->children.push_back(node(3.0f, glm::vec3(0.0f, 1.0f, 0.0f)));
    part.nodes[0]->children[0]->children.push_back(node(1.0f, glm::vec3(0.0f, 0.0f, 2.0f)));
    WorldNode* first = part.nodes[0].get();
    WorldNode* second = first->children[0].get();
    WorldNode* third = second->children[0].get();

    // Each node's instance gets only its own scale (2, 3, 1), not the product of its ancestors'
    // scales. Positions add up: (10,0,0) plus the part offset gives (11,0,0), then +y, +y and +2z
    // down the chain.
    part.ComposeTransform(glm::vec3(10.0f, 0.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(first->instance->scale, 2.0f);
    EXPECT_FLOAT_EQ(second->instance->scale, 3.0f);
    EXPECT_FLOAT_EQ(third->instance->scale, 1.0f);
    EXPECT_EQ(first->instance->position, glm::vec3(11.0f, 1.0f, 0.0f));
    EXPECT_EQ(second->instance->position, glm::vec3(11.0f, 2.0f, 0.0f));
    EXPECT_EQ(third->instance->position, glm::vec3(11.0f, 2.0f, 2.0f));

    // A part of scale 2 scales every node and their offsets; the part's own offset is turned, not scaled.
    part.scale = 2.0f;
    // A quarter turn about y maps the part offset (1,0,0) to (0,0,-1). The node offsets are
    // doubled, so the first node sits at y 2, and every instance scale is doubled.
    part.ComposeTransform(glm::vec3(0.0f), glm::vec3(0.0f, glm::half_pi<float>(), 0.0f), glm::vec3(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(first->instance->scale, 4.0f);
    EXPECT_FLOAT_EQ(third->instance->scale, 2.0f);
    EXPECT_NEAR(first->instance->position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(first->instance->position.z, -1.0f, 1e-5f);
    EXPECT_NEAR(first->instance->position.y, 2.0f, 1e-5f);
    EXPECT_NEAR(third->instance->position.x, 4.0f, 1e-5f);   // (0, 0, 2) turned a quarter, times 2
    EXPECT_FLOAT_EQ(third->instance->rotation.y, glm::half_pi<float>());

    // Hiding a node reaches all its descendants.
    first->SetVisible(false);
    EXPECT_FALSE(third->instance->visible);
    // RemoveInstances frees the node's own instance and its child's, leaving the first node's one
    // instance in the template.
    second->RemoveInstances();
    EXPECT_EQ(second->instance, nullptr);
    EXPECT_EQ(third->instance, nullptr);
    EXPECT_EQ(instances->FindTemplate("wall")->instances.size(), 1u);
    // Dropping the owning pointers destroys the first node, which frees its remaining instance.
    part.nodes.clear();
    EXPECT_TRUE(instances->FindTemplate("wall")->instances.empty());
}
