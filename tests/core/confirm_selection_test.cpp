// The confirm step: once per press, the main menu's fade-in gate and its quit row, the battle's move
// and attack choices with their refusals and cues, the victory screen's rewards delay, and the shop
// of the dialog's item menu.
#include "BattleGridFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "gui/GuiEnums.h"
#include "items/ItemType.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include <algorithm>
#include <filesystem>
#include <string>

using gametest::BattleGridFixture;

namespace {

// Fixture on top of the battle grid fixture. `actor` and `enemy` are set only by `Battle`. The
// helpers count sound cues and drive a single confirm press with stdout captured.
struct Confirm : BattleGridFixture {
    Player* actor = nullptr;
    Player* enemy = nullptr;

    // Counts the recorded sound events of one type. Events pile up over every press in a test
    // until `sounds.events` is cleared, so a count of 1 after two presses shows that only one of
    // them acted.
    int Cues(int type) const
    {
        return static_cast<int>(std::count_if(sounds.events.begin(), sounds.events.end(),
                                              [type](const SoundEvent& e) { return e.type == type; }));
    }
    // Sets the pressed flag but leaves the armed flag as it is, so a second call without re-arming
    // exercises the held-key path. Returns all that ConfirmSelection printed, which lets refusal
    // warnings be compared verbatim; an accepted action returns an empty string.
    std::string Press()
    {
        game.m_confirmPressed = true;
        testing::internal::CaptureStdout();
        game.ConfirmSelection(0.0);
        return testing::internal::GetCapturedStdout();
    }
    // The keyboard-driven battle: the actor's turn at (3, 3), an enemy at (4, 3), the cursor on (x, y).
    void Battle(int turnState)
    {
        // Mouse controls are switched off so the confirm key drives the battle, as it would for a
        // keyboard player.
        game.m_mouseControls = false;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_turnState = turnState;
        // The actor stands at (3, 3) and the enemy right of it at (4, 3). Later tests place cells
        // relative to these: (2, 3) is adjacent, (1, 3) is two cells away, and (3, 5) is two cells
        // below.
        actor = Place("actor", 3, 3, 0);
        enemy = Place("enemy", 4, 3, 1);
        enemy->m_aiControlled = true;
        // The actor must be the current character for a confirm to act; the busy test shows an
        // AI-controlled current character leaves the turn state untouched.
        game.m_characterManager->m_currentCharacter = actor;
    }
    void Cursor(int x, int y)
    {
        // Confirm takes its target from the tile manager's cursor grid position, not from any
        // argument.
        game.m_tileManager->SetCursorGridPosition(x, y);
    }
};

} // namespace

// Confirm acts on an edge: it needs both pressed and armed. The press that acts clears armed, so a
// held key does nothing more until something re-arms it. Pressed alone without armed, or armed
// without pressed, has no effect.
TEST_F(Confirm, ActsOncePerArmedPressAndNotWhileDisarmed)
{
    // Any act besides the menu-press cue would change other state, so counting that cue counts the
    // presses that acted.
    game.m_gameMode = GAME_MODE__MAP_EDITOR;   // a mode where confirming only plays the cue
    game.m_confirmArmed = false;
    Press();
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 0);

    game.m_confirmArmed = true;
    Press();
    Press();   // still held: no second act
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 1);
    // The first acting press cleared armed, which is why the second Press above, with pressed
    // still true, did nothing.
    EXPECT_FALSE(game.m_confirmArmed);

    game.m_confirmPressed = false;   // nothing pressed: nothing happens even when armed
    game.m_confirmArmed = true;
    game.ConfirmSelection(0.0);
    // With pressed false the cue count stays at 1 and armed is not consumed.
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 1);
    EXPECT_TRUE(game.m_confirmArmed);
}

