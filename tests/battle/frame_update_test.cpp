// The per-frame update: hidden tiles, status-scaled animation time, the speed ease, footsteps, path
// following, ground physics, tile zones, sensing and the battle bump.
#include "battle/GridTestSupport.h"

#include "skills/SkillEnums.h"

#include <glm/geometric.hpp>

using battletest::GridFixture;

// A tile whose revealState is 0 makes Update skip the character entirely. Position, frame delta
// and attack wait all keep the values set here.
TEST_F(GridFixture, HiddenTileFreezesTheWholeCharacter)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    p->m_tile->revealState = 0;
    p->m_moveDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    p->m_speedFactor = 1.0f;
    // A non-zero frame delta, so any reset by Update would show up.
    p->m_frameDelta = glm::vec3(1.0f, 2.0f, 3.0f);
    p->m_attackWait = 1.0f;
    const glm::vec3 before = p->m_position;
    p->Update(0.1f);
    EXPECT_EQ(p->m_position, before);
    EXPECT_EQ(p->m_frameDelta, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p->m_attackWait, 1.0f);
}

// Statuses scale only the animation clock: haste doubles it, slow halves it, both together cancel
// out, and stop, stone or freeze hold it at 0. The attack wait still loses the full 0.1.
TEST_F(GridFixture, StatusesScaleOnlyTheAnimationClocks)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    struct Case {
        std::vector<int32_t> statuses;
        float animationTime;
    };
    const Case cases[] = {
        {{}, 0.1f},
        {{STATUS_EFFECT__HASTE}, 0.2f},
        {{STATUS_EFFECT__SLOW}, 0.05f},
        {{STATUS_EFFECT__HASTE, STATUS_EFFECT__SLOW}, 0.1f},
        {{STATUS_EFFECT__STOP}, 0.0f},
        {{STATUS_EFFECT__STONE}, 0.0f},
        {{STATUS_EFFECT__FREEZE}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statuses.empty() ? -1 : c.statuses.back());
        p->m_statusEffects = c.statuses;
        // The knock-out fall timer is used as the probe of the animation clock.
        p->m_knockOutFalling = true;
        p->m_knockOutFallTimer = 0.0f;
        p->m_attackWait = 1.0f;
        p->Update(0.1f);
        EXPECT_NEAR(p->m_knockOutFallTimer, c.animationTime, 1e-6f);
        EXPECT_NEAR(p->m_attackWait, 0.9f, 1e-6f);   // real time runs on
    }
}

TEST_F(GridFixture, StoppingEasesToExactlyZeroAtHalfASecondAndOnlyThenIdles)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    p->m_moving = true;
    p->m_speedFactor = 1.0f;
    // Idle is switched off here, so only the end of the speed ease can turn it back on.
    p->SetIdleAnimation(false);
    p->SetMoving(false);
    // Four updates of 0.125 make 0.5 s. Speed stays above 0 and idle stays off until the fourth
    // update.
    for (int frame = 1; frame <= 4; ++frame) {
        p->Update(0.125f);
        SCOPED_TRACE(frame);
        if (frame < 4) {
            EXPECT_GT(p->m_speedFactor, 0.0f);
            EXPECT_FALSE(p->m_idleOn);
        }
    }
    EXPECT_EQ(p->m_speedFactor, 0.0f);
    EXPECT_TRUE(p->m_idleOn);
    EXPECT_EQ(p->m_animationState, 1);
}

TEST_F(GridFixture, FootstepsSoundEveryFifthOfASecondWhileMoving)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    p->m_moving = true;
    // Just below zero, so the first 0.01 update expires the footstep timer, plays one sound 15,
    // and restarts the timer at 0.2 or slightly more.
    p->m_footstepTimer = -0.01f;
    p->Update(0.01f);
    ASSERT_EQ(CountSounds(15), 1);
    EXPECT_GE(p->m_footstepTimer, 0.2f);
    EXPECT_LT(p->m_footstepTimer, 0.225f);
    float elapsed = 0.0f;
    // Steps 0.01 at a time until a second sound 15 plays, capped at 1 s. The gap must come out
    // between 0.2 and 0.25.
    while (CountSounds(15) == 1 && elapsed < 1.0f) {
        p->Update(0.01f);
        elapsed += 0.01f;
    }
    EXPECT_EQ(CountSounds(15), 2);
    EXPECT_GT(elapsed, 0.2f);
    EXPECT_LT(elapsed, 0.25f);
}

