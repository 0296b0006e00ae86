/*
 * Builds CPU-side vertex and index arrays for debug shapes and screen overlays. Box edges and
 * faces are first collected as DebugLine and DebugTriangle records, allocated with new and held by
 * the caller's vectors. BuildLineMesh and BuildTriangleMesh then flatten them into a ColouredMesh
 * of seven floats per vertex (xyz, rgba) with one index per vertex. The screen helpers write quads
 * directly in normalized device coordinates, -1 to 1 on each axis, through AppendColouredQuad.
 */
#include "render/DebugGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

struct BoxBounds {
    float x0, x1, y0, y1, z0, z1;
};

// Bounds come from the centre and the full extents: centre x 2 with width 4 gives x0 0 and x1 4.
BoxBounds Bounds(const glm::vec3& c, float width, float height, float depth)
{
    return {c.x - width / 2.0f, c.x + width / 2.0f, c.y - height / 2.0f,
            c.y + height / 2.0f, c.z - depth / 2.0f, c.z + depth / 2.0f};
}

void PushVertex(std::vector<float>& v, const glm::vec3& p, const glm::vec4& c)
{
    v.insert(v.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
}

void AddTriangle(std::vector<DebugTriangle*>& list, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                 const glm::vec4& colour)
{
    // The vector holds the only pointer to each new triangle, so its owner must delete the
    // entries.
    list.push_back(new DebugTriangle {{a, b, c}, {colour, colour, colour}});
}

void AppendTop(std::vector<DebugTriangle*>& t, const BoxBounds& b, const glm::vec4& colour)
{
    // The top face lies at y1, split into two triangles along the diagonal from (x0, z1) to (x1,
    // z0).
    AddTriangle(t, {b.x0, b.y1, b.z0}, {b.x0, b.y1, b.z1}, {b.x1, b.y1, b.z0}, colour);
    AddTriangle(t, {b.x1, b.y1, b.z1}, {b.x1, b.y1, b.z0}, {b.x0, b.y1, b.z1}, colour);
}

} // namespace

void AppendWireBoxLines(std::vector<DebugLine*>& lines, const glm::vec3& centre, float width, float height,
                        float depth, const glm::vec4& colour)
{
    const BoxBounds b = Bounds(centre, width, height, depth);
    auto add = [&](const glm::vec3& s, const glm::vec3& e) { lines.push_back(new DebugLine {s, e, colour, colour}); };
    // The four edges of each z face, then the four edges along z that join them: twelve lines in
    // all.
    for (float z : {b.z0, b.z1}) {
        add({b.x0, b.y0, z}, {b.x1, b.y0, z});
        add({b.x0, b.y1, z}, {b.x1, b.y1, z});
        add({b.x0, b.y0, z}, {b.x0, b.y1, z});
        add({b.x1, b.y0, z}, {b.x1, b.y1, z});
    }
    add({b.x0, b.y0, b.z0}, {b.x0, b.y0, b.z1});
    add({b.x1, b.y0, b.z0}, {b.x1, b.y0, b.z1});
    add({b.x0, b.y1, b.z0}, {b.x0, b.y1, b.z1});
    add({b.x1, b.y1, b.z0}, {b.x1, b.y1, b.z1});
}

void AppendBoxTriangles(std::vector<DebugTriangle*>& t, const glm::vec3& centre, float width, float height,
                        float depth, const glm::vec4& colour)
{
    const BoxBounds b = Bounds(centre, width, height, depth);
    // Six faces of two triangles each: twelve triangles, which BuildTriangleMesh turns into 36
    // vertices.
    AppendTop(t, b, colour);
    // bottom
    AddTriangle(t, {b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x0, b.y0, b.z1}, colour);
    AddTriangle(t, {b.x1, b.y0, b.z1}, {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z0}, colour);
    // side x0
    AddTriangle(t, {b.x0, b.y0, b.z0}, {b.x0, b.y0, b.z1}, {b.x0, b.y1, b.z0}, colour);
    AddTriangle(t, {b.x0, b.y1, b.z1}, {b.x0, b.y1, b.z0}, {b.x0, b.y0, b.z1}, colour);
    // side x1
    AddTriangle(t, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z1}, colour);
    AddTriangle(t, {b.x1, b.y1, b.z1}, {b.x1, b.y0, b.z1}, {b.x1, b.y1, b.z0}, colour);
    // side z1
    AddTriangle(t, {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}, {b.x1, b.y0, b.z1}, colour);
    AddTriangle(t, {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1}, {b.x0, b.y1, b.z1}, colour);
    // side z0
    AddTriangle(t, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z0}, {b.x0, b.y1, b.z0}, colour);
    AddTriangle(t, {b.x0, b.y0, b.z0}, {b.x0, b.y1, b.z0}, {b.x1, b.y0, b.z0}, colour);
}

