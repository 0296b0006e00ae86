// The model object without a GPU: loading, lookups, scale, recolouring and the matrices its passes
// compute.
#include "core/Camera.h"
#include "render/QbtFileCache.h"
#include "render/QbtModel.h"
#include "render/QbtWriter.h"
#include "support/TestSupport.h"
#include "game/TeskGame.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

using testsupport::ScopedTempDir;

namespace {

// Colours use the reader's packing, with red in the low byte and alpha 0xFF on top.
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kSkin = 0xFF93C4F7u;

QbtNodeDescription Matrix(const std::string& name, glm::uvec3 size, uint32_t colour)
{
    return MakeSolidQbtMatrix(name, size, colour);
}

// It uses EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void.
std::string WriteModel(const ScopedTempDir& dir, const std::string& file, std::vector<QbtNodeDescription> matrices,
                       glm::vec3 globalScale = glm::vec3(1.0f))
{
    QbtFileDescription description;
    description.globalScale = globalScale;
    description.root.type = QBT_NODE_TYPE__MODEL;
    description.root.children = std::move(matrices);
    // dir.File resolves the relative name, such as "qbt/two.qbt", under the temporary directory.
    const std::string path = dir.File(file);
    EXPECT_TRUE(WriteQbtFile(path, description));
    return path;
}

// Each quad of the generated mesh takes four vertices.
uint32_t Quads(const QbtModel& model)
{
    uint32_t quads = 0;
    for (const auto& m : model.m_matrices) quads += m->vertexCount / 4;
    return quads;
}

} // namespace

TEST(QbtModel, FileNameIsThePartAfterTheLastSeparator)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"media/assets/qbt/tile_selector.qbt", "tile_selector.qbt"},
        {"media\\assets\\qbt\\tree.qbt", "tree.qbt"},
        {"media/assets\\odd.qbt", "assets\\odd.qbt"},
        {"bare.qbt", "bare.qbt"},
    };
    for (const auto& c : cases) {
        // The cases show that a backslash separates only when the path has no '/'.
        // "media/assets\\odd.qbt" keeps "assets\\odd.qbt", while an all-backslash path is cut at
        // its last backslash.
        EXPECT_EQ(QbtModel::FileNameOfPath(c.path), c.name) << c.path;
    }
}

TEST(QbtModel, LoadsMeshesAndRemembersItsFile)
{
    ScopedTempDir dir;
    const std::string path = WriteModel(dir, "qbt/two.qbt", {Matrix("Body", {2, 2, 2}, kSkin), Matrix("Hat", {1, 1, 1}, kMagenta)},
                                        glm::vec3(3.0f));
    // Both constructor arguments are null here, and HasGpu reports false for this model, yet
    // loading still builds the meshes on the CPU.
    QbtModel model(nullptr, nullptr);
    EXPECT_FALSE(model.HasGpu());
    ASSERT_TRUE(model.Load(path));
    EXPECT_EQ(model.m_fileName, "two.qbt");
    EXPECT_EQ(model.m_filePath, path);
    EXPECT_EQ(model.m_globalScale, glm::vec3(3.0f));
    ASSERT_EQ(model.m_matrices.size(), 2u);
    // A one-colour solid box merges each side into one quad, giving 6 faces * 4 vertices = 24.
    EXPECT_EQ(model.m_matrices[0]->vertexCount, 24u);   // a solid 2 x 2 x 2 block of one colour
    EXPECT_EQ(model.m_matrices[1]->vertexCount, 24u);
    // These are the rendering switches a freshly loaded model starts with.
    EXPECT_TRUE(model.useLighting && model.shadowsEnabled && model.useRimLighting && !model.wireframe);
}