// At alpha 0.5 the menu is still fading in. The press is swallowed: no quit and no cue, yet armed
// is cleared. So after the fade completes the key must be re-armed before row 5 can quit.
TEST_F(Confirm, MainMenuWaitsForItsFadeInThenQuitsFromRowFive)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    game.m_mouseControls = false;
    game.m_menuCursor = 5;
    game.m_mainMenuFade.visible = true;
    game.m_mainMenuFade.alpha = 0.5f;
    Press();
    EXPECT_FALSE(game.m_quitRequested);
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 0);
    EXPECT_FALSE(game.m_confirmArmed);

    // The page is built here so the quit can be seen closing it; the count of MAIN_MENU entries in
    // the open pages must drop to zero.
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    game.m_mainMenuFade.alpha = 1.0f;
    game.m_confirmArmed = true;
    Press();
    EXPECT_TRUE(game.m_quitRequested);
    EXPECT_EQ(std::count(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__MAIN_MENU), 0);
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 1);
}

TEST_F(Confirm, RowMinusOneEntersTheMainMenuBeforeTheFadeIn)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    game.m_mouseControls = false;
    game.m_menuCursor = -1;
    // Alpha 0.0 is the far end of the fade from the 1.0 that row 5 needed, so only row -1 can
    // explain the press going through.
    game.m_mainMenuFade.alpha = 0.0f;
    Press();
    // The way in starts (the cue plays); the fade-in gate doesn't hold it back.
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 1);
    EXPECT_FALSE(game.m_quitRequested);
}

// Row 0 unpauses. Row 1 stays paused and opens the options. Row 2 unpauses and sets the battle
// quit. All three run with the menu-press cue silent, which is checked once after the loop.
TEST_F(Confirm, ThePauseMenuRowsContinueOpenTheOptionsOrQuitQuietly)
{
    const struct {
        int row;
        bool paused, options, quit;
    } cases[] = {{0, false, false, false}, {1, true, true, false}, {2, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        game.m_mouseControls = false;
        game.m_paused = true;
        game.m_optionsMenuOpen = false;
        game.m_battleQuit = false;
        game.m_pauseMenuCursor = c.row;
        game.m_confirmArmed = true;
        Press();
        EXPECT_EQ(game.m_paused, c.paused);
        EXPECT_EQ(game.m_optionsMenuOpen, c.options);
        EXPECT_EQ(game.m_battleQuit, c.quit);
        // Pressed is cleared after each row; the next Press sets it again, and armed is re-set at
        // the top of the loop, so every row gets an acting press.
        game.m_confirmPressed = false;
    }
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 0);
    // With mouse controls the pause menu takes clicks, not the confirm key.
    game.m_mouseControls = true;
    game.m_paused = true;
    game.m_pauseMenuCursor = 0;
    game.m_confirmArmed = true;
    Press();
    EXPECT_TRUE(game.m_paused);
}

// Three move refusals, in order: a removed cell where the cursor finds no tile, the actor's own
// tile (the warning carries its grid, here (3, 3)), and (6, 6), which is outside the one-tile
// movement list. Each must print exactly its line and leave the turn, the actor's moving flag and
// the move target as they were.
TEST_F(Confirm, RefusedMovesPrintTheirWarningOnceAndChangeNothing)
{
    Battle(TURN_STATE__MOVEMENT);
    // Only (3, 5) is reachable, so any other existing cell falls to the movement-list refusal.
    game.m_tileManager->m_movementTiles = {Cell(3, 5)};
    Cell(0, 9)->removed = true;   // the cursor finds no tile there
    const struct {
        int x, y;
        const char* line;
    } cases[] = {
        {0, 9, "WARNING: Cannot move to this tile, because the tile is not valid.\n"},
        {3, 3, "WARNING: Cannot move to this tile, because the tile is the current player's tile. grid: (3, 3)\n"},
        {6, 6, "WARNING: Cannot move to this tile, since it is not the movement list.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Cursor(c.x, c.y);
        game.m_confirmArmed = true;
        EXPECT_EQ(Press(), c.line);
        EXPECT_EQ(game.m_turnState, TURN_STATE__MOVEMENT);
        EXPECT_FALSE(actor->m_moving);
        EXPECT_EQ(game.m_moveTargetTile, nullptr);
    }
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 0);
    // Puts the cell back so the removal does not outlast this test's refusal cases.
    Cell(0, 9)->removed = false;
}

