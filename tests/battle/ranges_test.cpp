// Movement and attack ranges, paths, the ground probe, and the character's sound profile.
#include "battle/GridTestSupport.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include <set>
#include <utility>

using battletest::GridFixture;

namespace {

using Offsets = std::set<std::pair<int, int>>;

// The attack or movement list as offsets from the cell.
Offsets ListOffsets(const std::vector<Tile*>& list, int x, int y)
{
    // A set of offsets, so duplicates collapse and list order is lost.
    Offsets out;
    for (const Tile* t : list) {
        out.insert({t->gridCoords[0] - x, t->gridCoords[1] - y});
    }
    return out;
}

// Each (a, b) expands to every sign and both orders, e.g. (1, 2) to the eight cells (±1, ±2) and
// (±2, ±1); (2, 2) gives only four.
Offsets Mirrored(std::initializer_list<std::pair<int, int>> cells)
{
    Offsets out;
    for (auto [a, b] : cells) {
        for (int sa : {-1, 1}) {
            for (int sb : {-1, 1}) {
                out.insert({sa * a, sb * b});
                out.insert({sb * b, sa * a});
            }
        }
    }
    return out;
}

} // namespace

TEST_F(GridFixture, MovementFiveListsSixtyCellsAndLeavesOutOnlyTheOccupiedOne)
{
    BuildFlat(11, 11);
    Player* p = AddCharacter(5, 5);
    p->m_progress.m_movement = 5;
    manager.m_currentCharacter = p;
    p->CalculateMovementTiles();
    // On an 11 × 11 grid the centre cell reaches every cell within 5 steps: 2 × 5 × 6 = 60. The
    // own cell is not listed.
    EXPECT_EQ(tiles->m_movementTiles.size(), 60u);
    EXPECT_EQ(tiles->m_highlightFadeClock, 0.0f);
    EXPECT_TRUE(tiles->m_highlightsShown);

    // A team-1 character one cell to +x removes only its own cell; (2, 0) is still reached by
    // going around it.
    AddCharacter(6, 5, 1);
    p->CalculateMovementTiles();
    const Offsets listed = ListOffsets(tiles->m_movementTiles, 5, 5);
    EXPECT_EQ(listed.size(), 59u);
    EXPECT_EQ(listed.count({1, 0}), 0u);
    EXPECT_EQ(listed.count({2, 0}), 1u);
    // The standard order: the four neighbours first.
    const Offsets firstFour = ListOffsets({tiles->m_movementTiles.begin(), tiles->m_movementTiles.begin() + 3}, 5, 5);
    EXPECT_EQ(firstFour, (Offsets {{-1, 0}, {0, -1}, {0, 1}}));
}

TEST_F(GridFixture, RangedAttackRingsFollowTheirInnerBound)
{
    BuildFlat(13, 13);
    Player* p = AddCharacter(6, 6);
    manager.m_currentCharacter = p;
    p->m_attackType = ATTACK_TYPE__RANGED;

    p->m_progress.m_rangedMinDistance = 2;
    p->m_progress.m_rangedMaxDistance = 4;
    p->CalculateAttackTiles();
    // 20 off-axis cells from the mirrored pairs plus 8 on the axes at 3 and 4 make 28. Nothing at
    // (±1, ±1) or (±2, 0) is listed.
    Offsets expected = Mirrored({{1, 2}, {1, 3}, {2, 2}});
    for (int d : {3, 4}) {
        expected.insert({d, 0});
        expected.insert({-d, 0});
        expected.insert({0, d});
        expected.insert({0, -d});
    }
    EXPECT_EQ(tiles->m_attackTiles.size(), 28u);
    EXPECT_EQ(ListOffsets(tiles->m_attackTiles, 6, 6), expected);

    // With a minimum of 3, (2, 2) and (3, 0) drop out, while (1, 3) and (4, 0) stay.
    p->m_progress.m_rangedMinDistance = 3;
    p->m_progress.m_rangedMaxDistance = 6;
    p->CalculateAttackTiles();
    const Offsets wide = ListOffsets(tiles->m_attackTiles, 6, 6);
    EXPECT_EQ(wide.count({2, 2}), 0u);
    EXPECT_EQ(wide.count({3, 0}), 0u);
    EXPECT_EQ(wide.count({1, 3}), 1u);
    EXPECT_EQ(wide.count({4, 0}), 1u);
}