TEST(QbtModel, FailedLoadsLeaveTheModelAsItWas)
{
    ScopedTempDir dir;
    const std::string good = WriteModel(dir, "good.qbt", {Matrix("Body", {1, 1, 1}, kSkin)});
    // The text starts with the magic but is far too short for a header, so it fails as an invalid
    // file rather than a missing one.
    testsupport::WriteFile(dir.File("bad.qbt"), "QB 2 is not enough");
    QbtModel model(nullptr, nullptr);
    ASSERT_TRUE(model.Load(good));

    // A plain Load of a missing file prints nothing. The LoadReported calls below are the ones
    // that print.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(model.Load(dir.File("missing.qbt")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The models the game needs (world objects, selectors, projectiles) name a missing file, once.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(model.LoadReported(dir.File("missing.qbt")));
    QbtFileCache cache;
    EXPECT_FALSE(model.LoadReported(dir.File("missing.qbt"), &cache));
    EXPECT_FALSE(model.LoadReported(dir.File("bad.qbt")));
    const std::string reported = testing::internal::GetCapturedStdout();
    // rfind(..., 0) == 0 checks that the output starts with these three messages in order.
    EXPECT_EQ(reported.rfind("ERROR: Could not open the model file \"" + dir.File("missing.qbt") +
                                 "\".\nERROR: Could not open the model file \"" + dir.File("missing.qbt") +
                                 "\".\nERROR: The model file \"" + dir.File("bad.qbt") + "\" is not a valid .qbt file: ",
                             0),
              0u)
        << reported;
    // The three lines mean one message per LoadReported call, including the one passed a cache.
    EXPECT_EQ(std::count(reported.begin(), reported.end(), '\n'), 3) << reported;

    testing::internal::CaptureStdout();
    EXPECT_FALSE(model.Load(dir.File("bad.qbt")));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("ERROR: The model file \"" + dir.File("bad.qbt") + "\" is not a valid .qbt file: ", 0), 0u) << out;

    // After all the failed loads, the model still holds what the good file gave it.
    EXPECT_EQ(model.m_fileName, "good.qbt");
    ASSERT_EQ(model.m_matrices.size(), 1u);
    EXPECT_EQ(model.m_matrices[0]->name, "Body");
}

TEST(QbtModel, SecondLoadAppendsAndReloadReadsTheFileAgain)
{
    ScopedTempDir dir;
    const std::string a = WriteModel(dir, "a.qbt", {Matrix("A", {1, 1, 1}, kSkin)});
    const std::string b = WriteModel(dir, "b.qbt", {Matrix("B", {1, 1, 1}, kSkin)});
    QbtModel model(nullptr, nullptr);
    ASSERT_TRUE(model.Load(a));
    // A second Load adds to the matrices already loaded instead of replacing them.
    ASSERT_TRUE(model.Load(b));
    ASSERT_EQ(model.m_matrices.size(), 2u);
    EXPECT_EQ(model.m_matrices[0]->name, "A");
    EXPECT_EQ(model.m_matrices[1]->name, "B");

    WriteModel(dir, "b.qbt", {Matrix("New1", {1, 1, 1}, kSkin), Matrix("New2", {1, 1, 1}, kSkin)});
    // Reload rereads only the remembered path, b.qbt, and drops A. That is why exactly the two new
    // matrices are left.
    ASSERT_TRUE(model.Reload());
    ASSERT_EQ(model.m_matrices.size(), 2u);
    EXPECT_EQ(model.m_matrices[0]->name, "New1");
    EXPECT_EQ(model.m_matrices[1]->name, "New2");
}

TEST(QbtModel, GetMatrixByNameIsExactAndFindsTheFirst)
{
    ScopedTempDir dir;
    QbtNodeDescription second = Matrix("Body", {1, 1, 1}, kSkin);
    second.position = glm::ivec3(9, 9, 9);
    const std::string path = WriteModel(dir, "m.qbt", {Matrix("body", {1, 1, 1}, kSkin), Matrix("BodyArmour", {1, 1, 1}, kSkin),
                                                      Matrix("Body", {1, 1, 1}, kSkin), second});
    QbtModel model(nullptr, nullptr);
    ASSERT_TRUE(model.Load(path));
    QbtMatrix* body = model.GetMatrixByName("Body");
    ASSERT_NE(body, nullptr);
    // Index 2 is the first exact, case-sensitive match. "body" and "BodyArmour" come before it,
    // and the later duplicate at index 3 is never returned.
    EXPECT_EQ(body, model.m_matrices[2].get());
    EXPECT_EQ(model.GetMatrixByName("Bod"), nullptr);
    EXPECT_EQ(model.GetMatrixByName("BODY"), nullptr);
    EXPECT_EQ(model.GetMatrixByName(""), nullptr);
}

TEST(QbtModel, SetScaleSizesEveryCell)
{
    ScopedTempDir dir;
    QbtNodeDescription body = Matrix("Body", {1, 1, 1}, kSkin);
    body.position = glm::ivec3(2, 0, -1);
    const std::string path = WriteModel(dir, "m.qbt", {body}, glm::vec3(5.0f, 6.0f, 7.0f));
    QbtModel model(nullptr, nullptr);
    ASSERT_TRUE(model.Load(path));
    // Scale sets a cell's size in world units on its own: the global scale (5, 6, 7) written to
    // the file does not change the 0.075 width checked below.
    model.SetScale(0.075f);
    const QbtMatrix& m = *model.m_matrices[0];
    const glm::mat4 transform = model.GetMatrixModelTransform(m, glm::mat4(1.0f));
    // A single cell spans -0.5 to 0.5 in mesh space, so these two points are opposite corners of
    // it.
    const glm::vec4 low = transform * glm::vec4(-0.5f, -0.5f, -0.5f, 1.0f);
    const glm::vec4 high = transform * glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_NEAR(high.x - low.x, 0.075f, 1e-6f);
    EXPECT_NEAR(high.y - low.y, 0.075f, 1e-6f);
    EXPECT_NEAR(high.z - low.z, 0.075f, 1e-6f);
    // The matrix position (plus offset) moves the mesh before scaling.
    EXPECT_NEAR((transform * glm::vec4(0, 0, 0, 1)).x, 0.15f, 1e-6f);
}

