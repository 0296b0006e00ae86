// What an attack throws at its victim: the model list, scale, path, arc and delay by attack kind,
// weapon and skill, and the heading the projectile flies with.
#include "BattleGridFixture.h"

#include "battle/ProjectileManager.h"
#include "render/InstanceRenderer.h"
#include "skills/Skill.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using gametest::BattleGridFixture;

namespace {

// Checks how an attack's projectile is set up, using a fixture that puts an attacker and a target
// on the battle grid and wires a real projectile manager into the game. Attack() resolves the
// attacker's current attack type and selected skill on the target's tile and returns the
// projectile that was added. The two tests go through case tables: ranged shots by weapon class or
// skill, then spells and melee. For each case they check the model, type, scale, arc, tilt, delay,
// end points and heading. ThrownModelPath maps a projectile type to the model file whose template
// matrix the projectile must carry.
std::string ThrownModelPath(int type)
{
    // The type is used directly as an index into this table, so the order must follow the
    // numbering of the projectile types. Entry 0 has no model.
    static const char* const kNames[] = {"", "arrow", "bullet1", "note1", "snowball", "fireball", "waterball"};
    return std::string("media/assets/qbt/items/") + kNames[type] + ".qbt";
}

// The attacker faces +z with +x to its right, so the tests can write the hand offset in world
// axes.
struct AttackProjectile : BattleGridFixture {
    std::unique_ptr<ProjectileManager> projectiles;
    Player* attacker = nullptr;
    Player* target = nullptr;

    void SetUp() override
    {
        BattleGridFixture::SetUp();
        // LoadModels registers the projectile templates that the tests look up through
        // GetTemplateMatrix.
        projectiles = std::make_unique<ProjectileManager>(nullptr, game.m_instanceRenderer, nullptr);
        projectiles->LoadModels();
        // The game holds a raw pointer; TearDown clears it before the unique_ptr frees the
        // manager.
        game.m_projectileManager = projectiles.get();
        attacker = Place("archer", 2, 4, 0);
        target = Place("target", 6, 7, 1);
        attacker->m_facing = glm::vec3(0.0f, 0.0f, 1.0f);
        attacker->m_right = glm::vec3(1.0f, 0.0f, 0.0f);
        // The tests' expected end point, 1.75 above the target's position, depends on these
        // values.
        target->m_guiOffset = 2.0f;
        target->m_hoverHeight = 0.5f;
    }
    void TearDown() override
    {
        game.m_projectileManager = nullptr;
        projectiles.reset();
        BattleGridFixture::TearDown();
    }
    // Resolves the attack on the target's tile; the projectile made, or null.
    const Projectile* Attack()
    {
        // The size before the attack is recorded so that a projectile left over from an earlier
        // case is never returned as this one.
        const size_t before = projectiles->GetProjectiles().size();
        bool done = false;
        // The console lines the attack prints are captured and thrown away. The `done` flag is not
        // checked.
        testing::internal::CaptureStdout();
        game.ResolveAttack(attacker, target->m_tile, done, false, false);
        testing::internal::GetCapturedStdout();
        const auto& list = projectiles->GetProjectiles();
        return list.size() > before ? list.back().get() : nullptr;
    }
};

// Compares by distance, so small float drift across the three axes passes.
void ExpectNear(const glm::vec3& a, const glm::vec3& b)
{
    EXPECT_LT(glm::length(a - b), 1e-4f) << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << ","
                                         << b.z;
}

} // namespace

