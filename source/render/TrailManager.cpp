/*
 * Trails keep their edge pairs in two deques. Owners call AddPointPair each frame. Update counts
 * down each trail's cooldown, shrinks finishing trails from the oldest end and erases dead ones.
 * Render widens each pair about its middle by a taper and appends double-sided triangles to the
 * renderer's debug triangle list. AppendCompanionPathLines appends debug lines in the same way.
 */
#include "render/TrailManager.h"

#include "render/DebugGeometry.h"
#include "render/Renderer.h"

#include <algorithm>

void Trail::AddPointPair(const glm::vec3& a, const glm::vec3& b)
{
    // Update lowers addCooldown by dt, so a frame longer than 0.001 reopens the slot, and calls
    // within the same frame overwrite the newest pair.
    if (addCooldown > 0.0f && !edgeA.empty()) {
        edgeA.back() = a;
        edgeB.back() = b;
        return;
    }
    edgeA.push_back(a);
    edgeB.push_back(b);
    // A limit below 1 keeps nothing rather than everything.
    while (!edgeA.empty() && static_cast<int>(edgeA.size()) >= std::max(maxPairs, 1)) {
        edgeA.pop_front();
        edgeB.pop_front();
    }
    addCooldown = 0.001f;
}

TrailManager::TrailManager(Renderer* renderer)
    : m_renderer(renderer)
{
}

// The trail lives behind a unique_ptr, so the returned pointer stays valid while m_trails grows,
// until the trail is erased.
Trail* TrailManager::CreateTrail(int maxPairs, const glm::vec4& colour)
{
    auto trail = std::make_unique<Trail>();
    trail->maxPairs = maxPairs;
    trail->colour = colour;
    m_trails.push_back(std::move(trail));
    return m_trails.back().get();
}

void TrailManager::Update(float dt)
{
    for (const auto& trail : m_trails) {
        trail->addCooldown -= dt;
        // A finishing trail loses one pair per update; the update that finds it empty marks it
        // dead, and it is erased in that same update.
        if (trail->finishing) {
            if (trail->edgeA.empty()) {
                trail->dead = true;
            } else {
                trail->edgeA.pop_front();
                trail->edgeB.pop_front();
            }
        }
    }
    std::erase_if(m_trails, [](const std::unique_ptr<Trail>& t) { return t->dead; });
}

void TrailManager::Render()
{
    if (!m_renderer) {
        return;
    }
    std::vector<DebugTriangle*>& out = m_renderer->m_debugTriangles;
    std::vector<glm::vec3> a;
    std::vector<glm::vec3> b;
    for (const auto& owned : m_trails) {
        const Trail& trail = *owned;
        const size_t n = std::min(trail.edgeA.size(), trail.edgeB.size());
        if (n < 2) {
            continue;
        }
        // Pair k narrows towards its middle by (1 - k / C) / 2: the oldest is a point, a full trail's
        // newest keeps its width. Two or more pairs mean maxPairs was at least 3, so C is at least 1.
        const float c = static_cast<float>(trail.maxPairs - 2);
        if (c < 1.0f) {
            continue;
        }
        a.resize(n);
        b.resize(n);
        for (size_t k = 0; k < n; ++k) {
            const float d = (1.0f - static_cast<float>(k) / c) * 0.5f;
            const glm::vec3 across = trail.edgeA[k] - trail.edgeB[k];
            a[k] = trail.edgeA[k] - d * across;
            b[k] = trail.edgeB[k] + d * across;
        }
        for (size_t k = 0; k + 1 < n; ++k) {
            // Alpha rises with age order, from 0.25 at the oldest segment.
            const glm::vec4 colour(trail.colour.r, trail.colour.g, trail.colour.b, static_cast<float>(k) / c + 0.25f);
            // Both windings, so the ribbon shows from either side.
            const glm::vec3 corners[4][3] = {{a[k], b[k], a[k + 1]},
                                             {b[k], b[k + 1], a[k + 1]},
                                             {a[k], a[k + 1], b[k]},
                                             {b[k], a[k + 1], b[k + 1]}};
            for (const auto& tri : corners) {
                out.push_back(new DebugTriangle {{tri[0], tri[1], tri[2]}, {colour, colour, colour}});
            }
        }
    }
}

// Every line is allocated here and appended to the caller's list.
void AppendCompanionPathLines(std::vector<DebugLine*>& lines, const std::vector<glm::vec3>& pathPoints,
                              const glm::vec3& companionPosition, const glm::vec3& companionTarget)
{
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec4 magenta(1.0f, 0.0f, 1.0f, 1.0f);
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    for (const glm::vec3& point : pathPoints) {
        lines.push_back(new DebugLine {point, point + up, magenta, magenta});
    }
    lines.push_back(new DebugLine {companionPosition + up, companionTarget + up, red, red});
}
