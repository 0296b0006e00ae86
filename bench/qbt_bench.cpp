// Reading and meshing voxel models, and the instanced renderer's list rebuilds and depth sort.
#include "core/Camera.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"
#include "render/ModelMeshReference.h"
#include "render/QbtReader.h"
#include "render/QbtWriter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Fill patterns picked by the benchmark argument. They travel through state.range(0) as plain
// ints, so their order must match the labels chosen in ReadAndMesh.
enum Fill : int { FILL__SOLID, FILL__SPARSE, FILL__CHECKERBOARD };

// Builds a model with one matrix in memory and serialises it with WriteQbtBytes, so the read
// benchmarks parse real file bytes. The fixed seed makes the sparse pattern the same on every run.
std::vector<uint8_t> TileModelBytes(int fill, glm::uvec3 size = {32, 32, 32})
{
    std::mt19937 random(42);
    // Starts from a solid matrix and then overwrites cells. The solid fill keeps this starting
    // colour everywhere except the top layer.
    QbtNodeDescription matrix = MakeSolidQbtMatrix("Tile", size, 0xFF3A7F2Cu);
    for (uint32_t z = 0; z < size.z; ++z) {
        for (uint32_t y = 0; y < size.y; ++y) {
            for (uint32_t x = 0; x < size.x; ++x) {
                // Colours are stored with x varying fastest. For a 32^3 matrix, cell (1, 2, 3) is
                // index 1 + 32 * (2 + 32 * 3) = 3137.
                uint32_t& c = matrix.colours[x + size.x * (y + size.y * z)];
                if (fill == FILL__SPARSE) {
                    // About one cell in ten gets one of four grey levels ((random() % 4) *
                    // 0x404040u), and the rest are set to 0. A filled cell draws twice from the
                    // generator, so changing the draw order changes the pattern.
                    c = random() % 10 == 0 ? 0xFF000000u | (random() % 4) * 0x404040u : 0;
                } else if (fill == FILL__CHECKERBOARD) {
                    // The parity of x + y + z alternates between neighbours: (0,0,0) is filled and
                    // (1,0,0) is 0. No two filled cells therefore share a face.
                    c = (x + y + z) % 2 ? 0 : 0xFF2040F0u;
                } else if (y == size.y - 1) {
                    c = 0xFF40C040u;   // a grass top on the solid block
                }
            }
        }
    }
    // The matrix becomes the single child of a model root node.
    QbtFileDescription file;
    file.root.type = QBT_NODE_TYPE__MODEL;
    file.root.children.push_back(matrix);
    return WriteQbtBytes(file);
}