TEST_F(GridFixture, PathFollowerSlowsOverTheLastStretchAndTakesAnOvershootAsArrival)
{
    BuildFlat(5, 5);
    Player* p = AddCharacter(2, 2);
    p->m_pathActive = true;
    p->m_pathStepsLeft = 0;
    // Node index is x + y × width, so 3 + 2 × 5 is cell (3, 2) on this 5-wide grid.
    p->m_targetNode = 3 + 2 * 5;
    // With no steps left, a target 0.6 away gets half speed, and one 2.0 away gets full speed.
    p->m_pathTarget = p->m_position + glm::vec3(0.6f, 0.0f, 0.0f);
    p->FollowPath();
    EXPECT_FLOAT_EQ(p->m_speedTarget, 0.5f);
    EXPECT_TRUE(p->m_moving);
    p->m_pathTarget = p->m_position + glm::vec3(2.0f, 0.0f, 0.0f);
    p->FollowPath();
    EXPECT_FLOAT_EQ(p->m_speedTarget, 1.0f);

    // Past the target: the sign of the x offset flipped, so it has arrived.
    p->m_pathTarget = p->m_position - glm::vec3(0.5f, 0.0f, 0.0f);
    // The target now lies 0.5 behind in x. The flipped sign counts as arrival: x snaps to the
    // target, the path ends, and speed drops to 0.
    p->FollowPath();
    EXPECT_FALSE(p->m_pathActive);
    EXPECT_FALSE(p->m_moving);
    EXPECT_EQ(p->m_position.x, p->m_pathTarget.x);
    EXPECT_EQ(p->m_speedFactor, 0.0f);
}

TEST_F(GridFixture, FailedSearchNeverWalksStaleNodesAndNarrowGridsDoNotWander)
{
    BuildFlat(2, 5);
    Player* p = AddCharacter(0, 0);
    p->m_pathNodes = {7, 5, 3};   // left from an older path
    p->m_pathStepsLeft = -1;
    p->m_pathActive = true;
    p->m_wander = true;
    p->m_pathTarget = p->m_position;
    // With -1 steps left, FollowPath ends the path instead of walking the stale nodes. On this
    // 2-wide grid the wander flag starts no new path, so the steps stay at -1.
    p->FollowPath();
    EXPECT_FALSE(p->m_pathActive);
    EXPECT_EQ(p->m_pathStepsLeft, -1);
}

TEST_F(GridFixture, GroundLiftsSmallStepsAtOnceClimbsUpToTheStepHeightAndReturnsFromTheDepths)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    const float dt = 0.01f;
    const float tolerance = 0.01f;   // the frame of gravity in the probe
    // Feet stand 0.225 above height 0. Rises under 0.2 snap at once to the tile top plus 0.225;
    // larger ones start a 0.1 s step-up from below the top.
    for (float top : {0.325f, 0.725f, 0.8f}) {   // 0.1, 0.5 and 0.575 above the feet
        SCOPED_TRACE(top);
        // Standing 0.225 above height 0 when the tile top moves up under the feet.
        p->m_tile->position.y = top;
        p->m_position.y = 0.225f;
        p->m_velocity = glm::vec3(0.0f);
        p->UpdatePhysics(dt);
        if (top - 0.225f < 0.2f) {
            EXPECT_FALSE(p->m_stepUpActive);
            EXPECT_NEAR(p->m_position.y, top + 0.225f, tolerance);
            continue;
        }
        ASSERT_TRUE(p->m_stepUpActive);
        EXPECT_FLOAT_EQ(p->m_stepUpDuration, 0.1f);
        EXPECT_LT(p->m_position.y, top);
        float elapsed = dt;
        while (p->m_stepUpActive && elapsed < 1.0f) {
            p->UpdatePhysics(dt);
            elapsed += dt;
        }
        EXPECT_NEAR(elapsed, 0.12f, 0.015f);   // 0.1 s and the frame that ends it
        EXPECT_NEAR(p->m_position.y, top + 0.225f, tolerance);
        // Clears the cooldown a finished step-up leaves behind, so the next case can start a new
        // one.
        p->m_stepUpCooldown = 0.0f;
    }
    p->m_tile->position.y = 0.0f;

    // Far below, at -60 and falling at 30: one update puts the character at the tile position plus
    // 3 up and zeroes its velocity.
    p->m_position = glm::vec3(0.0f, -60.0f, 0.0f);
    p->m_velocity = glm::vec3(0.0f, -30.0f, 0.0f);
    p->UpdatePhysics(0.01f);
    EXPECT_EQ(p->m_position, p->m_tile->position + glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_EQ(p->m_velocity, glm::vec3(0.0f));
}

