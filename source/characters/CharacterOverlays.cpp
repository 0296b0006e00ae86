/*
 * Turns a battle character's values into flat drawing data: screen rectangles, outlined or plain
 * texts, and GUI images. LayoutHealthBar fills a fixed six-rectangle layout plus two number texts
 * around one projected point. LayoutCharacterMarkers appends items in the order they should be
 * drawn. It asks the caller's anchor callback to project each marker's height into window pixels,
 * and the statusIcon callback for each effect's image. Nothing is drawn here; a sink receives the
 * items one by one.
 */
#include "characters/CharacterOverlays.h"

#include "core/Easing.h"
#include "core/GameEnums.h"
#include "skills/SkillEnums.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBarWidth = 80.0f;
// Heights above the character, in the units anchor takes, of the knock-out, defend, charge and
// status markers.
constexpr float kKnockOutAnchor = 3.0f;
constexpr float kDefendAnchor = 1.8f;
constexpr float kChargeAnchor = 2.0f;
constexpr float kStatusAnchor = 3.2f;
// Pixels between neighbouring status icons in the row.
constexpr float kStatusSpacing = 26.0f;

// Puts the one colour in all four colour slots of the rectangle, giving a flat fill.
ScreenRect Rect(float x0, float y0, float x1, float y1, const glm::vec4& colour)
{
    return {x0, y0, x1, y1, colour, colour, colour, colour};
}

// A square image at full alpha.
OverlayItem Image(int image, float x, float y, float size)
{
    OverlayItem item;
    item.isImage = true;
    item.image = {image, {x, y}, {size, size}, 1.0f};
    return item;
}

// Centred, outlined text (plain stays false) with a black face and the given back colour.
OverlayItem Text(std::string text, float size, float x, float y, const glm::vec4& back)
{
    OverlayItem item;
    item.text = {std::move(text), size, {x, y}, OVERLAY_ALIGN__CENTRE, back, {0.0f, 0.0f, 0.0f, 1.0f}};
    return item;
}

} // namespace

// The negated comparison also returns 0 for a NaN maximum. For example, 30 of 120 gives 0.25, and
// 150 of 120 is clamped to 1.
float BarRatio(float value, float maximum)
{
    if (!(maximum > 0.0f) || std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value / maximum, 0.0f, 1.0f);
}

HealthBarLayout LayoutHealthBar(float hp, float maxHp, float mp, float maxMp, int sx, int sy, float alpha)
{
    HealthBarLayout out;
    const float l = static_cast<float>(sx) - kBarWidth * 0.5f;
    const float y = static_cast<float>(sy);
    const glm::vec4 grey(0.24f, 0.24f, 0.24f, alpha);
    const glm::vec4 black(0.0f, 0.0f, 0.0f, alpha);

    // Red when empty, green when full.
    const float r = BarRatio(hp, maxHp);
    // The colour blends linearly with r: r = 1 gives (0, 0.58, 0.23), r = 0 gives (0.97, 0.14,
    // 0.1), and r = 0.5 gives (0.485, 0.36, 0.165).
    const glm::vec4 hpFill((1.0f - r) * 0.97f, r * 0.58f + (1.0f - r) * 0.14f, r * 0.23f + (1.0f - r) * 0.1f, alpha);
    // The fill and the grey rest meet at l + 80·r, so r = 0.25 gives a 20 px fill and a 60 px
    // rest. The black frame is 2 px larger on every side.
    out.rects[0] = Rect(l, y - 5.0f, l + kBarWidth * r, y + 5.0f, hpFill);
    out.rects[1] = Rect(l + kBarWidth * r, y - 5.0f, l + kBarWidth, y + 5.0f, grey);
    out.rects[2] = Rect(l - 2.0f, y - 7.0f, l + kBarWidth + 2.0f, y + 7.0f, black);

    // Pale blue when empty, blue when full.
    const float q = BarRatio(mp, maxMp);
    // q = 0 gives (0.71, 0.74, 1.0) and q = 1 gives (0.1, 0.14, 0.97). The MP rows sit below the
    // HP rows in window pixels.
    const glm::vec4 mpFill((1.0f - q) * 0.71f + q * 0.1f, q * 0.14f + (1.0f - q) * 0.74f, q * 0.97f + (1.0f - q), alpha);
    out.rects[3] = Rect(l, y - 13.0f, l + kBarWidth * q, y - 7.0f, mpFill);
    out.rects[4] = Rect(l + kBarWidth * q, y - 13.0f, l + kBarWidth, y - 7.0f, grey);
    out.rects[5] = Rect(l - 2.0f, y - 15.0f, l + kBarWidth + 2.0f, y - 5.0f, black);

    const glm::vec4 back(1.0f, 1.0f, 1.0f, alpha);
    // HP rounds to the nearest whole point; MP is cut to its whole part.
    out.hp = {std::to_string(std::lround(hp)), 18.0f, {l, y + 7.0f}, OVERLAY_ALIGN__LEFT, back, black};
    out.mp = {std::to_string(static_cast<long>(mp)), 18.0f, {l + kBarWidth, y - 37.0f}, OVERLAY_ALIGN__RIGHT, back, black};
    return out;
}

