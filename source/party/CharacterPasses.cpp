// The character highlight sets, outlines, HP bar alphas and icon rectangles the draw passes share.
#include "party/CharacterPasses.h"

#include "battle/Player.h"
#include "core/GameEnums.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Outline colours for the current character, for hostile highlights (targets, enemies, blinking
// and nearby), and for the selection.
constexpr glm::vec4 kCurrentOutline {0.12f, 0.22f, 1.0f, 1.0f};
constexpr glm::vec4 kHostileOutline {1.0f, 0.12f, 0.22f, 1.0f};
constexpr glm::vec4 kSelectedOutline {1.0f, 1.0f, 1.0f, 1.0f};
// The icon's side length and how far a fully highlighted icon rises, both in pixels.
constexpr float kIconSize = 44.0f;
constexpr float kIconRise = 25.0f;

bool Contains(const std::vector<Player*>& list, const Player* character)
{
    return std::find(list.begin(), list.end(), character) != list.end();
}

glm::vec4 WithAlpha(glm::vec4 colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

} // namespace

// A character is idle when it has no blink step, no path and no attack animation running, and its
// action timer has reached its duration.
bool IsCharacterIdle(const Player& character)
{
    return !character.m_blinkStep && !character.m_pathActive && !character.m_attackAnimationRunning &&
           !(character.m_actionTimer < character.m_actionDuration);
}

// A character can fall into several sets. Each set keeps list order.
CharacterHighlightSets BuildHighlightSets(const CharacterManager& manager, const CharacterDrawState& state)
{
    CharacterHighlightSets sets;
    Player* current = manager.m_currentCharacter;
    // The current character is highlighted only in the menu or movement state, and only while
    // idle.
    if (current && (state.turnState == TURN_STATE__MENU_SELECT || state.turnState == TURN_STATE__MOVEMENT) &&
        IsCharacterIdle(*current)) {
        sets.current.push_back(current);
    }
    const bool setup = state.gameState == GAME_STATE__SETUP_BATTLE;
    // Selection shows during battle setup, or when no action runs and the current character is
    // human-controlled. It never shows in exploration, in the transition to battle, or in dialog.
    const bool selecting = setup || (state.turnState == TURN_STATE__NO_ACTION && current && !current->IsAIControlled());
    const bool hidden = state.gameState == GAME_STATE__EXPLORATION ||
                        state.gameState == GAME_STATE__EXPLORATION_TRANSITION_BATTLE ||
                        state.gameState == GAME_STATE__DIALOG;
    for (Player* p : manager.m_characters) {
        // A target in a blink step is left out of the targets set; while lit, it appears in the
        // blinking set instead.
        if (state.turnState == TURN_STATE__ATTACK && Contains(state.attackTargets, p) && !p->m_blinkStep) {
            sets.targets.push_back(p);
        }
        if (selecting && !hidden && p == state.selected && !(setup && p->IsAIControlled())) {
            sets.selected.push_back(p);
        }
        if (p->m_blinkStep && p->m_blinkLit) {
            sets.blinking.push_back(p);
        }
        // Team 1 gets enemy outlines only when the state asks for them.
        if (p->m_team == 1 && state.enemyOutlines) {
            sets.enemies.push_back(p);
        }
    }
    if (current) {
        // Copied, so later changes to the current character's nearby list do not alter these sets.
        sets.nearby = current->m_nearbyCharacters;
    }
    return sets;
}

// AI characters during setup are excluded from the normal pass, and so is every character in any
// highlight set.
bool IsDrawnByNormalPass(const Player& character, const CharacterHighlightSets& sets, const CharacterDrawState& state)
{
    if (state.gameState == GAME_STATE__SETUP_BATTLE && character.IsAIControlled()) {
        return false;
    }
    for (const std::vector<Player*>* set :
         {&sets.current, &sets.targets, &sets.selected, &sets.blinking, &sets.enemies, &sets.nearby}) {
        if (Contains(*set, &character)) {
            return false;
        }
    }
    return true;
}

// The sets are joined in the same order IsDrawnByNormalPass checks them, so a character in two
// sets appears twice.
std::vector<Player*> GetHighlightedDrawOrder(const CharacterHighlightSets& sets)
{
    std::vector<Player*> order;
    for (const std::vector<Player*>* set :
         {&sets.current, &sets.targets, &sets.selected, &sets.blinking, &sets.enemies, &sets.nearby}) {
        order.insert(order.end(), set->begin(), set->end());
    }
    return order;
}

