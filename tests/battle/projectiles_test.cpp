// Projectiles without a GPU: the models and templates loaded from the generated media, creation and its
// two failures, the flight's phases, arc, tilt and trail, the show sound and the landing.
#include "battle/BattleTestSupport.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/ProjectileManager.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/QbtWriter.h"
#include "render/TrailManager.h"

#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Every Fire call uses this model, whatever type it passes, so ArrowInstances counts the instances
// of all projectiles a test fires.
const char* const kArrowPath = "media/assets/qbt/items/arrow.qbt";
// Units per grid cell. Tests turn tile counts into distances with it, and StepTo divides a path's
// length by it to get the length of a half flight, at 0.1 s per tile.
constexpr float kTile = 2.4f;

// The instance renderer and trail manager are plain members, so tests read templates, instances
// and trails straight from them. Each sound the manager plays is recorded in order in sounds.
struct Projectiles : battletest::CharacterFixture {
    InstanceRenderer instances {nullptr, nullptr};
    TrailManager trails {nullptr};
    std::unique_ptr<ProjectileManager> projectiles;
    std::vector<SoundEvent> sounds;
    std::unique_ptr<Player> archer;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        // Sounds are appended in the order they are played; tests index them, e.g. sounds[1] is
        // the second sound played.
        manager.m_playSound = [this](SoundEvent event) { sounds.push_back(std::move(event)); };
        archer = Make();
        // The manager is built on the fixture's own instance renderer and trail manager, so its
        // templates and trails can be checked directly.
        projectiles = std::make_unique<ProjectileManager>(nullptr, &instances, &trails);
        // LoadModels must run before any Fire: it creates the templates that FindTemplate and
        // CreateProjectile look up.
        projectiles->LoadModels();
    }
    void TearDown() override
    {
        // The manager is reset before the character fixture's teardown, so its destructor runs
        // while the archer and the characters still exist.
        projectiles.reset();
        CharacterFixture::TearDown();
    }

    // Scale 0.05 and value 1.0 are fixed. The owner is always the archer, so a test that wants an
    // ownerless projectile clears m_owner itself.
    Projectile* Fire(const glm::vec3& start, const glm::vec3& end, bool arc, bool tilt = true, float delay = 0.0f,
                     int type = PROJECTILE_TYPE__ARROW)
    {
        return projectiles->CreateProjectile(kArrowPath, start, end, 0.05f, 1.0f, delay, type, arc, tilt,
                                             archer.get());
    }
    // FindTemplate's result is not checked for null here; the arrow template is there because
    // SetUp loaded the models.
    size_t ArrowInstances() const { return instances.FindTemplate(kArrowPath)->instances.size(); }
};

} // namespace

TEST_F(Projectiles, EveryModelIsLoadedIntoItsTypesListWithATemplateOfTwoThousand)
{
    const struct {
        int type;
        std::vector<std::string> files;
    } cases[] = {
        {PROJECTILE_TYPE__NONE, {}},
        {PROJECTILE_TYPE__ARROW, {"arrow"}},
        {PROJECTILE_TYPE__BULLET, {"bullet1"}},
        {PROJECTILE_TYPE__NOTE, {"note1", "note2"}},
        {PROJECTILE_TYPE__SNOWBALL, {"snowball"}},
        {PROJECTILE_TYPE__FIREBALL, {"fireball"}},
        {PROJECTILE_TYPE__WATERBALL, {"waterball"}},
        {PROJECTILE_TYPE__HEALBALL, {"healball"}},
        {PROJECTILE_TYPE__BLIZZARD, {"blizzard"}},
        {PROJECTILE_TYPE__LIGHTNING_BOLT, {"lightning_bolt"}},
        {PROJECTILE_TYPE__LIGHTNING_BOLT_DOWN, {"lightning_bolt_down"}},
        {PROJECTILE_TYPE__APPLE, {"Apple"}},
        {PROJECTILE_TYPE__POTION, {"potion"}},
        {PROJECTILE_TYPE__ETHER, {"ether"}},
    };
    size_t templates = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto& models = projectiles->GetModels(c.type);
        // Each type lists exactly its files: none for PROJECTILE_TYPE__NONE, two for notes, one
        // for every other type.
        ASSERT_EQ(models.size(), c.files.size());
        for (size_t i = 0; i < models.size(); ++i) {
            const std::string path = "media/assets/qbt/items/" + c.files[i] + ".qbt";
            EXPECT_EQ(models[i]->GetFilePath(), path);
            ASSERT_EQ(models[i]->m_matrices.size(), 1u);
            const ModelTemplate* t = instances.FindTemplate(path);
            ASSERT_NE(t, nullptr) << path;
            // The template draws the model's only matrix, so projectiles of that file share it.
            EXPECT_EQ(t->sourceMatrix, models[i]->m_matrices[0].get());
            EXPECT_EQ(t->capacity, 2000);
            EXPECT_EQ(t->blackoutEligible, 0);
            ++templates;
        }
    }
    // One template for each loaded file (14 here), and no others.
    EXPECT_EQ(instances.m_templates.size(), templates);
    // Types outside the range, at either end, give an empty list.
    EXPECT_TRUE(projectiles->GetModels(kProjectileTypeCount).empty());
    EXPECT_TRUE(projectiles->GetModels(-1).empty());
}

