// Dynamic objects: the description reader, loading the model and node tree, the rotation steps, the
// tweens, removal, and the palm tree the game ships.
#include "WorldFixture.h"

#include "render/QbtModel.h"
#include "render/QbtWriter.h"
#include "support/TestSupport.h"
#include "world/DynamicObject.h"
#include "world/DynamicObjectFile.h"
#include "world/WorldObject.h"

#include <glm/trigonometric.hpp>

#include <string>

namespace {

// A node without children, as the description writes it.
std::string Leaf(const std::string& name, const std::string& offset = "0 0 0")
{
    // Writes children: 0, so the reader takes no nested nodes after this one; the tests mix (0)
    // and (n) markers freely.
    return "(n) name: " + name + " (n) scale: 1 (n) offset: " + offset + " (n) rotation: 0 0 0 (n) children: 0\n";
}

// The duration is text, so a test can pass forms such as "+2.5".
std::string Step(const std::string& from, const std::string& to, const std::string& duration,
                 const std::string& easing)
{
    return "(s) from: " + from + " (s) to: " + to + " (s) duration: " + duration + " (s) easing: " + easing + "\n";
}

// The steps count is written apart from stepText, so a count that disagrees with the steps can be
// tested, as the truncated step case does.
std::string Part(const std::string& name, int steps, const std::string& stepText)
{
    return "(p) name: " + name + " (p) scale: 1 (p) offset: 0 0 0 (p) rotation: 0 0 0 (p) steps: " +
           std::to_string(steps) + "\n" + stepText;
}

} // namespace

