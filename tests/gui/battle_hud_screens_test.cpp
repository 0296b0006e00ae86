// The battle HUD, its character and stats panels and the action tooltip on the recording canvas for real
// characters and combat formulas; and where the GUI render pass draws the HUD and the exploration overlay.
#include "BattleScreensFixture.h"

#include "characters/CharacterEnums.h"
#include "core/Camera.h"
#include "render/Renderer.h"
#include "skills/SkillEnums.h"
#include "world/TileManager.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct BattleHud : BattleScreensFixture {
    // Where the previews and the target tooltip stand in these tests.
    const float x = 600.0f;
    const float y = 100.0f;

    BattleHud()
    {
        game.SetGameState(GAME_STATE__BATTLE);
        game.m_mouseControls = false;
    }

    // The last text drawn at a point (a shadowed text's own draw stands half its shadow in).
    const GuiDrawCall* TextAt(float tx, float ty) const
    {
        const GuiDrawCall* found = nullptr;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && std::abs(c.x - tx) < 0.01f && std::abs(c.y - ty) < 0.01f) {
                found = &c;
            }
        }
        return found;
    }
    std::vector<const GuiDrawCall*> TextsFrom(float tx) const
    {
        std::vector<const GuiDrawCall*> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && std::abs(c.x - tx) < 0.01f) {
                out.push_back(&c);
            }
        }
        return out;
    }

    // A foe across the map.
    int foes = 0;
    Player* Foe()
    {
        Player* foe = AddCharacter("Foe" + std::to_string(++foes), CHARACTER_CLASS__WARRIOR);
        foe->m_team = 1;
        foe->m_position = glm::vec3(0.0f, 0.0f, 10.0f);
        return foe;
    }
};

// A skill built for one case: its power, hit and effect chances and the statuses it applies.
struct TestSkill {
    SkillEffect effect;
    Skill skill;

    TestSkill(int powerLow, float hitChance, std::vector<int> statuses, bool harmful = true)
    {
        effect.m_statusEffects = std::move(statuses);
        skill.m_id = "TEST_SKILL";
        skill.m_name = "Test skill";
        skill.m_powerLow = powerLow;
        skill.m_powerHigh = powerLow * 2;
        skill.m_harmful = harmful;
        skill.m_hitChance = hitChance;
        skill.m_effectChance = 35.0f;
        skill.m_damageMultiplier = 1.0f;
        skill.m_attackType = SKILL_ATTACK_TYPE__MAGIC;
        skill.m_effect = &effect;
    }
};

} // namespace

TEST_F(BattleHud, ActionTooltipOfASwordAttack)
{
    Player* hero = AddCurrent("Hero", CHARACTER_CLASS__KNIGHT);
    Player* foe = Foe();
    Equipment* sword = Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "SWORD", 1);
    hero->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = sword;
    hero->m_attackType = ATTACK_TYPE__MELEE;
    hero->m_selectedSkill = nullptr;
    game.RenderActionTooltip(foe, x, y, 1.0f);

    const int low = hero->CalculatePhysicalDamageLow(foe);
    const int high = hero->CalculatePhysicalDamageHigh(foe);
    const std::string range = "Damage: " + std::to_string(low) + " - " + std::to_string(high);
    ExpectRect(ImageCall(game.m_hitDamageBottomPanel), x + 21.0f, y + 154.0f, 408.0f, 44.0f);
    ExpectRect(ImageCall(sword->imageId), x + 59.0f, y + 160.0f, 26.0f, 26.0f);
    ExpectRect(ImageCall(game.m_hitChance), x + 231.0f, y + 160.0f, 26.0f, 26.0f);
    // The value in red, then its brown label over its first letters at the same point.
    const std::vector<const GuiDrawCall*> first = TextsFrom(x + 91.0f);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->text, range);
    ExpectRgb(first[0]->colour, 0.75f, 0.1f, 0.05f);
    EXPECT_EQ(first[1]->text, "Damage:");
    ExpectRgb(first[1]->colour, 0.506f, 0.322f, 0.251f);
    EXPECT_FLOAT_EQ(first[0]->y, y + 183.0f);
    char chance[48];
    std::snprintf(chance, sizeof(chance), "Hit chance: %.0f%%", static_cast<double>(hero->CalculateHitChance(foe)));
    ASSERT_TRUE(HasText(chance));
    EXPECT_FLOAT_EQ(TextCall(chance)->x, x + 263.0f);
    EXPECT_TRUE(HasText("Hit chance:"));
    EXPECT_FLOAT_EQ(game.m_actionTooltipHeight, 15.0f);
}