TEST_F(Projectiles, AMissingTemplateOrAFullOneMakesNoProjectile)
{
    // A model file that isn't there (case matters), or holds no matrix, stays in its list but gets no
    // template.
    testsupport::ScopedTempDir folder;
    // A file with a model root and no matrix: it loads, but there is nothing to build a template
    // from.
    QbtFileDescription empty;
    empty.root.type = QBT_NODE_TYPE__MODEL;
    const std::string emptyPath = folder.File("empty.qbt");
    ASSERT_TRUE(WriteQbtFile(emptyPath, empty));
    projectiles->LoadModel(PROJECTILE_TYPE__APPLE, "media/assets/qbt/items/apple.qbt");
    projectiles->LoadModel(PROJECTILE_TYPE__POTION, emptyPath);
    // Both lists grow from one model to two, even though neither new model got a template.
    ASSERT_EQ(projectiles->GetModels(PROJECTILE_TYPE__APPLE).size(), 2u);
    ASSERT_EQ(projectiles->GetModels(PROJECTILE_TYPE__POTION).size(), 2u);
    EXPECT_EQ(instances.FindTemplate("media/assets/qbt/items/apple.qbt"), nullptr);
    EXPECT_EQ(instances.FindTemplate(emptyPath), nullptr);

    const struct {
        std::string path;
        std::string line;
    } cases[] = {
        {"media/assets/qbt/items/apple.qbt",
         "ERROR: Trying to create a new projectile, but the qbt matrix returned from the filename is NULL: "
         "\"media/assets/qbt/items/apple.qbt\n"},
        {emptyPath,
         "ERROR: Trying to create a new projectile, but the qbt matrix returned from the filename is NULL: \"" +
             emptyPath + "\n"},
        {"", "ERROR: Trying to create a new projectile, but the qbt matrix returned from the filename is NULL: \"\n"},
    };
    // Each expected line is the whole captured output, so each failed call prints its message
    // exactly once. The empty path fails the same way.
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(projectiles->CreateProjectile(c.path, glm::vec3(0.0f), glm::vec3(1.0f), 1.0f, 1.0f, 0.0f, 11, true,
                                                true, archer.get()),
                  nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }

    // The template holds 2000 instances; the next one is refused.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_NE(Fire(glm::vec3(0.0f), glm::vec3(1.0f), false), nullptr);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(Fire(glm::vec3(0.0f), glm::vec3(1.0f), false), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Trying to create a new projectile, but cannot create model instance of object: "
                       "\"media/assets/qbt/items/arrow.qbt\n"),
              std::string::npos)
        << out;
    // The refused arrow left neither a projectile nor a trail behind: both counts stay at 2000.
    EXPECT_EQ(projectiles->GetProjectiles().size(), 2000u);
    EXPECT_EQ(trails.GetTrails().size(), 2000u);
}