TEST_F(GridFixture, LandingSoundsOnceInAQuarterSecondAndIdlesWithoutAMoveDirection)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    p->m_jumping = true;
    p->m_landed = false;
    // Landing with no move direction plays one sound 16 of jump action type 1. It also marks the
    // character landed, turns idle on, and sets motion amplitude to 0.65.
    p->Update(0.01f);
    ASSERT_EQ(CountSounds(16), 1);
    EXPECT_EQ(sounds.back().jumpActionType, 1);
    EXPECT_TRUE(p->m_landed);
    EXPECT_TRUE(p->m_idleOn);
    EXPECT_FLOAT_EQ(p->m_motionAmplitude, 0.65f);

    // Twenty-four more landings at 0.01 each cover 0.24 s with no new sound. The landing that
    // follows, about 0.26 s after the first, plays the second one.
    for (int frame = 0; frame < 24; ++frame) {
        p->m_jumping = true;   // lands every frame; the sound waits out its quarter second
        p->Update(0.01f);
        EXPECT_FALSE(p->m_jumping);
    }
    EXPECT_EQ(CountSounds(16), 1);
    p->Update(0.01f);
    p->m_jumping = true;
    p->Update(0.01f);
    EXPECT_EQ(CountSounds(16), 2);
}

TEST_F(GridFixture, ExploringCharacterLogsItsTilezoneChangeAndTakesTheZonesMap)
{
    BuildFlat(3, 3);
    // A zone at (24, 0, 48) carrying a map name. The explorer placed 1 away from it enters the
    // zone.
    Tilezone* far = tiles->CreateTilezone(glm::vec3(24.0f, 0.0f, 48.0f), 0, 0, false);
    far->mapName = "north_field";
    Player* p = AddCharacter(1, 1);
    gameState = GAME_STATE__EXPLORATION;
    manager.m_currentCharacter = p;
    p->m_tilezone = nullptr;
    p->m_position = glm::vec3(24.0f, 0.0f, 47.0f);
    testing::internal::CaptureStdout();
    // Only the current character in exploration prints the change and takes the zone's map name.
    // No tile lies within 2.0 of that spot, so its tile becomes null.
    p->UpdateTileZone();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[PLAYER] We have changed tilezone from: (NULL) to (24.000, 0.000, 48.000,)\n");
    EXPECT_EQ(p->m_tilezone, far);
    EXPECT_EQ(mapName, "north_field");
    EXPECT_EQ(p->m_tile, nullptr);   // no tile within 2.0 out there

    // A character that is not the explorer changes zones silently.
    Player* other = AddCharacter(1, 1);
    testing::internal::CaptureStdout();
    // A character that is not current moves into the fixture's own zone and prints nothing.
    other->UpdateTileZone();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(other->m_tilezone, zone);
}

TEST_F(GridFixture, InRegionModeTheExplorerReadsTheMapInformationOfTheZoneItEnters)
{
    BuildFlat(3, 3);
    zone->mapName = "map2";
    Tilezone* far = tiles->CreateTilezone(glm::vec3(60.0f, 0.0f, 12.0f), 2, 0, false);
    far->mapName = "map2";
    Player* p = AddCharacter(1, 1);
    gameState = GAME_STATE__EXPLORATION;
    manager.m_currentCharacter = p;
    bool regionMode = false;
    // The context holds a pointer to this local flag, which is why it is cleared at the end,
    // before the flag goes out of scope.
    context.regionMode = &regionMode;
    // Out of region mode the zone only names the map; in it, the map's information is read as well.
    for (bool region : {false, true}) {
        SCOPED_TRACE(region);
        regionMode = region;
        // The zone is reset to null on each pass, so entering far counts as a change every time.
        p->m_tilezone = nullptr;
        p->m_position = glm::vec3(60.0f, 0.0f, 12.0f);
        testing::internal::CaptureStdout();
        p->UpdateTileZone();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(p->m_tilezone, far);
        EXPECT_EQ(mapName, "map2");
        EXPECT_EQ(tiles->FindMapInfo("map2") != nullptr, region);
        EXPECT_EQ(out.find("Importing map Info from file: media/maps/map2/map_info.ini") != std::string::npos, region);
    }
    context.regionMode = nullptr;
}

