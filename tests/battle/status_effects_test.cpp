// Status effects of a battle character: their timing, the rules on application, the turn's start and
// end, and the knock-out with its revivals and its removal countdown.
#include "AudioManager/SoundEventEnums.h"
#include "battle/GridTestSupport.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "party/ActionQueue.h"
#include "render/ParticleSystem.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using battletest::GridFixture;

namespace {

// Adds a helper that ticks a character until a status leaves its list.
struct StatusFixture : GridFixture {
    // Ticks until the status leaves the list; -1 when it is still listed after the limit.
    static int TicksToExpire(Player& p, int id, int limit = 40)
    {
        // Counting starts at 1, so the result is the number of TickStatusEffects calls, including
        // the one that removed the status.
        for (int tick = 1; tick <= limit; ++tick) {
            p.TickStatusEffects();
            if (!p.HasStatusEffect(id)) {
                return tick;
            }
        }
        return -1;
    }
};

} // namespace

// Checks the duration and delay reported for each id, then that ids with no entry change nothing.
TEST_F(StatusFixture, DurationAndDelayOfEveryId)
{
    auto p = Make();
    // Taunt reports -1 for both, Doom 16 counts with no delay, Quicken one count with no delay; 34
    // and -1 have no entry and report the common 3 and 1.
    const struct {
        int id;
        int duration;
        int delay;
    } cases[] = {
        {STATUS_EFFECT__HASTE, 3, 2},    {STATUS_EFFECT__QUICKEN, 1, 0},   {STATUS_EFFECT__WARD, 3, 1},
        {STATUS_EFFECT__PROTECT, 3, 1},  {STATUS_EFFECT__REGEN, 3, 2},     {STATUS_EFFECT__RERAISE, 3, 6},
        {STATUS_EFFECT__FLOAT, 3, 1},    {STATUS_EFFECT__REFLECT, 3, 1},   {STATUS_EFFECT__CLEANSE, 3, 1},
        {STATUS_EFFECT__CONCENTRATION, 3, 3}, {STATUS_EFFECT__EVADE, 3, 1}, {STATUS_EFFECT__INVISIBLE, 3, 3},
        {STATUS_EFFECT__GUARD, 3, 1},    {STATUS_EFFECT__BUFF, 3, 4},      {STATUS_EFFECT__POISON, 3, 2},
        {STATUS_EFFECT__SLOW, 3, 2},     {STATUS_EFFECT__STOP, 1, 2},      {STATUS_EFFECT__SLEEP, 3, 1},
        {STATUS_EFFECT__BLINDNESS, 3, 1}, {STATUS_EFFECT__STONE, 3, 1},    {STATUS_EFFECT__FROG, 3, 1},
        {STATUS_EFFECT__BERSERK, 3, 1},  {STATUS_EFFECT__CONFUSE, 3, 1},   {STATUS_EFFECT__DOOM, 16, 0},
        {STATUS_EFFECT__CHARMED, 3, 1},  {STATUS_EFFECT__TORMENT, 3, 1},   {STATUS_EFFECT__TAUNT, -1, -1},
        {STATUS_EFFECT__FREEZE, 3, 1},   {STATUS_EFFECT__FEAR, 3, 1},      {STATUS_EFFECT__LIFE_STEAL, 3, 1},
        {STATUS_EFFECT__SILENCE, 3, 1},  {STATUS_EFFECT__DEBUFF, 3, 4},    {STATUS_EFFECT__BURN, 3, 2},
        {STATUS_EFFECT__ROOTED, 3, 1},   {34, 3, 1},                       {-1, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(p->GetStatusEffectDuration(c.id), c.duration);
        EXPECT_EQ(p->GetStatusEffectDelay(c.id), c.delay);
    }
    // Ids outside the table change nothing.
    p->AddStatusEffect(34);
    p->AddStatusEffect(-1);
    p->RemoveStatusEffect(99);
    // Neither add listed anything, and removing an absent id leaves the list as it was.
    EXPECT_TRUE(p->m_statusEffects.empty());
}

// Traces how delay and duration turn into ticks for Stop, Haste and Quicken, and how Taunt and
// Fear end.
TEST_F(StatusFixture, CountsComeEveryDelayPlusOneTicks)
{
    auto p = Make();
    // Stop: delay 2 -> 1 -> 0, then the one count expires it on the third tick.
    p->AddStatusEffect(STATUS_EFFECT__STOP);
    EXPECT_EQ(TicksToExpire(*p, STATUS_EFFECT__STOP), 3);

    // Haste has 3 counts and delay 2, so a count comes on ticks 3, 6 and 9 and the delay starts
    // over after each; the ninth tick takes it to 0 and off the list.
    p->AddStatusEffect(STATUS_EFFECT__HASTE);
    std::vector<int> turnsAfterTick;
    for (int tick = 0; tick < 9; ++tick) {
        p->TickStatusEffects();
        turnsAfterTick.push_back(p->m_statusTurns[STATUS_EFFECT__HASTE]);
    }
    EXPECT_EQ(turnsAfterTick, (std::vector<int> {3, 3, 2, 2, 2, 1, 1, 1, 0}));
    EXPECT_FALSE(p->HasStatusEffect(STATUS_EFFECT__HASTE));

    p->AddStatusEffect(STATUS_EFFECT__QUICKEN);
    EXPECT_EQ(TicksToExpire(*p, STATUS_EFFECT__QUICKEN), 1);

    // Taunt never counts; it and Fear leave at the end of the carrier's own turn.
    Player* taunter = AddCharacter(-1, 0, 1);
    p->m_tauntedByCharacter = taunter;
    p->AddStatusEffect(STATUS_EFFECT__TAUNT);
    p->AddStatusEffect(STATUS_EFFECT__FEAR);
    EXPECT_TRUE(p->IsAIControlled());
    // Thirty ticks leave Taunt listed, while Fear, added with it, runs out within them.
    EXPECT_EQ(TicksToExpire(*p, STATUS_EFFECT__TAUNT, 30), -1);
    EXPECT_FALSE(p->HasStatusEffect(STATUS_EFFECT__FEAR)) << "Fear counts like any other status";
    // Fear is re-added so EndTurn has both to remove; the captured output holds the turn lines and
    // is thrown away.
    p->AddStatusEffect(STATUS_EFFECT__FEAR);
    testing::internal::CaptureStdout();
    p->EndTurn();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(p->HasStatusEffect(STATUS_EFFECT__TAUNT));
    EXPECT_FALSE(p->HasStatusEffect(STATUS_EFFECT__FEAR));
    EXPECT_FALSE(p->m_afraid);
    EXPECT_EQ(p->m_tauntedByCharacter, taunter);   // the taunter stays remembered
}

// Runs Doom to its end twice, once on the ground and once jumping.
TEST_F(StatusFixture, DoomDealsItsBlowOnlyOnTheGround)
{
    for (bool airborne : {false, true}) {
        SCOPED_TRACE(airborne);
        auto p = Make();
        p->AddStatusEffect(STATUS_EFFECT__DOOM);
        // Doom has 16 counts and no delay, so 15 ticks leave its last count and no result pending
        // yet.
        for (int tick = 0; tick < 15; ++tick) {
            p->TickStatusEffects();
        }
        EXPECT_TRUE(p->HasStatusEffect(STATUS_EFFECT__DOOM));
        EXPECT_FALSE(p->m_pendingResult);
        p->m_jumping = airborne;
        // The sixteenth tick removes Doom either way, but sets the -999 change only when the
        // character is not jumping.
        p->TickStatusEffects();
        EXPECT_FALSE(p->HasStatusEffect(STATUS_EFFECT__DOOM));
        EXPECT_EQ(p->m_pendingResult, !airborne);
        if (!airborne) {
            EXPECT_FLOAT_EQ(p->m_pendingChange, -999.0f);
        }
    }
}

// Stone has 3 counts and delay 1, so counts come on ticks 2, 4 and 6 and it expires on the sixth;
// its expiry leaves the tint on at full strength, fading out over a duration of 2.0.
TEST_F(StatusFixture, StoneExpiryFadesTheTintOut)
{
    auto p = Make();
    p->AddStatusEffect(STATUS_EFFECT__STONE);
    EXPECT_EQ(TicksToExpire(*p, STATUS_EFFECT__STONE), 6);
    EXPECT_TRUE(p->m_stoneTintActive);
    EXPECT_FALSE(p->m_stoneTintFadeIn);
    EXPECT_FLOAT_EQ(p->m_stoneTintDuration, 2.0f);
    EXPECT_FLOAT_EQ(p->m_stoneTint, 1.0f);
}

TEST_F(StatusFixture, RulesOnApplication)
{
    // Opposites cancel instead of stacking.
    auto p = Make();
    // Slow and Haste cancel: neither is listed and Slow's count is reset to 0.
    p->AddStatusEffect(STATUS_EFFECT__SLOW);
    p->AddStatusEffect(STATUS_EFFECT__HASTE);
    EXPECT_TRUE(p->m_statusEffects.empty());
    EXPECT_EQ(p->m_statusTurns[STATUS_EFFECT__SLOW], 0);
    // With nothing to cancel, a second Haste is kept.
    p->AddStatusEffect(STATUS_EFFECT__HASTE);
    EXPECT_EQ(p->m_statusEffects, (std::vector<int32_t> {STATUS_EFFECT__HASTE}));

    auto q = Make();
    // One Regen cancels both Poison and Burn and is not kept itself.
    q->AddStatusEffect(STATUS_EFFECT__POISON);
    q->AddStatusEffect(STATUS_EFFECT__BURN);
    q->AddStatusEffect(STATUS_EFFECT__REGEN);
    EXPECT_TRUE(q->m_statusEffects.empty());
    // A second Regen is kept with the table's 3 counts and delay 2.
    q->AddStatusEffect(STATUS_EFFECT__REGEN);
    EXPECT_EQ(q->m_statusTurns[STATUS_EFFECT__REGEN], 3);
    EXPECT_EQ(q->m_statusDelay[STATUS_EFFECT__REGEN], 2);

    // Re-applied Poison counts from 3 again and keeps its delay.
    auto r = Make();
    r->AddStatusEffect(STATUS_EFFECT__POISON);
    // Three ticks with delay 2 give one count: 3 becomes 2 and the delay starts over at 2.
    for (int tick = 0; tick < 3; ++tick) {
        r->TickStatusEffects();
    }
    EXPECT_EQ(r->m_statusTurns[STATUS_EFFECT__POISON], 2);
    EXPECT_EQ(r->m_statusDelay[STATUS_EFFECT__POISON], 2);
    // A fourth tick lowers the delay to 1; the re-application then resets only the count, and the
    // list holds Poison once, not twice.
    r->TickStatusEffects();
    r->AddStatusEffect(STATUS_EFFECT__POISON);
    EXPECT_EQ(r->m_statusTurns[STATUS_EFFECT__POISON], 3);
    EXPECT_EQ(r->m_statusDelay[STATUS_EFFECT__POISON], 1);
    EXPECT_EQ(r->m_statusEffects.size(), 1u);

    // Cleanse clears the harmful group with its switches; Torment the beneficial one.
    auto s = Make();
    // AI control is switched off first, so the true below comes from Charmed and Confuse.
    s->m_aiControlled = false;
    s->AddStatusEffect(STATUS_EFFECT__HASTE);
    s->AddStatusEffect(STATUS_EFFECT__CHARMED);
    s->AddStatusEffect(STATUS_EFFECT__CONFUSE);
    EXPECT_TRUE(s->IsAIControlled());
    // Cleanse drops Charmed and Confuse with their switches, keeps Haste and is not listed itself.
    s->AddStatusEffect(STATUS_EFFECT__CLEANSE);
    EXPECT_FALSE(s->m_charmed);
    EXPECT_FALSE(s->m_confused);
    EXPECT_FALSE(s->IsAIControlled());
    EXPECT_EQ(s->m_statusEffects, (std::vector<int32_t> {STATUS_EFFECT__HASTE}));
    // Torment takes Haste out and is not listed; Life Steal, applied alone, is not listed either.
    s->AddStatusEffect(STATUS_EFFECT__TORMENT);
    EXPECT_TRUE(s->m_statusEffects.empty());
    s->AddStatusEffect(STATUS_EFFECT__LIFE_STEAL);
    EXPECT_TRUE(s->m_statusEffects.empty());
}

// A red robot refuses five statuses without setting their switches; in a match an opponent's
// Confuse leaves its switch off.
TEST_F(StatusFixture, RedRobotsAndMatchOpponentsKeepTheirSwitches)
{
    auto robot = Make(0);
    ASSERT_NE(robot->GetLumexBuddyRecord(), nullptr);
    robot->GetLumexBuddyRecord()->m_race = CHARACTER_RACE__ROBOT_RED;
    // All five are refused and Berserk's switch stays off; Slow is still applied, so the refusal
    // goes by id.
    for (int id : {STATUS_EFFECT__POISON, STATUS_EFFECT__SLEEP, STATUS_EFFECT__FROG, STATUS_EFFECT__BERSERK,
                   STATUS_EFFECT__BURN}) {
        robot->AddStatusEffect(id);
    }
    EXPECT_TRUE(robot->m_statusEffects.empty());
    EXPECT_FALSE(robot->m_berserk);
    robot->AddStatusEffect(STATUS_EFFECT__SLOW);
    EXPECT_TRUE(robot->HasStatusEffect(STATUS_EFFECT__SLOW));

    // In a match the opponent's client plays its own confused characters.
    match = true;
    auto opponent = Make();
    // On team 1 in a match Confuse is listed but its switch stays off, while Charmed still sets
    // its switch.
    opponent->m_team = 1;
    opponent->AddStatusEffect(STATUS_EFFECT__CONFUSE);
    opponent->AddStatusEffect(STATUS_EFFECT__CHARMED);
    EXPECT_TRUE(opponent->HasStatusEffect(STATUS_EFFECT__CONFUSE));
    EXPECT_FALSE(opponent->m_confused);
    EXPECT_TRUE(opponent->m_charmed);
    auto own = Make();
    own->AddStatusEffect(STATUS_EFFECT__CONFUSE);
    EXPECT_TRUE(own->m_confused);
}

TEST_F(StatusFixture, TurnStartAndEndPrintTheirLines)
{
    const std::string rule(46, '-');
    auto p = Make();
    p->SetName("Kobit #7");
    // Rooted, defending, a pending element and no action are set up so BeginTurn's resets can be
    // checked.
    p->AddStatusEffect(STATUS_EFFECT__ROOTED);
    p->m_defending = true;
    p->m_pendingElement = 3;
    p->m_canAct = false;
    testing::internal::CaptureStdout();
    p->BeginTurn();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), rule + "\nStarting player Turn for : Kobit #7\n");
    // Rooted keeps movement blocked while acting is restored, defending is dropped and the pending
    // element returns to 0.
    EXPECT_FALSE(p->CanMove());
    EXPECT_TRUE(p->CanAct());
    EXPECT_TRUE(p->CanEquip());
    EXPECT_FALSE(p->m_defending);
    EXPECT_EQ(p->m_pendingElement, 0);

    // The AI path prefixes both lines with (AI), and EndTurn closes with a second separator line.
    p->m_aiControlled = true;
    testing::internal::CaptureStdout();
    p->BeginTurn();
    p->EndTurn();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), rule + "\n(AI) Starting AI Turn for : Kobit #7\n" +
                                                         "(AI) Ending AI Turn for : Kobit #7\n" + rule + "\n");
}

