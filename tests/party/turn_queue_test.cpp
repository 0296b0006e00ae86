// The HUD turn queue: its slots, the slides after an advance, a preview and a knock-out, and what one
// frame of the panel draws.
#include "battle/Player.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "gui/GuiTestSupport.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Draws through the GuiFixture's game with the GPU off. The ids set here are the image handles the
// draw calls are checked against: 501 and 502 for the plain and opponent entries, 600 + i for
// status icons, 700 for the skill icon, and 801 upward for portraits.
struct TurnQueueFixture : GuiFixture {
    CharacterManager manager {nullptr, nullptr, nullptr};
    // Because the queue gets the game, changes to the queue, such as adding a preview, reach the
    // HUD column.
    ActionQueue queue {&manager, nullptr, &game};
    std::vector<std::unique_ptr<Player>> owned;
    Skill skill;

    TurnQueueFixture()
    {
        SetGpuMode(GPU_MODE__OFF);
        game.m_turnQueueSource = &queue;
        game.m_turnOrderItem = 501;
        game.m_turnOrderItemOpponent = 502;
        for (int i = 0; i < 32; ++i) {
            game.m_statusEffectIcons[i] = 600 + i;
        }
        game.m_battleHudFade.alpha = 1.0f;
        skill.m_name = "Meteor";
        skill.m_iconImage = 700;
    }
    // The queue is cleared before the HUD entries and the source pointer, and the GPU mode goes
    // back to AUTO.
    ~TurnQueueFixture() override
    {
        queue.Clear();
        game.m_turnQueueEntries.clear();
        game.m_turnQueueSource = nullptr;
        manager.m_characters.clear();
        SetGpuMode(GPU_MODE__AUTO);
    }
    Player* Add(const std::string& name, int score, int team = 0)
    {
        owned.push_back(
            std::make_unique<Player>(nullptr, &manager, "player/warrior", "portrait_2", true, name, 2.5f, -1));
        Player* p = owned.back().get();
        p->m_turnScore = score;
        p->m_team = team;
        p->m_portraitImage = 800 + static_cast<int>(owned.size());
        manager.m_characters.push_back(p);
        return p;
    }
    // Steps of 0.025 s, so one second is about 40 updates.
    void Settle(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.025f) {
            game.UpdateTurnQueue(0.025f);
        }
    }
};

} // namespace