std::vector<OverlayItem> LayoutCharacterMarkers(const CharacterMarkerState& s,
                                                const std::function<glm::ivec2(float height)>& anchor,
                                                const std::function<int(int statusEffect)>& statusIcon)
{
    std::vector<OverlayItem> out;
    // The knock-out marker appears only once its delay has run out. Its bob eases from 80 to 90 in
    // phase 0 and back in the other phase, and is subtracted from the anchor before truncation.
    // The image sits 14 px above the countdown text.
    if (s.knockedOut && !s.removed && s.knockOutMarkerDelay <= 0.0f) {
        const glm::ivec2 a = anchor(kKnockOutAnchor);
        const float bob = s.knockOutMarkerPhase == 0
                              ? EaseInOutQuad(s.knockOutMarkerElapsed, 80.0f, 10.0f, s.knockOutMarkerDuration)
                              : EaseInOutQuad(s.knockOutMarkerElapsed, 90.0f, -10.0f, s.knockOutMarkerDuration);
        const float y = std::trunc(static_cast<float>(a.y) - bob);
        out.push_back(Image(s.knockOutMarkerImage, static_cast<float>(a.x), y + 14.0f, 44.0f));
        out.push_back(Text(std::to_string(s.knockOutCountdown), 28.0f, static_cast<float>(a.x), y,
                           {0.9f, 0.1f, 0.2f, 1.0f}));
    }
    if (s.defending) {
        const glm::ivec2 a = anchor(kDefendAnchor);
        out.push_back(Text("DEFEND", 18.0f, static_cast<float>(a.x), static_cast<float>(a.y), {0.97f, 0.88f, 0.2f, 1.0f}));
    }
    // The charge marker is hidden while the turn is in the charged attack or the action itself.
    if (s.charging && s.turnState != TURN_STATE__CHARGED_ATTACK && s.turnState != TURN_STATE__DO_ACTION) {
        const glm::ivec2 a = anchor(kChargeAnchor);
        out.push_back(Image(s.chargingMarkerImage, static_cast<float>(a.x), static_cast<float>(a.y) + 12.0f, 44.0f));
        out.push_back(Text("C", 24.0f, static_cast<float>(a.x), static_cast<float>(a.y), {0.97f, 0.38f, 0.1f, 1.0f}));
    }
    // The icons run rightwards from the anchor, so the third sits at a.x + 52. Only doom shows its
    // remaining turns, and only when there is at least one. An effect id beyond statusTurns counts
    // as 0 and shows no number.
    if (!s.statusEffects.empty()) {
        const glm::ivec2 a = anchor(kStatusAnchor);
        for (size_t i = 0; i < s.statusEffects.size(); ++i) {
            const int status = s.statusEffects[i];
            const float x = static_cast<float>(a.x) + kStatusSpacing * static_cast<float>(i);
            out.push_back(Image(statusIcon(status), x, static_cast<float>(a.y), 24.0f));
            const bool known = status >= 0 && static_cast<size_t>(status) < s.statusTurns.size();
            const int turns = known ? s.statusTurns[status] : 0;
            if (status == STATUS_EFFECT__DOOM && turns > 0) {
                out.push_back(Text(std::to_string(turns), 16.0f, x + 10.0f, static_cast<float>(a.y) + 5.0f,
                                   {1.0f, 1.0f, 1.0f, 1.0f}));
            }
        }
    }
    return out;
}