TEST(QbtModel, PassesStoreTheFullModelMatrix)
{
    ScopedTempDir dir;
    const std::string path = WriteModel(dir, "m.qbt", {Matrix("Body", {1, 1, 1}, kSkin), Matrix("Arm", {1, 1, 1}, kSkin)});
    QbtModel model(nullptr, nullptr);
    ASSERT_TRUE(model.Load(path));
    QbtMatrix& arm = *model.m_matrices[1];
    arm.animationTransform = glm::rotate(glm::mat4(1.0f), 0.5f, glm::vec3(0, 0, 1));
    arm.offset = glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::mat4 parent = glm::translate(glm::mat4(1.0f), glm::vec3(4, 5, 6));
    Camera camera(nullptr);
    Light light;

    // Without a GPU the pass still computes and stores each matrix's world matrix, and that is all
    // this test reads.
    model.RenderLit(camera, light, glm::vec3(0, 10, 0), glm::vec3(0), 10.0f, parent, 0, false, 0.0f, false, 1.0f, false, 1.0f);
    // For Arm, the world matrix is parent, then animation, then its local transform, which
    // includes the offset set above.
    EXPECT_EQ(arm.worldMatrix, parent * arm.animationTransform * model.GetMatrixLocalTransform(arm));
    // Body has an identity animation and a local transform that changes nothing, so its world
    // matrix is the parent exactly.
    EXPECT_EQ(model.m_matrices[0]->worldMatrix, parent);

    const glm::mat4 other = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
    model.RenderMask(camera, light, glm::vec3(0, 10, 0), glm::vec3(0), 10.0f, other, 0, 0.0f);
    // The mask pass overwrites the same field, so worldMatrix holds whichever pass ran last.
    EXPECT_EQ(model.m_matrices[0]->worldMatrix, other);
}

TEST(QbtModel, ReplaceColourRemeshes)
{
    ScopedTempDir dir;
    QbtNodeDescription pair = Matrix("Body", {2, 1, 1}, kMagenta);
    pair.colours[1] = kSkin;
    const std::string path = WriteModel(dir, "m.qbt", {pair});
    QbtModel model(nullptr, nullptr);
    ASSERT_TRUE(model.Load(path));
    // Two cells of different colours: the two end faces plus each of the four long sides split in
    // two, 2 + 4 * 2 = 10 quads.
    EXPECT_EQ(Quads(model), 10u);

    // Replacing a colour no cell has leaves the mesh as it was.
    model.ReplaceColour(0xFF123456u, kSkin);   // no cell has it
    EXPECT_EQ(Quads(model), 10u);

    model.ReplaceColour(kMagenta, kSkin);
    EXPECT_EQ(model.m_matrices[0]->colours[0], kSkin);
    EXPECT_EQ(Quads(model), 6u);   // the recoloured cell now merges with its neighbour
    // 24 vertices of kQbtVertexFloats floats each.
    EXPECT_EQ(model.m_matrices[0]->vertices.size(), 24u * kQbtVertexFloats);
}

TEST(QbtModel, UnloadKeepsPathAndSwitches)
{
    ScopedTempDir dir;
    const std::string path = WriteModel(dir, "m.qbt", {Matrix("Body", {1, 1, 1}, kSkin)});
    QbtModel model(nullptr, nullptr);
    ASSERT_TRUE(model.Load(path));
    // A switch set before Unload lets the test show that Unload keeps it.
    model.wireframe = true;
    model.Unload();
    EXPECT_TRUE(model.m_matrices.empty());
    EXPECT_TRUE(model.m_colourMap.empty());
    EXPECT_EQ(model.m_filePath, path);
    EXPECT_TRUE(model.wireframe);
    // Reload still works after Unload because the path was kept.
    EXPECT_TRUE(model.Reload());
    EXPECT_EQ(model.m_matrices.size(), 1u);
}

