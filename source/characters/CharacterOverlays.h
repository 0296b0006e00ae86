#pragma once
// The layout of a battle character's screen overlays: the HP and MP bars with their numbers, and the
// markers over it (knock-out countdown, "DEFEND", charge marker, status icons). Plain functions of
// the character's values and its projected anchors; positions are window pixels from the bottom-left.

#include "render/DebugGeometry.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <vector>

enum OverlayAlign : int {
    OVERLAY_ALIGN__LEFT = 0,
    OVERLAY_ALIGN__CENTRE = 1,
    OVERLAY_ALIGN__RIGHT = 2,
};

// Outlined title text: drawn in the back colour, then the face colour, bottom edge at the anchor. A
// plain text is drawn once, in the plain GUI font and the face colour.
struct OverlayText {
    std::string text;
    float size = 18.0f;
    glm::vec2 anchor {0.0f};
    OverlayAlign align = OVERLAY_ALIGN__LEFT;
    glm::vec4 back {1.0f};
    glm::vec4 face {0.0f, 0.0f, 0.0f, 1.0f};
    bool plain = false;
};

// A GUI image by its centre and size.
struct OverlayImage {
    int image = -1;
    glm::vec2 centre {0.0f};
    glm::vec2 size {0.0f};
    float alpha = 1.0f;
};

// One overlay draw, image or text, in drawing order.
struct OverlayItem {
    bool isImage = false;
    OverlayImage image;
    OverlayText text;
};

// Where a character's overlay texts and images go: the game's outlined title text and GUI images, and
// the icon of each status effect. Tests record what arrives.
class CharacterOverlaySink {
public:
    virtual ~CharacterOverlaySink() = default;
    virtual void DrawOverlay(const OverlayItem& item) = 0;
    virtual int GetStatusEffectIcon(int statusEffect) const = 0;
};

// The fill share of a value: 0 for a maximum of 0 or less, else value / maximum within [0, 1].
float BarRatio(float value, float maximum);

struct HealthBarLayout {
    ScreenRect rects[6] {};   // HP fill, HP rest, HP frame, MP fill, MP rest, MP frame
    OverlayText hp;
    OverlayText mp;
};
// The bars 80 px wide from sx - 40 at the anchor (sx, sy).
HealthBarLayout LayoutHealthBar(float hp, float maxHp, float mp, float maxMp, int sx, int sy, float alpha);

struct CharacterMarkerState {
    bool knockedOut = false;
    bool removed = false;
    bool defending = false;
    bool charging = false;
    int turnState = 0;
    float knockOutMarkerDelay = 0.0f;
    int knockOutMarkerPhase = 0;
    float knockOutMarkerElapsed = 0.0f;
    float knockOutMarkerDuration = 0.0f;
    int knockOutCountdown = 0;
    int knockOutMarkerImage = -1;
    int chargingMarkerImage = -1;
    std::vector<int> statusEffects;
    std::vector<int> statusTurns;   // by status effect id; missing ids count as 0
};

// The markers in drawing order. anchor gives the window position of the point that many units above
// the character (truncated to whole pixels); statusIcon the GUI image of a status effect.
std::vector<OverlayItem> LayoutCharacterMarkers(const CharacterMarkerState& state,
                                                const std::function<glm::ivec2(float height)>& anchor,
                                                const std::function<int(int statusEffect)>& statusIcon);