// An accepted tile goes straight to the walk-to-tile state and fills both the target and
// move-target fields with (3, 5). It starts a camera move, plays one cue, and raises the cursor
// send cooldown from the 0 set here to 0.25.
TEST_F(Confirm, AValidTileStartsTheMoveWithTheCursorCooldown)
{
    Battle(TURN_STATE__MOVEMENT);
    game.m_tileManager->m_movementTiles = {Cell(3, 5)};
    game.m_tileManager->m_cursorSendCooldown = 0.0f;
    Cursor(3, 5);
    EXPECT_EQ(Press(), "");
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    EXPECT_EQ(game.m_targetTile, Cell(3, 5));
    EXPECT_EQ(game.m_moveTargetTile, Cell(3, 5));
    EXPECT_FLOAT_EQ(game.m_tileManager->m_cursorSendCooldown, 0.25f);
    EXPECT_TRUE(game.m_camera->m_moveActive);
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 1);
}

TEST_F(Confirm, AttackRefusalsPrintTheirLineAndPlayTheirReason)
{
    // Each skill fails a different check. Fire costs 5 MP against the actor's 0. Potion is item
    // type 1, whose quantity is set to 0 below. Aimed Shot is a ranged shot while the actor holds
    // a sword.
    Skill spell;
    spell.m_name = "Fire";
    spell.m_mpCost = 5.0f;
    Skill potion;
    potion.m_name = "Potion";
    potion.m_itemType = 1;
    Skill shot;
    shot.m_name = "Aimed Shot";
    shot.m_attackType = SKILL_ATTACK_TYPE__RANGED_SHOT;
    Battle(TURN_STATE__ATTACK);
    game.m_itemManager->SetItemQuantity(1, 0);
    actor->m_progress.m_mp = 0.0f;
    // The knocked-out character stands on a listed attack tile, so only its state can refuse the
    // (3, 4) case.
    Player* fallen = Place("fallen", 3, 4, 1);
    fallen->m_knockedOut = true;
    // (5, 3) is listed but empty, and (6, 6) is not listed at all; each of these drives its own
    // refusal row below.
    game.m_tileManager->m_attackTiles = {Cell(4, 3), Cell(5, 3), Cell(3, 4), Cell(2, 3)};
    // The chest sits on (2, 3), next to the actor. It gets a parent tile so that tile lookups find
    // it as that tile's occupant.
    WorldObject* chest = game.m_objectManager->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, Cell(2, 3)->position,
                                                                     glm::vec3(0.0f), 0.1f, 0, true);
    chest->hasParentTile = true;
    chest->parentTile = Cell(2, 3);
    // A sword in the right hand makes the ranged shot fail both at the enemy and at the chest
    // tile. Both give the same CANNOT_INTERACT_WITH_TILE reason and the same warning.
    Wear(actor, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0);
    const struct {
        Skill* skill;
        int x, y;
        int reason;
        const char* line;
    } cases[] = {
        {&spell, 4, 3, INVALID_ACTION_TYPE__NOT_ENOUGH_MAGIC_TO_CAST_SPELL,
         "WARNING: Not enough magic left to cast spell: Fire\n"},
        {&potion, 4, 3, INVALID_ACTION_TYPE__NOT_ENOUGH_QUANTITY_TO_USE_ITEM,
         "WARNING: Not enough quantity to use item: Potion\n"},
        {nullptr, 6, 6, INVALID_ACTION_TYPE__CANNOT_ATTACK_TILE_NOT_IN_ATTACK_LIST,
         "WARNING: Cannot attack this tile because it is not in attack list.\n"},
        {&shot, 4, 3, INVALID_ACTION_TYPE__CANNOT_INTERACT_WITH_TILE,
         "WARNING: Cannot cast ranged skills without a ranged weapon equipped.\n"},
        {&shot, 2, 3, INVALID_ACTION_TYPE__CANNOT_INTERACT_WITH_TILE,
         "WARNING: Cannot cast ranged skills without a ranged weapon equipped.\n"},
        {nullptr, 5, 3, INVALID_ACTION_TYPE__CANNOT_ATTACK_EMPTY_TILE,
         "WARNING: Cannot attack this tile because: can't attack empty tiles, or we can't target knocked out "
         "characters, or we can ONLY target knocked out characters.\n"},
        {nullptr, 3, 4, INVALID_ACTION_TYPE__CANNOT_ATTACK_EMPTY_TILE,
         "WARNING: Cannot attack this tile because: can't attack empty tiles, or we can't target knocked out "
         "characters, or we can ONLY target knocked out characters.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        actor->m_selectedSkill = c.skill;
        Cursor(c.x, c.y);
        // Events are cleared for each case so the single-cue assertion and the find_if below see
        // only this press.
        sounds.events.clear();
        game.m_confirmArmed = true;
        EXPECT_EQ(Press(), c.line);
        // ASSERT rather than EXPECT: if no cue were found, find_if would return end() and
        // dereferencing it on the next line would be undefined.
        ASSERT_EQ(Cues(SOUND_EVENT_TYPE__INVALID_ACTION), 1);
        const SoundEvent& cue = *std::find_if(sounds.events.begin(), sounds.events.end(), [](const SoundEvent& e) {
            return e.type == SOUND_EVENT_TYPE__INVALID_ACTION;
        });
        EXPECT_EQ(cue.invalidAction, c.reason);
        EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 0);
        EXPECT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    }

    // A chest out of reach refuses a plain attack as an interaction.
    game.m_tileManager->m_attackTiles.push_back(Cell(1, 3));
    chest->parentTile = Cell(1, 3);
    chest->position = Cell(1, 3)->position;
    actor->m_selectedSkill = nullptr;
    Cursor(1, 3);
    sounds.events.clear();
    game.m_confirmArmed = true;
    EXPECT_EQ(Press(), "WARNING: Cannot interaction with this tile because: it contains an interactable item and we "
                       "are not close enough, or we are trying to interact with a skill.\n");
    EXPECT_EQ(sounds.events.at(0).invalidAction, INVALID_ACTION_TYPE__CANNOT_INTERACT_WITH_TILE);
    actor->m_selectedSkill = nullptr;
    // Removal followed by a purge takes the chest out of the object manager before the test ends.
    game.m_objectManager->RemoveObject(chest);
    game.m_objectManager->PurgeRemovedObjects();
}