// Models loaded through one cache from one file share its parse: one read, the same cell and mesh
// arrays, yet each model has matrices of its own. Recolouring one of them gives it cells and a mesh of
// its own and leaves the other exactly as it was.
TEST(QbtModel, ModelsOfOneFileShareItUntilOneRecolours)
{
    ScopedTempDir dir;
    QbtNodeDescription pair = Matrix("Body", {2, 1, 1}, kMagenta);
    pair.colours[1] = kSkin;
    const std::string path = WriteModel(dir, "m.qbt", {pair, Matrix("Hat", {1, 1, 1}, kSkin)});
    QbtFileCache files;
    QbtModel a(nullptr, nullptr);
    QbtModel b(nullptr, nullptr);
    ASSERT_TRUE(a.Load(path, files));
    ASSERT_TRUE(b.Load(path, files));
    // Two loads of one path through the cache leave one file in it, so the file was parsed once.
    EXPECT_EQ(files.FileCount(), 1u);
    ASSERT_EQ(a.m_matrices.size(), 2u);
    ASSERT_EQ(b.m_matrices.size(), 2u);
    QbtMatrix& aBody = *a.m_matrices[0];
    QbtMatrix& bBody = *b.m_matrices[0];
    // The two matrix objects are separate, even though their arrays point at one storage.
    EXPECT_NE(&aBody, &bBody);
    EXPECT_TRUE(aBody.colours.SharesStorageWith(bBody.colours));
    EXPECT_TRUE(aBody.masks.SharesStorageWith(bBody.masks));
    EXPECT_TRUE(aBody.vertices.SharesStorageWith(bBody.vertices));
    EXPECT_TRUE(aBody.indices.SharesStorageWith(bBody.indices));
    // Both models point at one GPU mesh handle until one of them remeshes.
    EXPECT_EQ(aBody.gpuMesh, bBody.gpuMesh);
    // What is per model stays per model.
    aBody.animationTransform = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f));
    EXPECT_EQ(bBody.animationTransform, glm::mat4(1.0f));

    // Snapshots of b's data taken before the recolour, to compare with afterwards.
    const std::vector<uint32_t> bColours(bBody.colours.begin(), bBody.colours.end());
    const std::vector<float> bVertices(bBody.vertices.begin(), bBody.vertices.end());
    a.ReplaceColour(kMagenta, kSkin);
    EXPECT_EQ(aBody.colours[0], kSkin);
    // a's body becomes one box of 6 quads. The hat's 6 stay as they were.
    EXPECT_EQ(Quads(a), 6u + 6u);   // the body merges into one box now; the hat is untouched
    EXPECT_FALSE(aBody.colours.SharesStorageWith(bBody.colours));
    EXPECT_FALSE(aBody.vertices.SharesStorageWith(bBody.vertices));
    // Remeshing gives a its own mesh handle, so b's stays as it was.
    EXPECT_NE(aBody.gpuMesh, bBody.gpuMesh);
    EXPECT_TRUE(bBody.colours == bColours);
    EXPECT_TRUE(bBody.vertices == std::vector<float>(bVertices));
    EXPECT_EQ(bBody.colours[0], kMagenta);
    // b still has its two-colour body (10 quads) and its hat (6).
    EXPECT_EQ(Quads(b), 10u + 6u);
    // The hat had nothing to recolour: still shared.
    EXPECT_TRUE(a.m_matrices[1]->vertices.SharesStorageWith(b.m_matrices[1]->vertices));

    // A model loaded without the cache reads the file itself.
    QbtModel c(nullptr, nullptr);
    // Without a cache the model parses the file itself. It gets equal cells, but not the same
    // storage.
    ASSERT_TRUE(c.Load(path));
    EXPECT_FALSE(c.m_matrices[0]->colours.SharesStorageWith(bBody.colours));
    EXPECT_TRUE(c.m_matrices[0]->colours == bColours);
}

// A cache reports files it can't use as a plain load does, for every model that asks.
TEST(QbtModel, CachedFailuresAreReportedLikePlainLoads)
{
    ScopedTempDir dir;
    const std::string broken = dir.File("broken.qbt");
    testsupport::WriteFile(broken, "not a model");
    QbtFileCache files;
    // The duplicate path is stored once. The missing file still takes its own entry, so the count
    // is 2.
    files.Preload({dir.File("missing.qbt"), broken, broken}, 4);
    EXPECT_EQ(files.FileCount(), 2u);
    QbtModel model(nullptr, nullptr);
    testing::internal::CaptureStdout();
    // As with a plain Load, a missing file that goes through the cache prints nothing.
    EXPECT_FALSE(model.Load(dir.File("missing.qbt"), files));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Two passes show the invalid-file message is printed on every load, not just the first.
    for (int i = 0; i < 2; ++i) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(model.Load(broken, files));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("ERROR: The model file \"" + broken + "\" is not a valid .qbt file: ", 0), 0u) << out;
    }
    EXPECT_TRUE(model.m_matrices.empty());
    // A failed cached load does not even record the path.
    EXPECT_TRUE(model.GetFilePath().empty());
}
