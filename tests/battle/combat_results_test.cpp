// How a stored hit, heal or miss plays out on its target, and how experience and job points show.
#include "AudioManager/SoundEventEnums.h"
#include "battle/GridTestSupport.h"
#include "party/ActionQueue.h"
#include "party/TurnQueuePanel.h"
#include "render/FloatingTextManager.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace battletest;

namespace {

// Every frame-driven helper below steps by this 40-per-second frame time.
constexpr float kFrame = 0.025f;

struct ResultsFixture : GridFixture {
    FloatingTextManager texts {nullptr};
    // The context stores the address of this pointer, not the manager itself, so the pointer must
    // live as long as the fixture.
    FloatingTextManager* textsPointer = &texts;

    void SetUp() override
    {
        GridFixture::SetUp();
        context.floatingTexts = &textsPointer;
        texts.m_characterManager = &manager;
        // Characters are placed on a flat 5 by 5 grid, so coordinates 0 to 4 are on the map.
        BuildFlat(5, 5);
    }

    // A result as the attack resolution stores it, shown after delay and eased over 0.75 s.
    static void Store(Player& p, float change, float delay = 0.0f)
    {
        p.m_pendingResult = true;
        p.m_pendingDelayTimer = 0.0f;
        p.m_pendingDelay = delay;
        // The ease starts from the character's HP at the moment of storing, so HP must be set
        // before Store is called.
        p.m_pendingStartHP = p.m_progress.m_hp;
        p.m_pendingChange = change;
        p.m_pendingElapsed = 0.0f;
        p.m_pendingDuration = 0.75f;
        p.m_pendingShown = false;
    }

    static void RunTexts(Player& p, float seconds)
    {
        // Because the float sum gathers rounding error, the loop can run one frame more than
        // seconds divided by kFrame.
        for (float t = 0.0f; t < seconds; t += kFrame) {
            p.UpdateCombatTexts(kFrame);
        }
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (const auto& t : texts.GetTexts()) {
            out.push_back(t->text);
        }
        return out;
    }

