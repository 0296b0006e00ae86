// One frame of the battle HUD with the turn, action and skill menus open, the menu tooltip and ten
// target previews, each with its action tooltip (damage range, hit chance and two status lines: the
// formulas run every frame), built on the GPU canvas without a GPU; beside it the hit chance of one
// target computed once, as the tooltip does, and three times.
#include "BattleBenchContext.h"
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "characters/CharacterEnums.h"
#include "core/GameEnums.h"
#include "gui/ImGuiCanvas.h"
#include "skills/Skill.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Members are destroyed in reverse order: the game goes before the skill database, the battle
// context and the canvas it points at.
struct BattleHudScene {
    ImGuiCanvas canvas {false};
    BattleBenchContext battle;
    // The context stores the address of this pointer, not the database itself, so the field must
    // outlive the context's use of it.
    SkillDatabase* skillsPointer = nullptr;
    std::unique_ptr<SkillDatabase> skills;
    std::unique_ptr<TeskGame> game = std::make_unique<TeskGame>();
    std::unique_ptr<Player> caster;
    std::vector<std::unique_ptr<Player>> targets;
    SkillEffect effect;
    Skill skill;

    BattleHudScene()
    {
        guibench::AddGameFonts(canvas);
        canvas.BuildFonts();
        // The same sixteen solid images as the won screen, loaded and then their folder removed.
        const fs::path folder = fs::temp_directory_path() / "orvane_battle_hud_bench";
        fs::create_directories(folder);
        std::vector<int> images;
        for (int i = 0; i < 16; ++i) {
            const fs::path file = folder / ("image" + std::to_string(i) + ".ppm");
            guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 15));
            int image = 0;
            canvas.LoadImage(file.string(), image);
            images.push_back(image);
        }
        fs::remove_all(folder);

        skills = std::make_unique<SkillDatabase>(nullptr);
        skills->Build();
        skillsPointer = skills.get();
        // Set after Build, so the context only ever reaches a built database.
        battle.context.skillDatabase = &skillsPointer;

        // Every image the HUD draws gets a real one.
        size_t k = 0;
        // Slots take the images in turn: the 34 named slots get images 0..15, 0..15, 0..1, and the
        // eleven element icons images 2..12.
        auto use = [&](int& slot) { slot = images[k++ % images.size()]; };
        GuiImageSet& s = *game;
        for (int* slot :
             {&s.m_characterPanel, &s.m_characterPanelGray, &s.m_characterPanelEnemyIcon,
              &s.m_characterPanelFriendlyIcon, &s.m_hitDamageBottomPanel, &s.m_hitDamageBottomPanelGray, &s.m_hitChance,
              &s.m_barGreenHorizontalLeft, &s.m_barGreenHorizontalMid, &s.m_barGreenHorizontalRight,
              &s.m_barBlueHorizontalLeft, &s.m_barBlueHorizontalMid, &s.m_barBlueHorizontalRight, &s.m_barDecoration,
              &s.m_barBackHorizontalLeft, &s.m_barBackHorizontalMid, &s.m_barBackHorizontalRight,
              &s.m_barYellowHorizontalLeft, &s.m_barYellowHorizontalMid, &s.m_barYellowHorizontalRight,
              &s.m_menuTurnBackground, &s.m_menuTurnBackgroundOverlay, &s.m_menuHighlightBackground,
              &s.m_menuActionsBackground, &s.m_menuActionsBackgroundOverlay, &s.m_menuSkillsBackground,
              &s.m_menuHighlightActionBackground, &s.m_menuHighlightSkillsBackground, &s.m_tooltipBackground,
              &s.m_lockedIcon, &s.m_defendActionIcon, &s.m_specialSkillsIcon, &s.m_bareHandsIcon,
              &s.m_selectionCursor}) {
            use(*slot);
        }
        for (int i = 0; i < 11; ++i) {
            use(s.m_elementIcons[i]);
        }

        // A necromancer with eight unholy spells learned, casting a damaging one that poisons and slows.
        caster = battle.MakeCharacter();
        caster->m_class = CHARACTER_CLASS__NECROMANCER;
        caster->SetPrimarySkillCategory("UNHOLY_MAGIC");
        // If the category is missing, nothing is learned; otherwise at most its first eight skills
        // are.
        if (const SkillCategory* category = skills->FindCategory("UNHOLY_MAGIC")) {
            for (size_t i = 0; i < category->m_skills.size() && i < 8; ++i) {
                caster->LearnSkill(category->m_skills[i]->m_id, CHARACTER_CLASS__NECROMANCER);
            }
        }
        caster->m_progress.m_mp = 1000.0f;
        // The two status effects are what the action tooltip shows as its two status lines.
        effect.m_statusEffects = {STATUS_EFFECT__POISON, STATUS_EFFECT__SLOW};
        skill.m_id = "BENCH_SKILL";
        skill.m_name = "Bench skill";
        // Damage power runs from 6 to 12, and the hit chance is 80 with a 35 effect chance.
        skill.m_powerLow = 6;
        skill.m_powerHigh = 12;
        skill.m_harmful = true;
        skill.m_hitChance = 80.0f;
        skill.m_effectChance = 35.0f;
        skill.m_damageMultiplier = 1.0f;
        skill.m_attackType = SKILL_ATTACK_TYPE__MAGIC;
        skill.m_effect = &effect;
        caster->m_attackType = ATTACK_TYPE__MAGIC;
        caster->m_selectedSkill = &skill;
        // The caster is the current character, which the HUD reads as the one acting.
        battle.manager.m_currentCharacter = caster.get();
        for (int i = 0; i < 10; ++i) {
            targets.push_back(battle.MakeCharacter());
            // All ten targets are on team 1, and each is also added as an action target so the HUD
            // shows a preview for it.
            targets.back()->m_team = 1;
            game->m_actionTargets.push_back(targets.back().get());
        }

        game->m_guiCanvas = &canvas;
        game->m_characterManager = &battle.manager;
        game->m_skillDatabase = skills.get();
        game->m_windowWidth = 1920;
        game->m_windowHeight = 1080;
        game->m_gameMode = GAME_MODE__GAME;
        game->SetGameState(GAME_STATE__BATTLE);
        // The tooltip fade is cast to PanelFade* so all six pointers have one type in the
        // initializer list.
        for (PanelFade* fade : {&game->m_turnMenuFade, &game->m_actionMenuFade, &game->m_skillMenuFade,
                                static_cast<PanelFade*>(&game->m_tooltipFade), &game->m_targetPreviewFade,
                                &game->m_activeCharacterFade}) {
            fade->visible = true;
            // Timer equal to duration with alpha 1, so each panel is drawn fully shown.
            fade->timer = fade->duration = 0.25f;
            fade->alpha = 1.0f;
        }
        // The first skill category is open and the menu cursor is on its second entry.
        game->m_skillMenuCategory = 0;
        game->m_menuCursor = 1;
    }
    ~BattleHudScene()
    {
        // Borrowed pointers are cleared before the characters, the database and the canvas they
        // point at are destroyed.
        game->m_actionTargets.clear();
        battle.manager.m_currentCharacter = nullptr;
        targets.clear();
        // Reset here, before `skill` (declared last and so destroyed first) goes, because the
        // caster's selected skill points at it.
        caster.reset();
        battle.context.skillDatabase = nullptr;
        game->m_guiCanvas = nullptr;
        game->m_characterManager = nullptr;
        game->m_skillDatabase = nullptr;
    }
};

