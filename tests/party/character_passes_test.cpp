// Which characters the draw passes highlight and outline, the HP bars' alphas and the icon rectangle.
#include "battle/GridTestSupport.h"
#include "core/GameEnums.h"
#include "party/ActionQueue.h"
#include "party/CharacterPasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace battletest;

namespace {

// Four characters on a flat 4 by 4 grid. The four alphas differ, so any expected alpha shows which
// one a rule used: 0.6 menu, 0.4 target preview, 0.3 target character, 0.7 active character.
struct PassFixture : GridFixture {
    CharacterDrawState state;
    Player* current = nullptr;
    Player* target = nullptr;
    Player* enemy = nullptr;
    Player* bystander = nullptr;

    void SetUp() override
    {
        GridFixture::SetUp();
        BuildFlat(4, 4);
        current = AddCharacter(0, 0, 0);
        target = AddCharacter(1, 0, 1);
        enemy = AddCharacter(2, 0, 1);
        bystander = AddCharacter(3, 0, 0);
        manager.m_currentCharacter = current;
        for (Player* p : manager.m_characters) {
            // A timer past the duration counts as idle. The current-character test later raises
            // the duration to 5 to show a running action.
            p->m_actionDuration = 0.0f;   // idle: the action clock has run past its length
            p->m_actionTimer = 1.0f;
        }
        state.gameState = GAME_STATE__BATTLE;
        state.turnMenuAlpha = 0.6f;
        state.targetPreviewAlpha = 0.4f;
        state.targetCharacterAlpha = 0.3f;
        state.activeCharacterAlpha = 0.7f;
    }

    // Rebuilds the highlight sets on each call so state changes take effect. Every outline for p
    // is collected, so no outline gives an empty list and two outlines give two entries.
    std::vector<glm::vec4> OutlineOf(const Player* p) const
    {
        std::vector<glm::vec4> colours;
        for (const CharacterOutline& o : GetCharacterOutlines(BuildHighlightSets(manager, state), state)) {
            if (o.character == p) {
                colours.push_back(o.colour);
            }
        }
        return colours;
    }
};

} // namespace

