// The enumeration name tables: every table's name, its named values (holes included), sample names,
// the unset values of sound events, and the spelling rules of the names.
#include "AudioManager/EnumNameTables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <vector>

namespace {

// An inclusive range of values, so {1, 27} names 27 values.
struct Range {
    int first;
    int last;
};

// One table's expectations: its id, the name GetEnumNameTableName returns, the ranges whose union
// is exactly its named values, and sample value-name pairs.
struct TableCase {
    int id;
    const char* name;
    std::vector<Range> named;   // exactly the values that have a name
    std::vector<std::pair<int, const char*>> samples;
};

// A function-local static, built on first use and shared by every test that calls it.
const std::vector<TableCase>& Cases()
{
    // Holes show where a table skips values: SoundEventType has none for 28 and 29, ProjectileType
    // none for 2 to 4 and 11, Tileset none for 5 and 9 to 12, and GuiButtonAction none for 2, 3
    // and 86.
    static const std::vector<TableCase> cases = {
        {ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, "SoundEventType", {{1, 27}, {30, 31}},
         {{1, "menuChange"}, {19, "attackProjectileShow"}, {27, "interact"}, {30, "gameState"}, {31, "turnState"}}},
        {ENUM_NAME_TABLE_ID__CAMERA_ROTATION_DIRECTION, "CameraRotationDirection", {{0, 1}}, {{0, "left"}, {1, "right"}}},
        {ENUM_NAME_TABLE_ID__CAMERA_ZOOM_DIRECTION, "CameraZoomDirection", {{0, 1}}, {{0, "in"}, {1, "out"}}},
        {ENUM_NAME_TABLE_ID__CAMERA_PAN_MODE, "CameraPanMode", {{0, 1}}, {{0, "up"}, {1, "down"}}},
        {ENUM_NAME_TABLE_ID__CHARACTER_PLACEMENT_ACTION, "CharacterPlacementAction", {{0, 2}}, {{2, "swap"}}},
        {ENUM_NAME_TABLE_ID__ATTACK_MISS_TYPE, "AttackMissType", {{0, 2}}, {{0, "blocked"}, {2, "miss"}}},
        {ENUM_NAME_TABLE_ID__PROJECTILE_TYPE, "ProjectileType", {{1, 1}, {5, 10}, {12, 13}},
         {{1, "arrow"}, {10, "lightningBoltDown"}, {13, "ether"}}},
        {ENUM_NAME_TABLE_ID__JUMP_ACTION_TYPE, "JumpActionType", {{0, 1}}, {{1, "land"}}},
        {ENUM_NAME_TABLE_ID__OBJECT_KIND, "ObjectKind", {{0, 23}},
         {{0, "singleInstanceObject"}, {12, "crate"}, {18, "eggs"}, {23, "mineOre"}}},
        {ENUM_NAME_TABLE_ID__TURN_STATE, "TurnState", {{0, 11}},
         {{2, "moveToMovementCharacter"}, {9, "endTurnPoisonEffect"}, {11, "endTurnRegenEffect"}}},
        {ENUM_NAME_TABLE_ID__TARGET_FORWARD_DIRECTION, "TargetForwardDirection", {{1, 4}}, {{1, "east"}, {4, "north"}}},
        {ENUM_NAME_TABLE_ID__INVALID_ACTION_TYPE, "InvalidActionType", {{0, 4}},
         {{2, "cannotAttackTileNotInAttackList"}, {4, "notEnoughMagicToCastSpell"}}},
        {ENUM_NAME_TABLE_ID__INVALID_CURSOR_GRID_MOVE_TYPE, "InvalidCursorGridMoveType", {{0, 3}},
         {{0, "noTileAtNewLocation"}, {3, "incorrectGameState"}}},
        {ENUM_NAME_TABLE_ID__ATTACK_TYPE, "AttackType", {{0, 3}}, {{1, "ranged"}, {3, "noAttack"}}},
        {ENUM_NAME_TABLE_ID__CHARACTER_CLASS, "CharacterClass", {{0, 19}},
         {{0, "squire"}, {4, "blackMage"}, {12, "hawknight"}, {19, "pirate"}}},
        {ENUM_NAME_TABLE_ID__CHARACTER_RACE, "CharacterRace", {{0, 14}},
         {{3, "alienPurple"}, {9, "doge"}, {13, "dragonBlack"}, {14, "mummy"}}},
        {ENUM_NAME_TABLE_ID__TILESET, "Tileset", {{0, 4}, {6, 8}, {13, 13}},
         {{0, "grass"}, {6, "withWallFoundation"}, {8, "bridge"}, {13, "debug"}}},
        {ENUM_NAME_TABLE_ID__ENEMY_TYPE, "EnemyType", {{0, 4}}, {{0, "human"}, {3, "slime"}, {4, "bat"}}},
        {ENUM_NAME_TABLE_ID__TILE_MODIFIER, "TileModifier", {{0, 0}}, {{0, "water"}}},
        {ENUM_NAME_TABLE_ID__PLAYER_TYPE, "PlayerType", {{0, 1}}, {{0, "human"}, {1, "ai"}}},
        {ENUM_NAME_TABLE_ID__DEFENSE_TYPE, "DefenseType", {{0, 1}}, {{0, "notDefending"}, {1, "defending"}}},
        {ENUM_NAME_TABLE_ID__FLOATING_STATE, "FloatingState", {{0, 1}}, {{0, "notFloating"}, {1, "floating"}}},
        {ENUM_NAME_TABLE_ID__GHOST_STATE, "GhostState", {{0, 1}}, {{0, "notGhost"}, {1, "ghost"}}},
        {ENUM_NAME_TABLE_ID__FLYING_STATE, "FlyingState", {{0, 1}}, {{0, "notFlying"}, {1, "flying"}}},
        {ENUM_NAME_TABLE_ID__WEAPON_CLASS, "WeaponClass", {{0, 17}},
         {{4, "twoHandedSword"}, {12, "musicalInstrument"}, {15, "magicArtifact"}, {17, "armor"}}},
        {ENUM_NAME_TABLE_ID__ARMOR_CLASS, "ArmorClass", {{0, 6}}, {{0, "none"}, {5, "any"}, {6, "notArmor"}}},
        {ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE, "ElementalType", {{1, 10}}, {{1, "fire"}, {5, "lightning"}, {10, "leech"}}},
        {ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE, "SkillAttackType", {{1, 5}},
         {{1, "melee"}, {2, "rangedShot"}, {5, "companionSkill"}}},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE, "EquipmentType", {{0, 6}},
         {{0, "weaponRight"}, {4, "equipHands"}, {5, "equipFeet"}, {6, "equipAccessory"}}},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_MODIFICATION_TYPE, "EquipmentModificationType", {{0, 4}},
         {{0, "add"}, {4, "break"}}},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_STATE_TYPE, "EquipmentStateType", {{0, 2}}, {{2, "brokenAndStolen"}}},
        {ENUM_NAME_TABLE_ID__RARITY, "Rarity", {{0, 8}}, {{1, "starter"}, {6, "legendary"}, {8, "special"}}},
        {ENUM_NAME_TABLE_ID__MOUSE_EVENT_TYPE, "MouseEventType", {{0, 2}}, {{0, "press"}, {2, "hover"}}},
        {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, "GuiButtonAction", {{0, 1}, {4, 85}, {87, 140}},
         {{0, "none"}, {6, "Loginplayer1"}, {7, "Loginplayer2"}, {23, "battleHistoryShowDetailsRow0"},
          {28, "battleHistoryShowDetailsRow5"}, {31, "inventorySelectTab0"}, {60, "inventorySelectTab29"},
          {61, "startGame"}, {80, "DraftArenaSelect"}, {81, "ExtremeArenaSelect"}, {84, "StartMatchMaking"},
          {85, "RerollDraftCharacters"}, {87, "characterPlacementChangeLeft"}, {101, "equipmentChangeSelectEquipment"},
          {102, "equipmentChangeSelectTab1"}, {108, "equipmentChangeSelectTab7"}, {119, "optionsMenuClose"},
          {120, "optionsMenuChangeTab1"}, {123, "optionsMenuChangeTab4"}, {124, "optionsMenuSelectCheckBox"},
          {135, "partyRosterPetUnequip"}, {136, "partyRosterPetSelect"}, {140, "partyRosterPetSelect"}}},
        {ENUM_NAME_TABLE_ID__GUI_SLIDER_ID, "GuiSliderId", {{1, 3}}, {{1, "lumexClaim"}, {3, "soundEffectsVolume"}}},
        {ENUM_NAME_TABLE_ID__GUI_PAGE, "GuiPage", {{0, 37}},
         {{0, "none"}, {24, "pause"}, {27, "optionsMenuSound"}, {36, "partyRosterPetSelect"}, {37, "inventory"}}},
        {ENUM_NAME_TABLE_ID__GAME_STATE, "GameState", {{0, 9}},
         {{2, "explorationTransitionToBattle"}, {3, "setupBattle"}, {9, "partyRosterFocus"}}},
        {ENUM_NAME_TABLE_ID__MATCH_STATE, "MatchState", {{0, 2}}, {{0, "won"}, {2, "quit"}}},
        {ENUM_NAME_TABLE_ID__GAME_ZONE, "GameZone", {{0, 4}}, {{0, "debug"}, {1, "grass"}, {4, "cave"}}},
    };
    return cases;
}

} // namespace