std::vector<CharacterOutline> GetCharacterOutlines(const CharacterHighlightSets& sets, const CharacterDrawState& state)
{
    std::vector<CharacterOutline> outlines;
    auto add = [&](const std::vector<Player*>& set, const glm::vec4& colour) {
        for (Player* p : set) {
            outlines.push_back({p, colour});
        }
    };
    // The first three sets fade with the state's alphas, while enemies, blinking and nearby use
    // the fixed hostile outline at full alpha.
    add(sets.current, WithAlpha(kCurrentOutline, state.turnMenuAlpha));
    add(sets.targets, WithAlpha(kHostileOutline, state.targetPreviewAlpha));
    add(sets.selected, WithAlpha(kSelectedOutline, state.targetCharacterAlpha));
    add(sets.enemies, kHostileOutline);
    add(sets.blinking, kHostileOutline);
    add(sets.nearby, kHostileOutline);
    return outlines;
}

std::vector<CharacterHudBar> GetCharacterHudBars(const CharacterManager& manager, const CharacterDrawState& state,
                                                 bool all)
{
    std::vector<CharacterHudBar> bars;
    // No bars are shown during setup, nor while moving to the turn character unless all bars are
    // asked for.
    if (state.gameState == GAME_STATE__SETUP_BATTLE ||
        (state.turnState == TURN_STATE__MOVE_TO_TURN_CHARACTER && !all)) {
        return bars;
    }
    // Rule 3's action: the best-scored queued action with an owner; its tiles' first standing characters.
    std::vector<Player*> underAction;
    if (state.turnState == TURN_STATE__CHARGED_ATTACK && manager.m_actionQueue) {
        const QueuedAction* best = nullptr;
        for (const auto& action : manager.m_actionQueue->actions) {
            if (action->owner && (!best || action->score > best->score)) {
                best = action.get();
            }
        }
        if (best) {
            for (Tile* tile : best->tiles) {
                if (Player* p = manager.GetCharacterOnTile(tile)) {
                    underAction.push_back(p);
                }
            }
        }
    }
    for (Player* p : manager.m_characters) {
        if (all) {
            bars.push_back({p, 1.0f});
            continue;
        }
        bool matched = false;
        float alpha = 0.0f;
        // Later rules override earlier ones: an attack target's alpha replaces the selection's,
        // and a character under the action always ends at 1.
        if (p == state.selected) {
            matched = true;
            if (state.selectionFlag) {
                alpha = 1.0f;
            } else {
                // Without the selection flag, the active character alpha is used if it is
                // positive; otherwise the target character alpha is used.
                alpha = state.activeCharacterAlpha > 0.0f ? state.activeCharacterAlpha : state.targetCharacterAlpha;
            }
        }
        if (Contains(state.attackTargets, p)) {
            matched = true;
            alpha = state.turnState == TURN_STATE__DO_ACTION ? 1.0f : state.targetPreviewAlpha;
        }
        if (Contains(underAction, p)) {
            matched = true;
            alpha = 1.0f;
        }
        // Alphas at or below 0.001 are dropped, so fully faded bars are not drawn.
        if (matched && alpha > 0.001f) {
            bars.push_back({p, alpha});
        }
    }
    return bars;
}

// For example, window height 720, projected (100.7, 300.2) and highlight 1 give left 78 and top
// 720 - 300 - 22 - 25 = 373: a 44 by 44 rectangle at alpha 1.
InteractionIconRect GetInteractionIconRect(const glm::vec2& projected, float highlight, int windowHeight)
{
    InteractionIconRect rect;
    const float x = std::trunc(projected.x);
    const float y = std::trunc(projected.y);
    rect.left = x - kIconSize * 0.5f;
    // Screen y is flipped against the window height, the icon is centred on the point, and it is
    // lifted by up to 25 pixels as the highlight grows.
    rect.top = static_cast<float>(windowHeight) - y - kIconSize * 0.5f - kIconRise * highlight;
    rect.width = kIconSize;
    rect.height = kIconSize;
    rect.alpha = highlight;
    return rect;
}