TEST(DynamicObjectFile, ReadsTheNodeTreeAndTheParts)
{
    // numNodes is 1, but the root declares children: 2, so both Leaf lines become its children and
    // not top-level nodes.
    const std::string text =
        "modelName: trees/palm\nnumNodes: 1\n"
        "(0) name: Trunk (0) scale: 2 (0) offset: 0 12 0 (0) rotation: 0 90 0 (0) children: 2\n" +
        Leaf("Leaves", "0 13 0") + Leaf("Coconuts") + "numParts: 2\n" +
        Part("Trunk", 2, Step("0 0 0", "0 0 10", "2", "EaseInOutQuad") + Step("0 0 10", "0 0 0", "+2.5", "Wobble")) +
        Part("Nothing", 0, "") + "trailing tokens are ignored";
    DynamicObjectDescription d;
    // Starts non-empty so the test can check that a successful parse clears it.
    std::string error = "old";
    ASSERT_TRUE(ParseDynamicObjectFile(text, d, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(d.modelName, "trees/palm");
    ASSERT_EQ(d.nodes.size(), 1u);
    EXPECT_EQ(d.nodes[0].name, "Trunk");
    EXPECT_EQ(d.nodes[0].scale, 2.0f);
    EXPECT_EQ(d.nodes[0].offset, glm::vec3(0.0f, 12.0f, 0.0f));
    EXPECT_EQ(d.nodes[0].rotationDegrees, glm::vec3(0.0f, 90.0f, 0.0f));
    ASSERT_EQ(d.nodes[0].children.size(), 2u);
    EXPECT_EQ(d.nodes[0].children[1].name, "Coconuts");
    ASSERT_EQ(d.parts.size(), 2u);
    ASSERT_EQ(d.parts[0].steps.size(), 2u);
    EXPECT_EQ(d.parts[0].steps[0].toDegrees, glm::vec3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(d.parts[0].steps[1].duration, 2.5f);
    EXPECT_EQ(d.parts[0].steps[1].easing, "Wobble");
    EXPECT_TRUE(d.parts[1].steps.empty());
}

TEST(DynamicObjectFile, RefusesWhatDoesNotParseOrFit)
{
    // The keys here are m:, n: and p:, not the full names. Forty nodes that each have one child,
    // plus the last leaf, nest 41 deep, which must be refused.
    std::string deep = "m: model n: 1\n";
    for (int i = 0; i < 40; ++i) {
        deep += "(n) name: N (n) scale: 1 (n) offset: 0 0 0 (n) rotation: 0 0 0 (n) children: 1\n";
    }
    deep += Leaf("Last") + "p: 0";
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "the file ends early"},
        {"word for a count", "m: model n: many", "\"many\" is not a count"},
        {"negative count", "m: model n: -1", "the count -1 does not fit the file"},
        {"count past the end", "m: model n: 2\n" + Leaf("A") + "p: 0", "the count 2 does not fit the file"},
        {"huge count", "m: model n: 99999999999999999999", "\"99999999999999999999\" is not a count"},
        {"word for a number", "m: model n: 1\n(n) name: A (n) scale: big (n) offset: 0 0 0 (n) rotation: 0 0 0 "
                              "(n) children: 0 p: 0",
         "\"big\" is not a number"},
        {"not finite", "m: model n: 1\n(n) name: A (n) scale: 1 (n) offset: nan 0 0 (n) rotation: 0 0 0 "
                       "(n) children: 0 p: 0",
         "\"nan\" is not a number"},
        {"truncated step", "m: model n: 0 p: 1\n" + Part("A", 1, "(s) from: 0 0 0 (s) to: 0 0 1"),
         "the count 1 does not fit the file"},
        {"too deep", deep, "the nodes nest too deep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicObjectDescription d;
        // Preset so the test can check that every failure leaves the description empty.
        d.modelName = "left over";
        std::string error;
        EXPECT_FALSE(ParseDynamicObjectFile(c.text, d, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(d.modelName, "");
        EXPECT_TRUE(d.nodes.empty());
        EXPECT_TRUE(d.parts.empty());
    }
}

namespace {

// Works inside a temporary directory, so the relative media paths that are written and read land
// there; TearDown resets the manager before leaving the directory.
struct Dynamic : worldtest::WorldFixture {
    testsupport::ScopedTempDir dir;
    std::unique_ptr<testsupport::ScopedChdir> cd;
    std::unique_ptr<ObjectManager> objects;

    void SetUp() override
    {
        WorldFixture::SetUp();
        cd = std::make_unique<testsupport::ScopedChdir>(dir.Path());
        objects = std::make_unique<ObjectManager>(nullptr, instances.get(), &camera);
        // A trunk of 5 x 4 x 6 cells with leaves and a stone.
        QbtFileDescription model;
        model.root.type = QBT_NODE_TYPE__MODEL;
        model.root.children.push_back(MakeSolidQbtMatrix("Trunk", glm::uvec3(5, 4, 6), 0xFF204060u));
        model.root.children.push_back(MakeSolidQbtMatrix("Leaves", glm::uvec3(3, 1, 3), 0xFF20A040u));
        model.root.children.push_back(MakeSolidQbtMatrix("Stone", glm::uvec3(2, 2, 2), 0xFF808080u));
        // A relative path, so the file goes under the temporary directory entered just above.
        EXPECT_TRUE(WriteQbtFile("media/assets/qbt/dynamic_objects/tree.qbt", model));
    }

    void TearDown() override
    {
        objects.reset();
        cd.reset();
        WorldFixture::TearDown();
    }

    static void Describe(const std::string& name, const std::string& text)
    {
        testsupport::WriteFile("media/assets/qbt/dynamic_objects/" + name + ".ini", text);
    }

    // The tree: Trunk with Leaves below it, one part swinging Trunk with the given steps.
    static void DescribeTree(const std::string& name, int steps, const std::string& stepText)
    {
        Describe(name, "modelName: tree\nnumNodes: 1\n"
                       "(0) name: Trunk (0) scale: 2 (0) offset: 0 1 0 (0) rotation: 0 0 0 (0) children: 1\n" +
                           Leaf("Leaves", "0 3 0") + "numParts: 1\n" + Part("Trunk", steps, stepText));
    }

    // Captures stdout around construction; with no printed string, any output at all fails the
    // test. The returned object is never deleted here and is listed in objects->m_dynamicObjects.
    DynamicObject* Make(const std::string& name, std::string* printed = nullptr)
    {
        testing::internal::CaptureStdout();
        DynamicObject* o = new DynamicObject(objects.get(), name, glm::vec3(5.0f, 1.0f, 5.0f), glm::vec3(0.0f), 0.5f);
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed) {
            *printed = out;
        } else {
            EXPECT_EQ(out, "");
        }
        return o;
    }
};

} // namespace

TEST_F(Dynamic, LoadsCentredMatricesAndComposesTheNodeTree)
{
    DescribeTree("tree", 0, "");
    DynamicObject* tree = Make("tree");
    EXPECT_EQ(objects->m_dynamicObjects, (std::vector<DynamicObject*> {tree}));
    const std::string model = "media/assets/qbt/dynamic_objects/tree.qbt";
    ASSERT_NE(tree->model, nullptr);
    // Matrices are centred with integer halves: Trunk 5 x 4 x 6 gives (-2, -2, -3), Leaves 3 x 1 x
    // 3 gives (-1, 0, -1).
    EXPECT_EQ(tree->model->GetMatrixByName("Trunk")->position, glm::ivec3(-2, -2, -3));
    EXPECT_EQ(tree->model->GetMatrixByName("Leaves")->position, glm::ivec3(-1, 0, -1));
    // The template is named after the model path, then "_", then the matrix name, with room for
    // 1000 instances.
    EXPECT_EQ(instances->FindTemplate(model + "_Trunk")->capacity, 1000);
    EXPECT_EQ(instances->FindTemplate(model + "_Trunk")->sourceMatrix, tree->model->GetMatrixByName("Trunk"));

    // Two definitions, the child first; the offset multiplied by the node's scale.
    ASSERT_EQ(objects->m_nodeDefinitions.size(), 2u);
    EXPECT_EQ(objects->m_nodeDefinitions[0]->name, "Leaves");
    // Trunk's offset (0, 1, 0) times its scale 2 gives (0, 2, 0).
    EXPECT_EQ(objects->m_nodeDefinitions[1]->offset, glm::vec3(0.0f, 2.0f, 0.0f));

    ASSERT_EQ(tree->parts.size(), 1u);
    const DynamicObjectPart& part = *tree->parts[0];
    EXPECT_EQ(part.owner, tree);
    ASSERT_EQ(part.nodes.size(), 1u);
    const WorldNode& trunk = *part.nodes[0];
    ASSERT_EQ(trunk.children.size(), 1u);
    // Composed at once: the trunk 0.5 x (0, 2, 0) above the object at scale 0.5 x 2, the leaves 0.5 x
    // (0, 3, 0) above the trunk at scale 0.5 (a node's scale is its own).
    EXPECT_EQ(trunk.instance->position, glm::vec3(5.0f, 2.0f, 5.0f));
    EXPECT_FLOAT_EQ(trunk.instance->scale, 1.0f);
    EXPECT_EQ(trunk.children[0]->instance->position, glm::vec3(5.0f, 3.5f, 5.0f));
    EXPECT_FLOAT_EQ(trunk.children[0]->instance->scale, 0.5f);

    // A second tree reuses the model and templates; an earlier file's definition of a name wins.
    Describe("other", "modelName: tree numNodes: 1\n" + Leaf("Trunk", "0 9 0") + "numParts: 1\n" + Part("Trunk", 0, ""));
    // The second file redefines Trunk with no children, yet the part still has the first file's
    // child Leaves. The definition count still grows to three.
    DynamicObject* other = Make("other");
    EXPECT_EQ(other->model, tree->model);
    EXPECT_EQ(other->parts[0]->nodes[0]->children.size(), 1u);
    EXPECT_EQ(objects->m_nodeDefinitions.size(), 3u);
}

TEST_F(Dynamic, StepSwaysToItsEndHoldsAFrameAndStartsAgain)
{
    DescribeTree("tree", 1, Step("0 0 0", "0 0 10", "2", "EaseInOutQuad"));
    DynamicObject* tree = Make("tree");
    const ModelInstance* trunk = tree->parts[0]->nodes[0]->instance;
    std::vector<float> angles;
    // Eleven frames of 0.25 s each, so frame i ends at (i + 1) * 0.25 s.
    for (int frame = 0; frame < 11; ++frame) {
        objects->Update(0.25f);
        angles.push_back(glm::degrees(trunk->rotation.z));
    }
    EXPECT_NEAR(angles[3], 5.0f, 1e-4f);     // half way at 1 s
    EXPECT_NEAR(angles[7], 10.0f, 1e-4f);    // the end at 2 s
    EXPECT_NEAR(angles[8], 10.0f, 1e-4f);    // held one frame
    // After the restart, 0.25 s into a 2 s step gives t = 0.125; EaseInOutQuad gives 2t² =
    // 0.03125, times 10 degrees = 0.3125.
    EXPECT_NEAR(angles[9], 0.3125f, 1e-4f);  // and again from the start
    EXPECT_LT(angles[0], angles[1]);
    // With one step, the index wraps back to 0 each time the step ends.
    EXPECT_EQ(tree->parts[0]->stepIndex, 0);

    // An unknown easing name runs linearly.
    DescribeTree("linear", 1, Step("0 0 0", "0 0 8", "2", "NoSuchCurve"));
    DynamicObject* linear = Make("linear");
    // Linear: 0.5 s of 2 s is a quarter of 8 degrees, which is 2.
    linear->UpdateParts(0.5f);
    EXPECT_NEAR(glm::degrees(linear->parts[0]->nodes[0]->instance->rotation.z), 2.0f, 1e-4f);
}

TEST_F(Dynamic, MissingOrRefusedFilesLeaveAListedObjectWithoutParts)
{
    std::string out;
    // The error is printed, but the object is still built and listed, with no parts.
    DynamicObject* missing = Make("nothing", &out);
    EXPECT_EQ(out, "[ERROR] Cannot load dynamic object file file: media/assets/qbt/dynamic_objects/nothing.ini\n");
    EXPECT_TRUE(missing->parts.empty());

    // A name that climbs out with ".." is refused before any file is read.
    DynamicObject* outside = Make("../../etc/passwd", &out);
    EXPECT_EQ(out, "[ERROR] Refusing the dynamic object name \"../../etc/passwd\": only [A-Za-z0-9_-] names joined by "
                   "\"/\" are read.\n");
    EXPECT_TRUE(outside->parts.empty());

    // numNodes 7 with no nodes after it is refused as a count that does not fit.
    Describe("broken", "modelName: tree numNodes: 7");
    DynamicObject* broken = Make("broken", &out);
    EXPECT_EQ(out, "[ERROR] The dynamic object file media/assets/qbt/dynamic_objects/broken.ini cannot be read: the "
                   "count 7 does not fit the file.\n");
    // The description parses, but its model name climbs out with "..", so the model is refused.
    Describe("sneaky", "modelName: ../../model numNodes: 0 numParts: 0");
    Make("sneaky", &out);
    EXPECT_NE(out.find("names the model \"../../model\""), std::string::npos) << out;
    // All four objects stay listed, whatever their files did.
    EXPECT_EQ(objects->m_dynamicObjects.size(), 4u);
    (void)broken;

    // A part naming no definition shows nothing and is no failure; a definition naming no matrix is.
    Describe("bare", "modelName: tree numNodes: 1\n" + Leaf("Branch") + "numParts: 2\n" + Part("Nobody", 0, "") +
                         Part("Trunk", 0, ""));
    // Loads without output, though its Nobody part finds no definition and has no nodes.
    DynamicObject* bare = Make("bare");
    ASSERT_EQ(bare->parts.size(), 2u);
    EXPECT_TRUE(bare->parts[0]->nodes.empty());
    Describe("ghost", "modelName: tree numNodes: 1\n" + Leaf("Branch") + "numParts: 1\n" + Part("Branch", 0, ""));
    // Built with a null manager, and the test then calls LoadDynamicObjectFile itself so the
    // result can be checked; the part is still made, but empty.
    DynamicObject ghost(nullptr, "ghost", glm::vec3(0.0f), glm::vec3(0.0f), 1.0f);
    EXPECT_FALSE(objects->LoadDynamicObjectFile(&ghost, "ghost"));
    EXPECT_TRUE(ghost.parts[0]->nodes.empty());
}

TEST_F(Dynamic, TweensLandExactlyAndAZeroDurationAloneNeverApplies)
{
    DescribeTree("tree", 0, "");
    DynamicObject* tree = Make("tree");
    const ModelInstance* trunk = tree->parts[0]->nodes[0]->instance;
    // Moves from z 5 to z 9 over 0.65 s, in two updates of 0.325 s that should land exactly on the
    // end.
    tree->positionTween = {true, 0.65f, glm::vec3(5.0f, 1.0f, 5.0f), glm::vec3(5.0f, 1.0f, 9.0f), 0.0f, 0.0f,
                           EaseOutQuad};
    tree->UpdateTweens(0.325f);
    EXPECT_GT(trunk->position.z, 5.0f);
    EXPECT_LT(trunk->position.z, 9.0f);
    tree->UpdateTweens(0.325f);
    EXPECT_EQ(tree->position, glm::vec3(5.0f, 1.0f, 9.0f));
    // The trunk sits at y 1 + 0.5 * 2 = 2 above the tweened object position.
    EXPECT_EQ(trunk->position, glm::vec3(5.0f, 2.0f, 9.0f));
    // Still active just after landing; the next update switches it off.
    EXPECT_TRUE(tree->positionTween.active);
    tree->UpdateTweens(0.325f);
    EXPECT_FALSE(tree->positionTween.active);

    // The rotation tween turns every node about its outer rotation; the object's own stays.
    tree->rotationTween = {true, 1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, 0.5f, LinearTween};
    // The first 0.5 s only uses up the delay; the second covers half of the 1 s linear turn, which
    // gives 0.5.
    tree->UpdateTweens(0.5f);   // the delay
    EXPECT_EQ(trunk->outerRotation, glm::vec3(0.0f));
    tree->UpdateTweens(0.5f);
    EXPECT_FLOAT_EQ(trunk->outerRotation.y, 0.5f);
    EXPECT_EQ(tree->rotation, glm::vec3(0.0f));

    DynamicObject* still = Make("tree");
    // A zero duration: two updates end the tween without ever applying its target scale of 3.
    still->scaleTween = {true, 0.0f, 0.5f, 3.0f, 0.0f, 0.0f, LinearTween};
    const float before = still->parts[0]->nodes[0]->instance->scale;
    still->UpdateTweens(0.1f);
    still->UpdateTweens(0.1f);
    EXPECT_FALSE(still->scaleTween.active);
    EXPECT_FLOAT_EQ(still->scale, 0.5f);
    EXPECT_FLOAT_EQ(still->parts[0]->nodes[0]->instance->scale, before);
}

TEST_F(Dynamic, RemovalWithTheTileAndTheClear)
{
    DescribeTree("tree", 0, "");
    const std::string trunks = "media/assets/qbt/dynamic_objects/tree.qbt_Trunk";
    Tile* tile = AddTile(0, 0);
    DynamicObject* onTile = Make("tree");
    onTile->hasParentTile = true;
    onTile->parentTile = tile;
    tile->dynamicObjects.push_back(onTile);
    DynamicObject* free = Make("tree");
    EXPECT_EQ(instances->FindTemplate(trunks)->instances.size(), 2u);

    // Hiding the tile hides its own objects' nodes and their children, not the free object's.
    tile->SetVisible(false);
    EXPECT_FALSE(onTile->parts[0]->nodes[0]->instance->visible);
    EXPECT_FALSE(onTile->parts[0]->nodes[0]->children[0]->instance->visible);
    EXPECT_TRUE(free->parts[0]->nodes[0]->instance->visible);

    // Destroy marks the object removed and frees its instances at once (2 down to 1); it leaves
    // the manager's list only at the next Update.
    tile->Destroy();
    EXPECT_TRUE(onTile->removed);
    EXPECT_TRUE(tile->dynamicObjects.empty());
    EXPECT_EQ(instances->FindTemplate(trunks)->instances.size(), 1u);
    objects->Update(0.0f);
    EXPECT_EQ(objects->m_dynamicObjects, (std::vector<DynamicObject*> {free}));

    // Freed while its tile lives: the tile forgets it.
    Tile* other = AddTile(1, 0);
    free->hasParentTile = true;
    free->parentTile = other;
    other->dynamicObjects.push_back(free);
    // Removal is finished at Update, which also drops the object from its parent tile's list.
    free->Remove();
    objects->Update(0.0f);
    EXPECT_TRUE(other->dynamicObjects.empty());

    Make("tree");
    // Clear empties the objects, the definitions and the instances, while the template itself can
    // still be found.
    objects->Clear();
    EXPECT_TRUE(objects->m_dynamicObjects.empty());
    EXPECT_TRUE(objects->m_nodeDefinitions.empty());
    EXPECT_TRUE(instances->FindTemplate(trunks)->instances.empty());
}

// The build folder's media holds the palm tree's description and its generated model.
TEST(ShippedDynamicObjects, PalmTreeLoadsWholeAndSways)
{
    // Outside any fixture, so the GPU mode is set here; the inner block destroys the manager and
    // renderer before the mode is restored.
    SetGpuMode(GPU_MODE__OFF);
    {
        Camera camera {nullptr};
        InstanceRenderer instances(nullptr, &camera);
        ObjectManager objects(nullptr, &instances, &camera);
        testing::internal::CaptureStdout();
        // Reads palm_tree from the media folder relative to the working directory, at scale 0.14.
        DynamicObject* palm = new DynamicObject(&objects, "palm_tree", glm::vec3(3.0f, 0.0f, 3.0f), glm::vec3(0.0f), 0.14f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_EQ(palm->parts.size(), 1u);
        ASSERT_EQ(palm->parts[0]->nodes.size(), 1u);
        const WorldNode& trunk = *palm->parts[0]->nodes[0];
        EXPECT_EQ(trunk.children.size(), 2u);
        EXPECT_FALSE(palm->parts[0]->steps.empty());
        // The trunk's foot stands on the object's place.
        const QbtMatrix* matrix = palm->model->GetMatrixByName("Trunk");
        // The trunk's position plus its matrix's lower corner, scaled by 0.14, must come to the
        // object's y of 0.
        EXPECT_NEAR(trunk.instance->position.y + matrix->position.y * 0.14f, 0.0f, 1e-4f);
        const glm::vec3 leaves = trunk.children[0]->instance->position;
        // Twenty frames of 0.1 s each give 2 s of swaying, and the leaves must move by more than
        // 0.01.
        for (int frame = 0; frame < 20; ++frame) {
            objects.Update(0.1f);
        }
        EXPECT_GT(glm::distance(trunk.children[0]->instance->position, leaves), 0.01f);
    }
    SetGpuMode(GPU_MODE__AUTO);
}