TEST_F(Projectiles, ANewProjectileStartsAtItsStartWithAHiddenOrShownInstanceAndAWhiteTrail)
{
    const glm::vec3 start(1.0f, 2.0f, 3.0f), end(4.0f, 2.0f, 7.0f);
    // A fireball type drawn with the arrow model: the type is stored apart from the model file.
    Projectile* delayed = Fire(start, end, true, true, 0.35f, PROJECTILE_TYPE__FIREBALL);
    Projectile* atOnce = Fire(end, start, false, false, 0.0f);
    ASSERT_NE(delayed, nullptr);
    ASSERT_NE(atOnce, nullptr);

    EXPECT_EQ(delayed->m_finished, 0);
    EXPECT_EQ(delayed->m_type, PROJECTILE_TYPE__FIREBALL);
    EXPECT_EQ(delayed->m_startDelay, 0.35f);
    // The phase length starts out as the delay, while the phase is still 0.
    EXPECT_EQ(delayed->m_phaseDuration, 0.35f);
    EXPECT_EQ(delayed->m_phase, 0);
    EXPECT_EQ(delayed->m_arc, 1);
    EXPECT_EQ(delayed->m_tilt, 1);
    EXPECT_EQ(delayed->m_value, 1.0f);
    EXPECT_EQ(delayed->m_scale, 0.05f);
    // The heading starts at zero; the caller sets it after creation.
    EXPECT_EQ(delayed->m_yaw, 0.0f);
    EXPECT_EQ(delayed->m_position, start);
    EXPECT_EQ(delayed->m_owner, archer.get());
    // The projectile points at the template's matrix, not at the loaded model's.
    EXPECT_EQ(delayed->m_model, instances.GetTemplateMatrix(kArrowPath));
    ASSERT_NE(delayed->m_instance, nullptr);
    EXPECT_EQ(delayed->m_instance->position, start);
    EXPECT_EQ(delayed->m_instance->rotation, glm::vec3(0.0f));
    EXPECT_EQ(delayed->m_instance->scale, 0.05f);
    EXPECT_TRUE(delayed->m_instance->transformDirty);
    // Only a projectile with a delay starts hidden; atOnce is visible as soon as it is made.
    EXPECT_FALSE(delayed->m_instance->visible);
    EXPECT_TRUE(atOnce->m_instance->visible);
    ASSERT_NE(delayed->m_trail, nullptr);
    // Each projectile gets its own white trail of at most 45 pairs.
    EXPECT_EQ(delayed->m_trail->maxPairs, 45);
    EXPECT_EQ(delayed->m_trail->colour, glm::vec4(1.0f));

    // Creation order is kept.
    ASSERT_EQ(projectiles->GetProjectiles().size(), 2u);
    EXPECT_EQ(projectiles->GetProjectiles()[0].get(), delayed);
    EXPECT_EQ(projectiles->GetProjectiles()[1].get(), atOnce);
}

TEST_F(Projectiles, StartEqualToEndLandsAfterTwoUpdatesWithoutMovingAndIsFreedOneFrameLater)
{
    const glm::vec3 spot(2.0f, 1.0f, 2.0f);
    Projectile* p = Fire(spot, spot, true);
    Projectile* other = Fire(glm::vec3(0.0f), glm::vec3(24.0f, 0.0f, 0.0f), true);
    Trail* trail = p->m_trail;

    // A zero-length path spends no time in either half, but each half ends in its own update, so
    // landing takes two updates.
    projectiles->Update(0.1f);
    EXPECT_EQ(p->m_phase, 1);
    EXPECT_EQ(p->m_finished, 0);
    projectiles->Update(0.1f);
    EXPECT_EQ(p->m_finished, 1);
    EXPECT_EQ(p->m_position, spot);
    // The landed trail is set finishing, with no edge points ever recorded.
    EXPECT_TRUE(trail->finishing);
    EXPECT_TRUE(trail->edgeA.empty());
    // Only the other arrow's instance is left.
    EXPECT_EQ(ArrowInstances(), 1u);   // the landed one's instance is gone at once

    // Still listed for the frame it landed in, gone at the start of the next; the other keeps flying.
    ASSERT_EQ(projectiles->GetProjectiles().size(), 2u);
    // The third update removes the projectile that finished in the previous one.
    projectiles->Update(0.1f);
    ASSERT_EQ(projectiles->GetProjectiles().size(), 1u);
    EXPECT_EQ(projectiles->GetProjectiles()[0].get(), other);
    EXPECT_EQ(other->m_finished, 0);
}

