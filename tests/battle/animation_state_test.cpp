// The animation state of a character: the attack choice and its phases, the action clock, the charges,
// jump, moving, hit reactions and the knock-out fall.
#include "battle/GridTestSupport.h"

#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <string>

using battletest::GridFixture;

namespace {

// Frames of dt until the attack animation has finished (at most 10 s).
int FramesUntilAttackEnds(Player& p, float dt)
{
    int frames = 0;
    while (p.m_attackAnimationRunning && frames < static_cast<int>(10.0f / dt)) {
        p.Update(dt);
        ++frames;
    }
    return frames;
}

} // namespace

TEST_F(GridFixture, ActionDurationsFollowTheAttackKind)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    Player* target = AddCharacter(-1, 0, 1);
    glm::vec3 ahead(0.0f, 0.0f, 1.0f);
    p->SetFacingDirection(ahead);
    // The shot leaves from 1.5 up, 0.4 left and 0.2 ahead and aims 0.75 below the target's texts: 10 away.
    target->m_guiOffset = 2.5f;
    target->m_position = p->m_position + glm::vec3(-0.4f, -0.25f, 10.2f);
    struct Case {
        int attackType;
        const Player* target;
        bool extra;
        float duration;
    };
    const Case cases[] = {
        {ATTACK_TYPE__MELEE, nullptr, false, 1.25f},
        {ATTACK_TYPE__RANGED, target, false, 0.0825f * 10.0f + 1.0f},
        {ATTACK_TYPE__RANGED, nullptr, false, 0.0f},
        {ATTACK_TYPE__RANGED, nullptr, true, 1.25f},
        {ATTACK_TYPE__MAGIC, nullptr, false, 1.9f},
        {ATTACK_TYPE__NO_ATTACK, nullptr, false, 1.0f},
        {ATTACK_TYPE__NO_ATTACK, target, true, 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attackType);
        p->m_attackType = c.attackType;
        p->m_actionTimer = 5.0f;
        p->SetActionDuration(c.target, c.extra);
        EXPECT_EQ(p->m_actionTimer, 0.0f);
        EXPECT_NEAR(p->m_actionDuration, c.duration, 1e-5f);
        EXPECT_EQ(p->IsActionRunning(), c.duration > 0.0f);
    }
}

TEST_F(GridFixture, AttackChoiceFollowsWeaponClassAndSkill)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    auto sword = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD);
    auto fists = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BARE_HANDS);
    auto instrument = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__MUSICAL_INSTRUMENT);
    auto book = MakeItem(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__MAGIC_ARTIFACT);
    Skill kick;
    kick.m_id = "FLYING_KICK";
    p->m_attackType = ATTACK_TYPE__MELEE;

    // Airborne: nothing at all.
    p->m_jumping = true;
    p->StartAttackAnimation();
    EXPECT_FALSE(p->m_attackAnimationRunning);
    EXPECT_TRUE(sounds.empty());
    p->m_jumping = false;

    // No weapon: uppercut, frontkick, uppercut; a keyframe attack plays its document to its end.
    for (bool uppercut : {true, false, true}) {
        p->StartAttackAnimation();
        EXPECT_EQ(p->m_animationState, 10);
        EXPECT_EQ(p->m_unarmedUppercut, uppercut);
        EXPECT_TRUE(p->m_rightWeapon.m_trailOn);
        EXPECT_GT(FramesUntilAttackEnds(*p, 0.01f), 1);
        EXPECT_FALSE(p->m_attackAnimationRunning);
        EXPECT_FALSE(p->m_rightWeapon.m_trailOn);
    }
    EXPECT_EQ(CountSounds(18), 3);
    p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = fists.get();
    for (int i = 0; i < 2; ++i) {
        p->StartAttackAnimation();
        EXPECT_TRUE(p->m_unarmedUppercut);
        FramesUntilAttackEnds(*p, 0.01f);
    }

    // A Monk without the kick skill swings the sword it holds.
    p->m_class = CHARACTER_CLASS__MONK;
    p->m_selectedSkill = &kick;
    p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = sword.get();
    p->StartAttackAnimation();
    EXPECT_EQ(p->m_animationState, 4);
    EXPECT_EQ(p->m_weaponPoseDuration, 0.25f);
    // Wind-up, hold and swing run 0.5 s; the trails go off with the swing, the return ends it.
    EXPECT_EQ(FramesUntilAttackEnds(*p, 0.0625f), 4 + 2 + 3 + 6 + 4);
    p->m_attackAnimationRunning = false;

    // A Bard with an instrument and something in the left hand casts: 0.25 + 1.75 + 0.25 s.
    p->m_class = CHARACTER_CLASS__BARD;
    p->m_attackType = ATTACK_TYPE__MAGIC;
    p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = instrument.get();
    p->m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT] = book.get();
    p->StartAttackAnimation();
    EXPECT_EQ(p->m_animationState, 9);
    EXPECT_EQ(FramesUntilAttackEnds(*p, 0.0625f), 36 + 3);
    // Without the left item it plays its instrument document instead, to the document's end.
    p->m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT] = nullptr;
    p->StartAttackAnimation();
    EXPECT_GT(FramesUntilAttackEnds(*p, 0.0625f), 1);

    // A shot: 0.25 + 0.75 + 0.25 s and the three phase-ending frames.
    p->m_attackType = ATTACK_TYPE__RANGED;
    p->StartAttackAnimation();
    EXPECT_EQ(p->m_animationState, 7);
    EXPECT_EQ(FramesUntilAttackEnds(*p, 0.0625f), 20 + 3);
    EXPECT_TRUE(p->m_idleOn);
    for (Equipment*& slot : p->m_equipment) {
        slot = nullptr;
    }
    p->m_selectedSkill = nullptr;
}