TEST_F(BattleHud, ActionTooltipOfSkillsChancesAndStatuses)
{
    Player* mage = AddCurrent("Mage", CHARACTER_CLASS__BLACK_MAGE);
    Player* foe = Foe();
    mage->m_attackType = ATTACK_TYPE__MAGIC;

    // A damaging skill that poisons and slows: a status line each, 26 pixels apart, with its effect chance.
    TestSkill poisonAndSlow(6, 69.6f, {STATUS_EFFECT__POISON, STATUS_EFFECT__SLOW});
    mage->m_selectedSkill = &poisonAndSlow.skill;
    game.RenderActionTooltip(foe, x, y, 1.0f);
    const std::string range = "Damage: " + std::to_string(mage->CalculateMagicDamageLow(foe)) + " - " +
                              std::to_string(mage->CalculateMagicDamageHigh(foe));
    EXPECT_TRUE(HasText(range));
    ASSERT_TRUE(HasText("Hit chance: 70%"));
    ExpectRgb(TextCall("Hit chance: 70%")->colour, 0.75f, 0.1f, 0.05f);   // 69.6 is below 70
    const GuiDrawCall* poison = UnderCall("Poison");
    const GuiDrawCall* slow = UnderCall("Slow");
    ASSERT_NE(poison, nullptr);
    ASSERT_NE(slow, nullptr);
    EXPECT_FLOAT_EQ(poison->y, y + 183.0f + 26.0f);
    EXPECT_FLOAT_EQ(slow->y - poison->y, 26.0f);
    ExpectRgb(poison->colour, 1.0f, 1.0f, 0.0f);
    EXPECT_NE(UnderCall("(Proc: 35%)"), nullptr);
    EXPECT_FLOAT_EQ(UnderCall("(Proc: 35%)")->x, x + 263.0f - 50.0f);
    EXPECT_FLOAT_EQ(game.m_actionTooltipHeight, 65.0f);

    // The chance's colour.
    const struct {
        float chance;
        const char* text;
        float r, g, b;
    } chances[] = {{84.9f, "Hit chance: 85%", 0.95f, 0.95f, 0.05f}, {85.0f, "Hit chance: 85%", 0.106f, 0.51f, 0.157f}};
    for (const auto& c : chances) {
        SCOPED_TRACE(c.chance);
        NewFrame();
        poisonAndSlow.skill.m_hitChance = c.chance;
        game.RenderActionTooltip(foe, x, y, 1.0f);
        ASSERT_TRUE(HasText(c.text));
        ExpectRgb(TextCall(c.text)->colour, c.r, c.g, c.b);
    }

    // A status-only spell: its first status names the line, the chance is its proc, the height stays.
    NewFrame();
    TestSkill sleep(0, 90.0f, {STATUS_EFFECT__SLOW});
    mage->m_selectedSkill = &sleep.skill;
    game.RenderActionTooltip(foe, x, y, 1.0f);
    const std::vector<const GuiDrawCall*> first = TextsFrom(x + 91.0f);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->text, "Slow");
    EXPECT_TRUE(HasText("Proc: 90%"));
    EXPECT_TRUE(HasText("Proc:"));
    EXPECT_EQ(UnderCall("Slow"), nullptr);   // no status lines
    EXPECT_FLOAT_EQ(game.m_actionTooltipHeight, 0.0f);

    // No attack and no skill: an empty first line that still counts.
    NewFrame();
    mage->m_attackType = ATTACK_TYPE__NO_ATTACK;
    mage->m_selectedSkill = nullptr;
    game.RenderActionTooltip(foe, x, y, 1.0f);
    EXPECT_TRUE(TextsFrom(x + 91.0f).empty());
    EXPECT_FLOAT_EQ(game.m_actionTooltipHeight, 15.0f);
    ExpectRect(ImageCall(game.m_bareHandsIcon), x + 59.0f, y + 160.0f, 26.0f, 26.0f);

    // Greyed by the open popup; skipped without a current character.
    NewFrame();
    game.m_popupFade.alpha = 0.8f;
    game.RenderActionTooltip(foe, x, y, 0.5f);
    ASSERT_NE(ImageCall(game.m_hitDamageBottomPanelGray), nullptr);
    EXPECT_FLOAT_EQ(ImageCall(game.m_hitDamageBottomPanelGray)->alpha, 0.8f * 0.75f * 0.5f);
    NewFrame();
    manager.m_currentCharacter = nullptr;
    game.RenderActionTooltip(foe, x, y, 1.0f);
    EXPECT_TRUE(canvas.m_calls.empty());
    EXPECT_FLOAT_EQ(game.m_actionTooltipHeight, 0.0f);
}

