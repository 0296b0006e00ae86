// The instanced renderer without a GPU: templates and capacity, list rebuilds driven by the dirty
// flags, fades, depth order, instance matrices, and the greyscale and blackout effects.
#include "core/Camera.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"
#include "render/QbtMatrix.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

// Drives the instanced renderer with no GPU, checking the template and instance state it leaves
// behind. The fixture builds a one-cell mesh and places a camera at the origin looking down -z.
// Create goes through CreateInstance, which makes a template on demand. Each test then calls
// Update, which advances fades and transforms and queues changed matrices, before Prepare. Prepare
// rebuilds only what the template's stale flags ask for: the draw lists, the matrix arrays or the
// alpha arrays.
struct InstanceFixture : testing::Test {
    QbtMatrix matrix;
    Camera camera {nullptr};
    InstanceRenderer renderer {nullptr, &camera};

    void SetUp() override
    {
        // One cell with one colour gives every template a mesh, so the tests never load a file;
        // the face count is taken before the mesh is built from it.
        matrix.size = glm::uvec3(1, 1, 1);
        matrix.colours = {0xFF0000FFu};
        matrix.masks = {0x7E};
        CountMatrixFaces(matrix);
        BuildMatrixMesh(matrix);
        // Looking down -z, an instance at z = -7 lies at depth 7 along the forward vector, which
        // the translucent ordering test relies on.
        camera.m_position = glm::vec3(0.0f);
        camera.m_forward = glm::vec3(0.0f, 0.0f, -1.0f);
    }

    // Scale 1 and zero rotation throughout; the default name "tile" matches the template that some
    // tests make beforehand.
    ModelInstance* Create(const glm::vec3& position = glm::vec3(0.0f), const std::string& name = "tile")
    {
        return renderer.CreateInstance(name, &matrix, position, glm::vec3(0.0f), 1.0f);
    }

    // What the passes do before drawing.
    void Prepare(ModelTemplate& t)
    {
        // Update must have run first, or transforms flagged dirty are not yet in the pending
        // queues that these passes copy out.
        renderer.PrepareOpaque(t);
        renderer.PrepareTransparent(t, camera);
    }
};

} // namespace