    // Returns the first text that matches exactly, or null when none matches.
    const FloatingText* Find(const std::string& text) const
    {
        for (const auto& t : texts.GetTexts()) {
            if (t->text == text) {
                return t.get();
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(ResultsFixture, ChangesShowTheirTruncatedAmountInTheirColour)
{
    Skill ether;
    // Setting m_itemType to 2 makes the pending change go to MP, as the MP branch below shows.
    ether.m_itemType = 2;
    const struct {
        float change;
        Skill* skill;
        const char* text;
        glm::vec4 colour;
    } cases[] = {
        {-37.6f, nullptr, "37 DMG", {0.94f, 0.05f, 0.1f, 1.0f}},
        {12.9f, nullptr, "12 HP", {0.05f, 0.85f, 0.1f, 1.0f}},
        {8.0f, &ether, "8 MP", {0.17f, 0.25f, 0.85f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Player* p = AddCharacter(2, 2);
        p->m_progress.m_hp = 50.0f;
        p->m_progress.m_mp = 3.0f;
        Store(*p, c.change, 0.1f);
        p->m_pendingSkill = c.skill;
        // A single 0.025 s frame is shorter than the 0.1 s delay, so no text should exist yet.
        p->UpdateCombatTexts(kFrame);
        EXPECT_EQ(Find(c.text), nullptr) << "shown before its delay";
        RunTexts(*p, 1.0f);
        const FloatingText* text = Find(c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->colour, c.colour);
        EXPECT_FLOAT_EQ(text->size, 25.0f);
        EXPECT_FLOAT_EQ(text->lifetime, 1.35f);
        EXPECT_TRUE(text->fadeOut && text->pop && !text->fadeIn);
        EXPECT_EQ(text->end - text->start, glm::vec2(0.0f, 35.0f));
        // The character's combat-text slot points at the text it just showed.
        EXPECT_EQ(p->m_combatText, text);
        EXPECT_FALSE(p->m_pendingResult);
        if (c.skill) {
            // MP moves through its own ease; HP stays.
            EXPECT_FLOAT_EQ(p->m_progress.m_hp, 50.0f);
            EXPECT_TRUE(p->m_mpEaseActive);
            // Once the text is shown, MP waits 0.5 s and then eases from 3 by 8 over 0.75 s, so
            // the MP value itself has not moved yet.
            EXPECT_FLOAT_EQ(p->m_mpEaseDelay, 0.5f);
            EXPECT_FLOAT_EQ(p->m_mpEaseDuration, 0.75f);
            EXPECT_FLOAT_EQ(p->m_mpEaseStart, 3.0f);
            EXPECT_FLOAT_EQ(p->m_mpEaseChange, 8.0f);
        } else {
            // A heal is capped at max HP; a hit of 37.6 from 50 leaves 12.4.
            EXPECT_FLOAT_EQ(p->m_progress.m_hp, std::min(50.0f + c.change, p->GetMaxHP()));
        }
    }
}

TEST_F(ResultsFixture, ALethalHitKnocksOutOnceAndAHealAboveHalfAPointRevives)
{
    ActionQueue queue(&manager, tiles.get(), nullptr);
    TurnQueuePanel panel;
    queue.m_turnQueue = &panel;
    panel.m_turnQueueSource = &queue;
    manager.m_actionQueue = &queue;
    Player* other = AddCharacter(0, 0);
    Player* p = AddCharacter(2, 2);
    // The other character's higher turn score puts it ahead, so the revived character re-enters
    // the queue at index 1.
    other->m_turnScore = 50;
    p->m_turnScore = 10;
    p->m_progress.m_hp = 20.0f;
    // A change of -50 on 20 HP is lethal; HP stops at 0 and does not go negative.
    Store(*p, -50.0f);
    // 120 frames is 3 s, long enough for the result to show and finish easing.
    for (int i = 0; i < 120; ++i) {
        p->Update(kFrame);
    }
    EXPECT_FLOAT_EQ(p->m_progress.m_hp, 0.0f);
    EXPECT_TRUE(p->m_knockedOut);
    // The knockout sound plays once, even though the update runs many frames after HP reaches 0.
    EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__KNOCKOUT), 1);

    // The heal eases up through 0.5: the character comes back, back into the turn queue.
    Store(*p, 30.0f);
    for (int i = 0; i < 60; ++i) {
        p->Update(kFrame);
    }
    // The manager's pointer is cleared while the local queue still exists.
    manager.m_actionQueue = nullptr;
    EXPECT_FALSE(p->m_knockedOut);
    EXPECT_FLOAT_EQ(p->m_progress.m_hp, 30.0f);
    EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__KNOCKOUT), 1);
    ASSERT_EQ(panel.m_turnQueueEntries.size(), 2u);
    EXPECT_EQ(panel.m_turnQueueEntries[1]->character, p);
    EXPECT_TRUE(panel.m_turnQueueInsertionFade.flag);
    EXPECT_FLOAT_EQ(panel.m_turnQueueInsertionFade.duration, 0.75f);
    EXPECT_EQ(panel.m_turnQueueInsertionFade.index, 1);
}

TEST_F(ResultsFixture, AMissShowsDodgeBlockedOrEvadeAndEvadeIsSpent)
{
    const struct {
        bool defending;
        bool evade;
        const char* text;
        int missType;
    } cases[] = {
        {false, false, "Dodge", 3},
        {true, false, "Blocked", ATTACK_MISS_TYPE__BLOCKED},
        {true, true, "Evade", ATTACK_MISS_TYPE__EVADE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Sounds are cleared for each case, so the counts below cover only this case.
        sounds.clear();
        Player* p = AddCharacter(1, 1);
        p->m_defending = c.defending;
        if (c.evade) {
            p->AddStatusEffect(STATUS_EFFECT__EVADE);
        }
        Store(*p, 0.0f);
        p->m_pendingMiss = true;
        const float hp = p->m_progress.m_hp;
        RunTexts(*p, 0.1f);
        ASSERT_NE(p->m_combatText, nullptr);
        EXPECT_EQ(p->m_combatText->text, c.text);
        EXPECT_FALSE(p->m_pendingMiss);
        // Evade is gone afterwards in every row, and in the evade row the miss spends it.
        EXPECT_FALSE(p->HasStatusEffect(STATUS_EFFECT__EVADE));
        // A miss leaves HP unchanged.
        EXPECT_FLOAT_EQ(p->m_progress.m_hp, hp);
        ASSERT_EQ(CountSounds(SOUND_EVENT_TYPE__ATTACK_MISS), 1);
        EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__ATTACK_HIT), 0);
        for (const SoundEvent& e : sounds) {
            if (e.type == SOUND_EVENT_TYPE__ATTACK_MISS) {
                EXPECT_EQ(e.attackMissType, c.missType);
            }
        }
    }
}

TEST_F(ResultsFixture, ElementStatusesLandOnceAndAHitThawsAnOldFreeze)
{
    const struct {
        int element;
        int held;          // status the target already has; -1 none
        bool landed;
        const char* shown; // status text; nullptr for none
        int afterStatus;
        bool afterHeld;
    } cases[] = {
        {ELEMENTAL_TYPE__ICE, STATUS_EFFECT__FREEZE, true, nullptr, STATUS_EFFECT__FREEZE, false},
        {ELEMENTAL_TYPE__ICE, -1, true, "Freeze", STATUS_EFFECT__FREEZE, true},
        {ELEMENTAL_TYPE__ICE, -1, false, nullptr, STATUS_EFFECT__FREEZE, false},
        {ELEMENTAL_TYPE__FIRE, STATUS_EFFECT__BURN, true, "Burn", STATUS_EFFECT__BURN, true},
        {ELEMENTAL_TYPE__WATER, STATUS_EFFECT__SLOW, true, nullptr, STATUS_EFFECT__SLOW, true},
        {ELEMENTAL_TYPE__HOLY, -1, true, nullptr, STATUS_EFFECT__SLEEP, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.element << " held " << c.held);
        Player* p = AddCharacter(1, 1);
        if (c.held >= 0) {
            p->AddStatusEffect(c.held);
        }
        // Sleep is added in every row; the -5 hit must remove it whatever the element.
        p->AddStatusEffect(STATUS_EFFECT__SLEEP);   // any damage wakes
        // Texts from earlier rows are still alive, so only texts added after this count belong to
        // this row.
        const size_t before = texts.GetTexts().size();
        Store(*p, -5.0f);
        p->m_pendingElement = c.element;
        // Landed false in the ice row shows that a missed element effect adds neither status nor
        // text.
        p->m_pendingElementEffectLanded = c.landed;
        RunTexts(*p, 0.1f);
        std::vector<std::string> added;
        for (size_t i = before; i < texts.GetTexts().size(); ++i) {
            added.push_back(texts.GetTexts()[i]->text);
        }
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added[0], "5 DMG");
        if (c.shown) {
            // A status that lands adds a second text after the damage text: larger, living longer
            // and rising 50 instead of 35.
            ASSERT_EQ(added.size(), 2u);
            EXPECT_EQ(added[1], c.shown);
            const FloatingText* status = texts.GetTexts()[before + 1].get();
            EXPECT_FLOAT_EQ(status->size, 30.0f);
            EXPECT_FLOAT_EQ(status->lifetime, 2.25f);
            EXPECT_EQ(status->end - status->start, glm::vec2(0.0f, 50.0f));
        } else {
            EXPECT_EQ(added.size(), 1u);
        }
        // Ice on a target that was already frozen thaws it, with no text; fire on a target that
        // was already burning shows Burn and it keeps burning; water on a target that is already
        // slowed shows no text and it stays slowed.
        EXPECT_EQ(p->HasStatusEffect(c.afterStatus), c.afterHeld);
        EXPECT_FALSE(p->HasStatusEffect(STATUS_EFFECT__SLEEP));
    }
}

TEST_F(ResultsFixture, WindPushesOnlyOntoAnExistingFreeTile)
{
    const struct {
        int x, y;
        glm::vec3 hitDirection;
        bool blocker;   // a character stands on the tile behind
        bool moves;
    } cases[] = {
        {2, 2, {1.0f, 0.0f, 0.0f}, false, true},
        {2, 2, {1.0f, 0.0f, 0.0f}, true, false},
        {0, 2, {1.0f, 0.0f, 0.0f}, false, false},   // behind it lies the edge of the map
        {2, 2, {0.0f, -1.0f, 0.0f}, false, false},  // straight down pushes nowhere
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " blocker " << c.blocker);
        Player* p = AddCharacter(c.x, c.y);
        // The blocker stands one tile lower in x, which is where a push along +x sends the
        // character.
        Player* blocker = c.blocker ? AddCharacter(c.x - 1, c.y) : nullptr;
        const glm::vec3 start = p->m_position;
        Store(*p, -3.0f);
        p->m_pendingElement = ELEMENTAL_TYPE__WIND;
        p->m_hitDirection = c.hitDirection;
        RunTexts(*p, 0.1f);
        if (c.moves) {
            // A push moves the character one tile, 2.4 units, against the hit direction.
            EXPECT_NEAR(glm::length(p->m_position - (start - c.hitDirection * 2.4f)), 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(p->m_position, start);
        }
        // Characters on the grid must not stay for the next case.
        p->m_removed = true;
        if (blocker) {
            blocker->m_removed = true;
        }
    }
}

TEST_F(ResultsFixture, StealTakesTheFirstUnstolenItemAndNothingFromTheUnequipped)
{
    Skill steal;
    steal.m_stealsItem = true;
    Player* bare = AddCharacter(1, 1);
    // Every slot is emptied so the character has nothing to steal.
    for (auto*& item : bare->m_equipment) {
        item = nullptr;
    }
    Store(*bare, 0.0f);
    bare->m_pendingSkill = &steal;
    bare->m_pendingSkillEffectLanded = true;
    RunTexts(*bare, 0.1f);
    // Stealing from a character with no equipment plays no equipment sound and marks no slot
    // stolen.
    EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__EQUIPMENT), 0);
    for (bool stolen : bare->m_equipmentStolen) {
        EXPECT_FALSE(stolen);
    }

    Player* dressed = AddCharacter(3, 3);
    for (auto*& item : dressed->m_equipment) {
        item = nullptr;
    }
    // Head and feet are filled; head is expected to be taken, so of the two it comes first in slot
    // order.
    auto helm = MakeItem(EQUIPMENT_TYPE__EQUIP_HEAD);
    auto boots = MakeItem(EQUIPMENT_TYPE__EQUIP_FEET);
    dressed->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = helm.get();
    dressed->m_equipment[EQUIPMENT_TYPE__EQUIP_FEET] = boots.get();
    Store(*dressed, -1.0f);
    dressed->m_pendingSkill = &steal;
    dressed->m_pendingSkillEffectLanded = true;
    RunTexts(*dressed, 0.1f);
    EXPECT_TRUE(dressed->m_equipmentStolen[EQUIPMENT_TYPE__EQUIP_HEAD]);
    EXPECT_FALSE(dressed->m_equipmentStolen[EQUIPMENT_TYPE__EQUIP_FEET]);
    // The stolen slot's pointer is cleared and its stolen flag is set; the other item stays.
    EXPECT_EQ(dressed->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], nullptr);
    EXPECT_EQ(dressed->m_equipment[EQUIPMENT_TYPE__EQUIP_FEET], boots.get());
    ASSERT_EQ(CountSounds(SOUND_EVENT_TYPE__EQUIPMENT), 1);
    for (const SoundEvent& e : sounds) {
        if (e.type == SOUND_EVENT_TYPE__EQUIPMENT) {
            EXPECT_EQ(e.equipment.modificationType, EQUIPMENT_MODIFICATION_TYPE__STEAL);
            EXPECT_EQ(e.equipment.equipmentType, EQUIPMENT_TYPE__EQUIP_HEAD);
        }
    }
    // The feet slot still points at boots and is cleared before that local is destroyed; the head
    // slot is already null.
    dressed->m_equipment[EQUIPMENT_TYPE__EQUIP_FEET] = nullptr;
}