// Checks each table both ways: every value in the ranges has a name and no value outside them has
// one, by comparing the two sets whole.
TEST(EnumNameTables, EveryTableHasExactlyItsNamedValues)
{
    // Both counts are asserted, so a table added to the enumeration fails here until a case is
    // written for it.
    ASSERT_EQ(ENUM_NAME_TABLE_ID__COUNT, 39);
    ASSERT_EQ(Cases().size(), 39u);
    // Collecting the ids catches a case list that repeats one id and misses another while still
    // counting 39.
    std::set<int> seenIds;
    for (const TableCase& c : Cases()) {
        // SCOPED_TRACE labels every failure in the loop body with the table's expected name.
        SCOPED_TRACE(c.name);
        seenIds.insert(c.id);
        EXPECT_STREQ(GetEnumNameTableName(c.id), c.name);
        std::set<int> expected;
        for (const Range& r : c.named) {
            // The ranges are expanded inclusively, so Tileset's {0, 4}, {6, 8}, {13, 13} give 0 to
            // 4, 6 to 8 and 13.
            for (int v = r.first; v <= r.last; ++v) {
                expected.insert(v);
            }
        }
        // expected and actual are ordered sets, so EXPECT_EQ shows both whole on a mismatch.
        std::set<int> actual;
        // Iterating the table yields each value with its name; an empty name fails even where the
        // value is expected.
        for (const auto& [value, name] : GetEnumNameTable(c.id)) {
            actual.insert(value);
            EXPECT_FALSE(name.empty());
        }
        EXPECT_EQ(actual, expected);
        for (const auto& [value, name] : c.samples) {
            SCOPED_TRACE(value);
            const std::string* found = FindEnumName(c.id, value);
            // FindEnumName gives null for a value without an entry; the assert ends this sample
            // before the dereference.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, name);
        }
        // No table holds a negative value.
        EXPECT_EQ(FindEnumName(c.id, -1), nullptr);
    }
    EXPECT_EQ(seenIds.size(), 39u);
    // 138 = 2 values in 0 to 1, 82 in 4 to 85 and 54 in 87 to 140.
    EXPECT_EQ(GetEnumNameTable(ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION).size(), 138u);
}