TEST_F(GridFixture, ExplorerHighlightsEveryCharacterInViewAndNamesTheLastOne)
{
    BuildFlat(5, 5);
    Player* p = AddCharacter(2, 2);
    gameState = GAME_STATE__EXPLORATION;
    manager.m_currentCharacter = p;
    // Facing +x, a (2 ahead) and b (1.5 ahead) are in view, and behind is not. They are listed in
    // the order they were added, and the last of them, b, becomes the character in view.
    p->m_facing = glm::vec3(1.0f, 0.0f, 0.0f);
    Player* a = AddCharacter(-1, 0);
    Player* b = AddCharacter(-1, 0);
    Player* behind = AddCharacter(-1, 0);
    a->m_position = p->m_position + glm::vec3(2.0f, 0.0f, 0.5f);
    b->m_position = p->m_position + glm::vec3(1.5f, 0.0f, -0.5f);
    behind->m_position = p->m_position - glm::vec3(1.0f, 0.0f, 0.0f);
    p->UpdateNearbyCharacters();
    EXPECT_EQ(p->m_nearbyCharacters, (std::vector<Player*> {a, b}));
    EXPECT_EQ(manager.m_characterInView, b);
    EXPECT_TRUE(a->m_highlighted);
    EXPECT_EQ(a->m_highlight, 0.0f);
    EXPECT_FALSE(behind->m_highlighted);
    // The highlight starts at 0 and climbs to 1 over 0.25 s of timer updates.
    a->UpdateTimers(0.25f);
    EXPECT_EQ(a->m_highlight, 1.0f);

    // Out of view again: the highlight fades back out.
    a->m_position = p->m_position + glm::vec3(5.0f, 0.0f, 0.0f);
    p->UpdateNearbyCharacters();
    EXPECT_FALSE(a->m_highlighted);
    EXPECT_EQ(a->m_highlight, 1.0f);
    a->UpdateTimers(0.25f);
    EXPECT_EQ(a->m_highlight, 0.0f);
}

TEST_F(GridFixture, WalkingCharacterBumpsEachPasserOncePerApproach)
{
    BuildFlat(5, 5);
    Player* p = AddCharacter(1, 2);
    manager.m_currentCharacter = p;
    Player* near = AddCharacter(2, 2);
    Player* far = AddCharacter(4, 4);
    // With no active path, nobody is bumped.
    p->BumpPassedCharacters();
    EXPECT_FALSE(near->m_bumpActive);   // standing still bumps nobody
    p->m_pathActive = true;
    p->m_position = near->m_position - glm::vec3(1.0f, 0.0f, 0.0f);
    // While walking, the passer 1 away gets a bump, and the one far off does not.
    p->BumpPassedCharacters();
    ASSERT_TRUE(near->m_bumpActive);
    EXPECT_FALSE(far->m_bumpActive);
    near->UpdateTimers(0.1f);
    // While the bump is still running, the call leaves it alone, so the bump timer keeps its 0.1.
    p->BumpPassedCharacters();   // still running: not restarted
    EXPECT_FLOAT_EQ(near->m_bumpTimer, 0.1f);
    float elapsed = 0.1f;
    while (near->m_bumpActive && elapsed < 1.0f) {
        near->UpdateTimers(0.01f);
        elapsed += 0.01f;
    }
    EXPECT_NEAR(elapsed, 0.32f, 0.015f);   // up and down in 0.3 s, and the two phase-ending frames
    EXPECT_EQ(near->m_bumpValue, 0.0f);
}

TEST_F(GridFixture, CharacterWalksThreeCellsUpAHalfStepAndRestsCentredOnTheLast)
{
    // An 8 × 5 grid whose columns from x = 3 onward stand 0.5 high.
    BuildGrid(8, 5, [](int x, int) { return x >= 3 ? 0.5f : 0.0f; });
    Player* p = AddCharacter(2, 2);
    manager.m_currentCharacter = p;
    p->SetPathToTile(5, 2);
    // From (2, 2) to (5, 2), the path holds two steps after the current one.
    ASSERT_EQ(p->m_pathStepsLeft, 2);
    p->m_pathActive = true;
    p->m_pathAdvance = true;
    float elapsed = 0.0f;
    // Runs at 60 updates per second until the path has ended and the speed has eased to 0, capped
    // at 6 s.
    for (; elapsed < 6.0f && (p->m_pathActive || p->m_speedFactor > 0.0f); elapsed += 1.0f / 60.0f) {
        p->Update(1.0f / 60.0f);
    }
    p->Update(1.0f / 60.0f);
    EXPECT_LT(elapsed, 3.0f);
    const glm::vec3 centre = tiles->GetTileAt(5, 2)->position;
    EXPECT_FLOAT_EQ(p->m_position.x, centre.x);
    EXPECT_FLOAT_EQ(p->m_position.z, centre.z);
    // Rests on the raised tile: its 0.5 height plus the 0.225 standing offset.
    EXPECT_NEAR(p->m_position.y, 0.5f + 0.225f, 0.02f);
    EXPECT_EQ(p->m_tile, tiles->GetTileAt(5, 2));
    // Node 5 + 2 × 8, the index of cell (5, 2) on this 8-wide grid.
    EXPECT_EQ(p->m_currentNode, 5 + 2 * 8);
    EXPECT_FALSE(p->m_moving);
    EXPECT_TRUE(p->m_idleOn);
    EXPECT_GE(CountSounds(15), 2);   // footsteps on the way
}