TEST_F(Projectiles, ADelayedProjectileStaysHiddenAndSilentUntilItShows)
{
    Projectile* p = Fire(glm::vec3(0.0f), glm::vec3(4.8f, 0.0f, 0.0f), true, true, 0.25f, PROJECTILE_TYPE__SNOWBALL);
    // Two frames of 0.125 s bring the timer to exactly 0.25 s, equal to the delay, and the
    // projectile stays hidden; the third frame shows it.
    for (int frame = 0; frame < 2; ++frame) {
        projectiles->Update(0.125f);
        EXPECT_FALSE(p->m_instance->visible);
        EXPECT_EQ(p->m_position, glm::vec3(0.0f));
        EXPECT_TRUE(p->m_trail->edgeA.empty());
    }
    // No show sound while hidden.
    EXPECT_TRUE(sounds.empty());

    projectiles->Update(0.125f);
    EXPECT_TRUE(p->m_instance->visible);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].type, SOUND_EVENT_TYPE__ATTACK_PROJECTILE_SHOW);
    EXPECT_EQ(sounds[0].projectileType, PROJECTILE_TYPE__SNOWBALL);
    EXPECT_GT(p->m_position.x, 0.0f);   // and it moves in the same frame

    // The show sound plays once per projectile, not on every frame.
    projectiles->Update(0.125f);
    EXPECT_EQ(sounds.size(), 1u);

    // A projectile without a delay sounds in its first update; one whose owner went, never.
    Projectile* quick = Fire(glm::vec3(0.0f), glm::vec3(4.8f, 0.0f, 0.0f), false);
    Projectile* orphan = Fire(glm::vec3(0.0f), glm::vec3(4.8f, 0.0f, 0.0f), false, false, 0.0f, PROJECTILE_TYPE__APPLE);
    orphan->m_owner = nullptr;
    // Both new projectiles show in this update. Only the arrow sounds, since the apple has no
    // owner, so exactly one sound is added.
    projectiles->Update(0.125f);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1].projectileType, PROJECTILE_TYPE__ARROW);
    EXPECT_TRUE(quick->m_instance->visible);
    EXPECT_TRUE(orphan->m_instance->visible);
}

TEST_F(Projectiles, ArcsRiseByOneAndAHalfUnitsPerTileUpToFiveAndFallOntoTheEnd)
{
    const struct {
        float tiles;
        float rise;
    } cases[] = {{10.0f, 5.0f}, {2.0f, 3.0f}, {1.0f, 1.5f}, {20.0f, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tiles);
        const glm::vec3 start(1.0f, 2.0f, 1.0f);
        const glm::vec3 end = start + glm::vec3(0.0f, 0.0f, c.tiles * kTile);
        Projectile* p = Fire(start, end, true);
        const float phase = 0.1f * c.tiles;   // seconds per half flight
        // An eighth of a half flight, so each half takes eight updates.
        const float dt = phase / 8.0f;

        float highest = start.y;
        glm::vec3 halfway(0.0f);
        int frames = 0;
        // The 100-frame limit ends the loop if the projectile never lands.
        while (!p->m_finished && frames < 100) {
            projectiles->Update(dt);
            ++frames;
            highest = std::max(highest, p->m_position.y);
            // Kept from the last update still in phase 0, which is the frame the first half ends
            // in, at the top of the arc.
            if (p->m_phase == 0) {
                halfway = p->m_position;
            }
        }
        EXPECT_NEAR(highest - start.y, c.rise, 1e-3f);
        // The top is over the middle of the path; the landing is on the end.
        EXPECT_NEAR(halfway.z, start.z + 0.5f * (end.z - start.z), 1e-3f);
        EXPECT_NEAR(halfway.y, start.y + c.rise, 1e-3f);
        EXPECT_NEAR(p->m_position.z, end.z, 1e-3f);
        EXPECT_NEAR(p->m_position.y, end.y, 1e-3f);
        // Two halves of 0.1 s per tile, plus the frame each half ends in (give or take a rounded step).
        EXPECT_NEAR(frames, 2 * 8 + 2, 2);
    }
}