// A chest within reach is opened by the plain action: the turn step after it carries the interaction and
// leaves the others as they are; a blow at the enemy is no interaction.
TEST_F(Confirm, AChestInReachIsAnInteractionAndTheActionStepDimsNobody)
{
    Battle(TURN_STATE__ATTACK);
    WorldObject* chest = game.m_objectManager->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, Cell(2, 3)->position,
                                                                     glm::vec3(0.0f), 0.1f, 0, true);
    chest->hasParentTile = true;
    chest->parentTile = Cell(2, 3);
    const struct {
        int x, y;
        bool interaction;
    } cases[] = {{2, 3, true}, {4, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        game.m_turnState = TURN_STATE__ATTACK;
        actor->m_selectedSkill = nullptr;
        game.m_tileManager->m_attackTiles = {Cell(2, 3), Cell(4, 3)};
        game.m_camera->m_moveActive = false;
        game.m_zoomTween.active = false;
        // The flag is preset to the opposite of the expected outcome, so the later check proves
        // that this press wrote it.
        game.m_interactionAction = !c.interaction;
        Cursor(c.x, c.y);
        game.m_confirmArmed = true;
        Press();
        ASSERT_EQ(game.m_turnState, TURN_STATE__DO_ACTION);
        EXPECT_EQ(game.m_interactionAction, c.interaction);

        // The action has been carried out and the actor is still: the step that frames it.
        game.m_pendingActor = nullptr;
        game.m_pendingTargetTile = nullptr;
        game.m_actionDelayTimer = 1.0f;
        game.m_stepIssued = false;
        actor->m_attackAnimationRunning = false;
        actor->m_actionTimer = actor->m_actionDuration;
        enemy->m_dimActive = false;
        enemy->m_dimFactor = 1.0f;
        game.m_actionTargets = {};
        testing::internal::CaptureStdout();
        game.UpdateBattleTurn(0.025f);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(game.m_stepIssued);
        // Otherwise the others drop to a quarter at once and brighten back.
        EXPECT_EQ(enemy->m_dimActive, !c.interaction);
        // After the chest interaction the enemy stays at full brightness, 1.0. After the blow at
        // the enemy its factor is 0.25, with dimming active.
        EXPECT_FLOAT_EQ(enemy->m_dimFactor, c.interaction ? 1.0f : 0.25f);
    }
    game.m_objectManager->RemoveObject(chest);
    game.m_objectManager->PurgeRemovedObjects();
}