TEST_F(InstanceFixture, FullTemplateRefusesUntilAPurge)
{
    ModelTemplate* t = renderer.GetOrCreateTemplate("media/assets/qbt/tree.qbt", &matrix, 2000, 1);
    ASSERT_NE(t, nullptr);
    // The second lookup returns the existing template, and its null matrix and capacity 5 are not
    // applied: the capacity stays 2000.
    EXPECT_EQ(renderer.GetOrCreateTemplate("media/assets/qbt/tree.qbt", nullptr, 5, 0), t);   // found: arguments ignored
    EXPECT_EQ(t->capacity, 2000);
    EXPECT_TRUE(t->opaqueMatrices.empty());   // nothing held until there are instances to draw
    std::vector<ModelInstance*> made;
    for (int i = 0; i < 2000; ++i) {
        made.push_back(Create(glm::vec3(float(i), 0, 0), "media/assets/qbt/tree.qbt"));
        ASSERT_NE(made.back(), nullptr);
    }
    testing::internal::CaptureStdout();
    // The 2001st instance is refused with null, and the message names the template and its limit.
    EXPECT_EQ(Create(glm::vec3(0.0f), "media/assets/qbt/tree.qbt"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Trying to create a new instance of object: \"media/assets/qbt/tree.qbt\", when the max number of 2000 "
              "is already exceeded.\n");
    EXPECT_EQ(t->instances.size(), 2000u);
    // Each slot holds 16 floats (one 4x4 matrix) and one alpha, so at capacity the arrays hold
    // exactly 2000 * 16 and 2000.
    renderer.PrepareOpaque(*t);   // full: the arrays grew to the capacity and no further
    EXPECT_EQ(t->opaqueMatrices.capacity(), 2000u * 16);
    EXPECT_EQ(t->transparentMatrices.capacity(), 2000u * 16);
    EXPECT_EQ(t->alphas.capacity(), 2000u);

    made[10]->markedForDeletion = true;
    // The purge removes instance 10 (x = 10) and closes the gap, so index 10 now holds the one
    // made with x = 11.
    renderer.PurgeInstances();
    ASSERT_EQ(t->instances.size(), 1999u);
    EXPECT_EQ(t->instances[10]->position.x, 11.0f);   // the rest keep their order
    EXPECT_NE(Create(glm::vec3(0.0f), "media/assets/qbt/tree.qbt"), nullptr);
}

// Per-instance arrays grow with the draw lists, doubling, so a template that may hold 20000 instances
// but holds one keeps memory for a handful; every drawn instance still has its matrix in its slot.
TEST_F(InstanceFixture, InstanceArraysGrowWithUse)
{
    ModelTemplate* t = renderer.GetOrCreateTemplate("tile", &matrix, 20000, 1);
    ASSERT_NE(t, nullptr);
    // A new template allocates no per-instance memory, whatever its capacity.
    EXPECT_EQ(t->opaqueMatrices.capacity() + t->transparentMatrices.capacity() + t->alphas.capacity(), 0u);
    Create(glm::vec3(1.0f, 0.0f, 0.0f));
    renderer.Update(0.0f);
    Prepare(*t);
    EXPECT_LE(t->alphas.capacity(), 16u);
    EXPECT_LE(t->opaqueMatrices.capacity(), 16u * 16);
    EXPECT_LE(t->transparentMatrices.capacity(), 16u * 16);
    // Float 12 is the x translation of a column-major matrix: position 1 plus the half-cell offset
    // 0.5 gives 1.5.
    EXPECT_EQ(t->opaqueMatrices[12], 1.5f);

    for (int i = 1; i < 100; ++i) {
        Create(glm::vec3(float(i) + 1.0f, 0.0f, 0.0f));
    }
    renderer.Update(0.0f);
    Prepare(*t);
    ASSERT_EQ(t->opaqueDraw.size(), 100u);
    EXPECT_GE(t->alphas.size(), 100u);
    // With doubling, 100 instances need at most 128 slots, well within the bound of 200.
    EXPECT_LE(t->alphas.capacity(), 200u);
    EXPECT_LE(t->opaqueMatrices.capacity(), 200u * 16);
    for (size_t n = 0; n < t->opaqueDraw.size(); ++n) {
        const ModelInstance* i = t->opaqueDraw[n];
        // opaqueSlot is the float offset of the instance's matrix, so draw entry n sits at n * 16.
        ASSERT_EQ(i->opaqueSlot, static_cast<int32_t>(n * 16));
        EXPECT_EQ(t->opaqueMatrices[n * 16 + 12], i->position.x + 0.5f);
        EXPECT_EQ(t->alphas[n], 1.0f);
    }

    // Half of them fade out: the translucent list and its arrays follow.
    for (size_t n = 0; n < 50; ++n) {
        t->instances[n]->FadeTo(0.5f);
    }
    // Twenty frames of 0.025 s give 0.5 s, longer than the 0.25 s fade traced in the fade test, so
    // all 50 fades are finished.
    for (int frame = 0; frame < 20; ++frame) {
        renderer.Update(0.025f);
    }
    Prepare(*t);
    EXPECT_EQ(t->transparentDraw.size(), 50u);
    EXPECT_EQ(t->opaqueDraw.size(), 50u);
    for (size_t n = 0; n < t->transparentDraw.size(); ++n) {
        // The translucent arrays are numbered by their own draw list, not by opaque slots.
        EXPECT_EQ(t->transparentMatrices[n * 16 + 12], t->transparentDraw[n]->position.x + 0.5f);
    }
}

TEST_F(InstanceFixture, TemplatesAreFoundByExactName)
{
    EXPECT_EQ(renderer.FindTemplate("tile"), nullptr);
    EXPECT_EQ(renderer.GetTemplateMatrix("tile"), nullptr);
    Create();
    ModelTemplate* t = renderer.FindTemplate("tile");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->capacity, 10000);   // made on demand by CreateInstance
    EXPECT_EQ(t->blackoutEligible, 1);
    EXPECT_EQ(renderer.GetTemplateMatrix("tile"), &matrix);
    // Lookup is case-sensitive.
    EXPECT_EQ(renderer.FindTemplate("Tile"), nullptr);

    testing::internal::CaptureStdout();
    // An unknown name with a null matrix yields null and an error line, and leaves no template
    // behind.
    EXPECT_EQ(renderer.CreateInstance("nothing", nullptr, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: "), std::string::npos);
    EXPECT_EQ(renderer.FindTemplate("nothing"), nullptr);
}

TEST_F(InstanceFixture, NewInstanceIsDrawnByTheNextOpaquePass)
{
    ModelInstance* a = Create(glm::vec3(1, 2, 3));
    ModelInstance* b = Create(glm::vec3(4, 5, 6));
    ModelTemplate& t = *a->modelTemplate;
    // Slots are handed out at creation: the second instance starts at float 16.
    EXPECT_EQ(b->opaqueSlot, 16);
    EXPECT_TRUE(t.opaqueListsStale && t.opaqueAlphasStale);
    renderer.Update(0.016f);
    EXPECT_FALSE(a->transformDirty);
    renderer.PrepareOpaque(t);
    ASSERT_EQ(t.opaqueDraw.size(), 2u);
    EXPECT_TRUE(t.opaquePending.empty());
    EXPECT_FALSE(t.opaqueListsStale || t.opaqueMatricesStale || t.opaqueAlphasStale);
    EXPECT_EQ(t.opaqueMatrices[12], 1.5f);   // translation column of slot 0 (cells span [x, x + 1])
    // Float 16 + 13 is slot 1's y translation: 5 + 0.5.
    EXPECT_EQ(t.opaqueMatrices[16 + 13], 5.5f);
    EXPECT_EQ(t.alphas[0], 1.0f);

    // Moving one instance queues only its matrix.
    b->position = glm::vec3(7, 8, 9);
    // The flag must be set by hand, since writing the position alone does not mark the instance
    // for Update.
    b->transformDirty = true;
    renderer.Update(0.016f);
    ASSERT_EQ(t.opaquePending.size(), 1u);
    EXPECT_TRUE(t.opaqueMatricesStale);
    // A moved instance queues just its matrix and leaves the draw lists as they are.
    EXPECT_FALSE(t.opaqueListsStale);
    renderer.PrepareOpaque(t);
    EXPECT_EQ(t.opaqueMatrices[16 + 12], 7.5f);
}

TEST_F(InstanceFixture, FadeMovesAnInstanceToTheTransparentList)
{
    ModelInstance* i = Create();
    ModelTemplate& t = *i->modelTemplate;
    renderer.Update(0.0f);
    Prepare(t);
    ASSERT_EQ(t.opaqueDraw.size(), 1u);

    // Both lists are marked because a fading instance may move from one to the other.
    i->FadeTo(0.5f);
    EXPECT_TRUE(t.opaqueListsStale && t.transparentListsStale);
    i->FadeTo(0.0f);   // ignored while the first fade runs
    EXPECT_EQ(i->fadeTarget, 0.5f);

    renderer.Update(0.0625f);
    // A quarter of the 0.25 s fade from 1 to 0.5: 1 - 0.25 * 0.5 = 0.875.
    EXPECT_EQ(i->alpha, 0.875f);
    Prepare(t);
    // Alpha below 1 puts the instance in the translucent list only.
    EXPECT_TRUE(t.opaqueDraw.empty());
    ASSERT_EQ(t.transparentDraw.size(), 1u);
    EXPECT_EQ(t.alphas[0], 0.875f);

    // Four updates in all make 0.25 s, so alpha reaches the target while the fade still counts as
    // running.
    for (int frame = 0; frame < 3; ++frame) renderer.Update(0.0625f);
    EXPECT_EQ(i->alpha, 0.5f);
    EXPECT_TRUE(i->fadeActive);   // ends on the frame after the duration is reached
    renderer.Update(0.0625f);
    EXPECT_FALSE(i->fadeActive);
    EXPECT_EQ(i->alpha, 0.5f);
}

TEST_F(InstanceFixture, TinyFadeMarksNothingUntilItRuns)
{
    ModelInstance* i = Create();
    ModelTemplate& t = *i->modelTemplate;
    renderer.Update(0.0f);
    Prepare(t);
    i->FadeTo(1.005f);
    // A fade this small marks no lists when it starts; the first Update that advances it marks all
    // four.
    EXPECT_FALSE(t.opaqueListsStale || t.transparentListsStale || t.opaqueAlphasStale || t.transparentAlphasStale);
    EXPECT_TRUE(i->fadeActive);
    renderer.Update(0.1f);
    EXPECT_TRUE(t.opaqueListsStale && t.transparentListsStale && t.opaqueAlphasStale && t.transparentAlphasStale);
}

TEST_F(InstanceFixture, HiddenInstanceIsInNeitherList)
{
    ModelInstance* shown = Create();
    ModelInstance* hidden = Create();
    ModelInstance* faded = Create();
    ModelTemplate& t = *shown->modelTemplate;
    // Alpha written directly, without a fade, is enough to place the instance in the translucent
    // list at the next rebuild.
    faded->alpha = 0.5f;
    renderer.Update(0.0f);
    Prepare(t);
    hidden->SetVisible(false);
    EXPECT_TRUE(t.opaqueListsStale && t.transparentListsStale);
    Prepare(t);
    EXPECT_EQ(t.opaqueDraw, std::vector<ModelInstance*> {shown});
    EXPECT_EQ(t.transparentDraw, std::vector<ModelInstance*> {faded});
    EXPECT_EQ(t.opaquePending.size(), 0u);

    // Setting the same visibility again marks nothing.
    hidden->SetVisible(false);   // no change, no rebuild
    EXPECT_FALSE(t.opaqueListsStale);
    hidden->SetVisible(true);
    EXPECT_TRUE(t.opaqueListsStale && t.transparentListsStale);
    Prepare(t);
    EXPECT_EQ(t.opaqueDraw.size(), 2u);
    // Shown again, it takes the second opaque slot behind the instance that was never hidden.
    EXPECT_EQ(hidden->opaqueSlot, 16);
}

TEST_F(InstanceFixture, TranslucentInstancesAreOrderedNearestFirst)
{
    // Depths 7, 3 and 5 along the camera's forward vector (-z).
    ModelInstance* far = Create(glm::vec3(0, 0, -7));
    ModelInstance* near = Create(glm::vec3(0, 0, -3));
    ModelInstance* middle = Create(glm::vec3(0, 0, -5));
    for (ModelInstance* i : {far, near, middle}) i->alpha = 0.5f;
    ModelTemplate& t = *far->modelTemplate;
    renderer.Update(0.0f);
    Prepare(t);
    // Nearest first: depths 3, 5 and 7.
    EXPECT_EQ(t.transparentDraw, (std::vector<ModelInstance*> {near, middle, far}));
    EXPECT_EQ(middle->transparentSlot, 16);

    // The camera turns round: the order follows once the frame marks the lists.
    camera.m_forward = glm::vec3(0, 0, 1);
    // Turning the camera alone marks nothing, so the old order stays until the lists are marked
    // stale.
    Prepare(t);
    EXPECT_EQ(t.transparentDraw.front(), near);
    renderer.MarkTransparentListsStale();
    Prepare(t);
    // Facing +z the keys become -7, -5 and -3, so the same ascending sort puts far first.
    EXPECT_EQ(t.transparentDraw, (std::vector<ModelInstance*> {far, middle, near}));

    // With the perspective flag the key is the distance from the camera.
    renderer.m_perspective = true;
    camera.m_position = glm::vec3(0, 0, -5.2f);
    renderer.MarkTransparentListsStale();
    Prepare(t);
    // From z = -5.2 the distances are 1.8 (far), 2.2 (near) and 0.2 (middle), so middle comes
    // first.
    EXPECT_EQ(t.transparentDraw[0], middle);
}

TEST_F(InstanceFixture, InstanceMatrixTurnsAboutXThenY)
{
    ModelInstance* i = Create(glm::vec3(1, 2, 3));
    i->outerRotation = glm::vec3(0.0f, glm::half_pi<float>(), 0.0f);
    i->rotation = glm::vec3(glm::half_pi<float>(), 0.0f, 0.0f);
    i->UpdateTransform();
    // The expected product is the position, then outerRotation about y, then rotation about x,
    // then the half-cell shift that centres the cell.
    glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    expected = glm::rotate(expected, glm::half_pi<float>(), glm::vec3(0, 1, 0));
    expected = glm::rotate(expected, glm::half_pi<float>(), glm::vec3(1, 0, 0));
    expected = glm::translate(expected, glm::vec3(0.5f));
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(i->modelMatrix[c][r], expected[c][r], 1e-5f) << c << "," << r;
        }
    }
    // The local +y axis goes to +z under x, then to +x under y.
    const glm::vec4 up = i->modelMatrix * glm::vec4(0, 1, 0, 0);
    // (0,1,0) becomes (0,0,1) under x, then (1,0,0) under y.
    EXPECT_NEAR(up.x, 1.0f, 1e-5f);
}