TEST_F(BattleHud, CharacterPanelRowsBarsAndPreviews)
{
    Player* p = AddCurrent("Ada", CHARACTER_CLASS__WARRIOR);
    p->m_progress.m_baseHP = 20.0f;
    p->m_progress.m_hp = 7.6f;
    p->m_progress.m_baseMP = 20.0f;
    p->m_progress.m_mp = 7.6f;
    p->m_progress.m_experience = 99.9f;
    p->m_progress.m_experienceToNextLevel = 100.0f;
    game.RenderCharacterPanel(p, x, y, 1.0f);

    ExpectRect(ImageCall(game.m_characterPanel), x, y, 450.0f, 160.0f);
    ExpectRect(ImageCall(p->m_portraitImage), x + 22.0f, y + 22.0f, 114.0f, 114.0f);
    ExpectRect(ImageCall(game.m_characterPanelFriendlyIcon), x + 410.0f, y + 15.0f, 16.0f, 16.0f);
    const struct {
        const char* label;
        const char* value;
        float below;
    } rows[] = {{"Experience", "99 / 100", 90.0f}, {"Health", "8 / 20", 118.0f}, {"Rage", "7 / 20", 146.0f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        ASSERT_NE(TextAt(x + 190.5f, y + r.below - 0.5f), nullptr);
        EXPECT_EQ(TextAt(x + 190.5f, y + r.below - 0.5f)->text, r.label);
        ASSERT_NE(TextAt(x + 386.5f, y + r.below - 0.5f), nullptr);
        EXPECT_EQ(TextAt(x + 386.5f, y + r.below - 0.5f)->text, r.value);
    }
    EXPECT_EQ(TextAt(x + 291.5f, y + 32.5f)->text, "Ada");
    EXPECT_EQ(TextAt(x + 291.5f, y + 55.5f)->text, "Warrior");
    // The health bar's fill at 7.6 / 20 of 266 pixels, the whole-pixel end cap after it.
    ExpectRect(ImageCall(game.m_barGreenHorizontalMid), x + 158.0f, y + 90.0f, 266.0f * 0.38f, 12.0f);
    ExpectRect(ImageCall(game.m_barGreenHorizontalRight), std::trunc(x + 158.0f + 266.0f * 0.38f), y + 90.0f, 2.0f,
               12.0f);
    EXPECT_EQ(ImageCalls(game.m_barBackHorizontalMid).size(), 3u);
    EXPECT_EQ(ImageCalls(game.m_barDecoration).size(), 6u);
    // With the change list closed no preview shows.
    EXPECT_EQ(TextAt(x + 394.5f, y + 117.5f), nullptr);

    // A robot's third row; a maximum of 0 draws the back only; a ratio of 1.5 a 399-pixel fill.
    NewFrame();
    p->m_class = CHARACTER_CLASS__ROBO;
    p->m_progress.m_baseMP = 0.0f;
    p->m_progress.m_mp = 5.0f;
    p->m_progress.m_hp = 30.0f;
    game.RenderCharacterPanel(p, x, y, 1.0f);
    EXPECT_EQ(TextAt(x + 190.5f, y + 145.5f)->text, "Charge");
    EXPECT_TRUE(ImageCalls(game.m_barBlueHorizontalMid).empty());
    ExpectRect(ImageCall(game.m_barGreenHorizontalMid), x + 158.0f, y + 90.0f, 399.0f, 12.0f);

    // The change list's highlighted armour: 5 more health in green, 3 less magic in red.
    NewFrame();
    p->m_class = CHARACTER_CLASS__WARRIOR;
    Equipment* candidate = Own(EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, p->GetAllowedArmorClass(), "NEW", 1);
    candidate->health = 15;
    candidate->magic = 2;
    Equipment* worn = Own(EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, p->GetAllowedArmorClass(), "OLD", 1);
    worn->health = 10;
    worn->magic = 5;
    p->m_equipment[EQUIPMENT_TYPE__EQUIP_BODY] = worn;
    game.m_equipChangeFade.visible = true;
    game.m_equipListKind = WEAPON_CLASS__ARMOR;
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__EQUIP_BODY;
    game.m_menuCursor = 0;
    game.RenderCharacterPanel(p, x, y, 1.0f);
    ASSERT_NE(TextAt(x + 394.5f, y + 117.5f), nullptr);
    EXPECT_EQ(TextAt(x + 394.5f, y + 117.5f)->text, "+5");
    ExpectRgb(TextAt(x + 394.5f, y + 117.5f)->colour, 0.106f, 0.51f, 0.157f);
    ASSERT_NE(TextAt(x + 394.5f, y + 145.5f), nullptr);
    EXPECT_EQ(TextAt(x + 394.5f, y + 145.5f)->text, "-3");
    ExpectRgb(TextAt(x + 394.5f, y + 145.5f)->colour, 0.75f, 0.1f, 0.05f);

    // The open popup greys the panel.
    NewFrame();
    game.m_popupFade.alpha = 0.4f;
    game.RenderCharacterPanel(p, x, y, 0.5f);
    ASSERT_NE(ImageCall(game.m_characterPanelGray), nullptr);
    EXPECT_FLOAT_EQ(ImageCall(game.m_characterPanelGray)->alpha, 0.4f * 0.75f * 0.5f);
}

TEST_F(BattleHud, StatsPanelBuffColoursAndProficiencyStars)
{
    Player* p = AddCurrent("Ada", CHARACTER_CLASS__WARRIOR);
    p->m_statusEffects.push_back(STATUS_EFFECT__BUFF);
    game.RenderStatsPanel(p, x, y, 1.0f);
    ExpectRect(ImageCall(game.m_characterStats), x, y, 450.0f, 160.0f);
    const struct {
        const char* label;
        float left;
        float below;
        bool pink;
    } rows[] = {{"Strength", 22.0f, 42.0f, true},   {"Dexterity", 22.0f, 74.0f, true},
                {"Intelligence", 22.0f, 106.0f, true}, {"Luck", 22.0f, 138.0f, false},
                {"Armor", 234.0f, 42.0f, false},    {"Movement", 234.0f, 74.0f, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        const GuiDrawCall* label = TextAt(x + r.left + 28.5f, y + r.below - 0.5f);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, r.label);
        const GuiDrawCall* value = TextAt(x + r.left + 166.5f, y + r.below - 0.5f);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->align, GUI_TEXT_ALIGN__RIGHT);
        if (r.pink) {
            ExpectRgb(value->colour, 1.0f, 0.156f, 0.717f);
        } else {
            ExpectRgb(value->colour, 0.506f, 0.322f, 0.251f);
        }
    }

    // Stars lit from the left: 100, 200, 300. Unarmed, the weapon row reads the bare hands.
    const struct {
        int proficiency;
        int lit;
    } cases[] = {{199, 1}, {200, 2}, {300, 3}, {99, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.proficiency);
        NewFrame();
        p->m_progress.m_weaponProficiency[WEAPON_CLASS__BARE_HANDS] = k.proficiency;
        p->m_progress.m_armorProficiency[p->GetAllowedArmorClass()] = 300;
        game.RenderStatsPanel(p, x, y, 1.0f);
        for (int star = 0; star < 3; ++star) {
            const float sx = x + 354.0f + 12.0f * static_cast<float>(star);
            int weaponImage = 0;
            int armourImage = 0;
            for (const GuiDrawCall& c : canvas.m_calls) {
                if (c.kind == GUI_DRAW_KIND__IMAGE && c.x == sx && c.w == 20.0f) {
                    (c.y == y + 84.0f ? weaponImage : armourImage) = c.image;
                }
            }
            EXPECT_EQ(weaponImage, star < k.lit ? game.m_starRatingIcon : game.m_starRatingEmptyIcon) << star;
            EXPECT_EQ(armourImage, game.m_starRatingIcon) << star;
        }
    }
    EXPECT_EQ(TextAt(x + 262.5f, y + 105.5f)->text, "Weapon");
    EXPECT_EQ(TextAt(x + 262.5f, y + 137.5f)->text, "Armor");
}