// Every case starts from 0 MP and an empty right hand. The spell with no MP cost set still passes
// at 0 MP, and the shot passes with either a bow or a pistol. Each must commit to DO_ACTION
// silently, mark the skill as coming from the menu, and clear canMove.
TEST_F(Confirm, FreeSpellsAndBowShotsPassTheirChecks)
{
    Skill freeSpell;
    freeSpell.m_name = "Cure";
    Skill shot;
    shot.m_name = "Aimed Shot";
    shot.m_attackType = SKILL_ATTACK_TYPE__RANGED_SHOT;
    const struct {
        Skill* skill;
        int attackType;
        int rightHand;
    } cases[] = {
        {&freeSpell, ATTACK_TYPE__MAGIC, -1},
        {&shot, ATTACK_TYPE__RANGED, WEAPON_CLASS__BOW},
        {&shot, ATTACK_TYPE__RANGED, WEAPON_CLASS__PISTOL},
    };
    Battle(TURN_STATE__ATTACK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill->m_name);
        game.m_turnState = TURN_STATE__ATTACK;
        actor->m_progress.m_mp = 0.0f;
        actor->m_attackType = c.attackType;
        actor->m_selectedSkill = c.skill;
        actor->m_actionTimer = actor->m_actionDuration = 0.0f;
        actor->m_canMove = true;
        // The previous case's weapon is removed, so the spell case runs with no weapon at all and
        // each shot case holds only its own class.
        actor->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
        if (c.rightHand >= 0) {
            Wear(actor, EQUIPMENT_TYPE__WEAPON_RIGHT, c.rightHand, 0);
        }
        game.m_tileManager->m_attackTiles = {Cell(4, 3)};
        game.m_camera->m_moveActive = false;
        game.m_zoomTween.active = false;
        Cursor(4, 3);
        game.m_confirmArmed = true;
        EXPECT_EQ(Press(), "");
        EXPECT_EQ(game.m_turnState, TURN_STATE__DO_ACTION);
        EXPECT_TRUE(game.m_skillFromMenu);
        EXPECT_FALSE(actor->m_canMove);   // the skill doesn't keep the move
    }
    actor->m_selectedSkill = nullptr;
}

