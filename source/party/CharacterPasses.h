#pragma once
// Which battle characters the draw passes highlight, outline and label, and how strongly: plain
// functions of the game's state as the frame's render hands it over, shared by the GL passes of the
// character manager and tested without a window.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class CharacterManager;
class Player;
struct Light;

// What the passes read of the game around the characters, filled by the game for each frame.
struct CharacterDrawState {
    int gameMode = 0;
    int gameState = 0;
    int turnState = 0;
    const Player* selected = nullptr;   // the character whose panel the HUD shows
    bool selectionFlag = false;
    std::vector<Player*> attackTargets;
    float turnMenuAlpha = 0.0f;
    float activeCharacterAlpha = 0.0f;
    float targetCharacterAlpha = 0.0f;
    float targetPreviewAlpha = 0.0f;
    bool enemyOutlines = false;
    bool battleWon = false;
    bool battleLost = false;
    int windowHeight = 0;
    // The placement phase.
    bool mouseControls = false;   // the ghost follows the hovered tile instead of the cursor
    int placedCount = 0;
    int placementCount = 0;
    std::string mapName;
};

// The camera and light of the lit, shadow and outline passes.
struct CharacterPassView {
    const Camera* camera = nullptr;
    const Light* light = nullptr;
    glm::vec3 lightEye {0.0f};
    glm::vec3 lightTarget {0.0f};
    uint32_t shadowMap = 0;
};

// The highlight sets, each in battle-list order.
struct CharacterHighlightSets {
    std::vector<Player*> current;
    std::vector<Player*> targets;
    std::vector<Player*> selected;
    std::vector<Player*> blinking;
    std::vector<Player*> enemies;
    std::vector<Player*> nearby;
};

// Not in a blink step, not following a path, no keyframe animation and its action over.
bool IsCharacterIdle(const Player& character);
CharacterHighlightSets BuildHighlightSets(const CharacterManager& manager, const CharacterDrawState& state);
// The normal lit pass leaves out every highlighted character, and AI characters during SetupBattle.
bool IsDrawnByNormalPass(const Player& character, const CharacterHighlightSets& sets, const CharacterDrawState& state);
// The highlighted pass's characters in drawing order: Current, Targets, Selected, Blinking, Enemies, Nearby.
std::vector<Player*> GetHighlightedDrawOrder(const CharacterHighlightSets& sets);

struct CharacterOutline {
    Player* character = nullptr;
    glm::vec4 colour {1.0f};   // RGB and alpha
};
// Current blue at the turn menu's alpha, Targets red at the preview's, Selected white at the target
// panel's, then Enemies, Blinking and Nearby red at 1.
std::vector<CharacterOutline> GetCharacterOutlines(const CharacterHighlightSets& sets, const CharacterDrawState& state);

struct CharacterHudBar {
    Player* character = nullptr;
    float alpha = 1.0f;
};
// The HP bars of RenderCharacterHuds; none in SetupBattle, nor in TurnState Move to Turn Character
// unless all is set.
std::vector<CharacterHudBar> GetCharacterHudBars(const CharacterManager& manager, const CharacterDrawState& state,
                                                 bool all);

// The overhead icon of a character projected to (x, y) (window pixels from the bottom-left, whole
// pixels): a 44 x 44 rectangle whose top-left corner lies at (x - 22, H - y - 22 - 25 a) from the
// top-left, drawn at alpha a.
struct InteractionIconRect {
    float left = 0.0f;
    float top = 0.0f;
    float width = 44.0f;
    float height = 44.0f;
    float alpha = 0.0f;
};
InteractionIconRect GetInteractionIconRect(const glm::vec2& projected, float highlight, int windowHeight);