TEST_F(ResultsFixture, ExperienceLevelsUpCarryingTheRestAndShowsLevelUpASecondLater)
{
    const struct {
        int level;
        float finalExperience;
        int finalLevel;
    } cases[] = {
        {5, 30.0f, 6},
        {20, 0.0f, 20},   // the counter stands still at the top level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        for (float dt : {10.0f, 0.0f, 0.0f}) {
            // A 10 s step expires the earlier case's texts, and the next updates free them, so
            // Find sees only this case.
            texts.Update(dt);   // the earlier case's texts age, expire and go
        }
        Player* p = AddCharacter(1, 1);
        p->m_progress.m_level = c.level;
        p->m_progress.m_experience = 0.0f;
        p->m_progress.m_experienceToNextLevel = 100.0f;
        p->m_experienceEaseActive = true;
        p->m_experienceEaseDelayTimer = 0.0f;
        p->m_experienceEaseDelay = 0.0f;
        p->m_experienceEaseStart = 0.0f;
        p->m_experienceEaseAmount = 130.0f;
        p->m_experienceEaseElapsed = 0.0f;
        p->m_experienceEaseDuration = 1.0f;
        p->m_experienceEaseShown = false;
        float levelUpAt = -1.0f;
        float levelUpTextAt = -1.0f;
        int levelUps = 0;
        // 160 frames is 4 s, which covers the 1 s ease plus the 1 s wait before LEVEL UP! appears.
        for (int i = 0; i < 160; ++i) {
            const int level = p->m_progress.m_level;
            p->UpdateRewardTexts(kFrame);
            // The frame where the level changes is recorded so the text's delay can be measured
            // from it.
            if (p->m_progress.m_level != level) {
                ++levelUps;
                levelUpAt = i * kFrame;
            }
            if (levelUpTextAt < 0.0f && Find("LEVEL UP!")) {
                levelUpTextAt = i * kFrame;
            }
        }
        ASSERT_NE(Find("+130 EXP"), nullptr);
        // The experience text is magenta.
        EXPECT_EQ(Find("+130 EXP")->colour, glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
        EXPECT_EQ(p->m_progress.m_level, c.finalLevel);
        EXPECT_NEAR(p->m_progress.m_experience, c.finalExperience, 1e-3f);
        EXPECT_FALSE(p->m_experienceEaseActive);
        if (c.level < 20) {
            EXPECT_EQ(levelUps, 1);
            EXPECT_NEAR(p->m_progress.m_experienceToNextLevel, 115.0f, 1e-3f);
            // Allows two frames of slack, since both times are measured in whole frames.
            EXPECT_NEAR(levelUpTextAt - levelUpAt, 1.0f, 2 * kFrame);
            EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__LEVEL), 1);
        } else {
            EXPECT_EQ(levelUps, 0);
            EXPECT_EQ(Find("LEVEL UP!"), nullptr);
        }
        sounds.clear();
    }
}