TEST_F(StatusFixture, GhostFormEndsWithItsLastTurn)
{
    auto p = Make(0);
    ASSERT_NE(p->m_lumexBuddy, nullptr);
    p->m_ghost = true;
    // Two ghost turns: the first EndTurn leaves the form on, the second ends it, clearing the
    // buddy's flag and setting hover height to 0.
    p->m_ghostTurns = 2;
    p->m_lumexBuddy->m_isGhost = 1;
    p->m_hoverHeight = 0.4f;
    testing::internal::CaptureStdout();
    p->EndTurn();
    EXPECT_TRUE(p->m_ghost);
    p->EndTurn();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(p->m_ghost);
    EXPECT_EQ(p->m_lumexBuddy->m_isGhost, 0);
    EXPECT_FLOAT_EQ(p->m_hoverHeight, 0.0f);

    // UseRacialAbility prints the character's name with the id of the selected skill.
    Skill racial;
    racial.m_id = "HUMAN_RACIAL_1";
    p->m_selectedSkill = &racial;
    p->SetName("Kobit #0");
    testing::internal::CaptureStdout();
    p->UseRacialAbility();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Player: Kobit #0 using racial ability: HUMAN_RACIAL_1\n");
}

// Checks that the knock-out sound plays once, that Reraise's revival is stored and every status
// and switch cleared, and that a zombie's first revival differs.
TEST_F(StatusFixture, KnockOutPlaysOnceAndStoresTheRevivals)
{
    auto p = Make();
    // Every played sound is recorded so CountSounds can count the knock-out sound.
    manager.m_playSound = [this](SoundEvent event) { sounds.push_back(std::move(event)); };
    p->AddStatusEffect(STATUS_EFFECT__RERAISE);
    p->AddStatusEffect(STATUS_EFFECT__BERSERK);
    p->m_progress.m_hp = 0.0f;
    p->KnockOut();
    p->KnockOut();   // the fall runs: nothing more
    EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__KNOCKOUT), 1);
    EXPECT_TRUE(p->m_knockOutFalling);
    EXPECT_TRUE(p->m_pendingResult);
    // Reraise's revival: a change of 75 over 0.75.
    EXPECT_FLOAT_EQ(p->m_pendingChange, 75.0f);
    EXPECT_FLOAT_EQ(p->m_pendingDuration, 0.75f);
    EXPECT_TRUE(p->m_statusEffects.empty());
    EXPECT_EQ(p->m_statusTurns[STATUS_EFFECT__RERAISE], 0);
    // No switch outlives its status, so a revived character is not left to the AI.
    EXPECT_FALSE(p->m_berserk);
    EXPECT_FALSE(p->IsAIControlled());

    // A zombie's first knock-out gives 10 (over Reraise's 75), later ones Reraise's 75.
    auto zombie = Make(0);
    ASSERT_NE(zombie->GetLumexBuddyRecord(), nullptr);
    zombie->GetLumexBuddyRecord()->m_race = CHARACTER_RACE__ZOMBIE;
    std::vector<float> changes;
    for (int round = 0; round < 2; ++round) {
        // Both flags are reset each round so the second KnockOut is not ignored as one already
        // under way.
        zombie->m_knockOutFalling = false;
        zombie->m_pendingResult = false;
        // Reraise is re-added because the first knock-out cleared it.
        zombie->AddStatusEffect(STATUS_EFFECT__RERAISE);
        zombie->KnockOut();
        changes.push_back(zombie->m_pendingChange);
    }
    EXPECT_EQ(changes, (std::vector<float> {10.0f, 75.0f}));
}