// Each pair is a value just past a table's last name or inside a hole, and looking it up must give
// null.
TEST(EnumNameTables, UnsetValuesOfSoundEventsHaveNoName)
{
    // Tables that start at 1 have no name for 0, as ElementalType, SkillAttackType, SoundEventType
    // and TargetForwardDirection show.
    const struct { int id; int value; } unset[] = {
        {ENUM_NAME_TABLE_ID__CHARACTER_CLASS, 20}, {ENUM_NAME_TABLE_ID__CHARACTER_RACE, 15},
        {ENUM_NAME_TABLE_ID__WEAPON_CLASS, 18}, {ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE, 11},
        {ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE, 0}, {ENUM_NAME_TABLE_ID__RARITY, 9},
        {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, 141}, {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, 2},
        {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, 3}, {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, 86},
        {ENUM_NAME_TABLE_ID__GAME_STATE, 10}, {ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE, 0},
        {ENUM_NAME_TABLE_ID__PROJECTILE_TYPE, 14}, {ENUM_NAME_TABLE_ID__PROJECTILE_TYPE, 11},
        {ENUM_NAME_TABLE_ID__GUI_SLIDER_ID, 5}, {ENUM_NAME_TABLE_ID__GUI_SLIDER_ID, 4},
        {ENUM_NAME_TABLE_ID__GUI_PAGE, 38}, {ENUM_NAME_TABLE_ID__TILESET, 14}, {ENUM_NAME_TABLE_ID__TILESET, 5},
        {ENUM_NAME_TABLE_ID__TILE_MODIFIER, 1}, {ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, 0},
        {ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, 28}, {ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, 29},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE, 7}, {ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE, 9},
        {ENUM_NAME_TABLE_ID__OBJECT_KIND, 24}, {ENUM_NAME_TABLE_ID__TURN_STATE, 12},
        {ENUM_NAME_TABLE_ID__TARGET_FORWARD_DIRECTION, 0},
    };
    for (const auto& u : unset) {
        // testing::Message builds the trace from the table name and the value, so a failure shows
        // which pair it was.
        SCOPED_TRACE(testing::Message() << GetEnumNameTableName(u.id) << " " << u.value);
        EXPECT_EQ(FindEnumName(u.id, u.value), nullptr);
    }
}