// A charged skill that may aim at a tile asks whether to follow the character standing there; the
// answer decides what the queued skill aims at.
TEST_F(Confirm, TheChargedSkillsQuestionDecidesTileOrCharacter)
{
    Skill charged;
    charged.m_name = "Meteor";
    // With the confirm flag and empty-tile targeting both set, the first press stops at a question
    // popup and stays in ATTACK. The second press reads popupChoice and commits.
    charged.m_confirmChargedTarget = true;
    charged.m_targetsEmptyTiles = true;
    charged.m_chargeTurns = 2;
    Battle(TURN_STATE__ATTACK);
    // 99 MP keeps any magic cost check from refusing the skill, so only the question decides the
    // outcome.
    actor->m_progress.m_mp = 99.0f;
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        game.m_turnState = TURN_STATE__ATTACK;
        actor->m_selectedSkill = &charged;
        actor->m_actionTimer = actor->m_actionDuration = 0.0f;
        game.m_tileManager->m_attackTiles = {Cell(4, 3)};
        game.m_camera->m_moveActive = false;
        game.m_zoomTween.active = false;
        game.m_chargedTargetChoice = answer == 0;   // the opposite of the answer to come
        Cursor(4, 3);
        game.m_confirmArmed = true;
        Press();
        ASSERT_TRUE(game.m_popupFade.visible);
        EXPECT_TRUE(game.m_popupSpellTarget);
        EXPECT_EQ(game.m_turnState, TURN_STATE__ATTACK);
        game.m_popupChoice = answer;   // 1 the tile, 0 the character
        // Re-armed because the popup-opening press consumed armed; without this the answer would
        // be ignored.
        game.m_confirmArmed = true;
        Press();
        EXPECT_EQ(game.m_turnState, TURN_STATE__DO_ACTION);
        EXPECT_EQ(game.m_chargedTargetChoice, answer == 1);
        EXPECT_FALSE(game.m_popupFade.visible);
    }
    actor->m_selectedSkill = nullptr;
}

// A committed attack records the pending actor and tile and tweens the zoom toward 15 over 0.75 s.
// The change is -(distance - 15) and the offset is distance - 15. For example, a distance of 25
// gives a change of -10 and an offset of 10. The test selects no skill, so skillFromMenu stays
// false.
TEST_F(Confirm, ACommittedAttackZoomsToTheActionDistance)
{
    Battle(TURN_STATE__ATTACK);
    game.m_tileManager->m_attackTiles = {Cell(4, 3)};
    Cursor(4, 3);
    // The distance is read before the press, because the tween values are derived from the
    // distance at that moment.
    const float distance = game.m_camera->m_distance;
    EXPECT_EQ(Press(), "");
    EXPECT_EQ(game.m_turnState, TURN_STATE__DO_ACTION);
    EXPECT_EQ(game.m_pendingActor, actor);
    EXPECT_EQ(game.m_pendingTargetTile, Cell(4, 3));
    EXPECT_TRUE(game.m_zoomTween.active);
    EXPECT_FLOAT_EQ(game.m_zoomTween.change, -(distance - 15.0f));
    EXPECT_FLOAT_EQ(game.m_zoomTween.duration, 0.75f);
    EXPECT_FLOAT_EQ(game.m_zoomOffset, distance - 15.0f);
    EXPECT_FALSE(game.m_skillFromMenu);
    EXPECT_FLOAT_EQ(game.m_tileManager->m_cursorSendCooldown, 0.25f);
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 1);
}

TEST_F(Confirm, NothingHappensWhileTheCurrentCharacterOrCameraIsBusy)
{
    Battle(TURN_STATE__ATTACK);
    game.m_tileManager->m_attackTiles = {Cell(4, 3)};
    Cursor(4, 3);
    game.m_camera->m_moveActive = true;
    // The first press needs no arming: the fixture starts armed, as the committed-attack test also
    // relies on.
    Press();
    EXPECT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    game.m_camera->m_moveActive = false;
    actor->m_aiControlled = true;
    game.m_confirmArmed = true;
    Press();
    EXPECT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    // Each busy confirm still ends with the cue.
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__MENU_PRESS), 2);
}