TEST_F(GridFixture, RoboticArmsReachTheTileTheActionIsAimedAt)
{
    BuildFlat(5, 3);
    Tile* raised = AddTile(4, 2, 1.5f);
    Player* robo = AddCharacter(1, 1);
    Skill arms;
    arms.m_id = "ROBOTIC_ARMS";
    robo->m_class = CHARACTER_CLASS__ROBO;
    robo->m_attackType = ATTACK_TYPE__MAGIC;
    robo->m_selectedSkill = &arms;
    robo->m_animationVariables["stale"] = 1.0f;
    Tile* aimedAt = raised;
    context.pendingActionTile = &aimedAt;

    // From cell (1, 1) to (4, 2): 3 cells across and 1 along, 1.5 higher, the reach 0.75 short of the tile.
    testing::internal::CaptureStdout();
    robo->StartAttackAnimation();
    const int state = robo->m_animationState;
    FramesUntilAttackEnds(*robo, 0.0625f);
    const std::string played = testing::internal::GetCapturedStdout();
    EXPECT_EQ(played.find("Cannot find animation property"), std::string::npos) << played;
    EXPECT_EQ(state, 9);

    const float feet = robo->m_position.y;   // 0.225 above its tile, give or take a frame of gravity
    EXPECT_NEAR(feet, 0.225f, 0.01f);
    robo->StartAttackAnimation();
    ASSERT_EQ(robo->m_animationVariables.size(), 2u);
    EXPECT_NEAR(robo->m_animationVariables["targetDistance"], 7.589466f - 0.75f, 1e-4f);   // 2.4 x sqrt(10)
    EXPECT_NEAR(robo->m_animationVariables["targetVerticalOffset"], 1.5f - feet, 1e-5f);
    FramesUntilAttackEnds(*robo, 0.0625f);
    EXPECT_TRUE(robo->m_animationVariables.empty());   // the arms' variables go with the attack

    // Without an aimed action nothing is measured.
    aimedAt = nullptr;
    testing::internal::CaptureStdout();
    robo->StartAttackAnimation();
    EXPECT_TRUE(robo->m_animationVariables.empty());
    FramesUntilAttackEnds(*robo, 0.0625f);
    testing::internal::GetCapturedStdout();
    context.pendingActionTile = nullptr;
    robo->m_selectedSkill = nullptr;
}

TEST_F(GridFixture, ChargesStartOnceHoldUntilTheActionIsOverAndRestartAfterAMove)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    p->m_pendingChargedAction = true;
    p->SetChargingSpell(true);
    EXPECT_EQ(CountSounds(24), 1);
    EXPECT_EQ(p->m_chargeAnimation, 16);
    p->Update(0.1f);
    const float timer = p->m_chargeSpellTimer;
    p->SetChargingSpell(true);
    EXPECT_EQ(CountSounds(24), 1);
    EXPECT_EQ(p->m_chargeSpellTimer, timer);
    p->SetChargingSpell(false);

    // The bow hold repeats while the charged action is pending.
    p->m_rightWeapon.m_trailOn = p->m_leftWeapon.m_trailOn = true;
    p->SetChargingBow(true);
    for (int i = 0; i < 40; ++i) {
        p->Update(0.05f);
    }
    EXPECT_TRUE(p->m_chargingBow);
    EXPECT_EQ(p->m_chargeBowPhase, 1);
    // Resolved: the action clock has run out, so the release starts and ends the charge in 0.5 s.
    p->m_pendingChargedAction = false;
    p->Update(0.05f);
    EXPECT_EQ(p->m_chargeBowPhase, 2);
    EXPECT_EQ(p->m_weaponPoseDuration, 0.5f);
    for (int i = 0; i < 11; ++i) {
        p->Update(0.05f);
    }
    EXPECT_FALSE(p->m_chargingBow);
    EXPECT_FALSE(p->m_rightWeapon.m_trailOn);
    EXPECT_FALSE(p->m_leftWeapon.m_trailOn);

    // A move clears the charge; its end restarts the pending one, a second stop does not.
    sounds.clear();
    p->m_pendingChargedAction = true;
    p->m_moving = true;
    p->SetMoving(false);
    EXPECT_TRUE(p->m_chargingBow);
    EXPECT_EQ(CountSounds(24), 1);
    p->m_chargingBow = false;
    p->SetMoving(false);
    EXPECT_FALSE(p->m_chargingBow);
    EXPECT_EQ(CountSounds(24), 1);
}