TEST_F(PassFixture, OutlineColoursAndAlphasBySet)
{
    // Blue takes the menu alpha, 0.6. The target's red takes the preview alpha, 0.4, while enemy
    // and blink outlines use full alpha.
    const glm::vec4 blue(0.12f, 0.22f, 1.0f, 0.6f);
    const glm::vec4 red(1.0f, 0.12f, 0.22f, 1.0f);
    const struct {
        const char* name;
        int turnState;
        bool enemyOutlines;
        bool blink;
        Player* PassFixture::*who;
        std::vector<glm::vec4> expected;
    } cases[] = {
        {"current in the menu", TURN_STATE__MENU_SELECT, false, false, &PassFixture::current, {blue}},
        {"current while moving", TURN_STATE__MOVEMENT, false, false, &PassFixture::current, {blue}},
        {"current not in its menu", TURN_STATE__DO_ACTION, false, false, &PassFixture::current, {}},
        {"target in Attack", TURN_STATE__ATTACK, false, false, &PassFixture::target, {{1.0f, 0.12f, 0.22f, 0.4f}}},
        {"target outside Attack", TURN_STATE__MOVEMENT, false, false, &PassFixture::target, {}},
        {"enemy with EnemyOutlines", TURN_STATE__MOVEMENT, true, false, &PassFixture::enemy, {red}},
        {"blinking, lit half", TURN_STATE__MOVEMENT, false, true, &PassFixture::bystander, {red}},
        {"bystander", TURN_STATE__MENU_SELECT, false, false, &PassFixture::bystander, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.turnState = c.turnState;
        state.enemyOutlines = c.enemyOutlines;
        // Each case resets the target list and both blink flags, so no case depends on the one
        // before it.
        state.attackTargets = {target};
        bystander->m_blinkStep = c.blink;
        bystander->m_blinkLit = c.blink;
        Player* p = this->*c.who;
        EXPECT_EQ(OutlineOf(p), c.expected);
        // Whoever is outlined is drawn by the highlighted pass instead of the normal one.
        const CharacterHighlightSets sets = BuildHighlightSets(manager, state);
        // The normal pass draws exactly the characters left without an outline.
        EXPECT_EQ(IsDrawnByNormalPass(*p, sets, state), c.expected.empty());
    }
}

TEST_F(PassFixture, TheCurrentCharacterIsOutlinedOnlyWhenIdleAndTheSelectedInWhite)
{
    state.turnState = TURN_STATE__MENU_SELECT;
    // A path in progress, or a running action, removes the current character's outline even in the
    // menu.
    current->m_pathActive = true;
    EXPECT_TRUE(OutlineOf(current).empty());
    current->m_pathActive = false;
    current->m_actionDuration = 5.0f;   // its action still runs
    EXPECT_TRUE(OutlineOf(current).empty());
    current->m_actionDuration = 0.0f;

    state.turnState = TURN_STATE__NO_ACTION;
    state.selected = bystander;
    // The white outline takes the target-character alpha, 0.3. In exploration there is none.
    EXPECT_EQ(OutlineOf(bystander), std::vector<glm::vec4>{glm::vec4(1.0f, 1.0f, 1.0f, 0.3f)});
    state.gameState = GAME_STATE__EXPLORATION;
    EXPECT_TRUE(OutlineOf(bystander).empty());
    // In SetupBattle an AI character is neither selected nor drawn by the normal pass.
    state.gameState = GAME_STATE__SETUP_BATTLE;
    state.selected = enemy;
    enemy->m_aiControlled = true;
    EXPECT_TRUE(OutlineOf(enemy).empty());
    EXPECT_FALSE(IsDrawnByNormalPass(*enemy, BuildHighlightSets(manager, state), state));
    // With EnemyOutlines on, the AI character gets the full-alpha red outline even in setup.
    state.enemyOutlines = true;
    EXPECT_EQ(OutlineOf(enemy), std::vector<glm::vec4>{glm::vec4(1.0f, 0.12f, 0.22f, 1.0f)});
}

TEST_F(PassFixture, HudBarsTakeTheLastMatchingRuleAndAllShowsEveryBarAtFull)
{
    // The queued action from the current character covers tile (3, 0), which is why the
    // bystander's bar appears in the charged-attack case.
    ActionQueue queue(&manager, tiles.get(), nullptr);
    manager.m_actionQueue = &queue;
    auto action = std::make_unique<QueuedAction>();
    action->owner = current;
    action->actor = current;
    action->score = 40;
    action->tiles = {tiles->GetTileAt(3, 0)};
    queue.actions.push_back(std::move(action));

    auto alphaOf = [&](const Player* p, bool all) {
        for (const CharacterHudBar& bar : GetCharacterHudBars(manager, state, all)) {
            if (bar.character == p) {
                return bar.alpha;
            }
        }
        // -1 stands for no bar, so cases can expect one in place of an alpha.
        return -1.0f;   // no bar
    };
    state.selected = current;
    state.attackTargets = {target};
    const struct {
        const char* name;
        int gameState;
        int turnState;
        bool selectionFlag;
        bool all;
        float current, target, bystander;
    } cases[] = {
        {"selected panel", GAME_STATE__BATTLE, TURN_STATE__MENU_SELECT, false, false, 0.7f, 0.4f, -1.0f},
        {"selection flag", GAME_STATE__BATTLE, TURN_STATE__MENU_SELECT, true, false, 1.0f, 0.4f, -1.0f},
        {"doing the action", GAME_STATE__BATTLE, TURN_STATE__DO_ACTION, false, false, 0.7f, 1.0f, -1.0f},
        {"charged action's tile", GAME_STATE__BATTLE, TURN_STATE__CHARGED_ATTACK, false, false, 0.7f, 0.4f, 1.0f},
        {"moving to the turn's character", GAME_STATE__BATTLE, TURN_STATE__MOVE_TO_TURN_CHARACTER, false, false, -1.0f,
         -1.0f, -1.0f},
        {"all, even then", GAME_STATE__BATTLE, TURN_STATE__MOVE_TO_TURN_CHARACTER, false, true, 1.0f, 1.0f, 1.0f},
        {"placing", GAME_STATE__SETUP_BATTLE, TURN_STATE__MENU_SELECT, true, true, -1.0f, -1.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state.gameState = c.gameState;
        state.turnState = c.turnState;
        state.selectionFlag = c.selectionFlag;
        EXPECT_FLOAT_EQ(alphaOf(current, c.all), c.current);
        EXPECT_FLOAT_EQ(alphaOf(target, c.all), c.target);
        EXPECT_FLOAT_EQ(alphaOf(bystander, c.all), c.bystander);
    }
    // A panel fully faded out shows no bar.
    state.gameState = GAME_STATE__BATTLE;
    state.turnState = TURN_STATE__MENU_SELECT;
    state.selectionFlag = false;
    // With both panel alphas at zero, the current character gets no bar at all rather than one at
    // alpha 0.
    state.activeCharacterAlpha = 0.0f;
    state.targetCharacterAlpha = 0.0f;
    EXPECT_FLOAT_EQ(alphaOf(current, false), -1.0f);
    // The queue is a local, so the manager's pointer is cleared before it goes out of scope.
    manager.m_actionQueue = nullptr;
}

TEST(InteractionIcon, FortyFourSquareRisingWithTheHighlight)
{
    const struct {
        glm::vec2 projected;
        float highlight;
        InteractionIconRect expected;
    } cases[] = {
        {{400.7f, 300.2f}, 0.0f, {378.0f, 1080.0f - 300.0f - 22.0f, 44.0f, 44.0f, 0.0f}},
        {{400.0f, 300.0f}, 1.0f, {378.0f, 1080.0f - 300.0f - 22.0f - 25.0f, 44.0f, 44.0f, 1.0f}},
        {{10.0f, 50.9f}, 0.5f, {-12.0f, 1080.0f - 50.0f - 22.0f - 12.5f, 44.0f, 44.0f, 0.5f}},
    };
    for (const auto& c : cases) {
        // The third argument is the screen height, which turns the projected y into a distance
        // from the top.
        const InteractionIconRect r = GetInteractionIconRect(c.projected, c.highlight, 1080);
        EXPECT_FLOAT_EQ(r.left, c.expected.left);
        EXPECT_FLOAT_EQ(r.top, c.expected.top);
        EXPECT_FLOAT_EQ(r.width, 44.0f);
        EXPECT_FLOAT_EQ(r.height, 44.0f);
        EXPECT_FLOAT_EQ(r.alpha, c.highlight);
    }
}