TEST_F(TurnQueueFixture, SlotsAndTheAdvanceSlides)
{
    // Slot 0 sits 108 px above slot 1, and the list slots after it are 52 px apart: 452, 504, 556.
    EXPECT_EQ(game.GetTurnQueueSlot(0), glm::vec2(10.0f, 344.0f));
    EXPECT_EQ(game.GetTurnQueueSlot(1), glm::vec2(10.0f, 452.0f));
    EXPECT_EQ(game.GetTurnQueueSlot(3), glm::vec2(10.0f, 556.0f));

    Player* a = Add("a", 50);
    Player* b = Add("b", 40);
    Player* c = Add("c", 30, 1);
    // The action at 35 sorts between b at 40 and c at 30, giving a, b, action, c. The action's
    // entry is in slot 2, at y 504.
    queue.AddAction(35, c, c, nullptr, nullptr, &skill, false, false);
    game.CloseTurnQueuePreview();
    Settle(1.0f);
    game.RebuildTurnQueue(true);
    ASSERT_EQ(game.m_turnQueueEntries.size(), 4u);
    EXPECT_EQ(game.m_turnQueueEntries[0]->character, a);
    EXPECT_EQ(game.m_turnQueuePositions[2], glm::vec2(10.0f, 504.0f));

    // a's turn ends: b leads, c is stopped and sorts last.
    a->m_turnScore = 0;
    b->m_turnScore = 50;
    queue.actions[0]->score = 45;
    c->AddStatusEffect(STATUS_EFFECT__STOP);
    // Resorted: b 50, the action 45, a 0, and c last under Stop.
    queue.SortTurnOrder();
    game.StartTurnQueueAdvance();
    // The flag stays false while the advance runs.
    EXPECT_FALSE(game.m_turnQueueAdvanceFade.flag);
    EXPECT_EQ(game.m_turnQueueTargetPositions,
              (std::vector<glm::vec2> {{-150.0f, 344.0f}, {10.0f, 344.0f}, {10.0f, 452.0f}, {10.0f, 556.0f}}));
    ASSERT_EQ(game.m_turnQueueDelays.size(), 4u);
    for (int a = 0; a < 4; ++a) {
        // Each entry waits 0.075 s longer than the one above it, from 0.15 s.
        EXPECT_NEAR(game.m_turnQueueDelays[a], 0.15f + 0.075f * a, 1e-6f);
    }
    game.StartTurnQueueAdvance();   // a second advance while one runs starts nothing
    EXPECT_FLOAT_EQ(game.m_turnQueueDelays[0], 0.15f);

    int frames = 0;
    // The 200-frame cap keeps the loop finite if the flag never gets set.
    while (!game.m_turnQueueAdvanceFade.flag && frames < 200) {
        game.UpdateTurnQueue(0.025f);
        ++frames;
    }
    ASSERT_TRUE(game.m_turnQueueAdvanceFade.flag);
    EXPECT_EQ(game.m_turnQueueEntries[0]->character, b);
    // The lowest character free of Stop, Stone and Freeze (a, with score 0) slides in from the right.
    EXPECT_EQ(game.m_turnQueueSlideInFade.index, 2);
    EXPECT_EQ(game.m_turnQueueEntries[2]->character, a);
    // The entry sliding in starts 150 px right of its slot and ends at x 10 once it settles.
    EXPECT_EQ(game.m_turnQueuePositions[2], glm::vec2(150.0f, 504.0f));
    Settle(0.6f);
    EXPECT_EQ(game.m_turnQueuePositions[2], glm::vec2(10.0f, 504.0f));
    EXPECT_FLOAT_EQ(game.m_turnQueueSlideInFade.value, 1.0f);
}

TEST_F(TurnQueueFixture, PreviewAndKnockOutSlides)
{
    Player* a = Add("a", 50);
    Add("b", 30);
    // The preview at 40 sorts between a at 50 and b at 30, so it takes entry 1.
    QueuedAction* preview = queue.AddAction(40, a, nullptr, nullptr, nullptr, &skill, true, false);
    game.m_pendingPreviewAction = preview;
    // The preview (entry 1) slides in from the right; the entry below moves down.
    EXPECT_TRUE(game.m_turnQueuePreviewFade.flag);
    EXPECT_EQ(game.m_turnQueueStartPositions[1], glm::vec2(150.0f, 452.0f));
    EXPECT_EQ(game.m_turnQueueStartPositions[2], glm::vec2(10.0f, 452.0f));
    EXPECT_EQ(game.m_turnQueueTargetPositions[2], glm::vec2(10.0f, 504.0f));
    // For a preview every entry starts after the same 0.15 s delay, with no stagger.
    EXPECT_EQ(game.m_turnQueueDelays, (std::vector<float> {0.15f, 0.15f, 0.15f}));
    Settle(1.0f);
    EXPECT_FLOAT_EQ(game.GetTurnQueueEntryAlpha(1), 1.0f);

    // Closing: it slides out to the left, fades, and the kept preview is completed.
    game.CloseTurnQueuePreview();
    EXPECT_EQ(game.m_turnQueueTargetPositions[1], glm::vec2(-150.0f, 452.0f));
    // b returns from slot 2 to slot 1 as the preview leaves.
    EXPECT_EQ(game.m_turnQueueTargetPositions[2], glm::vec2(10.0f, 452.0f));
    Settle(1.0f);
    EXPECT_EQ(game.m_pendingPreviewAction, nullptr);
    EXPECT_TRUE(queue.actions.empty());
    EXPECT_EQ(game.m_turnQueueEntries.size(), 2u);

    // A knock-out: the last knocked-out character's entry slides out, the rebuild drops it.
    a->m_knockedOut = true;
    // The removal is started while a still holds entry 0; the turn order is resorted only
    // afterwards.
    game.StartTurnQueueRemoval();
    EXPECT_EQ(game.m_turnQueueRemovalFade.index, 0);
    EXPECT_EQ(game.m_turnQueueTargetPositions[0], glm::vec2(-150.0f, 344.0f));
    queue.SortTurnOrder();
    Settle(1.0f);
    EXPECT_TRUE(game.m_turnQueueRemovalFade.flag);
    // When the removal ends, its index goes back to -1.
    EXPECT_EQ(game.m_turnQueueRemovalFade.index, -1);
    ASSERT_EQ(game.m_turnQueueEntries.size(), 1u);
    EXPECT_EQ(game.m_turnQueueEntries[0]->character->m_nameId, "b");
}