TEST_F(GridFixture, MeleeReachStopsAtHighTilesAndTauntNarrowsTheListToTheTaunter)
{
    // The cell two to +x is 1.5 high and the cell two to −x is 1.0 high; all others are flat.
    BuildGrid(9, 9, [](int x, int y) { return x == 6 && y == 4 ? 1.5f : (x == 2 && y == 4 ? 1.0f : 0.0f); });
    Player* p = AddCharacter(4, 4);
    manager.m_currentCharacter = p;
    p->m_attackType = ATTACK_TYPE__MELEE;
    p->m_progress.m_meleeReach = 2;
    p->CalculateAttackTiles();
    const Offsets melee = ListOffsets(tiles->m_attackTiles, 4, 4);
    EXPECT_EQ(melee.count({2, 0}), 0u);    // 1.5 higher
    EXPECT_EQ(melee.count({-2, 0}), 1u);   // 1.0 higher still reached
    // Seven cells in all, with the 1.5-high cell left out.
    EXPECT_EQ(melee.size(), 7u);

    // The taunter stands two cells along +y, and another enemy one cell along −y. While taunted,
    // only the taunter's cell is listed.
    Player* taunter = AddCharacter(4, 6, 1);
    AddCharacter(4, 3, 1);
    p->m_statusEffects.push_back(STATUS_EFFECT__TAUNT);
    p->m_tauntedByCharacter = taunter;
    p->CalculateAttackTiles();
    EXPECT_EQ(ListOffsets(tiles->m_attackTiles, 4, 4), (Offsets {{0, 2}}));
    // The taunter is cleared again after the taunt check.
    p->m_tauntedByCharacter = nullptr;
}

TEST_F(GridFixture, PathToTheOwnCellKeepsTheOldNodesAndProbeHeightsDecideContact)
{
    BuildFlat(6, 6);
    Player* p = AddCharacter(1, 1);
    p->SetPathToTile(1, 4);
    ASSERT_EQ(p->m_pathStepsLeft, 2);
    const std::vector<int32_t> nodes = p->m_pathNodes;
    // Nodes are indexed x + y × 6 on this 6-wide grid. The list starts at the goal (1, 4), while
    // the first target is (1, 2).
    EXPECT_EQ(nodes.front(), 1 + 4 * 6);
    EXPECT_EQ(p->m_targetNode, 1 + 2 * 6);
    EXPECT_FALSE(p->m_pathNeedsJump);

    // A path to the cell already stood on gives −1 steps and leaves the old node list as it was.
    p->SetPathToTile(1, 1);
    EXPECT_EQ(p->m_pathStepsLeft, -1);
    EXPECT_EQ(p->m_pathNodes, nodes);

    Tile* hit = nullptr;
    float difference = 1.0f;
    glm::vec3 a(0.0f), b(0.0f);
    const glm::vec3 top = p->m_tile->position;
    // A point 0.2 above the tile top is in contact, with a difference of −0.2. A point 0.3 above
    // is not, and the miss resets hit to null.
    EXPECT_TRUE(p->TestTileCollision(top + glm::vec3(0.3f, 0.2f, 0.0f), hit, difference, a, b));
    EXPECT_EQ(hit, p->m_tile);
    EXPECT_NEAR(difference, -0.2f, 1e-6f);
    EXPECT_FALSE(p->TestTileCollision(top + glm::vec3(0.0f, 0.3f, 0.0f), hit, difference, a, b));
    EXPECT_EQ(hit, nullptr);
}

TEST_F(GridFixture, SoundProfileReportsTileRaceControlAndEquipment)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    WorldObject water;
    auto shield = MakeItem(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD);

    // The expected race and class numbers are those of the fixture's character; the event type is
    // passed through unchanged.
    SoundEvent plain = p->BuildSoundEvent(15);
    EXPECT_EQ(plain.type, 15);
    EXPECT_EQ(plain.currentCharacter.characterRace, 15);
    EXPECT_EQ(plain.currentCharacter.tileSetScene, TILESET__GRASS);
    EXPECT_EQ(plain.currentCharacter.tileModifier, 1);
    EXPECT_EQ(plain.attackingCharacter.characterClass, 20);

    // A water object on the tile turns the tile modifier from 1 to 0. With no tile at all, the
    // scene is 14 and the modifier 1.
    p->m_tile->waterTile = &water;
    EXPECT_EQ(p->BuildSoundEvent(15).currentCharacter.tileModifier, 0);
    p->m_tile->waterTile = nullptr;
    p->m_tile = nullptr;
    const SoundEvent off = p->BuildSoundEvent(15);
    EXPECT_EQ(off.currentCharacter.tileSetScene, 14);
    EXPECT_EQ(off.currentCharacter.tileModifier, 1);

    // With the character charmed, the fixture's match flag decides playerType: 0 when set, 1 when
    // clear.
    p->m_charmed = true;
    match = true;
    EXPECT_EQ(p->BuildSoundEvent(15).currentCharacter.playerType, 0);
    match = false;
    EXPECT_EQ(p->BuildSoundEvent(15).currentCharacter.playerType, 1);

    p->m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT] = shield.get();
    const SoundEvent armed = p->BuildSoundEvent(18);
    EXPECT_EQ(armed.currentCharacter.equipment.weaponRight.weaponClass, 18);
    EXPECT_EQ(armed.currentCharacter.equipment.weaponRight.armorClass, 7);
    EXPECT_EQ(armed.currentCharacter.equipment.weaponRight.skillElementalType, 11);
    EXPECT_EQ(armed.currentCharacter.equipment.weaponLeft.weaponClass, WEAPON_CLASS__SHIELD);
    // The slot is cleared because the shield item is destroyed when the test ends.
    p->m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT] = nullptr;
}