// Lookups are keyed by table id, so one word can stand for different values in different tables,
// and one value can read differently per table.
TEST(EnumNameTables, SameWordInDifferentTablesAndAttackTypeKeys)
{
    // "attackType" of a character is AttackType, of a skill SkillAttackType.
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__ATTACK_TYPE, 1), "ranged");
    // Value 1 is ranged in AttackType but melee in SkillAttackType, whose numbering starts at 1.
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE, 1), "melee");
    // human is value 0 in three tables, and grass is 0 in Tileset but 1 in ObjectKind and
    // GameZone.
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__CHARACTER_RACE, 0), "human");
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__PLAYER_TYPE, 0), "human");
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__ENEMY_TYPE, 0), "human");
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__TILESET, 0), "grass");
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__OBJECT_KIND, 1), "grass");
    EXPECT_EQ(*FindEnumName(ENUM_NAME_TABLE_ID__GAME_ZONE, 1), "grass");
}

TEST(EnumNameTables, NamesAreLowerCamelCaseExceptSixButtons)
{
    const std::set<std::string> capitalised = {"Loginplayer1", "Loginplayer2", "DraftArenaSelect",
                                               "ExtremeArenaSelect", "StartMatchMaking", "RerollDraftCharacters"};
    std::set<std::string> capitalisedSeen;
    // The loop visits ids 0 to ENUM_NAME_TABLE_ID__COUNT minus 1 and checks every name of every
    // table.
    for (int id = 0; id < ENUM_NAME_TABLE_ID__COUNT; ++id) {
        for (const auto& [value, name] : GetEnumNameTable(id)) {
            SCOPED_TRACE(name);
            for (char ch : name) {
                // Only letters and digits are allowed, so no name holds a space, underscore or
                // hyphen.
                EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch)));
            }
            // name[0] relies on the first test's check that no name is empty.
            if (std::isupper(static_cast<unsigned char>(name[0]))) {
                capitalisedSeen.insert(name);
            }
        }
    }
    // Comparing the whole set fails both on a seventh capitalised name and on one of the six
    // losing its capital.
    EXPECT_EQ(capitalisedSeen, capitalised);
    // Ids outside 0 to COUNT minus 1 give an empty table, a null lookup and an empty table name.
    EXPECT_EQ(GetEnumNameTable(-1).size(), 0u);
    EXPECT_EQ(GetEnumNameTable(ENUM_NAME_TABLE_ID__COUNT).size(), 0u);
    EXPECT_EQ(FindEnumName(ENUM_NAME_TABLE_ID__COUNT, 0), nullptr);
    EXPECT_STREQ(GetEnumNameTableName(99), "");
}

#include "AudioManager/SoundEventEnums.h"
#include "characters/CharacterEnums.h"
#include "core/GameEnums.h"
#include "gui/GuiEnums.h"
#include "items/ItemEnums.h"
#include "skills/SkillEnums.h"
#include "world/WorldEnums.h"

