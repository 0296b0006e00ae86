// One battle frame of 50 characters in mixed pose layers (sword swing, spell charge, walk, hit reaction,
// knock-out fall; each restarted when it ends) and 50 arcing projectiles with trails (each landed one
// fired again), without a GPU.
#include "BattleBenchContext.h"

#include "battle/ProjectileManager.h"
#include "render/InstanceRenderer.h"
#include "render/TrailManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The enumerators take the values 0 to 4, matching i % 5, so a character's index picks its layer.
enum BenchLayer { BENCH_LAYER__SWING, BENCH_LAYER__CHARGE, BENCH_LAYER__WALK, BENCH_LAYER__REACTION, BENCH_LAYER__FALL };

// Each layer restarts itself when its animation has ended. Every call then resets and composes the
// body-part matrices, whichever layer ran.
void StepLayer(Player& p, int layer, float dt)
{
    switch (layer) {
    case BENCH_LAYER__SWING:
        // A finished swing starts again at phase 0 with a duration of 0.25 s.
        if (!p.m_attackAnimationRunning) {
            p.m_attackAnimationRunning = true;
            p.m_attackPhase = 0;
            p.m_weaponPoseTimer = 0.0f;
            p.m_weaponPoseDuration = 0.25f;
        }
        p.UpdateSwordSwingAnimation(dt);
        break;
    case BENCH_LAYER__CHARGE:
        p.UpdateChargingSpellAnimation(dt);
        break;
    case BENCH_LAYER__WALK:
        p.UpdateMovementAnimation(dt);
        break;
    case BENCH_LAYER__REACTION:
        if (!p.m_hitReactionActive) {
            p.StartHitReaction(5.0f, 0.0f, glm::vec3(1.0f, 0.0f, 0.0f), true, false, nullptr, 0, false, false, false);
        }
        p.UpdateHitReactionAnimation(dt);
        break;
    default:
        // The fall is restarted and knockedOut is cleared, so the knock-out animation keeps
        // running instead of settling.
        if (!p.m_knockOutFalling) {
            p.m_knockedOut = false;
            p.m_knockOutFalling = true;
            p.m_knockOutFallTimer = 0.0f;
        }
        p.UpdateKnockOutAnimation(dt);
        break;
    }
    p.ResetBodyPartMatrices(dt);
    p.ComposeBodyPartMatrices();
}

void BM_BattleFrame50CharactersAnd50Projectiles(benchmark::State& state)
{
    BattleBenchContext bench;
    {
        InstanceRenderer instances(nullptr, nullptr);
        TrailManager trails(nullptr);
        ProjectileManager projectiles(nullptr, &instances, &trails);
        projectiles.LoadModels();
        std::vector<std::unique_ptr<Player>> characters;
        for (int i = 0; i < 50; ++i) {
            characters.push_back(bench.MakeCharacter());
            Player& p = *characters.back();
            // Characters with i % 5 == 1 charge a spell. Those with i % 5 == 2 walk at full speed
            // with the ramp already finished.
            if (i % 5 == BENCH_LAYER__CHARGE) {
                p.SetChargingSpell(true);
            } else if (i % 5 == BENCH_LAYER__WALK) {
                p.m_speedFactor = 1.0f;
                p.m_walkRampTimer = p.m_walkRampLength;
            }
        }
        // Flights of 1 to 10 tiles, staggered so that some land every frame.
        auto fire = [&](int i) {
            const glm::vec3 start(static_cast<float>(i), 1.5f, 0.0f);
            // The flight length is 2.4 * (1 + i % 10) with a drop of 0.5. For example, i = 0 flies
            // 2.4 and i = 9 flies 24.
            const glm::vec3 end = start + glm::vec3(0.0f, -0.5f, 2.4f * static_cast<float>(1 + i % 10));
            Projectile* p = projectiles.CreateProjectile("media/assets/qbt/items/arrow.qbt", start, end, 0.05f, 1.0f,
                                                         0.0f, PROJECTILE_TYPE__ARROW, true, true, characters[i].get());
            p->m_yaw = 180.0f;
        };
        for (int i = 0; i < 50; ++i) {
            fire(i);
        }
        const float dt = 1.0f / 60.0f;
        int refire = 0;
        for (auto _ : state) {
            for (int i = 0; i < 50; ++i) {
                StepLayer(*characters[i], i % 5, dt);
            }
            projectiles.Update(dt);
            trails.Update(dt);
            instances.Update(dt);
            // Keep 50 in the air: every landed one is fired again.
            int flying = 0;
            for (const auto& p : projectiles.GetProjectiles()) {
                flying += p->m_finished ? 0 : 1;
            }
            // If 3 projectiles have landed, flying is 47 and three are fired. The counter refire
            // cycles through the owners 0 to 49.
            for (; flying < 50; ++flying) {
                fire(refire++ % 50);
            }
            benchmark::DoNotOptimize(characters.back()->m_modelMatrix);
        }
    }
}

} // namespace

BENCHMARK(BM_BattleFrame50CharactersAnd50Projectiles)->Unit(benchmark::kMicrosecond);