// On a victory, the first confirm starts the rewards and arms the panel with a delay of 0.5 plus
// 0.25 for each player character. Here that is the actor and "friend", giving 1.0. Leaving the
// battle takes both a zero delay and revealed loot; only then are the flyover and a scene queued.
TEST_F(Confirm, VictoryArmsTheRewardsDelayOnceByThePlayersCharacters)
{
    Battle(TURN_STATE__NO_ACTION);
    Place("friend", 5, 5, 0);
    game.m_gameState = GAME_STATE__END_BATTLE;
    game.m_battleWon = true;
    // A scene sequencer must exist for IsScenePlaying to report the flyover; it is destroyed at
    // the end of the test.
    game.CreateSceneSequencer();
    Press();
    EXPECT_TRUE(game.m_victoryRewardsStarted);
    EXPECT_TRUE(game.m_rewardsPanel.armed);
    // Two characters of the player's, the computer's enemy not counted.
    EXPECT_FLOAT_EQ(game.m_rewardsPanel.showDelay, 0.5f + 0.25f * 2.0f);
    // Until the rewards show, a confirm does not leave the battle.
    game.m_rewardsPanel.showDelay = 0.2f;
    game.m_confirmArmed = true;
    Press();
    EXPECT_FALSE(game.m_flyoverQueued);
    EXPECT_FALSE(game.IsScenePlaying());
    // Nor once the delay has run, while the loot is still being revealed.
    game.m_rewardsPanel.showDelay = 0.0f;
    game.m_rewardsPanel.revealed = false;
    game.m_confirmArmed = true;
    Press();
    EXPECT_FALSE(game.m_flyoverQueued);
    EXPECT_FALSE(game.IsScenePlaying());
    game.m_rewardsPanel.revealed = true;
    game.m_confirmArmed = true;
    Press();
    EXPECT_FLOAT_EQ(game.m_rewardsPanel.showDelay, 0.0f);
    EXPECT_TRUE(game.m_flyoverQueued);
    EXPECT_TRUE(game.IsScenePlaying());

    // The next battle's level loading starts the victory screen afresh.
    game.ResetBattleState();
    EXPECT_FALSE(game.m_victoryRewardsStarted);
    game.DestroySceneSequencer();
}

// After a loss the first confirm already leaves the battle.
TEST_F(Confirm, DefeatLeavesWithTheFlyoverAtOnce)
{
    // A loss skips the rewards entirely; the first confirm queues the flyover, and a scene plays.
    Battle(TURN_STATE__NO_ACTION);
    game.m_gameState = GAME_STATE__END_BATTLE;
    game.m_battleLost = true;
    game.CreateSceneSequencer();
    Press();
    EXPECT_TRUE(game.m_flyoverQueued);
    EXPECT_TRUE(game.IsScenePlaying());
    EXPECT_FALSE(game.m_victoryRewardsStarted);
    game.DestroySceneSequencer();
}

namespace {

// Shop fixture in dialog state. Both entries are copies of the first right-hand weapon in the item
// store: one has quantity -1 and the other 1, each priced 10.0. The buyer starts with 100.
struct DialogShop : Confirm {
    Equipment* unlimited = nullptr;
    Equipment* lastOne = nullptr;

    void SetUp() override
    {
        Confirm::SetUp();
        game.m_gameState = GAME_STATE__DIALOG;
        game.m_mouseControls = false;
        ItemManager& items = *game.m_itemManager;
        const auto weapon = std::find_if(items.m_dataStore.begin(), items.m_dataStore.end(), [](const Equipment* e) {
            return e->equipType == EQUIPMENT_TYPE__WEAPON_RIGHT;
        });
        // A fatal failure in SetUp stops the fixture, and the test body does not run, so `weapon`
        // is never dereferenced at end().
        ASSERT_NE(weapon, items.m_dataStore.end());
        const Equipment* sword = *weapon;
        // Clearing the shop first makes the two added entries rows 0 and 1, as the first test
        // asserts through GetShopEquipment.
        items.ClearShop();
        unlimited = items.AddShopEquipment(sword->equipType, sword->weaponClass, sword->armorClass, "Sword", sword->fileName,
                                           sword->equipmentId, sword->equipmentImagePath, -1, 10.0f);
        lastOne = items.AddShopEquipment(sword->equipType, sword->weaponClass, sword->armorClass, "Sword", sword->fileName,
                                         sword->equipmentId, sword->equipmentImagePath, 1, 10.0f);
        items.m_currency = 100.0f;
        game.m_shopTab = 2;   // the hand items' list (tab 0 lists the consumables)
        game.m_listScrollOffset = 0;
        game.m_shopFade.visible = true;
    }
    // Simulates answering yes to the purchase popup: the popup is shown with choice 1 on the given
    // row, then confirmed.
    void Buy(int row)
    {
        game.m_menuCursor = row;
        game.m_popupFade.visible = true;
        game.m_popupChoice = 1;
        game.m_confirmArmed = true;
        Press();
    }
};

} // namespace