void AppendQuadTriangles(std::vector<DebugTriangle*>& t, const glm::vec3& centre, float width, float height,
                         float depth, const glm::vec4& colour)
{
    // Only the top face of the box: height only moves the face to centre.y + height / 2, and depth
    // sets its z extent.
    AppendTop(t, Bounds(centre, width, height, depth), colour);
}

ColouredMesh BuildLineMesh(const std::vector<DebugLine*>& lines)
{
    ColouredMesh mesh;
    // Fourteen floats per line: two vertices of seven.
    mesh.vertices.reserve(lines.size() * 14);
    for (const DebugLine* line : lines) {
        PushVertex(mesh.vertices, line->start, line->startColour);
        PushVertex(mesh.vertices, line->end, line->endColour);
    }
    // The indices just count from 0, so vertices are never shared between lines.
    for (uint32_t i = 0; i < lines.size() * 2; ++i) {
        mesh.indices.push_back(i);
    }
    return mesh;
}

ColouredMesh BuildTriangleMesh(const std::vector<DebugTriangle*>& triangles)
{
    ColouredMesh mesh;
    mesh.vertices.reserve(triangles.size() * 21);
    for (const DebugTriangle* t : triangles) {
        for (int k = 0; k < 3; ++k) {
            PushVertex(mesh.vertices, t->corners[k], t->colours[k]);
        }
    }
    for (uint32_t i = 0; i < triangles.size() * 3; ++i) {
        mesh.indices.push_back(i);
    }
    return mesh;
}

void AppendColouredQuad(ColouredMesh& mesh, const glm::vec2& topLeft, const glm::vec2& topRight,
                        const glm::vec2& bottomRight, const glm::vec2& bottomLeft, const glm::vec4& cTopLeft,
                        const glm::vec4& cTopRight, const glm::vec4& cBottomRight, const glm::vec4& cBottomLeft)
{
    // The quad's indices start at the vertex count before its four vertices, so quads can be
    // appended to a mesh that already has vertices.
    const uint32_t b = static_cast<uint32_t>(mesh.VertexCount());
    PushVertex(mesh.vertices, glm::vec3(topLeft, 0.0f), cTopLeft);
    PushVertex(mesh.vertices, glm::vec3(topRight, 0.0f), cTopRight);
    PushVertex(mesh.vertices, glm::vec3(bottomRight, 0.0f), cBottomRight);
    PushVertex(mesh.vertices, glm::vec3(bottomLeft, 0.0f), cBottomLeft);
    // Two triangles split along the top-left to bottom-right diagonal: (tl, br, tr) and (br, tl,
    // bl).
    mesh.indices.insert(mesh.indices.end(), {b, b + 2, b + 1, b + 2, b, b + 3});
}

ColouredMesh BuildScreenRectMesh(const std::vector<ScreenRect*>& rects, int width, int height)
{
    ColouredMesh mesh;
    const float hw = static_cast<float>(width) / 2.0f;
    const float hh = static_cast<float>(height) / 2.0f;
    for (const ScreenRect* r : rects) {
        // Pixels to NDC: x / (width / 2) - 1, so x 200 in a width of 800 gives -0.5. y is not
        // flipped, so y0 lands at the lower NDC value.
        const float x0 = r->x0 / hw - 1.0f;
        const float x1 = r->x1 / hw - 1.0f;
        const float y0 = r->y0 / hh - 1.0f;
        const float y1 = r->y1 / hh - 1.0f;
        // The digits of each colour name its x end, then its y end: colour01 goes to (x0, y1), and
        // colour10 to (x1, y0).
        AppendColouredQuad(mesh, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}, r->colour01, r->colour11, r->colour10,
                           r->colour00);
    }
    return mesh;
}

TexturedQuadMesh BuildTexturedQuad(const glm::vec2& b, const glm::vec2& c)
{
    // Four vertices of x, y, u, v: corner b gets v 0 and corner c gets v 1, with the same index
    // pattern as AppendColouredQuad.
    return TexturedQuadMesh {{b.x, c.y, 0.0f, 1.0f, c.x, c.y, 1.0f, 1.0f, c.x, b.y, 1.0f, 0.0f, b.x, b.y, 0.0f, 0.0f},
                             {0, 2, 1, 2, 0, 3}};
}