TEST_F(TurnQueueFixture, OneFrameOfThePanel)
{
    Player* hasted = Add("Hasted", 50);
    hasted->AddStatusEffect(STATUS_EFFECT__HASTE);
    hasted->m_statusEffects.push_back(STATUS_EFFECT__SLOW);   // both listed
    Add("Foe", 30, 1);
    queue.AddAction(40, hasted, hasted, nullptr, nullptr, &skill, false, false);
    game.CloseTurnQueuePreview();
    Settle(1.0f);
    game.RebuildTurnQueue(true);
    canvas.m_calls.clear();
    // Expected layout: Hasted on top, the Meteor action in list slot 1, and Foe, team 1, in slot
    // 2.
    game.RenderTurnQueuePanel();

    const std::vector<GuiDrawCall> texts = Calls(GUI_DRAW_KIND__TEXT);
    auto findText = [&](const std::string& text, const std::string& font) {
        for (const GuiDrawCall& c : texts) {
            if (c.text == text && c.font == font) {
                return c;
            }
        }
        ADD_FAILURE() << text;
        return GuiDrawCall();
    };
    const GuiDrawCall current = findText("Current Turn", "screenloggercoolot");
    EXPECT_FLOAT_EQ(current.y, 290.0f);   // 290 px below the top edge
    EXPECT_FLOAT_EQ(current.size, 30.0f);
    EXPECT_FLOAT_EQ(findText("Turn Queue", "screenloggercoolbackot").y, 400.0f);
    EXPECT_FLOAT_EQ(findText("Turn Queue", "screenloggercoolbackot").colour.r, 1.0f);

    // Names: the last of the four shadowed draws is the text colour, 10 px above the entry's bottom edge.
    std::vector<GuiDrawCall> names;
    for (const GuiDrawCall& c : texts) {
        // The text-colour draw of a name is told apart from its shadow draws by a red channel
        // below 0.6.
        if (c.font == "memo" && c.colour.r < 0.6f) {
            names.push_back(c);
        }
    }
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].text, "Hasted");
    EXPECT_EQ(names[1].text, "Meteor");
    EXPECT_EQ(names[2].text, "Foe");
    EXPECT_FLOAT_EQ(names[0].size, 25.0f);
    // The name starts 60 px right of the slot's x and 10 px above its bottom edge: 344 - 10 = 334.
    EXPECT_NEAR(names[0].x, 70.0f, 1.0f);
    EXPECT_NEAR(names[0].y, 334.0f, 1.0f);
    EXPECT_NEAR(names[0].colour.g, 0.322f, 1e-6);
    EXPECT_NEAR(names[0].colour.b, 0.251f, 1e-6);

    const std::vector<GuiDrawCall> images = Calls(GUI_DRAW_KIND__IMAGE);
    auto imageAt = [&](int image) {
        std::vector<GuiDrawCall> found;
        for (const GuiDrawCall& c : images) {
            if (c.image == image) {
                found.push_back(c);
            }
        }
        return found;
    };
    const std::vector<GuiDrawCall> plain = imageAt(501);
    ASSERT_EQ(plain.size(), 2u);
    // Each background is 50 px tall and drawn up from the slot's bottom edge: 344 - 50 = 294 and
    // 452 - 50 = 402.
    EXPECT_EQ(glm::vec4(plain[0].x, plain[0].y, plain[0].w, plain[0].h), glm::vec4(10.0f, 294.0f, 230.0f, 50.0f));
    EXPECT_EQ(glm::vec4(plain[1].x, plain[1].y, plain[1].w, plain[1].h), glm::vec4(10.0f, 402.0f, 230.0f, 50.0f));
    const std::vector<GuiDrawCall> opponent = imageAt(502);
    ASSERT_EQ(opponent.size(), 1u);
    // Foe's red entry in slot 2: 504 - 50 = 454.
    EXPECT_FLOAT_EQ(opponent[0].y, 454.0f);
    ASSERT_EQ(imageAt(700).size(), 1u);   // the action's skill icon
    // The icon sits at slot x + 12 and slot y - 56 + 12: 452 - 44 = 408.
    EXPECT_EQ(glm::vec4(imageAt(700)[0].x, imageAt(700)[0].y, imageAt(700)[0].w, imageAt(700)[0].h),
              glm::vec4(22.0f, 408.0f, 38.0f, 38.0f));
    // Haste, then Slow, 31 px apart.
    const std::vector<GuiDrawCall> haste = imageAt(600 + StatusEffectIconIndex(STATUS_EFFECT__HASTE));
    const std::vector<GuiDrawCall> slow = imageAt(600 + StatusEffectIconIndex(STATUS_EFFECT__SLOW));
    ASSERT_EQ(haste.size(), 1u);
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_EQ(glm::vec4(haste[0].x, haste[0].y, haste[0].w, haste[0].h), glm::vec4(198.0f, 304.0f, 28.0f, 28.0f));
    // Slow is drawn 31 px right of Haste, at 198 + 31 = 229, in the order the statuses are listed.
    EXPECT_FLOAT_EQ(slow[0].x, 229.0f);

    // While the panel fades every entry uses its alpha.
    game.m_battleHudFade.alpha = 0.4f;
    canvas.m_calls.clear();
    game.RenderTurnQueuePanel();
    for (const GuiDrawCall& c : Calls(GUI_DRAW_KIND__IMAGE)) {
        EXPECT_FLOAT_EQ(c.alpha, 0.4f) << c.image;
    }
}