TEST_F(BattleHud, PanelsSlideAndStandByTheirFades)
{
    Player* hero = AddCurrent("Hero", CHARACTER_CLASS__KNIGHT);
    // The active panel fading in, and out, at r = 0.5 has covered 33.75 of its 45 pixels.
    for (bool showing : {true, false}) {
        SCOPED_TRACE(showing);
        NewFrame();
        game.m_activeCharacterFade.visible = showing;
        game.m_activeCharacterFade.duration = 0.25f;
        game.m_activeCharacterFade.timer = 0.125f;
        game.m_activeCharacterFade.alpha = 0.75f;
        game.RenderBattleHud();
        ExpectRect(ImageCall(game.m_characterPanel), W / 2.0f - 560.0f + 33.75f, 100.0f, 450.0f, 160.0f);
    }
    game.m_activeCharacterFade = PanelFade();

    // The target panel shows the character under the cursor, but not while the party is placed.
    Player* foe = Foe();
    game.m_rosterCharacter = foe;
    Shown(game.m_targetCharacterFade);
    NewFrame();
    game.RenderBattleHud();
    ExpectRect(ImageCall(game.m_characterPanel), W / 2.0f - 515.0f, 100.0f, 450.0f, 160.0f);
    NewFrame();
    game.SetGameState(GAME_STATE__SETUP_BATTLE);
    game.RenderBattleHud();
    EXPECT_EQ(ImageCall(game.m_characterPanel), nullptr);
    game.SetGameState(GAME_STATE__BATTLE);
    game.m_targetCharacterFade = PanelFade();

    // Two targets of a skill whose tooltip grew by 40: the second preview stands at 340.
    TestSkill burn(5, 90.0f, {STATUS_EFFECT__BURN});
    hero->m_attackType = ATTACK_TYPE__MAGIC;
    hero->m_selectedSkill = &burn.skill;
    game.m_actionTargets = {foe, Foe()};
    Shown(game.m_targetPreviewFade);
    NewFrame();
    game.RenderBattleHud();
    const std::vector<const GuiDrawCall*> previews = ImageCalls(game.m_characterPanel);
    ASSERT_EQ(previews.size(), 2u);
    ExpectRect(previews[0], W / 2.0f + 65.0f, 100.0f, 450.0f, 160.0f);
    ExpectRect(previews[1], W / 2.0f + 65.0f, 340.0f, 450.0f, 160.0f);
    EXPECT_EQ(ImageCalls(game.m_hitDamageBottomPanel).size(), 2u);
    // Without a current character the previews still show, without tooltips.
    NewFrame();
    manager.m_currentCharacter = nullptr;
    game.RenderBattleHud();
    EXPECT_EQ(ImageCalls(game.m_characterPanel).size(), 2u);
    EXPECT_TRUE(ImageCalls(game.m_hitDamageBottomPanel).empty());
    manager.m_currentCharacter = hero;
    game.m_targetPreviewFade = PanelFade();
    game.m_actionTargets.clear();

    // The menus cascade; the tooltip stands under the action menu.
    Shown(game.m_turnMenuFade);
    Shown(game.m_actionMenuFade);
    Shown(game.m_tooltipFade);
    game.m_menuCursor = 0;
    NewFrame();
    game.RenderBattleHud();
    ExpectRect(ImageCall(game.m_menuTurnBackground), W / 2.0f - 50.0f, 150.0f, 100.0f, 132.0f);
    ExpectRect(ImageCall(game.m_menuActionsBackground), W / 2.0f - 5.0f, 195.0f, 176.0f, 160.0f);
    ExpectRect(ImageCall(game.m_tooltipBackground), W / 2.0f - 5.0f, 378.0f, 375.0f, 136.0f);
    ASSERT_NE(TextAt(W / 2.0f - 5.0f + 38.0f, 378.0f + 38.0f), nullptr);
    EXPECT_EQ(TextAt(W / 2.0f - 5.0f + 38.0f, 378.0f + 38.0f)->text, "Attack");
    // The action menu placed the cursor on its row; the cursor shows at the turn menu's alpha.
    ExpectRect(ImageCall(game.m_selectionCursor), W / 2.0f - 5.0f - 25.0f, 195.0f + 34.0f - 18.0f, 40.0f, 24.0f);

    // With the change list open the cursor stands left of the list's row, 52 pixels a row.
    Shown(game.m_equipMenuFade);
    Shown(game.m_equipChangeFade);
    game.m_actionMenuFade = PanelFade();
    game.m_cursorBounce = 6.0f;
    game.m_menuCursor = 2;
    NewFrame();
    game.RenderBattleHud();
    ExpectRect(ImageCall(game.m_selectionCursor), W / 2.0f + 65.0f - 15.0f - 6.0f, 350.0f + 104.0f, 40.0f, 24.0f);
    // The tooltip follows the change list: under the stats panel.
    ExpectRect(ImageCall(game.m_tooltipBackground), W / 2.0f + 65.0f, 630.0f, 375.0f, 136.0f);
    ExpectRect(ImageCall(game.m_characterStats), W / 2.0f + 65.0f, 100.0f, 450.0f, 160.0f);
    ExpectRect(ImageCall(game.m_characterEquipPanel), W / 2.0f - 515.0f, 300.0f, 450.0f, 236.0f);
    ExpectRect(ImageCall(game.m_equipChangePanel), W / 2.0f + 65.0f, 300.0f, 450.0f, 314.0f);

    // The mouse hides the cursor.
    NewFrame();
    game.m_mouseControls = true;
    game.RenderBattleHud();
    EXPECT_EQ(ImageCall(game.m_selectionCursor), nullptr);
}