namespace {

// Puts the projectiles (all of p's length) at fraction f of the phase: one update of f times the phase's
// length from its start.
void StepTo(ProjectileManager& projectiles, std::initializer_list<Projectile*> list, int phase, float f)
{
    // The time step comes from the first projectile's length, so every projectile in the list
    // should have the same path.
    const Projectile& p = **list.begin();
    for (Projectile* each : list) {
        // Resetting the phase and its timer lets a single update jump straight to fraction f of
        // that phase.
        each->m_phase = phase;
        each->m_phaseTimer = 0.0f;
    }
    // E.g. a 24-unit path is 10 tiles, so each half lasts 1.0 s, and f = 0.25 gives one 0.25 s
    // update.
    projectiles.Update(0.1f * glm::length(p.m_end - p.m_start) / kTile * f);
}

} // namespace

TEST_F(Projectiles, AnArcFollowsEaseOutQuadUpAndASquareDownAndAStraightShotRestsAtTheEnd)
{
    // 10 tiles across, 2 units down: the arc is capped at 5 and peaks 5 - 1 above the start.
    const glm::vec3 start(0.0f, 3.0f, 0.0f), end(24.0f, 1.0f, 0.0f);
    Projectile* arc = Fire(start, end, true);
    Projectile* straight = Fire(start, end, false);
    // The midpoint of the path is at height 2, one below the start; the capped arc of 5 over it
    // gives a top of 7, which is 4 above the start.
    const float peak = 5.0f - 1.0f;
    const float top = 3.0f + peak;
    const struct {
        int phase;
        float f;
        float arcX, arcY, straightX, straightY;
    } cases[] = {
        {0, 0.25f, 12.0f * 0.25f, 3.0f + peak * (1.0f - 0.75f * 0.75f), 24.0f * 0.25f, 3.0f - 2.0f * 0.25f},
        {0, 1.0f, 12.0f, top, 24.0f, 1.0f},
        {1, 0.5f, 18.0f, top + (-1.0f - 5.0f) * 0.25f, 24.0f, 1.0f},
        {1, 1.0f, 24.0f, 1.0f, 24.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " at " << c.f);
        StepTo(*projectiles, {arc, straight}, c.phase, c.f);
        EXPECT_NEAR(arc->m_position.x, c.arcX, 1e-4f);
        EXPECT_NEAR(arc->m_position.y, c.arcY, 1e-4f);
        EXPECT_EQ(arc->m_position.z, 0.0f);
        EXPECT_NEAR(straight->m_position.x, c.straightX, 1e-4f);
        EXPECT_NEAR(straight->m_position.y, c.straightY, 1e-4f);
        // The instance is moved to the projectile's position on each update.
        EXPECT_EQ(arc->m_instance->position, arc->m_position);
    }
}

TEST_F(Projectiles, TheModelTiltsFromMinusToPlusItsAmplitudeAndKeepsItsHeading)
{
    const struct {
        float tiles;
        bool arc;
        bool tilt;
        float amplitude;   // degrees
    } cases[] = {
        {10.0f, true, true, 70.0f},   // h 5 >= D 1
        {1.0f, true, true, 70.0f},    // h 1.5 >= D 0.1
        {10.0f, true, false, 0.0f},
        {10.0f, false, true, 0.0f},   // no arc, no height to tilt over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiles << " tiles, arc " << c.arc << ", tilt " << c.tilt);
        Projectile* p = Fire(glm::vec3(0.0f), glm::vec3(c.tiles * kTile, 0.0f, 0.0f), c.arc, c.tilt);
        p->m_yaw = 90.0f;
        StepTo(*projectiles, {p}, 0, 0.25f);
        // The tilt runs linearly from −A to +A over the whole flight; a quarter of the first half
        // is an eighth of the flight, so −A + 2A/8 = −0.75A.
        EXPECT_NEAR(p->m_instance->rotation.x, glm::radians(-0.75f * c.amplitude), 1e-4f);
        // The heading goes into the y rotation in radians: 90 degrees gives pi/2.
        EXPECT_NEAR(p->m_instance->rotation.y, glm::half_pi<float>(), 1e-6f);
        EXPECT_EQ(p->m_instance->rotation.z, 0.0f);
        EXPECT_TRUE(p->m_instance->transformDirty);
        StepTo(*projectiles, {p}, 1, 1.0f);
        EXPECT_NEAR(p->m_instance->rotation.x, glm::radians(c.amplitude), 1e-4f);
    }
}

