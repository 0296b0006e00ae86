// CPU side of the renderer's per-frame flat passes and of start-up texture decoding: building the
// screen transition's grid, a frame's debug-line mesh, and decoding a 256 x 256 background image.
#include "render/DebugGeometry.h"
#include "render/TgaImage.h"
#include "render/TgaWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Builds size x size RGBA pixels row by row, four bytes each. Red follows x, green follows y, and
// blue alternates between 0 and 255 in 16-pixel squares. For size 256, red and green run exactly 0
// to 255.
std::vector<unsigned char> GradientImage(int size)
{
    std::vector<unsigned char> rgba;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            rgba.insert(rgba.end(), {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                     static_cast<unsigned char>((x / 16 + y / 16) % 2 * 255), 255});
        }
    }
    return rgba;
}

void BM_ScreenTransitionGrid(benchmark::State& state)
{
    for (auto _ : state) {
        ColouredMesh mesh = BuildScreenTransition(0.6f, 1920, 1080);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
}
BENCHMARK(BM_ScreenTransitionGrid);

void BM_DebugLineMesh(benchmark::State& state)
{
    std::vector<DebugLine*> lines;
    // The boxes are spaced 2.4 apart along x, which matches their 2.4 width, so they sit edge to
    // edge.
    for (int i = 0; i < state.range(0); ++i) {
        AppendWireBoxLines(lines, glm::vec3(i * 2.4f, 0.0f, 0.0f), 2.4f, 1.0f, 2.4f, glm::vec4(1.0f));
    }
    for (auto _ : state) {
        ColouredMesh mesh = BuildLineMesh(lines);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    // The vector holds raw pointers, which are deleted here once timing ends.
    for (DebugLine* line : lines) delete line;
}
BENCHMARK(BM_DebugLineMesh)->Arg(100)->Arg(1000);

void BM_DecodeTga(benchmark::State& state)
{
    // Argument 1 encodes the image with run-length packing and argument 0 without it.
    const bool runLength = state.range(0) != 0;
    const std::vector<unsigned char> file = EncodeTga(GradientImage(256), 256, 256, false, runLength);
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        // The pixel vector and the sizes are reused as outputs on every iteration.
        DecodeTga(file.data(), file.size(), pixels, width, height);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DecodeTga)->Arg(0)->Arg(1);

} // namespace