TEST_F(InstanceFixture, ScaledCellSpansFromThePosition)
{
    matrix.position = glm::ivec3(0, 0, 0);
    ModelInstance* i = renderer.CreateInstance("tile", &matrix, glm::vec3(10, 0, 0), glm::vec3(0.0f), 2.0f);
    i->UpdateTransform();
    // x' = 10 + 2 * (x + 0.5): the cell's -0.5 face lands on the position and its +0.5 face lands
    // 2 units further.
    EXPECT_FLOAT_EQ((i->modelMatrix * glm::vec4(-0.5f, -0.5f, -0.5f, 1)).x, 10.0f);
    EXPECT_FLOAT_EQ((i->modelMatrix * glm::vec4(0.5f, 0.5f, 0.5f, 1)).x, 12.0f);

    // The matrix position moves the mesh in cells before the scale.
    matrix.position = glm::ivec3(3, 0, 0);
    i->UpdateTransform();
    // 10 + 2 * (-0.5 + 0.5 + 3) = 16: the cell offset is scaled with the mesh.
    EXPECT_FLOAT_EQ((i->modelMatrix * glm::vec4(-0.5f, -0.5f, -0.5f, 1)).x, 16.0f);
}

TEST_F(InstanceFixture, BlackoutDarkensOnlyEligibleTemplates)
{
    ModelTemplate* world = renderer.GetOrCreateTemplate("world", &matrix, 10, 1);
    // The last argument is the blackoutEligible flag that GetBlackoutValue checks.
    ModelTemplate* projectile = renderer.GetOrCreateTemplate("projectile", &matrix, 2000, 0);
    EXPECT_EQ(renderer.GetBlackoutValue(*world), 1.0f);

    renderer.StartBlackout(true, 0.75f, 0.75f);
    for (int frame = 0; frame < 30; ++frame) renderer.Update(0.025f);
    // Thirty frames make 0.75 s, at which point eligible templates are at 0.25.
    EXPECT_NEAR(renderer.GetBlackoutValue(*world), 0.25f, 1e-5f);
    EXPECT_EQ(renderer.GetBlackoutValue(*projectile), 1.0f);
    for (int frame = 0; frame < 10; ++frame) renderer.Update(0.025f);
    EXPECT_FALSE(renderer.m_blackoutActive);
    // Ten more frames end the blackout, but the value holds rather than snapping back.
    EXPECT_NEAR(renderer.GetBlackoutValue(*world), 0.25f, 1e-5f);   // holds after the end

    renderer.StartBlackout(false, 0.75f, 0.75f);
    // Reversing starts from the held value, not from 1.
    EXPECT_NEAR(renderer.GetBlackoutValue(*world), 0.25f, 1e-5f);
    // 31 frames make 0.775 s, past 0.75 s, so the value is back at 1.
    for (int frame = 0; frame < 31; ++frame) renderer.Update(0.025f);
    EXPECT_NEAR(renderer.GetBlackoutValue(*world), 1.0f, 1e-5f);
}