TEST_F(BattleHud, TurnQueueByTheOptionAndNothingOnceTheBattleIsDecided)
{
    AddCurrent("Hero", CHARACTER_CLASS__KNIGHT);
    game.m_battleHudFade.alpha = 1.0f;
    for (bool option : {true, false}) {
        SCOPED_TRACE(option);
        NewFrame();
        game.m_turnOrderGui = option;
        game.RenderBattleHud();
        EXPECT_EQ(HasText("Current Turn"), option);
    }

    // Everything shown; the battle is won (or lost): nothing of the HUD below the end screens draws, and
    // the end screens wait for the end delay.
    game.m_turnOrderGui = true;
    game.m_endBattleDelay = 3.0f;
    game.m_endBattleTimer = 0.0f;
    for (PanelFade* fade : {&game.m_turnMenuFade, &game.m_actionMenuFade, &game.m_skillMenuFade,
                            &game.m_activeCharacterFade, &game.m_targetCharacterFade, &game.m_targetPreviewFade,
                            &game.m_equipMenuFade, &game.m_popupFade, static_cast<PanelFade*>(&game.m_tooltipFade)}) {
        Shown(*fade);
    }
    game.m_rosterCharacter = manager.m_currentCharacter;
    game.m_actionTargets = {manager.m_currentCharacter};
    NewFrame();
    game.RenderBattleHud();
    EXPECT_FALSE(canvas.m_calls.empty());
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        NewFrame();
        game.m_battleWon = won;
        game.m_battleLost = !won;
        game.RenderBattleHud();
        EXPECT_TRUE(canvas.m_calls.empty());
    }
}