TEST_F(TurnQueueFixture, CollectionCharactersShowTheirLayeredPortraitAtThePanelAlpha)
{
    LumexBuddyDatabase database;
    auto record = std::make_unique<LumexBuddyRecord>();
    record->m_id = 42;
    record->m_background = 5;
    database.m_importedRecords.push_back(std::move(record));
    game.m_lumexBuddyDatabase = &database;
    struct Unlink {
        TeskGame& game;
        // Unlinking before the local database goes out of scope keeps the game from holding its
        // pointer.
        ~Unlink() { game.m_lumexBuddyDatabase = nullptr; }   // the game would free it
    } unlink {game};
    game.m_portraitBackgrounds[5] = 950;
    Player* kobit = Add("Kobit", 50);
    // The kobit index matches the record id 42. The record's background 5 then picks image 950 for
    // the layered portrait.
    kobit->m_kobitIndex = 42;
    Add("Plain", 40);
    queue.SortTurnOrder();
    Settle(1.0f);
    game.RebuildTurnQueue(true);
    for (float alpha : {1.0f, 0.4f}) {
        SCOPED_TRACE(alpha);
        game.m_battleHudFade.alpha = alpha;
        canvas.m_calls.clear();
        game.RenderTurnQueuePanel();
        std::vector<GuiDrawCall> portraits;
        std::vector<GuiDrawCall> plainPictures;
        for (const GuiDrawCall& c : Calls(GUI_DRAW_KIND__IMAGE)) {
            if (c.image == 950) {
                portraits.push_back(c);
            } else if (c.image == kobit->m_portraitImage) {
                plainPictures.push_back(c);
            }
        }
        // The 38-pixel square at (x + 12, y - 56 + 12) of the first slot (10, 344); no plain picture.
        ASSERT_EQ(portraits.size(), 1u);
        EXPECT_EQ(glm::vec4(portraits[0].x, portraits[0].y, portraits[0].w, portraits[0].h),
                  glm::vec4(22.0f, 300.0f, 38.0f, 38.0f));
        EXPECT_FLOAT_EQ(portraits[0].alpha, alpha);
        EXPECT_TRUE(plainPictures.empty());
    }
}