ColouredMesh BuildScreenTransition(float progress, int width, int height)
{
    ColouredMesh mesh;
    if (width <= 0 || height <= 0) {
        return mesh;
    }
    const float step = 0.04761905f; // 1/21: the delay between neighbouring cells
    // The screen is 20 cells wide, and rows counts square cells down the height: 800 x 600 gives
    // cw 40, 15 rows and h 7.
    const float cw = static_cast<float>(width) / 20.0f;
    const int rows = static_cast<int>(std::ceil(static_cast<float>(height) / cw));
    const int h = rows / 2;
    // A cell's height in NDC: 40 pixels out of 600 is 40 / 600 * 2 = 0.133.
    const float r = cw / static_cast<float>(height) * 2.0f;
    mesh.vertices.reserve(static_cast<size_t>(20 * rows) * 28);
    mesh.indices.reserve(static_cast<size_t>(20 * rows) * 6);
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < rows; ++j) {
            // Each cell's delay grows with its grid distance from column 10, row h, so the grid
            // fills outward from the centre in a diamond. Cell (0, 0) with h 7 waits 17 * step =
            // 0.81.
            const float e = static_cast<float>(std::abs(j - h) + std::abs(i - 10)) * step;
            // (e + step) - e is step, so every cell takes about 0.148, apart from float rounding.
            const float duration = (e + step) - e + 0.1f;
            float s = 1.0f;
            // Before the delay, t is negative, q = t(2 - t) is negative and s is 0. During the
            // duration, s eases from 0 to 1 (t 0.5 gives 0.75). After it, s stays 1.
            if (progress - e < duration) {
                const float t = (progress - e) / duration;
                const float q = -t * (t - 2.0f);
                s = q <= 0.0f ? 0.0f : std::min(q, 1.0f);
            }
            // Each column spans 0.1 in NDC, and the cell scales about its centre at i * 0.1 -
            // 0.95.
            const float left = static_cast<float>(i) * 0.1f - 1.0f + 0.05f - s * 0.05f;
            const float right = left + s * 0.1f;
            // Rows run down from y 1. The centre of row j is at 1 - j * r - r / 2, and the cell
            // scales about it.
            const float top = 1.0f - static_cast<float>(j) * r - r / 2.0f + r / 2.0f * s;
            const float bottom = top - r * s;
            // Colour and alpha both scale with s, so a cell fades in as it grows.
            const glm::vec4 colour(0.31f * s, 0.15f * s, 0.03f * s, 0.75f * s);
            AppendColouredQuad(mesh, {left, top}, {right, top}, {right, bottom}, {left, bottom}, colour, colour,
                               colour, colour);
        }
    }
    return mesh;
}

ColouredMesh BuildFadeOverlay(float alpha)
{
    ColouredMesh mesh;
    // Black over the whole NDC square, covered only as much as alpha says.
    const glm::vec4 c(0.0f, 0.0f, 0.0f, alpha);
    AppendColouredQuad(mesh, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, c, c, c, c);
    return mesh;
}

ColouredMesh BuildGradientBackground(const glm::vec3& bottomLeft, const glm::vec3& topLeft,
                                     const glm::vec3& bottomRight, const glm::vec3& topRight)
{
    ColouredMesh mesh;
    // Each corner's colour is opaque; the two triangles blend between them.
    AppendColouredQuad(mesh, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, glm::vec4(topLeft, 1.0f),
                       glm::vec4(topRight, 1.0f), glm::vec4(bottomRight, 1.0f), glm::vec4(bottomLeft, 1.0f));
    return mesh;
}

ColouredMesh BuildStripedBand(int band, bool vertical, bool fadeToBlack)
{
    static const glm::vec3 kBands[6] = {{1.0f, 0.0f, 0.04f}, {1.0f, 0.64f, 0.17f}, {1.0f, 1.0f, 0.25f},
                                        {0.0f, 0.5f, 0.09f}, {0.0f, 0.0f, 0.97f}, {0.52f, 0.0f, 0.49f}};
    ColouredMesh mesh;
    // A band outside 0 to 5 gives an empty mesh.
    if (band < 0 || band > 5) {
        return mesh;
    }
    // Each band spans a third of the NDC width or height. Vertical band 0 covers -1 to -0.667 and
    // band 5 covers 0.667 to 1.
    const float third = 0.33333334f;
    const float k = static_cast<float>(band);
    float left = -1.0f, right = 1.0f, top = 1.0f, bottom = -1.0f;
    if (vertical) {
        left = k * third - 1.0f;
        right = (k + 1.0f) * third - 1.0f;
    } else {
        top = 1.0f - k * third;
        bottom = 1.0f - (k + 1.0f) * third;
    }
    const glm::vec4 full(kBands[band], 1.0f);
    glm::vec4 tl = full, tr = full, br = full, bl = full;
    // With fadeToBlack the bottom edge turns black; otherwise the left edge drops to half the
    // band's colour.
    if (fadeToBlack) {
        br = bl = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    } else {
        tl = bl = glm::vec4(kBands[band] * 0.5f, 1.0f);
    }
    AppendColouredQuad(mesh, {left, top}, {right, top}, {right, bottom}, {left, bottom}, tl, tr, br, bl);
    return mesh;
}

ColouredMesh BuildTwoToneHalf(int half)
{
    ColouredMesh mesh;
    // Half 0 is the left half, light grey; any other value gives the right half, dark grey.
    const float grey = half == 0 ? 0.85f : 0.05f;
    const glm::vec4 c(grey, grey, grey, 1.0f);
    const float left = half == 0 ? -1.0f : 0.0f;
    const float right = left + 1.0f;
    AppendColouredQuad(mesh, {left, 1.0f}, {right, 1.0f}, {right, -1.0f}, {left, -1.0f}, c, c, c, c);
    return mesh;
}