namespace {

struct BattleHudRenderPass : BattleScreensFixture {
    Renderer renderer {1280, 720, 0.1f, 1000.0f};
    Camera camera {&renderer};
    TileManager tiles {&renderer, nullptr, &camera};

    BattleHudRenderPass()
    {
        game.m_renderer = &renderer;
        game.m_tileManager = &tiles;
        AddCurrent("Hero", CHARACTER_CLASS__KNIGHT);
        // The active panel (the HUD) and the item menu (the overlay) are both shown.
        Shown(game.m_activeCharacterFade);
        Shown(game.m_itemMenuFade);
    }
    ~BattleHudRenderPass() override
    {
        game.m_renderer = nullptr;
        game.m_tileManager = nullptr;
    }
    bool HudDrawn() const { return ImageCall(game.m_characterPanel) != nullptr; }
    bool OverlayDrawn() const { return ImageCall(game.m_menuTurnBackground) != nullptr; }
};

} // namespace

TEST_F(BattleHudRenderPass, TheHudOutsideExplorationAndTheOverlayWhileExploringOrTalking)
{
    const struct {
        int state;
        bool revealing;
        bool hud;
        bool overlay;
    } cases[] = {
        {GAME_STATE__BATTLE, false, true, false},
        {GAME_STATE__SETUP_BATTLE, false, true, false},
        {GAME_STATE__BATTLE, true, false, false},
        {GAME_STATE__DIALOG, false, false, true},
        {GAME_STATE__EXPLORATION, false, false, true},
        {GAME_STATE__EXPLORATION_TRANSITION_BATTLE, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        SCOPED_TRACE(c.revealing);
        game.SetGameState(c.state);
        tiles.m_revealClock = 0.0f;
        tiles.m_revealFinishTime = c.revealing ? 1.0f : 0.0f;
        game.RenderGui();
        EXPECT_EQ(HudDrawn(), c.hud);
        EXPECT_EQ(OverlayDrawn(), c.overlay);
        canvas.m_calls.clear();
    }
}