TEST_F(TurnQueueFixture, StatusPhaseOpensWithItsDelay)
{
    game.StartStatusPhase(TURN_STATE__POISON);
    EXPECT_EQ(game.m_turnState, TURN_STATE__POISON);
    // The phase waits 0.65 s and only then applies.
    EXPECT_FLOAT_EQ(game.m_poisonPhase.delay, 0.65f);
    EXPECT_FALSE(game.m_poisonPhase.applied);
    EXPECT_TRUE(game.m_actionBannerFade.visible);

    // The advance closes the ended turn's panels that show, and leaves the others alone.
    game.m_turnMenuFade.visible = true;
    game.m_skillMenuFade.visible = true;
    game.CloseTurnPanels();
    EXPECT_EQ(game.m_turnState, TURN_STATE__NO_ACTION);
    EXPECT_FALSE(game.m_turnMenuFade.visible);
    EXPECT_FALSE(game.m_skillMenuFade.visible);
    EXPECT_FALSE(game.m_equipMenuFade.visible);
    // The equip menu was not visible, so its fade was never started and its duration is still 0.
    EXPECT_FLOAT_EQ(game.m_equipMenuFade.duration, 0.0f);   // never started
}

TEST_F(TurnQueueFixture, EndOfAKnockOutFallTakesTheCharacterOutOfTheColumn)
{
    // The manager needs the queue so that the end of the fall can take the character out of the
    // turn order.
    manager.m_actionQueue = &queue;
    Add("a", 50);
    Player* fallen = Add("b", 40);
    Add("c", 30);
    queue.SortTurnOrder();
    game.RebuildTurnQueue(true);
    fallen->KnockOut();
    fallen->UpdateKnockOutAnimation(1.0f);   // the fall runs its length
    // During the fall the character does not yet count as knocked out.
    EXPECT_FALSE(fallen->m_knockedOut);
    fallen->UpdateKnockOutAnimation(0.025f);   // and ends
    ASSERT_TRUE(fallen->m_knockedOut);
    EXPECT_EQ(queue.turnOrder.size(), 2u);
    EXPECT_FALSE(game.m_turnQueueRemovalFade.flag);
    // When the flag ends, b's entry, index 1, slides out to the left, and c moves up into slot 1
    // at y 452.
    EXPECT_EQ(game.m_turnQueueRemovalFade.index, 1);
    EXPECT_EQ(game.m_turnQueueTargetPositions[1], glm::vec2(-150.0f, 452.0f));
    EXPECT_EQ(game.m_turnQueueTargetPositions[2], glm::vec2(10.0f, 452.0f));
    Settle(1.0f);
    ASSERT_EQ(game.m_turnQueueEntries.size(), 2u);
    EXPECT_EQ(game.m_turnQueueEntries[1]->character->m_nameId, "c");
    manager.m_actionQueue = nullptr;
}