TEST_F(GridFixture, ManaEaseStaysWithinZeroAndTheMaximumAndTurnsWaitForTheHitDelay)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    const float maximum = p->GetMaxMP();
    // A change three times the maximum, in either direction, from half mana. Every frame must
    // clamp to the range from 0 to the maximum, and the ease ends at the matching bound well
    // within 40 × 0.05 = 2 s.
    for (float change : {-3.0f * maximum, 3.0f * maximum}) {
        SCOPED_TRACE(change);
        p->m_progress.m_mp = 0.5f * maximum;
        p->m_mpEaseActive = true;
        p->m_mpEaseStart = p->m_progress.m_mp;
        p->m_mpEaseChange = change;
        p->m_mpEaseDelay = 0.0f;
        p->m_mpEaseDelayTimer = 0.0f;
        p->m_mpEaseElapsed = 0.0f;
        p->m_mpEaseDuration = 0.5f;
        for (int i = 0; i < 40; ++i) {
            p->Update(0.05f);
            ASSERT_GE(p->m_progress.m_mp, 0.0f);
            ASSERT_LE(p->m_progress.m_mp, maximum);
        }
        EXPECT_EQ(p->m_progress.m_mp, change < 0.0f ? 0.0f : maximum);
        EXPECT_FALSE(p->m_mpEaseActive);
    }

    // A turn asked for while a hit's delay runs starts only once the delay is over.
    p->StartHitReaction(5.0f, 0.5f, glm::vec3(1.0f, 0.0f, 0.0f), false, false, nullptr, 0, false, false, false);
    const glm::vec3 facing = p->m_facing;
    EXPECT_GT(p->TurnTowardDirection(-facing), 0.0f);
    for (int i = 0; i < 8; ++i) {
        p->Update(0.05f);
    }
    EXPECT_EQ(p->m_facing, facing);
    for (int i = 0; i < 30; ++i) {
        p->Update(0.05f);
    }
    EXPECT_NEAR(glm::dot(p->m_facing, -facing), 1.0f, 1e-4f);
}

TEST_F(GridFixture, IndicatorClocksStepTheMarkersTheDrawPassesRead)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    // The turn marker: each expiry of its 0.25 s clock flips the bob half and turns a quarter.
    for (int expiry = 1; expiry <= 5; ++expiry) {
        // Two calls per expiry: the first runs the 0.25 s clock past its length, and the second
        // steps the marker. Bob phase alternates 1 and 0, and the quarter counts expiries mod 4.
        p->UpdateTimers(0.3f);   // counts past the length
        p->UpdateTimers(0.0f);   // steps on expiry
        EXPECT_EQ(p->m_characterIndicatorBobPhase, expiry % 2 == 1 ? 1.0f : 0.0f) << expiry;
        EXPECT_EQ(p->m_characterIndicatorQuarter, expiry % 4) << expiry;
    }
    // The facing arrows' pulse half follows its own length.
    p->m_directionHighlightTimer = p->m_directionHighlightDuration;
    // With a 0.5 s pulse, the first 0.3 has not expired, so the phase stays 0. The second 0.3
    // passes 0.5 and steps the phase to 1.
    p->m_directionPulseDuration = 0.5f;
    p->UpdateTimers(0.3f);
    p->UpdateTimers(0.0f);
    EXPECT_EQ(p->m_directionPulsePhase, 0.0f);
    p->UpdateTimers(0.3f);
    p->UpdateTimers(0.0f);
    EXPECT_EQ(p->m_directionPulsePhase, 1.0f);
}