TEST_F(InstanceFixture, GreyscaleFadeRisesHoldsAndIgnoresRestarts)
{
    EXPECT_EQ(renderer.GetGreyscaleRatio(), 0.0f);
    renderer.StartGreyscaleFade(true, 1.0f, 0.5f);
    renderer.Update(0.25f);
    // The rise is linear: 0.25 s into a 1 s fade gives 0.25.
    EXPECT_NEAR(renderer.GetGreyscaleRatio(), 0.25f, 1e-6f);
    for (int frame = 0; frame < 4; ++frame) renderer.Update(0.25f);
    EXPECT_EQ(renderer.GetGreyscaleRatio(), 1.0f);
    // 1.25 s in, past the 1 s rise, the fade is still active.
    EXPECT_TRUE(renderer.m_greyscaleActive);   // holding

    renderer.StartGreyscaleFade(false, 1.0f, 0.0f);
    // A start while active is ignored: the direction and the ratio are unchanged.
    EXPECT_TRUE(renderer.m_greyscaleToGrey);
    EXPECT_EQ(renderer.GetGreyscaleRatio(), 1.0f);

    for (int frame = 0; frame < 3; ++frame) renderer.Update(0.25f);
    EXPECT_FALSE(renderer.m_greyscaleActive);
    // After 2 s the fade is over, but the ratio stays at 1.
    EXPECT_EQ(renderer.GetGreyscaleRatio(), 1.0f);   // stays grey until the next fade
    renderer.StartGreyscaleFade(false, 1.0f, 0.0f);
    renderer.Update(0.5f);
    // The new fade back runs from 1 and is halfway after 0.5 s.
    EXPECT_NEAR(renderer.GetGreyscaleRatio(), 0.5f, 1e-6f);
}

TEST_F(InstanceFixture, PurgeRequestsEveryRebuildAndReleaseEmptiesAll)
{
    ModelInstance* a = Create();
    Create();
    ModelTemplate& t = *a->modelTemplate;
    renderer.Update(0.0f);
    Prepare(t);
    a->markedForDeletion = true;
    renderer.PurgeInstances();
    // Removing any instance shifts slots, so every list, matrix and alpha array is marked for
    // rebuild.
    EXPECT_TRUE(t.opaqueListsStale && t.opaqueMatricesStale && t.transparentListsStale && t.transparentMatricesStale
                && t.opaqueAlphasStale && t.transparentAlphasStale);
    Prepare(t);
    EXPECT_EQ(t.opaqueDraw.size(), 1u);

    renderer.Release();
    EXPECT_TRUE(renderer.m_templates.empty());
}