TEST_F(AttackProjectile, RangedWeaponsThrowTheirModelFromTheHandToTheBody)
{
    SkillEffect watery;
    watery.m_projectileType = PROJECTILE_TYPE__WATERBALL;
    Skill wateryShot;
    wateryShot.m_effect = &watery;
    const struct {
        const char* what;
        int weaponClass;      // -1: no weapon
        const char* weaponId;
        Skill* skill;
        int modelType;
        float scale;
        bool arc;
    } cases[] = {
        {"a bow arcs an arrow", WEAPON_CLASS__BOW, "BOW", nullptr, PROJECTILE_TYPE__ARROW, 0.05f, true},
        {"bare hands default to an arrow", -1, "", nullptr, PROJECTILE_TYPE__ARROW, 0.05f, true},
        {"a crossbow flies straight", WEAPON_CLASS__CROSSBOW, "XBOW", nullptr, PROJECTILE_TYPE__ARROW, 0.05f, false},
        {"a pistol fires a bullet", WEAPON_CLASS__PISTOL, "GUN_RARE_PISTOL", nullptr, PROJECTILE_TYPE__BULLET, 0.012f,
         false},
        {"the snowball launcher", WEAPON_CLASS__PISTOL, "GUN_LEGENDARY_SNOWBALL_LAUNCHER", nullptr,
         PROJECTILE_TYPE__SNOWBALL, 0.02f, false},
        {"an instrument plays a note", WEAPON_CLASS__MUSICAL_INSTRUMENT, "LUTE", nullptr, PROJECTILE_TYPE__NOTE,
         0.035f, false},
        {"a wand shoots a fireball", WEAPON_CLASS__WAND, "WAND", nullptr, PROJECTILE_TYPE__FIREBALL, 0.03f, false},
        {"the skill's kind replaces the model", WEAPON_CLASS__BOW, "BOW", &wateryShot, PROJECTILE_TYPE__WATERBALL,
         0.05f, true},
    };
    // The weapon slot is cleared each pass so a weapon from the previous case cannot carry over
    // into a bare-hands case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attacker->m_attackType = ATTACK_TYPE__RANGED;
        attacker->m_selectedSkill = c.skill;
        attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
        if (c.weaponClass >= 0) {
            Wear(attacker, EQUIPMENT_TYPE__WEAPON_RIGHT, c.weaponClass, 0)->equipmentId = c.weaponId;
        }
        const Projectile* p = Attack();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_model, game.m_instanceRenderer->GetTemplateMatrix(ThrownModelPath(c.modelType)));
        // Weapon shots keep the arrow type even when the model is a bullet, note or fireball. Only
        // the model and scale change.
        EXPECT_EQ(p->m_type, PROJECTILE_TYPE__ARROW);
        EXPECT_FLOAT_EQ(p->m_scale, c.scale);
        EXPECT_EQ(p->m_arc != 0, c.arc);
        EXPECT_NE(p->m_tilt, 0);
        EXPECT_FLOAT_EQ(p->m_startDelay, 0.35f);
        EXPECT_EQ(p->m_owner, attacker);
        // The hand is 0.4 to the left, 1.5 up and 0.2 forward of the attacker.
        const glm::vec3 start = attacker->m_position + glm::vec3(-0.4f, 1.5f, 0.2f);
        const glm::vec3 end = target->m_position + glm::vec3(0.0f, 1.75f, 0.0f);
        ExpectNear(p->m_start, start);
        ExpectNear(p->m_end, end);
        const glm::vec3 d = end - start;
        // The heading is the compass angle of the flight from start to end, plus 180 degrees.
        EXPECT_NEAR(p->m_yaw, glm::degrees(std::atan2(d.x, d.z)) + 180.0f, 1e-3f);
    }
}

TEST_F(AttackProjectile, SpellsThrowOnlyWhatTheirSkillNamesFromAboveOrFromTheCaster)
{
    SkillEffect falling;
    falling.m_projectileType = PROJECTILE_TYPE__FIREBALL;
    falling.m_projectileFromAbove = true;
    falling.m_projectileScale = 0.3f;
    falling.m_projectileArc = false;
    falling.m_projectilePitches = false;
    // Copying `falling` means both spells share the 0.3 scale that is checked further down.
    SkillEffect flying = falling;
    flying.m_projectileType = PROJECTILE_TYPE__WATERBALL;
    flying.m_projectileFromAbove = false;
    flying.m_projectileArc = true;
    flying.m_projectilePitches = true;
    SkillEffect none;
    Skill fire, water, plain;
    fire.m_effect = &falling;
    water.m_effect = &flying;
    plain.m_effect = &none;
    const glm::vec3 body = target->m_position + glm::vec3(0.0f, 1.75f, 0.0f);
    const struct {
        const char* what;
        int attackType;
        Skill* skill;
        bool thrown;
        glm::vec3 start;
        SkillEffect* effect;
    } cases[] = {
        {"falls from five above", ATTACK_TYPE__MAGIC, &fire, true, body + glm::vec3(0.0f, 5.0f, 0.0f), &falling},
        {"flies from the caster", ATTACK_TYPE__MAGIC, &water, true, attacker->m_position + glm::vec3(0.0f, 2.75f, 0.0f),
         &flying},
        {"a spell without a projectile", ATTACK_TYPE__MAGIC, &plain, false, {}, nullptr},
        {"a spell without an effect", ATTACK_TYPE__MAGIC, nullptr, false, {}, nullptr},
        {"melee throws nothing", ATTACK_TYPE__MELEE, &fire, false, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attacker->m_attackType = c.attackType;
        attacker->m_selectedSkill = c.skill;
        const Projectile* p = Attack();
        // The "without" cases and melee must add nothing, so Attack returns null for them.
        if (!c.thrown) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_model, game.m_instanceRenderer->GetTemplateMatrix(ThrownModelPath(c.effect->m_projectileType)));
        EXPECT_EQ(p->m_type, c.effect->m_projectileType);
        EXPECT_FLOAT_EQ(p->m_scale, 0.3f);
        // Spells wait 1.0 s before flying, where weapon shots wait 0.35 s.
        EXPECT_FLOAT_EQ(p->m_startDelay, 1.0f);
        EXPECT_EQ(p->m_arc != 0, c.effect->m_projectileArc);
        // Tilt follows the skill's pitch flag here, while weapon shots are always tilted.
        EXPECT_EQ(p->m_tilt != 0, c.effect->m_projectilePitches);
        ExpectNear(p->m_start, c.start);
        ExpectNear(p->m_end, body);
    }
}