TEST_F(DialogShop, BuyingKeepsUnlimitedStockAndEmptiesTheLastUnit)
{
    ASSERT_EQ(game.m_itemManager->GetShopEquipment(0, 0), unlimited);
    ASSERT_EQ(game.m_itemManager->GetShopEquipment(0, 1), lastOne);
    // Quantity -1 stays at -1 after a sale, while the entry with 1 drops to 0. The currency goes
    // 100 - 10 - 10 = 80.
    Buy(0);
    EXPECT_EQ(unlimited->quantity, -1);
    EXPECT_FALSE(game.m_popupFade.visible);
    Buy(1);
    EXPECT_EQ(lastOne->quantity, 0);
    EXPECT_FLOAT_EQ(game.m_itemManager->m_currency, 80.0f);

    // The sold-out entry no longer opens the purchase popup; the unlimited one still does.
    game.m_popupFade = PanelFade();
    game.m_menuCursor = 1;
    game.m_confirmArmed = true;
    Press();
    EXPECT_FALSE(game.m_popupFade.visible);
    game.m_menuCursor = 0;
    game.m_confirmArmed = true;
    Press();
    EXPECT_TRUE(game.m_popupFade.visible);
}

// An entry the item store doesn't know can't reach the inventory: buying it charges nothing and keeps
// its stock.
TEST_F(DialogShop, AnUnknownEntryIsNotCharged)
{
    // With an id the store cannot resolve, the currency must stay at 100 and the stock at 1.
    lastOne->equipmentId = "NO_SUCH_ITEM";
    Buy(1);
    EXPECT_FLOAT_EQ(game.m_itemManager->m_currency, 100.0f);
    EXPECT_EQ(lastOne->quantity, 1);
}

// With nobody nearby, opening and closing the shop prints neither an import nor an export line.
// With the keeper nearby, its shop name leads to an import on opening and an export on cancel. In
// both cases the shop list is empty after closing.
TEST_F(DialogShop, TheShopComesFromTheLastNearbyCharacterAndNobodyNearTouchesNoFile)
{
    Player* explorer = Place("explorer", 2, 2, 0);
    Player* keeper = Place("keeper", 2, 3, 1);
    // No such shop file exists beforehand; the cancel export writes it, which is why it is removed
    // at the end.
    keeper->m_shopName = "test_no_such_shop";
    game.m_characterManager->m_currentCharacter = explorer;

    const struct {
        bool keeperNear;
        bool readsOrWrites;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keeperNear);
        explorer->m_nearbyCharacters.clear();
        if (c.keeperNear) {
            explorer->m_nearbyCharacters.push_back(keeper);
        }
        // The item menu's first row opens the shop.
        game.m_shopFade = PanelFade();
        game.m_itemMenuFade.visible = true;
        game.m_menuCursor = 0;
        game.m_confirmArmed = true;
        const std::string opened = Press();
        EXPECT_TRUE(game.m_shopFade.visible);
        EXPECT_EQ(opened.find("Importing shop file: ") != std::string::npos, c.readsOrWrites) << opened;
        // Cancel closes it and writes the stock back to the same shop.
        game.m_cancelPressed = true;
        game.m_cancelArmed = true;
        testing::internal::CaptureStdout();
        game.HandleCancel(0.0f);
        const std::string closed = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(game.m_shopFade.visible);
        EXPECT_EQ(closed.find("Exporting shop file: ") != std::string::npos, c.readsOrWrites) << closed;
        EXPECT_TRUE(game.m_itemManager->m_shop.empty());
    }
    explorer->m_nearbyCharacters.clear();
    // Without an error code, std::filesystem::remove returns false rather than throwing when the
    // file is absent, so the cleanup also covers runs where nothing was written.
    std::filesystem::remove("media/shops/test_no_such_shop.ini");
}