// A knock-out while charging removes the queued action and clears the charge flag and pointer.
TEST_F(StatusFixture, KnockOutEndsTheCharge)
{
    BuildFlat(3, 3);
    ActionQueue queue(&manager, tiles.get(), nullptr);
    manager.m_actionQueue = &queue;
    Player* p = AddCharacter(0, 0);
    Skill skill;
    QueuedAction* action = queue.AddAction(5, p, p, tiles->GetTileAt(2, 2), nullptr, &skill, false, false);
    p->m_pendingChargedAction = true;
    p->m_chargingAction = action;
    p->KnockOut();
    EXPECT_TRUE(queue.actions.empty());
    EXPECT_FALSE(p->m_pendingChargedAction);
    EXPECT_EQ(p->m_chargingAction, nullptr);
    // The queue lives on the stack, so its pointer is cleared from the manager before the test
    // returns.
    manager.m_actionQueue = nullptr;
}

// A knocked-out character is removed on the sixth turn advance, leaving a tombstone, 50 grey
// particles, one death sound and no taunt pointing at it.
TEST_F(StatusFixture, SixthAdvanceAfterTheKnockOutLeavesATombstone)
{
    BuildFlat(3, 3);
    ObjectManager objects(nullptr, instances.get(), &camera);
    ParticleSystem particles(nullptr);
    Player* fallen = AddCharacter(1, 1, 1);
    Player* taunted = AddCharacter(0, 0, 0);
    // The fallen character gets local object and particle managers so the tombstone and particles
    // can be counted.
    fallen->m_objectManager = &objects;
    fallen->m_particleSystem = &particles;
    // Another character is taunted by the fallen one, to check that removal breaks the link.
    taunted->m_tauntedByCharacter = fallen;
    taunted->AddStatusEffect(STATUS_EFFECT__TAUNT);
    fallen->m_knockedOut = true;
    testing::internal::CaptureStdout();
    // Five advances leave the character in place and place no object.
    for (int advance = 1; advance <= 5; ++advance) {
        manager.AdvanceTurn(false, false, false);
        EXPECT_FALSE(fallen->m_removed) << advance;
    }
    EXPECT_TRUE(objects.m_objects.empty());
    manager.AdvanceTurn(false, false, false);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fallen->m_removed);
    ASSERT_EQ(objects.m_objects.size(), 1u);
    const WorldObject* stone = objects.m_objects[0];
    EXPECT_EQ(stone->kind, OBJECT_KIND__TOMBSTONE);
    EXPECT_EQ(stone->variant, 0);
    EXPECT_FLOAT_EQ(stone->scale, 0.085f);
    EXPECT_EQ(stone->position, fallen->m_position);
    ASSERT_EQ(particles.GetParticles().size(), 50u);
    for (const auto& particle : particles.GetParticles()) {
        EXPECT_EQ(particle->colour, glm::vec4(0.25f, 0.25f, 0.25f, 1.0f));
        EXPECT_FLOAT_EQ(particle->scale, 0.05f);
        EXPECT_TRUE(particle->gravity);
    }
    EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__DEATH), 1);
    // Removal clears the taunted character's pointer and its Taunt status.
    EXPECT_EQ(taunted->m_tauntedByCharacter, nullptr);
    EXPECT_FALSE(taunted->HasStatusEffect(STATUS_EFFECT__TAUNT));
    // A further tick of a removed character does nothing.
    fallen->TickKnockOutCountdown();
    // No second tombstone or death sound.
    EXPECT_EQ(objects.m_objects.size(), 1u);
    EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__DEATH), 1);
}