// Ties the enumerators of the owning subsystems to the table values, so renumbering an enumerator
// without its table entry fails here.
TEST(EnumNameTables, EnumeratorsOfTheOwningSubsystemsAgreeWithTheTables)
{
    // GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_4 shows that the numbered pet-select enumerators
    // all share one name in the table.
    const struct { int id; int value; const char* name; } cases[] = {
        {ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, SOUND_EVENT_TYPE__TURN_STATE, "turnState"},
        {ENUM_NAME_TABLE_ID__CHARACTER_CLASS, CHARACTER_CLASS__BLACK_MAGE, "blackMage"},
        {ENUM_NAME_TABLE_ID__CHARACTER_CLASS, CHARACTER_CLASS__PIRATE, "pirate"},
        {ENUM_NAME_TABLE_ID__CHARACTER_RACE, CHARACTER_RACE__FOX_BLUE, "foxBlue"},
        {ENUM_NAME_TABLE_ID__ATTACK_TYPE, ATTACK_TYPE__NO_ATTACK, "noAttack"},
        {ENUM_NAME_TABLE_ID__ENEMY_TYPE, ENEMY_TYPE__BAT, "bat"},
        {ENUM_NAME_TABLE_ID__PROJECTILE_TYPE, PROJECTILE_TYPE__LIGHTNING_BOLT_DOWN, "lightningBoltDown"},
        {ENUM_NAME_TABLE_ID__OBJECT_KIND, OBJECT_KIND__MINE_ORE, "mineOre"},
        {ENUM_NAME_TABLE_ID__TILESET, TILESET__DEBUG, "debug"},
        {ENUM_NAME_TABLE_ID__TILESET, TILESET__WITH_WALLS, "withWallFoundation"},
        {ENUM_NAME_TABLE_ID__GAME_ZONE, GAME_ZONE__CAVE, "cave"},
        {ENUM_NAME_TABLE_ID__TURN_STATE, TURN_STATE__REGEN, "endTurnRegenEffect"},
        {ENUM_NAME_TABLE_ID__GAME_STATE, GAME_STATE__PARTY_ROSTER_FOCUS, "partyRosterFocus"},
        {ENUM_NAME_TABLE_ID__WEAPON_CLASS, WEAPON_CLASS__ARMOR, "armor"},
        {ENUM_NAME_TABLE_ID__ARMOR_CLASS, ARMOR_CLASS__NOT_ARMOR, "notArmor"},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE, EQUIPMENT_TYPE__EQUIP_ACCESSORY, "equipAccessory"},
        {ENUM_NAME_TABLE_ID__RARITY, RARITY__SPECIAL, "special"},
        {ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE, ELEMENTAL_TYPE__LEECH, "leech"},
        {ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE, SKILL_ATTACK_TYPE__COMPANION_SKILL, "companionSkill"},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_STATE_TYPE, EQUIPMENT_STATE_TYPE__BROKEN_AND_STOLEN, "brokenAndStolen"},
        {ENUM_NAME_TABLE_ID__MATCH_STATE, MATCH_STATE__QUIT, "quit"},
        {ENUM_NAME_TABLE_ID__MOUSE_EVENT_TYPE, GUI_MOUSE_EVENT__HOVER, "hover"},
        {ENUM_NAME_TABLE_ID__GUI_PAGE, GUI_PAGE__INVENTORY, "inventory"},
        {ENUM_NAME_TABLE_ID__GUI_PAGE, GUI_PAGE__PARTY_ROSTER_PET_SELECT, "partyRosterPetSelect"},
        {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, GUI_BUTTON_ACTION__LOGINPLAYER_1, "Loginplayer1"},
        {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_4, "partyRosterPetSelect"},
        {ENUM_NAME_TABLE_ID__GUI_SLIDER_ID, GUI_SLIDER_ID__SOUND_EFFECTS_VOLUME, "soundEffectsVolume"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string* found = FindEnumName(c.id, c.value);
        // Asserted before the dereference, as FindEnumName gives null for a value without an
        // entry.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, c.name);
    }
    // These three enumerators exist in their subsystems but have no entry in the tables.
    EXPECT_EQ(FindEnumName(ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, GUI_BUTTON_ACTION__LOGIN_PASSWORD_FIELD), nullptr);
    EXPECT_EQ(FindEnumName(ENUM_NAME_TABLE_ID__TILESET, TILESET__CAVE), nullptr);
    EXPECT_EQ(FindEnumName(ENUM_NAME_TABLE_ID__CHARACTER_CLASS, CHARACTER_CLASS__NO_CLASS), nullptr);
}