void BM_BattleHudFrame(benchmark::State& state)
{
    BattleHudScene scene;
    TeskGame& game = *scene.game;
    for (auto _ : state) {
        scene.canvas.BeginFrame(1920.0f, 1080.0f);
        game.RenderBattleHud();
        scene.canvas.EndFrame();
        benchmark::DoNotOptimize(scene.canvas.DrawList());
    }
    // Both counters are read after the loop, from the last frame drawn.
    state.counters["targets"] = static_cast<double>(game.m_actionTargets.size());
    state.counters["vertices"] = static_cast<double>(scene.canvas.VertexCount());
}
BENCHMARK(BM_BattleHudFrame)->Unit(benchmark::kMicrosecond);

// The hit chance of each of the ten targets, computed once per target or three times (once for the
// text, twice for its colour).
void BM_TargetHitChances(benchmark::State& state)
{
    BattleHudScene scene;
    // 1 or 3, from the Arg calls at registration.
    const int times = static_cast<int>(state.range(0));
    const Player& caster = *scene.caster;
    for (auto _ : state) {
        for (const Player* target : scene.game->m_actionTargets) {
            for (int i = 0; i < times; ++i) {
                // Each call is wrapped separately so the repeated calls on the same target cannot
                // be folded into one.
                benchmark::DoNotOptimize(caster.CalculateHitChance(target));
            }
        }
    }
    state.SetLabel(times == 1 ? "once per target" : "three times per target");
}
// Two runs: one computation per target, then three.
BENCHMARK(BM_TargetHitChances)->Arg(1)->Arg(3);

} // namespace
