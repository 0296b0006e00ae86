#pragma once
// The renderer's per-frame primitive records and the vertex arrays the flat and full-screen passes
// upload. Pure geometry: the GL side only uploads what these functions build.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

// A world-space line.
struct DebugLine {
    glm::vec3 start;
    glm::vec3 end;
    glm::vec4 startColour;
    glm::vec4 endColour;
};

// A world-space triangle: three corners, then their colours in the same order.
struct DebugTriangle {
    glm::vec3 corners[3];
    glm::vec4 colours[3];
};

// A window-space rectangle in pixels, origin bottom-left, y up. Colours at (x0, y0), (x0, y1),
// (x1, y0), (x1, y1).
struct ScreenRect {
    float x0, y0, x1, y1;
    glm::vec4 colour00;
    glm::vec4 colour01;
    glm::vec4 colour10;
    glm::vec4 colour11;
};

// Vertices of 7 floats (x, y, z, r, g, b, a) and 32-bit indices.
struct ColouredMesh {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    int VertexCount() const { return static_cast<int>(vertices.size() / 7); }
};

// Vertices of 4 floats (x, y, u, v) and the six indices of one quad.
struct TexturedQuadMesh {
    float vertices[16];
    uint32_t indices[6];
};

// The 12 edges of an axis-aligned box, each one line in the given colour.
void AppendWireBoxLines(std::vector<DebugLine*>& lines, const glm::vec3& centre, float width, float height,
                        float depth, const glm::vec4& colour);
// The 12 outward-facing (counter-clockwise) triangles of a box.
void AppendBoxTriangles(std::vector<DebugTriangle*>& triangles, const glm::vec3& centre, float width, float height,
                        float depth, const glm::vec4& colour);
// Only the top face of the same box (two triangles at centre.y + height / 2).
void AppendQuadTriangles(std::vector<DebugTriangle*>& triangles, const glm::vec3& centre, float width, float height,
                         float depth, const glm::vec4& colour);

// Two vertices per line, indices 0..n-1.
ColouredMesh BuildLineMesh(const std::vector<DebugLine*>& lines);
// Three vertices per triangle, indices 0..n-1.
ColouredMesh BuildTriangleMesh(const std::vector<DebugTriangle*>& triangles);
// Rectangles in normalised device coordinates for a window of this size.
ColouredMesh BuildScreenRectMesh(const std::vector<ScreenRect*>& rects, int width, int height);

// Appends one quad given by its corners (left, top), (right, top), (right, bottom), (left, bottom)
// in normalised device coordinates, each with its colour, and its indices b, b+2, b+1, b+2, b, b+3.
void AppendColouredQuad(ColouredMesh& mesh, const glm::vec2& topLeft, const glm::vec2& topRight,
                        const glm::vec2& bottomRight, const glm::vec2& bottomLeft, const glm::vec4& cTopLeft,
                        const glm::vec4& cTopRight, const glm::vec4& cBottomRight, const glm::vec4& cBottomLeft);

// The textured quad between corners b and c: (b.x, c.y) uv (0,1), (c.x, c.y) uv (1,1),
// (c.x, b.y) uv (1,0), (b.x, b.y) uv (0,0); indices 0, 2, 1, 2, 0, 3.
TexturedQuadMesh BuildTexturedQuad(const glm::vec2& b, const glm::vec2& c);

// The screen transition: 20 columns of square cells, growing from the centre outward with progress.
ColouredMesh BuildScreenTransition(float progress, int width, int height);
// One full-window quad, black at the given alpha.
ColouredMesh BuildFadeOverlay(float alpha);
// One full-window quad with these corner colours (alpha 1).
ColouredMesh BuildGradientBackground(const glm::vec3& bottomLeft, const glm::vec3& topLeft,
                                     const glm::vec3& bottomRight, const glm::vec3& topRight);
// Band k (0..5) of the rainbow background; each band is drawn by its own call.
ColouredMesh BuildStripedBand(int band, bool vertical, bool fadeToBlack);
// Half h (0 left, 1 right) of the black-and-white background.
ColouredMesh BuildTwoToneHalf(int half);