TEST_F(ResultsFixture, JobPointsShowBesideTheAnchorAfterTheirDelayOnce)
{
    Player* p = AddCharacter(1, 1);
    p->m_jobPointTextActive = true;
    p->m_jobPointTextDelay = 0.2f;
    p->m_jobPointTextDelayTimer = 0.0f;
    p->m_jobPointTextElapsed = 0.0f;
    p->m_jobPointTextDuration = 0.75f;
    p->m_jobPointTextShown = false;
    p->m_jobPointTextAmount = 12;
    // Seven frames make 0.175 s, just short of the 0.2 s delay.
    for (int i = 0; i < 7; ++i) {
        p->UpdateRewardTexts(kFrame);
    }
    EXPECT_EQ(Find("+12 JP"), nullptr);
    for (int i = 0; i < 60; ++i) {
        p->UpdateRewardTexts(kFrame);
    }
    const FloatingText* text = Find("+12 JP");
    ASSERT_NE(text, nullptr);
    // The text starts at an offset beside the anchor and rises 35, from -5 to 30.
    EXPECT_EQ(text->start, glm::vec2(25.0f, -5.0f));
    EXPECT_EQ(text->end, glm::vec2(25.0f, 30.0f));
    EXPECT_EQ(text->colour, glm::vec4(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FALSE(p->m_jobPointTextActive);
    // The job-point sound plays once, even though updates continue after the text appears.
    EXPECT_EQ(CountSounds(SOUND_EVENT_TYPE__JOB_POINTS), 1);
}