TEST_F(GridFixture, SkillRangesByShapeWithTheChemistBonusAndEmptyTilesOnly)
{
    BuildFlat(13, 13);
    Player* p = AddCharacter(6, 6);
    manager.m_currentCharacter = p;
    Skill skill;
    skill.m_targetsTeam1 = true;
    p->m_selectedSkill = &skill;
    struct Case {
        const char* name;
        int shape;
        int range;
        int outer;
        int kind;
        int characterClass;
        size_t tiles;
    };
    const Case cases[] = {
        {"diamond 2", 0, 2, 0, 0, CHARACTER_CLASS__SQUIRE, 12},
        {"cross 3", 1, 3, 0, 0, CHARACTER_CLASS__SQUIRE, 12},
        {"ring 2 to 4", 2, 2, 4, 0, CHARACTER_CLASS__SQUIRE, 28},
        {"chemist item diamond 2", 0, 2, 0, kSkillKindItemUse, CHARACTER_CLASS__CHEMIST, 60},
        {"item diamond 2 of another class", 0, 2, 0, kSkillKindItemUse, CHARACTER_CLASS__SQUIRE, 12},
        {"unknown shape", 5, 2, 0, 0, CHARACTER_CLASS__SQUIRE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        skill.m_rangeShape = c.shape;
        skill.m_range = c.range;
        skill.m_outerRange = c.outer;
        skill.m_kind = c.kind;
        p->m_class = c.characterClass;
        p->CalculateAttackTiles();
        EXPECT_EQ(tiles->m_attackTiles.size(), c.tiles);
    }

    // Empty tiles only: an enemy's tile is left out, the own tile stays when the skill also targets self.
    Player* enemy = AddCharacter(7, 6, 1);
    skill.m_rangeShape = 0;
    skill.m_range = 1;
    skill.m_kind = 0;
    skill.m_targetsEmptyTiles = true;
    skill.m_targetsSelf = true;
    p->CalculateAttackTiles();
    const Offsets listed = ListOffsets(tiles->m_attackTiles, 6, 6);
    EXPECT_EQ(listed, (Offsets {{0, 0}, {-1, 0}, {0, -1}, {0, 1}}));
    EXPECT_EQ(listed.count({enemy->m_tile->gridCoords[0] - 6, 0}), 0u);
    // The skill is a local, so the pointer is cleared before it goes.
    p->m_selectedSkill = nullptr;
}

TEST_F(GridFixture, TravelSlidesAlongAWallAndStopsAgainstItHeadOn)
{
    // Column x = 3 is a wall 2 high. The start is 0.9 into cell 2, which is 0.3 short of the wall
    // since half a cell is 1.2.
    BuildGrid(6, 6, [](int x, int) { return x == 3 ? 2.0f : 0.0f; });
    Player* p = AddCharacter(2, 2);
    const glm::vec3 start = p->m_position + glm::vec3(0.9f, 0.0f, 0.0f);   // 0.3 from the wall
    struct Case {
        const char* name;
        glm::vec3 direction;
        bool slides;
    };
    const Case cases[] = {
        {"diagonal", glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)), true},
        {"head-on", glm::vec3(1.0f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->m_position = start;
        p->m_velocity = glm::vec3(0.0f);
        p->m_moving = true;
        p->m_speedFactor = 1.0f;
        p->m_speedTarget = 1.0f;
        p->m_speedEaseTimer = 1.0f;
        p->m_moveDirection = c.direction;
        glm::vec3 facing = c.direction;
        p->SetFacingDirection(facing);
        p->Update(0.02f);
        EXPECT_NEAR(p->m_position.x, start.x, 1e-5f);   // never into the wall
        if (c.slides) {
            // On the diagonal, the x part is stopped and z moves on at 11 units per second times
            // the z part of the direction.
            EXPECT_NEAR(p->m_position.z, start.z + 11.0f * 0.02f * c.direction.z, 1e-4f);
        } else {
            EXPECT_NEAR(p->m_position.z, start.z, 1e-5f);
        }
    }
    // Movement is switched off after the two cases.
    p->m_moving = false;
}
