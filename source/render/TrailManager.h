#pragma once
// Fading ribbons behind swung weapons and flying projectiles. An owner feeds its trail one pair of
// edge points per frame; the trail keeps the recent pairs, tapers towards the oldest and, once the
// owner lets go (finishing), shrinks by one pair per update until it is freed. Render turns every
// trail into coloured triangles of the renderer's solid primitive list; no GPU buffer belongs to a
// trail.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <deque>
#include <memory>
#include <vector>

class Renderer;
struct DebugLine;

class Trail {
public:
    // Adds the newest pair, or moves it when a pair was already added since the last update: at most
    // one pair per frame, the frame's last call wins. Holds at most maxPairs - 1 pairs.
    void AddPointPair(const glm::vec3& a, const glm::vec3& b);

    bool dead = false;        // empty after finishing; freed at the end of the update
    bool finishing = false;   // set by the owner when it lets the trail go
    int maxPairs = 0;         // 50 for weapon swings, 45 for projectiles
    std::deque<glm::vec3> edgeA;   // first point of every pair, oldest first
    std::deque<glm::vec3> edgeB;   // second point of every pair, as long as edgeA
    float addCooldown = 0.0f;      // above 0 while this frame's pair is in
    glm::vec4 colour {1.0f};
};

class TrailManager {
public:
    explicit TrailManager(Renderer* renderer);
    TrailManager(const TrailManager&) = delete;
    TrailManager& operator=(const TrailManager&) = delete;

    // The manager owns the trail; its owner keeps the pointer until it sets finishing and forgets it.
    Trail* CreateTrail(int maxPairs, const glm::vec4& colour);
    void Update(float dt);
    // Appends the ribbons to the renderer's solid primitive list.
    void Render();

    const std::vector<std::unique_ptr<Trail>>& GetTrails() const { return m_trails; }

    Renderer* m_renderer;

private:
    std::vector<std::unique_ptr<Trail>> m_trails;
};

// The debug lines of a character model's companion path: a magenta post 1 unit high at every recorded
// path point, and a red line from the companion to its target, both ends raised by 1. The character
// model calls it while its companion shows.
void AppendCompanionPathLines(std::vector<DebugLine*>& lines, const std::vector<glm::vec3>& pathPoints,
                              const glm::vec3& companionPosition, const glm::vec3& companionTarget);
