// One attack on one tile in the game: what the target is left to play out, the timing, the tile branch,
// a replayed attack, and the side effects on the attacker.
#include "BattleGridFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <string>

using gametest::BattleGridFixture;

namespace {

// Each test starts with the attacker at cell (3, 4) and the target one cell east at (4, 4), on
// different teams (0 and 1). targetRecord is one collection record reused by every case, so its
// race can be set before GiveRecord hands it to the target.
struct Resolution : BattleGridFixture {
    Player* attacker = nullptr;
    Player* target = nullptr;
    LumexBuddyRecord targetRecord;

    void SetUp() override
    {
        BattleGridFixture::SetUp();
        attacker = Place("attacker", 3, 4, 0);
        target = Place("target", 4, 4, 1);
        target->m_facing = glm::vec3(1.0f, 0.0f, 0.0f);   // turned away: no facing penalty
    }
    // Captures stdout around ResolveAttack so tests can check the roll log it prints. done is
    // ResolveAttack's out flag; charged and replayed are passed straight through.
    std::string Resolve(Tile* tile, bool& done, bool charged = false, bool replayed = false)
    {
        testing::internal::CaptureStdout();
        game.ResolveAttack(attacker, tile, done, charged, replayed);
        return testing::internal::GetCapturedStdout();
    }
    // Sets the attacker's base attack range. With low equal to high the damage part of the roll is
    // fixed, which the exact expectations below depend on.
    void Damage(int low, int high)
    {
        attacker->m_progress.m_baseAttackLow = low;
        attacker->m_progress.m_baseAttackHigh = high;
    }
};

} // namespace