void ReadAndMesh(benchmark::State& state)
{
    // The file bytes are built once outside the timed loop, so each iteration times only parsing
    // and meshing.
    const std::vector<uint8_t> bytes = TileModelBytes(static_cast<int>(state.range(0)));
    uint32_t vertices = 0;
    for (auto _ : state) {
        // Fresh contents and a fresh error string on each iteration, so every pass reads from
        // scratch.
        QbtFileContents contents;
        std::string error;
        // A failed read skips the benchmark with the reader's message rather than timing an empty
        // result.
        if (!ReadQbt(bytes.data(), bytes.size(), contents, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (auto& m : contents.matrices) {
            // Counting runs before building, the same order MeshOnly uses.
            CountMatrixFaces(*m);
            BuildMatrixMesh(*m);
            // Only the last matrix's count is kept. TileModelBytes writes exactly one matrix.
            vertices = m->vertexCount;
        }
        // Keeps the compiler from discarding the parsed and meshed contents.
        benchmark::DoNotOptimize(contents);
    }
    // The input is fixed, so the vertex count from the final iteration holds for all of them.
    state.counters["vertices"] = vertices;
    state.SetLabel(state.range(0) == FILL__SOLID ? "solid" : state.range(0) == FILL__SPARSE ? "sparse" : "checkerboard");
}
BENCHMARK(ReadAndMesh)->Arg(FILL__SOLID)->Arg(FILL__SPARSE)->Arg(FILL__CHECKERBOARD)->Unit(benchmark::kMillisecond);

// Meshing alone (count, then build, as a load does; no inflate): a character-part-sized matrix
// (16 x 24 x 12, sparse colours), 32^3 solid, sparse and checkerboard, and 64^3 sparse. Faces are
// the quads written, so faces/s is the mesher's rate.
struct MeshCase {
    const char* label;
    int fill;
    glm::uvec3 size;
};
// Indexed by the benchmark argument. DenseRange(0, 4) covers exactly these five entries, so a new
// case also needs the range widened.
constexpr MeshCase kMeshCases[] = {
    {"character part 16x24x12", FILL__SPARSE, {16, 24, 12}}, {"32^3 solid", FILL__SOLID, {32, 32, 32}},
    {"32^3 sparse", FILL__SPARSE, {32, 32, 32}},             {"32^3 checkerboard", FILL__CHECKERBOARD, {32, 32, 32}},
    {"64^3 sparse", FILL__SPARSE, {64, 64, 64}},
};

// Reads the model once outside timing, then times only the mesh callable on its matrix. This lets
// the fast and reference meshers share the setup and the counters.
template <typename Mesh>
void MeshOnly(benchmark::State& state, Mesh mesh)
{
    const MeshCase& c = kMeshCases[state.range(0)];
    const std::vector<uint8_t> bytes = TileModelBytes(c.fill, c.size);
    QbtFileContents contents;
    std::string error;
    if (!ReadQbt(bytes.data(), bytes.size(), contents, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // TileModelBytes writes a single matrix, so index 0 is that matrix.
    QbtMatrix& m = *contents.matrices[0];
    for (auto _ : state) {
        // Each iteration meshes the same matrix again in place.
        mesh(m);
        benchmark::DoNotOptimize(m.vertices.data());
    }
    // Six indices per quad (two triangles), so faces = indexCount / 6. For example, 600 indices
    // give 100 faces.
    const double faces = m.indexCount / 6.0;
    state.counters["faces"] = faces;
    // kIsIterationInvariantRate multiplies by the iteration count and divides by elapsed time,
    // which gives faces per second.
    state.counters["faces/s"] = benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(c.label);
}

void MeshMatrix(benchmark::State& state)
{
    MeshOnly(state, [](QbtMatrix& m) {
        CountMatrixFaces(m);
        BuildMatrixMesh(m);
    });
}
BENCHMARK(MeshMatrix)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The same through the plain cell-by-cell merge, for comparison.
void MeshMatrixReference(benchmark::State& state)
{
    // The quad vector outlives the lambda and is shared by every iteration.
    std::vector<QbtMeshQuad> quads;
    MeshOnly(state, [&](QbtMatrix& m) {
        MergeMatrixFacesReference(m, quads);   // the count
        MergeMatrixFacesReference(m, quads);   // the build merges again
        // Writes the merged quads into m, the step that follows the second merge.
        WriteMatrixQuads(m, quads);
    });
}
BENCHMARK(MeshMatrixReference)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// Shared setup for the instance benchmarks: one single-cell matrix used as the model of every
// instance, a camera, and a renderer built with null first arguments.
struct InstanceScene {
    QbtMatrix matrix;
    Camera camera {nullptr};
    InstanceRenderer renderer {nullptr, &camera};
    ModelTemplate* modelTemplate = nullptr;

    InstanceScene(int count, bool translucent)
    {
        // The GPU mode is switched off before any template or instance is created.
        SetGpuMode(GPU_MODE__OFF);
        matrix.size = glm::uvec3(1, 1, 1);
        matrix.colours = {0xFF0000FFu};
        matrix.masks = {0x7E};
        CountMatrixFaces(matrix);
        BuildMatrixMesh(matrix);
        camera.LookAt(glm::vec3(14, 14, 16), glm::vec3(0.0f), glm::vec3(0, 1, 0));
        // The template is registered under "tile", the same name CreateInstance uses below. The
        // 20000 matches the largest benchmark argument.
        modelTemplate = renderer.GetOrCreateTemplate("tile", &matrix, 20000, 1);
        // A fixed seed repeats the positions between runs. x and z span 0 to 99.5 in half steps,
        // and y spans 0 to 4.5.
        std::mt19937 random(3);
        for (int i = 0; i < count; ++i) {
            ModelInstance* instance = renderer.CreateInstance(
                "tile", &matrix, glm::vec3(random() % 200, random() % 10, random() % 200) * 0.5f, glm::vec3(0.0f), 1.0f);
            instance->alpha = translucent ? 0.5f : 1.0f;
        }
        // One update and both prepares run before timing, so the timed loops start from built
        // lists.
        renderer.Update(0.016f);
        renderer.PrepareOpaque(*modelTemplate);
        renderer.PrepareTransparent(*modelTemplate, camera);
    }
};

// The camera moved: the translucent list is sorted by depth, rebuilt and its matrices copied.
void SortTranslucentInstances(benchmark::State& state)
{
    InstanceScene scene(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        // The lists are marked stale on each iteration, as a camera move would, so every pass
        // sorts and rebuilds.
        scene.renderer.MarkTransparentListsStale();
        scene.renderer.PrepareTransparent(*scene.modelTemplate, scene.camera);
        benchmark::DoNotOptimize(scene.modelTemplate->transparentMatrices.data());
    }
    // The items are instances, so items/s reports instances handled per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortTranslucentInstances)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Something was shown or hidden: the opaque lists are rebuilt and every matrix copied again.
void RebuildOpaqueInstances(benchmark::State& state)
{
    InstanceScene scene(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        // The flag is set directly so PrepareOpaque rebuilds on each pass.
        scene.modelTemplate->opaqueListsStale = true;
        scene.renderer.PrepareOpaque(*scene.modelTemplate);
        benchmark::DoNotOptimize(scene.modelTemplate->opaqueMatrices.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RebuildOpaqueInstances)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Every instance moved: transforms recomputed in the update and uploaded by the next pass.
void MoveAllInstances(benchmark::State& state)
{
    InstanceScene scene(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        // Every instance is nudged and flagged dirty, so Update recomputes all of the transforms.
        for (auto& instance : scene.modelTemplate->instances) {
            instance->position.y += 0.001f;
            instance->transformDirty = true;
        }
        scene.renderer.Update(0.016f);
        // PrepareOpaque runs after Update so the new matrices are copied, as the next pass would
        // copy them.
        scene.renderer.PrepareOpaque(*scene.modelTemplate);
        benchmark::DoNotOptimize(scene.modelTemplate->opaqueMatrices.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MoveAllInstances)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