TEST_F(GridFixture, JumpNeedsTheGroundTheCooldownAndNoAttack)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    struct Case {
        const char* name;
        bool attacking;
        bool airborne;
        float cooldown;
        bool jumps;
    };
    const Case cases[] = {
        {"attacking", true, false, 0.0f, false},
        {"airborne", false, true, 0.0f, false},
        {"cooling down", false, false, 0.5f, false},
        {"ready", false, false, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        p->m_attackAnimationRunning = c.attacking;
        p->m_jumping = c.airborne;
        p->m_landed = !c.airborne;
        p->m_jumpCooldown = c.cooldown;
        p->m_velocity = glm::vec3(0.0f);
        p->Jump();
        EXPECT_EQ(p->m_velocity.y, c.jumps ? 12.0f : 0.0f);
        ASSERT_EQ(sounds.size(), c.jumps ? 1u : 0u);
        if (c.jumps) {
            EXPECT_EQ(sounds[0].type, 16);
            EXPECT_EQ(sounds[0].jumpActionType, 0);
            EXPECT_EQ(p->m_jumpCooldown, 0.75f);
            EXPECT_EQ(p->m_animationState, 3);
        }
    }
}

TEST_F(GridFixture, HitReactionsStoreTheResultPlayOnlyWhenAllowedAndWaitTheirDelay)
{
    BuildFlat(3, 3);
    SkillEffect quiet;   // a heal: no hit reaction
    Skill heal;
    heal.m_effect = &quiet;
    struct Case {
        const char* name;
        int status;
        bool area;
        Skill* skill;
        bool reacting;
        bool airborne;
        bool reacts;
        bool stored;
    };
    const Case cases[] = {
        {"plain", -1, false, nullptr, false, false, true, true},
        {"stop", STATUS_EFFECT__STOP, false, nullptr, false, false, false, true},
        {"stone", STATUS_EFFECT__STONE, false, nullptr, false, false, false, true},
        {"freeze", STATUS_EFFECT__FREEZE, false, nullptr, false, false, false, true},
        {"area", -1, true, nullptr, false, false, false, true},
        {"heal", -1, false, &heal, false, false, false, true},
        {"already reacting", -1, false, nullptr, true, false, true, false},
        {"airborne", -1, false, nullptr, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player* p = AddCharacter(1, 1);
        if (c.status >= 0) {
            p->m_statusEffects.push_back(c.status);
        }
        p->m_hitReactionActive = c.reacting;
        p->m_jumping = c.airborne;
        p->StartHitReaction(30.0f, 0.25f, glm::vec3(1.0f, 0.0f, 0.0f), true, false, c.skill, 3, true, false, c.area);
        EXPECT_EQ(p->m_hitReactionActive, c.reacts);
        EXPECT_EQ(p->m_pendingResult, c.stored);
        EXPECT_EQ(p->m_pendingElement, 3);   // the element is always kept
        if (c.stored) {
            EXPECT_EQ(p->m_pendingChange, -30.0f);
            EXPECT_EQ(p->m_pendingSkill, c.skill);
        }
        if (c.reacts && !c.reacting) {
            EXPECT_EQ(p->m_hitPitchAmplitude, 15.0f);
            EXPECT_EQ(p->m_hitYawAmplitude, -15.0f);
            EXPECT_EQ(p->m_animationState, 18);
        }
    }

    // The reaction waits its delay, then recoils, holds and returns in 0.5 s.
    Player* p = AddCharacter(1, 1);
    p->StartHitReaction(10.0f, 0.25f, glm::vec3(0.0f, 0.0f, 1.0f), false, false, nullptr, 0, false, false, false);
    float elapsed = 0.0f;
    while (elapsed < 0.2f) {
        p->Update(0.01f);
        elapsed += 0.01f;
    }
    EXPECT_EQ(p->m_hitReactionPhase, 0);
    EXPECT_EQ(p->m_hitReactionTimer, 0.0f);
    while (p->m_hitReactionActive && elapsed < 2.0f) {
        p->Update(0.01f);
        elapsed += 0.01f;
    }
    EXPECT_GT(elapsed, 0.25f + 0.5f);
    EXPECT_LT(elapsed, 0.25f + 0.5f + 0.05f);
    EXPECT_TRUE(p->m_idleOn);
}

TEST_F(GridFixture, KnockOutFallEndsOnTheSecondLongFrameAndMarksTheModel)
{
    auto p = Make(3);
    ASSERT_TRUE(p->m_hasLumexBuddy);
    p->m_knockOutFalling = true;
    p->m_knockOutFallTimer = 0.0f;
    p->m_blinkCountdown = 0.0f;
    p->UpdateKnockOutAnimation(0.75f);
    EXPECT_FALSE(p->m_knockedOut);
    p->UpdateKnockOutAnimation(0.75f);
    EXPECT_TRUE(p->m_knockedOut);
    EXPECT_FALSE(p->m_knockOutFalling);
    EXPECT_EQ(p->m_blinkCountdown, 0.25f);
    EXPECT_TRUE(p->m_lumexBuddy->m_knockedOut);
}