TEST_F(Resolution, TheTargetIsLeftTheResultOfRaceElementAndResistance)
{
    // The heal has power 30 to 30, multiplier 1 and 100% hit and effect chance, so only race,
    // element and resistance change the outcome. The fireball copies it and only becomes harmful
    // and Fire.
    Skill heal;
    heal.m_powerLow = heal.m_powerHigh = 30;
    heal.m_damageMultiplier = 1.0f;
    heal.m_effectChance = 100.0f;
    heal.m_hitChance = 100.0f;
    Skill fireball = heal;
    fireball.m_harmful = true;
    fireball.m_element = ELEMENTAL_TYPE__FIRE;
    // Expected changes traced: a 250 to 300 melee roll lands as -200, the cap; the heal of 30
    // becomes -30 on a Skeleton; a Poison weapon turns the -200 into +200 on a Zombie; fire
    // resistance 50 halves the fireball's 30 to 15, and 100 leaves 0.
    const struct {
        const char* what;
        int attackType;
        Skill* skill;
        int weaponElement;     // -1: no weapon
        int race;              // -1: no collection record
        float fireResistance;  // worn on the head
        float change;          // the target's pending HP change
    } cases[] = {
        {"a 250-300 hit deals the cap", ATTACK_TYPE__MELEE, nullptr, -1, -1, 0.0f, -200.0f},
        {"a heal heals the living", ATTACK_TYPE__MAGIC, &heal, -1, CHARACTER_RACE__HUMAN, 0.0f, 30.0f},
        {"a heal damages a Skeleton", ATTACK_TYPE__MAGIC, &heal, -1, CHARACTER_RACE__SKELETON, 0.0f, -30.0f},
        {"a Poison hit heals a Zombie", ATTACK_TYPE__MELEE, nullptr, ELEMENTAL_TYPE__POISON, CHARACTER_RACE__ZOMBIE,
         0.0f, 200.0f},
        {"a Poison hit on the living", ATTACK_TYPE__MELEE, nullptr, ELEMENTAL_TYPE__POISON, -1, 0.0f, -200.0f},
        {"resistance 50 halves", ATTACK_TYPE__MAGIC, &fireball, -1, -1, 50.0f, -15.0f},
        {"resistance 100 lands 0", ATTACK_TYPE__MAGIC, &fireball, -1, -1, 100.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pending result and the damage range are reset for every case, so nothing from the
        // case before is read as this one's result.
        ClearResult(target);
        Damage(250, 300);
        attacker->m_attackType = c.attackType;
        attacker->m_selectedSkill = c.skill;
        // The weapon slot is written every time, so a Poison sword from an earlier case is never
        // carried into a case that wants no weapon.
        attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] =
            c.weaponElement >= 0 ? Wear(attacker, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, c.weaponElement)
                                 : nullptr;
        // The head slot is cleared first, so resistance applies only in the cases that put on the
        // helmet below.
        target->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = nullptr;
        if (c.fireResistance > 0.0f) {
            Wear(target, EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, 0)
                ->SetElementalBonus(ELEMENTAL_TYPE__FIRE, c.fireResistance);
        }
        // A case with no race clears the record pointer, so a Skeleton or Zombie race from an
        // earlier case does not linger on the target.
        if (c.race >= 0) {
            targetRecord.m_race = c.race;
            GiveRecord(target, targetRecord);
        } else if (target->m_lumexBuddy) {
            target->m_lumexBuddy->m_record = nullptr;
        }
        script = {17, 0, 0, 0};
        bool done = false;
        const std::string out = Resolve(Cell(4, 4), done);
        EXPECT_TRUE(done);
        EXPECT_TRUE(target->m_pendingResult);
        EXPECT_FALSE(target->m_pendingMiss);
        EXPECT_FLOAT_EQ(target->m_pendingChange, c.change);
        EXPECT_EQ(target->m_attackingCharacter, attacker);
        // Every case must log a hit at chance 100 with draw 0, so the expected change never
        // depends on a miss.
        EXPECT_NE(out.find("Hit percentage chance = 100%, random value (0-100) = 0. Therefore we have hit the target!"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("Element used for attack = "), std::string::npos);
    }
    // The attacker would otherwise still point at heal or fireball, which are locals of this test.
    attacker->m_selectedSkill = nullptr;
}

TEST_F(Resolution, HitTimingAndTheHitImpactFollowTheAttackersSpeedAndSkill)
{
    // The WHIRLWIND id matters: its case expects 1.0 s more delay than plain melee and no hit
    // impact.
    Skill whirlwind;
    whirlwind.m_id = "WHIRLWIND";
    whirlwind.m_harmful = true;
    whirlwind.m_damageMultiplier = 1.0f;
    whirlwind.m_effectChance = 100.0f;
    const struct {
        const char* what;
        Skill* skill;
        int status;   // -1 none
        bool charged;
        float delay;
        bool impact;
        float attackWait;   // what a charged attack leaves the turn flow to wait for
    } cases[] = {
        {"melee", nullptr, -1, false, 0.435f, true, 0.0f},
        {"Haste melee", nullptr, STATUS_EFFECT__HASTE, false, 0.2175f, true, 0.0f},
        {"WHIRLWIND", &whirlwind, -1, false, 1.435f, false, 0.0f},
        {"charged melee", nullptr, -1, true, 0.435f, true, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearResult(target);
        // Resetting the hit pause stops an earlier case's active flag from passing for this one's
        // impact.
        game.m_hitPause = HitPause {};
        // Only the charged case may leave an attack wait, so it is zeroed before every case.
        attacker->m_attackWait = 0.0f;
        attacker->m_selectedSkill = c.skill;
        // Clears the Haste of the second case so later cases resolve at normal speed.
        attacker->m_statusEffects.clear();
        if (c.status >= 0) {
            attacker->AddStatusEffect(c.status);
        }
        script = {0, 0, 0, 0};
        bool done = false;
        Resolve(Cell(4, 4), done, c.charged);
        EXPECT_FLOAT_EQ(target->m_pendingDelay, c.delay);
        EXPECT_EQ(game.m_hitPause.active, c.impact);
        EXPECT_FLOAT_EQ(attacker->m_attackWait, c.attackWait);
    }
    attacker->m_selectedSkill = nullptr;
}

TEST_F(Resolution, RefusalsAndTheTileBranch)
{
    // The own tile without an own-tile skill: nothing at all.
    bool done = false;
    // Cell (3, 4) is the attacker's own tile: nothing is logged and done stays false.
    EXPECT_EQ(Resolve(Cell(3, 4), done), "");
    EXPECT_FALSE(done);
    // done is still false from the line above, so this checks that a null tile does not set it.
    Resolve(nullptr, done);
    EXPECT_FALSE(done);

    // A revival on a standing character finds no target: the tile branch, no dice.
    Skill revive;
    revive.m_targetsKnockedOutOnly = true;
    attacker->m_selectedSkill = &revive;
    // Four draws are queued; the unchanged size afterwards shows the tile branch consumed none.
    script = {5, 5, 5, 5};
    EXPECT_EQ(Resolve(Cell(4, 4), done), "");
    EXPECT_TRUE(done);
    // The turn counts as used even though no one was revived.
    EXPECT_TRUE(attacker->m_actedThisTurn);
    EXPECT_FALSE(target->m_pendingResult);
    EXPECT_EQ(script.size(), 4u);

    // A teleport to an empty tile moves the attacker there with its sound.
    SkillEffect jump;
    jump.m_movesUserToTarget = true;
    Skill teleport;
    teleport.m_effect = &jump;
    attacker->m_selectedSkill = &teleport;
    done = false;
    // Cell (6, 6) is empty, so the teleport moves both the position and the start position there,
    // and the last sound event is a teleport.
    Resolve(Cell(6, 6), done);
    EXPECT_TRUE(done);
    EXPECT_EQ(attacker->m_position, Cell(6, 6)->position);
    EXPECT_EQ(attacker->m_startPosition, Cell(6, 6)->position);
    ASSERT_FALSE(sounds.events.empty());
    EXPECT_EQ(sounds.events.back().type, SOUND_EVENT_TYPE__TELEPORT);
    attacker->m_selectedSkill = nullptr;
}

TEST_F(Resolution, AReplayDrawsLocallyButAppliesTheSendersRoll)
{
    // The local range of 10 to 20 never yields 17 by itself, so the -17 below has to come from the
    // received damage.
    Damage(10, 20);
    game.m_useReceivedRoll = true;
    game.m_receivedDamage = 17;
    // The received hit chance of 42 replaces the local chance in the log. The overrides decide
    // each outcome: hit on, spell effect off, weapon effect on. So the spell effect is reported
    // missed despite chance 100 and draw 0.
    game.m_receivedHitChance = 42.0f;
    game.m_receivedHitOverride = true;
    game.m_receivedSpellProcOverride = false;
    game.m_receivedWeaponProcOverride = true;
    // The queue is empty afterwards, showing the local draws are still taken in a replay even
    // though the sender's roll is applied.
    script = {3, 0, 0, 0};
    bool done = false;
    const std::string out = Resolve(Cell(4, 4), done, false, true);
    EXPECT_EQ(out, "Hit percentage chance = 42%, random value (0-100) = 0. Therefore we have hit the target!\n"
                   "Spell effect percentage chance = 100%, random value (0-100) = 0. Therefore we have missed the "
                   "spell effect!\n"
                   "Weapon effect percentage chance = 100%, random value (0-100) = 0. Therefore we have succeeded the "
                   "weapon effect!\n");
    EXPECT_TRUE(script.empty());   // the local draws were still made
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(target->m_pendingChange, -17.0f);
    // The spell-effect override false keeps the skill effect from landing; the weapon override
    // true lands the element effect.
    EXPECT_FALSE(target->m_pendingSkillEffectLanded);
    EXPECT_TRUE(target->m_pendingElementEffectLanded);
}

TEST_F(Resolution, AMissIsStoredAndConcentrationIsSpentHitOrMiss)
{
    // Concentration must be gone with its turns at 0 after this attack, even though it misses.
    attacker->AddStatusEffect(STATUS_EFFECT__CONCENTRATION);
    target->AddStatusEffect(STATUS_EFFECT__EVADE);   // chance 0 against a draw near 99
    script = {0, 0xFFFFFFFFu, 0, 0};
    bool done = false;
    const std::string out = Resolve(Cell(4, 4), done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(target->m_pendingResult);
    EXPECT_TRUE(target->m_pendingMiss);
    // A miss still carries the plain 0.435 s melee delay.
    EXPECT_FLOAT_EQ(target->m_pendingDelay, 0.435f);
    EXPECT_FALSE(attacker->HasStatusEffect(STATUS_EFFECT__CONCENTRATION));
    EXPECT_EQ(attacker->m_statusTurns[STATUS_EFFECT__CONCENTRATION], 0);
    EXPECT_EQ(out.find("Element used"), std::string::npos);   // a miss meets no resistance
    // A miss raises no hit pause.
    EXPECT_FALSE(game.m_hitPause.active);
}

TEST_F(Resolution, LeechHealsTheAttackerAndPracticeStopsAt300)
{
    // The dagger's own damage is set to 0, so each hit deals exactly the base 40, and Leech hands
    // the same 40 back to the attacker as a pending heal.
    Damage(40, 40);
    Equipment* fang = Wear(attacker, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__DAGGER, ELEMENTAL_TYPE__LEECH);
    fang->lowDamage = fang->highDamage = 0;
    // The target's allowed armour class is the index whose proficiency the hits train.
    const int armourClass = target->GetAllowedArmorClass();
    // Four hits: both counters are expected at 100, 200, 300, 300, each hit adding 100 and the
    // fourth held at 300.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ClearResult(target);
        script = {0, 0, 0, 0};
        bool done = false;
        Resolve(Cell(4, 4), done);
        // Only the first pass checks the attacker's pending heal, because ClearResult is called on
        // the target alone.
        if (i == 0) {
            EXPECT_TRUE(attacker->m_pendingResult);
            EXPECT_FLOAT_EQ(attacker->m_pendingChange, 40.0f);   // healed by the damage
            EXPECT_EQ(attacker->m_pendingElement, ELEMENTAL_TYPE__LEECH);
            EXPECT_EQ(attacker->m_pendingSkill, nullptr);
        }
        EXPECT_EQ(attacker->m_progress.m_weaponProficiency[WEAPON_CLASS__DAGGER], std::min(100 * (i + 1), 300));
        EXPECT_EQ(target->m_progress.m_armorProficiency[armourClass], std::min(100 * (i + 1), 300));
    }
    // Bare hands practise their own counter.
    attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
    ClearResult(target);
    bool done = false;
    Resolve(Cell(4, 4), done);
    // With the weapon slot empty, the hit trains the bare-hands counter, starting from 0 and
    // reaching 100.
    EXPECT_EQ(attacker->m_progress.m_weaponProficiency[WEAPON_CLASS__BARE_HANDS], 100);
}