TEST_F(Projectiles, TheTrailGetsOnePairAcrossThePathTurnedByTheHeading)
{
    Projectile* p = Fire(glm::vec3(0.0f), glm::vec3(4.8f, 0.0f, 0.0f), false, false);
    p->m_yaw = 90.0f;
    // A trail update between the two projectile updates leaves two pairs.
    projectiles->Update(0.05f);
    trails.Update(0.05f);
    projectiles->Update(0.05f);
    ASSERT_EQ(p->m_trail->edgeA.size(), 2u);
    const glm::vec3 at = p->m_position;
    const glm::vec3 a = p->m_trail->edgeA.back() - at;
    const glm::vec3 b = p->m_trail->edgeB.back() - at;
    // (+-0.05, 0.02, -0.375) a quarter turn about the vertical.
    EXPECT_NEAR(a.x, -0.375f, 1e-5f);
    EXPECT_NEAR(a.y, 0.02f, 1e-5f);
    EXPECT_NEAR(a.z, -0.05f, 1e-5f);
    EXPECT_NEAR(b.x, -0.375f, 1e-5f);
    EXPECT_NEAR(b.z, 0.05f, 1e-5f);

    // Nose up at the start of an arc towards +x: -70 degrees about the axis across the path (about -z)
    // drops the points behind it.
    Projectile* tilted = Fire(glm::vec3(0.0f), glm::vec3(24.0f, 0.0f, 0.0f), true, true);
    tilted->m_yaw = 90.0f;
    // A near-zero step keeps the arrow at its start, where the tilt is at its full −70 degrees.
    projectiles->Update(1e-6f);
    const glm::vec3 lifted = tilted->m_trail->edgeA.back() - tilted->m_position;
    EXPECT_LT(lifted.y, -0.3f);
    // Tilting only rotates the pair's offset, so its length stays the same.
    EXPECT_NEAR(glm::length(lifted), glm::length(glm::vec3(0.05f, 0.02f, -0.375f)), 1e-4f);
}

TEST_F(Projectiles, ForgottenOwnersAndShutdownLeaveNothingBehind)
{
    Projectile* p = Fire(glm::vec3(0.0f), glm::vec3(24.0f, 0.0f, 0.0f), true, true, 0.5f);
    // This one has no owner from the start; ForgetOwner below clears the other.
    Fire(glm::vec3(0.0f), glm::vec3(24.0f, 0.0f, 0.0f), true, true, 0.5f)->m_owner = nullptr;
    projectiles->ForgetOwner(archer.get());
    EXPECT_EQ(p->m_owner, nullptr);
    archer.reset();
    // Eight updates of 0.1 s pass the 0.5 s delay. Both arrows show, but with no owner neither
    // plays a sound.
    for (int i = 0; i < 8; ++i) {
        projectiles->Update(0.1f);
    }
    EXPECT_TRUE(sounds.empty());
    EXPECT_TRUE(p->m_instance->visible);

    // The manager goes with two in flight: their instances go, their trails are let go.
    ASSERT_EQ(ArrowInstances(), 2u);
    Trail* trail = p->m_trail;
    // The trails belong to the trail manager, so the pointer kept above can still be read after
    // the projectile manager is gone.
    projectiles.reset();
    EXPECT_EQ(ArrowInstances(), 0u);
    EXPECT_TRUE(trail->finishing);
}
