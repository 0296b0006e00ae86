// A battle character's debug overlay, shown while the game's debug information is on: texts over it
// (team, turn score, charge, statuses, animation state) through the game's overlays, and lines in the
// scene (its box, tile zone and tile, movement target, axes, collision circle, view cone and its
// companion's path) in the renderer's debug line list.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterOverlays.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/Renderer.h"
#include "skills/StatusEffectNames.h"
#include "world/Tile.h"

#include <glm/vec4.hpp>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr float kDebugTeamHeight = 3.0f;
constexpr float kDebugTurnScoreHeight = 0.45f;
constexpr float kDebugChargeHeight = 0.85f;
constexpr float kDebugAnimationHeight = -0.65f;
constexpr glm::vec4 kDebugScoreBack {0.97f, 0.88f, 0.2f, 1.0f};
constexpr glm::vec4 kDebugStatusBack {0.37f, 0.92f, 0.72f, 1.0f};
constexpr glm::vec4 kDebugAnimationBack {0.97f, 0.48f, 0.6f, 1.0f};
constexpr glm::vec4 kDebugWhite {1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDebugRed {1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kDebugGreen {0.0f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kDebugBlue {0.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDebugYellow {1.0f, 1.0f, 0.0f, 1.0f};
constexpr float kDebugArcStep = 0.3141593f;   // a tenth of a half turn
constexpr int kDebugCircleLines = 21;         // the last one goes over the first again
constexpr int kDebugConeArcLines = 11;        // the first one has no length

// The animation state's line, or null for the states without one.
const char* DebugAnimationText(int state)
{
    switch (state) {
    case 0: return "Anim: No Animation";
    case 1: return "Anim: Idle";
    case 2: return "Anim: Running";
    case 3: return "Anim: Jumping";
    case 4: return "Anim: Attack Sword";
    case 5: return "Anim: Attack Spear";
    case 7: return "Anim: Attack Bow";
    case 8: return "Anim: Attack Round Kick";
    case 9: return "Anim: Attack Spell";
    case 14: return "Anim: Charging Sword";
    case 15: return "Anim: Charging Bow";
    case 16: return "Anim: Charging Spell";
    case 17: return "Anim: Defending";
    case 18: return "Anim: Hit Reaction";
    default: return nullptr;
    }
}

// The window position of a world point in whole pixels from the bottom-left corner.
glm::vec2 DebugAnchor(const Renderer& renderer, const Camera& camera, const glm::vec3& point)
{
    const glm::vec3 at = renderer.WorldToScreen(point, camera);
    return {static_cast<float>(static_cast<int>(at.x)), static_cast<float>(static_cast<int>(at.y))};
}

OverlayItem DebugTitle(std::string text, float size, const glm::vec2& anchor, const glm::vec4& back)
{
    OverlayItem item;
    item.text = {std::move(text), size, anchor, OVERLAY_ALIGN__CENTRE, back, {0.0f, 0.0f, 0.0f, 1.0f}};
    return item;
}

void AddDebugLine(Renderer& renderer, const glm::vec3& a, const glm::vec3& b, const glm::vec4& colour)
{
    renderer.m_debugLines.push_back(new DebugLine {a, b, colour, colour});
}

} // namespace

void Player::RenderDebugInfo(const Camera& camera)
{
    const CharacterContext* context = GetContext();
    CharacterOverlaySink* overlays = context ? context->overlays : nullptr;
    if (!overlays || !m_renderer) {
        return;
    }
    auto above = [&](float height) {
        return DebugAnchor(*m_renderer, camera, m_position + glm::vec3(0.0f, height, 0.0f));
    };
    char text[64];

    // 1. Team, plain white.
    const glm::vec2 team = above(kDebugTeamHeight);
    std::snprintf(text, sizeof(text), "Team: %i", static_cast<int>(m_team));
    OverlayItem teamItem;
    teamItem.text = {text, 14.0f, {team.x, team.y + 10.0f}, OVERLAY_ALIGN__LEFT, kDebugWhite, kDebugWhite, true};
    overlays->DrawOverlay(teamItem);

    // 2. Turn score.
    std::snprintf(text, sizeof(text), "TurnScore: %i", static_cast<int>(m_turnScore));
    overlays->DrawOverlay(DebugTitle(text, 18.0f, above(kDebugTurnScoreHeight), kDebugScoreBack));

    // 3. A pending charged action and its score.
    if (m_pendingChargedAction) {
        if (m_chargingAction) {
            std::snprintf(text, sizeof(text), "CHARGE: %i", static_cast<int>(m_chargingAction->score));
        } else {
            std::snprintf(text, sizeof(text), "CHARGING");
        }
        overlays->DrawOverlay(DebugTitle(text, 18.0f, above(kDebugChargeHeight), kDebugScoreBack));
    }

    // 4. The statuses in the order they came, each name followed by a blank.
    if (!m_statusEffects.empty()) {
        std::string names;
        for (int32_t status : m_statusEffects) {
            names += GetStatusEffectName(status) + " ";
        }
        const glm::vec2 at = DebugAnchor(*m_renderer, camera, m_position + glm::vec3(-0.5f, 0.95f, 0.0f));
        overlays->DrawOverlay(DebugTitle(names, 20.0f, at, kDebugStatusBack));
    }

    // 5. The animation state.
    if (const char* animation = DebugAnimationText(m_animationState)) {
        overlays->DrawOverlay(DebugTitle(animation, 16.0f, above(kDebugAnimationHeight), kDebugAnimationBack));
    }
}

void Player::RenderBoundingBox()
{
    if (!m_renderer) {
        return;
    }
    Renderer& renderer = *m_renderer;

    // 1. The box in model space, turned and placed by the model matrix: the four edges along x, then
    // those along y, then those along z, each from its negative end.
    const float a = m_modelScale / 0.075f;
    const float x[2] = {-0.75f * a, 0.75f * a};
    const float y[2] = {0.0f, 2.5f * a};
    const float z[2] = {-0.5f * a, 0.5f * a};
    auto corner = [&](int i, int j, int k) { return glm::vec3(m_modelMatrix * glm::vec4(x[i], y[j], z[k], 1.0f)); };
    // Pairs of the two other indices: bottom back, top back, bottom front, top front (x); back left,
    // back right, front left, front right (y); bottom left, bottom right, top left, top right (z).
    static constexpr int kDebugEdgeSides[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& e : kDebugEdgeSides) {
        AddDebugLine(renderer, corner(0, e[0], e[1]), corner(1, e[0], e[1]), kDebugWhite);
    }
    for (const auto& e : kDebugEdgeSides) {
        AddDebugLine(renderer, corner(e[0], 0, e[1]), corner(e[0], 1, e[1]), kDebugWhite);
    }
    for (const auto& e : kDebugEdgeSides) {
        AddDebugLine(renderer, corner(e[0], e[1], 0), corner(e[0], e[1], 1), kDebugWhite);
    }

    // 2. and 3.
    if (m_tilezone) {
        renderer.AddDebugWireBox(m_tilezone->position, 23.9f, 23.9f, 23.9f, kDebugYellow);
    }
    if (m_tile) {
        renderer.AddDebugWireBox(m_tile->position, 2.4f, 0.5f, 2.4f, kDebugRed);
    }

    // 4. and 5.
    const glm::vec3 raised(0.0f, 1.0f, 0.0f);
    const glm::vec3 origin = m_position + raised;
    AddDebugLine(renderer, origin, m_pathTarget + raised, kDebugRed);
    AddDebugLine(renderer, origin, origin + 3.0f * m_right, kDebugRed);
    AddDebugLine(renderer, origin, origin + 3.0f * m_up, kDebugGreen);
    AddDebugLine(renderer, origin, origin + 3.0f * m_facing, kDebugBlue);

    // 6. and 7. Exploration only: the collision circle, and the current character's view cone.
    const CharacterContext* context = GetContext();
    if (context && context->GetGameState() == GAME_STATE__EXPLORATION) {
        const glm::vec3 centre = m_position + glm::vec3(0.0f, 0.85f, 0.0f);
        const float r = m_collisionRadius;
        auto rim = [&](int i) {
            const float angle = static_cast<float>(i) * kDebugArcStep;
            return centre + glm::vec3(r * std::sin(angle), 0.0f, r * std::cos(angle));
        };
        for (int i = 0; i < kDebugCircleLines; ++i) {
            AddDebugLine(renderer, rim(i), rim(i + 1), kDebugWhite);
        }
        if (m_characterManager && m_characterManager->m_currentCharacter == this) {
            const float half = m_viewConeAngle * 0.5f;
            auto view = [&](float angle) {
                return glm::vec3(m_modelMatrix *
                                 glm::vec4(m_viewDistance * std::sin(angle), 0.85f, m_viewDistance * std::cos(angle), 1.0f));
            };
            AddDebugLine(renderer, centre, view(half), kDebugYellow);
            AddDebugLine(renderer, centre, view(-half), kDebugYellow);
            glm::vec3 previous = view(-half);
            for (int i = 0; i < kDebugConeArcLines; ++i) {
                const glm::vec3 next = view(static_cast<float>(i) * m_viewConeAngle / 10.0f - half);
                AddDebugLine(renderer, previous, next, kDebugYellow);
                previous = next;
            }
        }
    }

    // 8. The companion's path.
    if (m_lumexBuddy && m_lumexBuddy->m_record && m_hasLumexBuddy) {
        m_lumexBuddy->RenderCompanionPathDebug();
    }
}