// The strictest check rebuilds each table from a listing and compares it whole with
// GetEnumNameTable, so a changed, added or lost name fails.
TEST(EnumNameTables, EveryValueHasExactlyItsListedName)
{
    // Each table written out in full as "value name" pairs, in value order.
    const struct {
        int id;
        // Values and names alternate, separated by spaces; this works because names hold no
        // spaces, as the spelling test checks.
        const char* entries;
    } tables[] = {
        {ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE,
         "1 menuChange 2 menuPress 3 cursorGridMove 4 mouse 5 dialogText 6 invalidAction 7 cameraRotate 8 "
         "cameraZoom 9 cameraSwitchMode 10 level 11 experience 12 jobPoints 13 equipment 14 defense 15 moving "
         "16 jump 17 targetForward 18 attackStart 19 attackProjectileShow 20 attackHit 21 attackMiss 22 "
         "knockout 23 death 24 chargeAbility 25 teleport 26 characterPlacement 27 interact 30 gameState 31 "
         "turnState"},
        {ENUM_NAME_TABLE_ID__CAMERA_ROTATION_DIRECTION,
         "0 left 1 right"},
        {ENUM_NAME_TABLE_ID__CAMERA_ZOOM_DIRECTION,
         "0 in 1 out"},
        {ENUM_NAME_TABLE_ID__CAMERA_PAN_MODE,
         "0 up 1 down"},
        {ENUM_NAME_TABLE_ID__CHARACTER_PLACEMENT_ACTION,
         "0 confirm 1 undo 2 swap"},
        {ENUM_NAME_TABLE_ID__ATTACK_MISS_TYPE,
         "0 blocked 1 evade 2 miss"},
        {ENUM_NAME_TABLE_ID__PROJECTILE_TYPE,
         "1 arrow 5 fireball 6 waterball 7 healball 8 blizzard 9 lightningBolt 10 lightningBoltDown 12 potion "
         "13 ether"},
        {ENUM_NAME_TABLE_ID__JUMP_ACTION_TYPE,
         "0 jump 1 land"},
        {ENUM_NAME_TABLE_ID__OBJECT_KIND,
         "0 singleInstanceObject 1 grass 2 tree 3 statue 4 chest 5 targetDummy 6 questBoard 7 tombstone 8 "
         "sword 9 fence 10 woodLog 11 anvil 12 crate 13 sandPillar 14 sandPortal 15 cactus 16 skeleton 17 "
         "pyramid 18 eggs 19 construction 20 minecart 21 stalagmite 22 mineTorch 23 mineOre"},
        {ENUM_NAME_TABLE_ID__TURN_STATE,
         "0 noAction 1 moveToTurnCharacter 2 moveToMovementCharacter 3 menuSelect 4 movement 5 attack 6 "
         "chargedAttack 7 setDirection 8 doAction 9 endTurnPoisonEffect 10 endTurnBurnEffect 11 "
         "endTurnRegenEffect"},
        {ENUM_NAME_TABLE_ID__TARGET_FORWARD_DIRECTION,
         "1 east 2 west 3 south 4 north"},
        {ENUM_NAME_TABLE_ID__INVALID_ACTION_TYPE,
         "0 cannotAttackEmptyTile 1 cannotInteractWithTile 2 cannotAttackTileNotInAttackList 3 "
         "notEnoughQuantityToUseItem 4 notEnoughMagicToCastSpell"},
        {ENUM_NAME_TABLE_ID__INVALID_CURSOR_GRID_MOVE_TYPE,
         "0 noTileAtNewLocation 1 outOfPlayArea 2 gameCameraIsMoving 3 incorrectGameState"},
        {ENUM_NAME_TABLE_ID__ATTACK_TYPE,
         "0 melee 1 ranged 2 magic 3 noAttack"},
        {ENUM_NAME_TABLE_ID__CHARACTER_CLASS,
         "0 squire 1 chemist 2 warrior 3 ranger 4 blackMage 5 whiteMage 6 timeMage 7 druid 8 necromancer 9 "
         "priest 10 thief 11 knight 12 hawknight 13 robo 14 monster 15 bard 16 ninja 17 monk 18 samurai 19 "
         "pirate"},
        {ENUM_NAME_TABLE_ID__CHARACTER_RACE,
         "0 human 1 ape 2 alien 3 alienPurple 4 robot 5 robotRed 6 robotYellow 7 zombie 8 skeleton 9 doge 10 "
         "fox 11 foxBlue 12 dragon 13 dragonBlack 14 mummy"},
        {ENUM_NAME_TABLE_ID__TILESET,
         "0 grass 1 stone 2 wood 3 sand 4 snow 6 withWallFoundation 7 withFences 8 bridge 13 debug"},
        {ENUM_NAME_TABLE_ID__ENEMY_TYPE,
         "0 human 1 skeleton 2 mummy 3 slime 4 bat"},
        {ENUM_NAME_TABLE_ID__TILE_MODIFIER,
         "0 water"},
        {ENUM_NAME_TABLE_ID__PLAYER_TYPE,
         "0 human 1 ai"},
        {ENUM_NAME_TABLE_ID__DEFENSE_TYPE,
         "0 notDefending 1 defending"},
        {ENUM_NAME_TABLE_ID__FLOATING_STATE,
         "0 notFloating 1 floating"},
        {ENUM_NAME_TABLE_ID__GHOST_STATE,
         "0 notGhost 1 ghost"},
        {ENUM_NAME_TABLE_ID__FLYING_STATE,
         "0 notFlying 1 flying"},
        {ENUM_NAME_TABLE_ID__WEAPON_CLASS,
         "0 sword 1 axe 2 mace 3 dagger 4 twoHandedSword 5 spear 6 katana 7 bareHands 8 bow 9 crossbow 10 "
         "pistol 11 wand 12 musicalInstrument 13 staff 14 shield 15 magicArtifact 16 items 17 armor"},
        {ENUM_NAME_TABLE_ID__ARMOR_CLASS,
         "0 none 1 cloth 2 leather 3 mail 4 plate 5 any 6 notArmor"},
        {ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE,
         "1 fire 2 water 3 ice 4 wind 5 lightning 6 earth 7 holy 8 dark 9 poison 10 leech"},
        {ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE,
         "1 melee 2 rangedShot 3 magic 4 racialSkill 5 companionSkill"},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE,
         "0 weaponRight 1 weaponLeft 2 equipHead 3 equipBody 4 equipHands 5 equipFeet 6 equipAccessory"},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_MODIFICATION_TYPE,
         "0 add 1 change 2 remove 3 steal 4 break"},
        {ENUM_NAME_TABLE_ID__EQUIPMENT_STATE_TYPE,
         "0 broken 1 stolen 2 brokenAndStolen"},
        {ENUM_NAME_TABLE_ID__RARITY,
         "0 none 1 starter 2 common 3 uncommon 4 rare 5 epic 6 legendary 7 godly 8 special"},
        {ENUM_NAME_TABLE_ID__MOUSE_EVENT_TYPE,
         "0 press 1 release 2 hover"},
        {ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION,
         "0 none 1 login 4 loginClose 5 loginRememberAccount 6 Loginplayer1 7 Loginplayer2 8 "
         "recruitmentConfirm 9 recruitmentSelectCharacter 10 popupClaimLumexTokens 11 closeClaimLumexTokens 12 "
         "claimLumexTokens 13 closeTransaction 14 refreshTransactions 15 walletTransactionsPreviousPage 16 "
         "walletTransactionsNextPage 17 shopPanelClose 18 shopTabSelect0 19 shopTabSelect1 20 "
         "shopPanelSelectItem 21 shopPanelConfirmPopup 22 shopPanelClosePopup 23 battleHistoryShowDetailsRow0 "
         "24 battleHistoryShowDetailsRow1 25 battleHistoryShowDetailsRow2 26 battleHistoryShowDetailsRow3 27 "
         "battleHistoryShowDetailsRow4 28 battleHistoryShowDetailsRow5 29 battleHistoryPreviousPage 30 "
         "battleHistoryNextPage 31 inventorySelectTab0 32 inventorySelectTab1 33 inventorySelectTab2 34 "
         "inventorySelectTab3 35 inventorySelectTab4 36 inventorySelectTab5 37 inventorySelectTab6 38 "
         "inventorySelectTab7 39 inventorySelectTab8 40 inventorySelectTab9 41 inventorySelectTab10 42 "
         "inventorySelectTab11 43 inventorySelectTab12 44 inventorySelectTab13 45 inventorySelectTab14 46 "
         "inventorySelectTab15 47 inventorySelectTab16 48 inventorySelectTab17 49 inventorySelectTab18 50 "
         "inventorySelectTab19 51 inventorySelectTab20 52 inventorySelectTab21 53 inventorySelectTab22 54 "
         "inventorySelectTab23 55 inventorySelectTab24 56 inventorySelectTab25 57 inventorySelectTab26 58 "
         "inventorySelectTab27 59 inventorySelectTab28 60 inventorySelectTab29 61 startGame 62 battleSelect 63 "
         "multiplayer 64 partyRoster 65 options 66 quit 67 transactionHistory 68 lumexWallet 69 identifyItem "
         "70 buyConsumables 71 kobitSelectorGoBackToMainMenu 72 kobitSelectorStartGame 73 "
         "kobitSelectorScrollUp 74 kobitSelectorScrollDown 75 kobitSelectorSelectKobit 76 "
         "mapSelectorGoBackToMainMenu 77 mapSelectorScrollUp 78 mapSelectorScrollDown 79 "
         "kobitSelectorSelectMap 80 DraftArenaSelect 81 ExtremeArenaSelect 82 leaderboardPageUp 83 "
         "leaderboardPageDown 84 StartMatchMaking 85 RerollDraftCharacters 87 characterPlacementChangeLeft 88 "
         "characterPlacementChangeRight 89 characterPlacementReady 90 turnMenuMove 91 turnMenuAction 92 "
         "turnMenuEquip 93 turnMenuWait 94 actionMenuAttack 95 actionMenuSkill1 96 actionMenuSkill2 97 "
         "actionMenuSkillSpecial 98 actionMenuDefend 99 skillMenuSelectSkill 100 equipmentSelectSlot 101 "
         "equipmentChangeSelectEquipment 102 equipmentChangeSelectTab1 103 equipmentChangeSelectTab2 104 "
         "equipmentChangeSelectTab3 105 equipmentChangeSelectTab4 106 equipmentChangeSelectTab5 107 "
         "equipmentChangeSelectTab6 108 equipmentChangeSelectTab7 109 classChangeSelectClass 110 "
         "classChangeConfirmPopup 111 classChangeClosePopup 112 identifyItemSelectItem 113 "
         "identifyItemClosePopup 114 identifyItemConfirmPopup 115 pauseMenuClose 116 pauseMenuContinue 117 "
         "pauseMenuOptions 118 pauseMenuQuit 119 optionsMenuClose 120 optionsMenuChangeTab1 121 "
         "optionsMenuChangeTab2 122 optionsMenuChangeTab3 123 optionsMenuChangeTab4 124 "
         "optionsMenuSelectCheckBox 125 popupConfirm 126 popupCancel 127 partyRosterDebugAnimation 128 "
         "partyRosterDebugReload 129 partyRosterEquip 130 partyRosterClass 131 partyRosterSkills 132 "
         "partyRosterAbilities 133 partyRosterPets 134 partyRosterDismiss 135 partyRosterPetUnequip 136 "
         "partyRosterPetSelect 137 partyRosterPetSelect 138 partyRosterPetSelect 139 partyRosterPetSelect 140 "
         "partyRosterPetSelect"},
        {ENUM_NAME_TABLE_ID__GUI_SLIDER_ID,
         "1 lumexClaim 2 musicVolume 3 soundEffectsVolume"},
        {ENUM_NAME_TABLE_ID__GUI_PAGE,
         "0 none 1 login 2 recruitmentConfig 3 walletDetails 4 walletClaimPopup 5 walletTransactions 6 "
         "shopPanel 7 shopPanelPopup 8 mainMenu 9 kobitSelector 10 mapSelector 11 multiplayerArenaSelect 12 "
         "multiplayerLobby 13 multiplayerSearch 14 characterPlacement 15 turnMenu 16 actionMenu 17 skillMenu "
         "18 equipmentMenu 19 equipmentChangeMenu 20 classChangeMenu 21 classChangePopup 22 identifyItemMenu "
         "23 identifyItemPopup 24 pause 25 optionsMenuTabs 26 optionsMenuGraphics 27 optionsMenuSound 28 "
         "optionsMenuGameplay 29 optionsMenuControls 30 popup 31 battleHistory 32 partyRosterScreen 33 "
         "partyRosterMenu 34 partyRosterEquipMenu 35 partyRosterEquipChange 36 partyRosterPetSelect 37 "
         "inventory"},
        {ENUM_NAME_TABLE_ID__GAME_STATE,
         "0 noState 1 exploration 2 explorationTransitionToBattle 3 setupBattle 4 battle 5 endBattle 6 dialog "
         "7 actionEventTimeline 8 partyRosterSelect 9 partyRosterFocus"},
        {ENUM_NAME_TABLE_ID__MATCH_STATE,
         "0 won 1 lost 2 quit"},
        {ENUM_NAME_TABLE_ID__GAME_ZONE,
         "0 debug 1 grass 2 sand 3 snow 4 cave"},
    };
    // One listing per table id, no more and no fewer.
    ASSERT_EQ(std::size(tables), static_cast<size_t>(ENUM_NAME_TABLE_ID__COUNT));
    for (const auto& t : tables) {
        SCOPED_TRACE(GetEnumNameTableName(t.id));
        // Built as the same EnumNameTable type, so the equality below compares values and names
        // together.
        EnumNameTable expected;
        std::istringstream in(t.entries);
        int value = 0;
        std::string name;
        // Reads value-name pairs until extraction fails; a token that is not a number where a
        // value is due stops the loop early.
        while (in >> value >> name) {
            // emplace reports false for a value already present, which catches a listing that
            // names one value twice.
            EXPECT_TRUE(expected.emplace(value, name).second) << value;
        }
        // eof holds when the loop ran to the end of the text, so a listing cut short by a
        // malformed token in the middle fails here.
        EXPECT_TRUE(in.eof());
        // Equality needs both the same values and the same names; GuiButtonAction 136 to 140 must
        // each read partyRosterPetSelect.
        EXPECT_EQ(GetEnumNameTable(t.id), expected);
    }
}
