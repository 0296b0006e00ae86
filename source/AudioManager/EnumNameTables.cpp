/*
 * Builds, once per process, the lookup tables that map each sound-condition enumeration value to
 * its name, and answers read-only queries on them. BuildTables fills one TableSpec for each
 * EnumNameTableId slot, mostly from literal lists; only the GuiButtonAction table comes from
 * GuiButtonActionNames, which adds numbered runs through Run. Tables keeps the result in a
 * function-local static, which the namespace-scope g_tablesBuilt touches during static
 * initialisation. The three exported functions check the id's range before indexing that vector.
 * Every reference or pointer they return refers to static storage that is never modified.
 */
#include "AudioManager/EnumNameTables.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// One slot of the table vector: the enumeration's own name, which GetEnumNameTableName returns,
// and its value-to-name map. A default-constructed slot has a null name and an empty map.
struct TableSpec {
    const char* name;
    EnumNameTable table;
};

// Entries value by value; "value, count, prefix" runs number their names prefix0, prefix1, ...
EnumNameTable Run(EnumNameTable table, int firstValue, int count, const std::string& prefix, int firstNumber)
{
    // Values run from firstValue to firstValue + count - 1 and are numbered from firstNumber
    // upward, so Run(t, 120, 4, "optionsMenuChangeTab", 1) writes 120 → optionsMenuChangeTab1 up
    // to 123 → optionsMenuChangeTab4. operator[] overwrites any entry already at a value, and a
    // count of zero or less leaves the table unchanged.
    for (int i = 0; i < count; ++i) {
        table[firstValue + i] = prefix + std::to_string(firstNumber + i);
    }
    // The table is taken and returned by value, so callers std::move the map in and assign the
    // result back, passing one map through each call in turn.
    return table;
}

// Builds the GuiButtonAction table in two passes. The literal list names the values that have
// one-off names, and the Run calls and the pet loop then fill the gaps it leaves at 23–28, 31–60,
// 102–108, 120–123 and 136–140. Values 2, 3 and 86 appear in neither pass, so FindEnumName returns
// null for them.
EnumNameTable GuiButtonActionNames()
{
    EnumNameTable t = {
        {0, "none"}, {1, "login"}, {4, "loginClose"}, {5, "loginRememberAccount"}, {6, "Loginplayer1"},
        {7, "Loginplayer2"}, {8, "recruitmentConfirm"}, {9, "recruitmentSelectCharacter"},
        {10, "popupClaimLumexTokens"}, {11, "closeClaimLumexTokens"}, {12, "claimLumexTokens"},
        {13, "closeTransaction"}, {14, "refreshTransactions"}, {15, "walletTransactionsPreviousPage"},
        {16, "walletTransactionsNextPage"}, {17, "shopPanelClose"}, {18, "shopTabSelect0"}, {19, "shopTabSelect1"},
        {20, "shopPanelSelectItem"}, {21, "shopPanelConfirmPopup"}, {22, "shopPanelClosePopup"},
        {29, "battleHistoryPreviousPage"}, {30, "battleHistoryNextPage"}, {61, "startGame"},
        {62, "battleSelect"}, {63, "multiplayer"}, {64, "partyRoster"}, {65, "options"}, {66, "quit"},
        {67, "transactionHistory"}, {68, "lumexWallet"}, {69, "identifyItem"}, {70, "buyConsumables"},
        {71, "kobitSelectorGoBackToMainMenu"}, {72, "kobitSelectorStartGame"}, {73, "kobitSelectorScrollUp"},
        {74, "kobitSelectorScrollDown"}, {75, "kobitSelectorSelectKobit"}, {76, "mapSelectorGoBackToMainMenu"},
        {77, "mapSelectorScrollUp"}, {78, "mapSelectorScrollDown"}, {79, "kobitSelectorSelectMap"},
        {80, "DraftArenaSelect"}, {81, "ExtremeArenaSelect"}, {82, "leaderboardPageUp"},
        {83, "leaderboardPageDown"}, {84, "StartMatchMaking"}, {85, "RerollDraftCharacters"},
        {87, "characterPlacementChangeLeft"}, {88, "characterPlacementChangeRight"},
        {89, "characterPlacementReady"}, {90, "turnMenuMove"}, {91, "turnMenuAction"}, {92, "turnMenuEquip"},
        {93, "turnMenuWait"}, {94, "actionMenuAttack"}, {95, "actionMenuSkill1"}, {96, "actionMenuSkill2"},
        {97, "actionMenuSkillSpecial"}, {98, "actionMenuDefend"}, {99, "skillMenuSelectSkill"},
        {100, "equipmentSelectSlot"}, {101, "equipmentChangeSelectEquipment"}, {109, "classChangeSelectClass"},
        {110, "classChangeConfirmPopup"}, {111, "classChangeClosePopup"}, {112, "identifyItemSelectItem"},
        {113, "identifyItemClosePopup"}, {114, "identifyItemConfirmPopup"}, {115, "pauseMenuClose"},
        {116, "pauseMenuContinue"}, {117, "pauseMenuOptions"}, {118, "pauseMenuQuit"}, {119, "optionsMenuClose"},
        {124, "optionsMenuSelectCheckBox"}, {125, "popupConfirm"}, {126, "popupCancel"},
        {127, "partyRosterDebugAnimation"}, {128, "partyRosterDebugReload"}, {129, "partyRosterEquip"},
        {130, "partyRosterClass"}, {131, "partyRosterSkills"}, {132, "partyRosterAbilities"},
        {133, "partyRosterPets"}, {134, "partyRosterDismiss"}, {135, "partyRosterPetUnequip"},
    };
    // Six rows: 23 → battleHistoryShowDetailsRow0 through 28 → battleHistoryShowDetailsRow5,
    // ending just before the literal entry at 29.
    t = Run(std::move(t), 23, 6, "battleHistoryShowDetailsRow", 0);
    // Thirty tabs numbered from zero: 31 → inventorySelectTab0 up to 60 → inventorySelectTab29,
    // stopping just short of startGame at 61.
    t = Run(std::move(t), 31, 30, "inventorySelectTab", 0);
    // This run and the next number from 1, so 102 → equipmentChangeSelectTab1 and 108 →
    // equipmentChangeSelectTab7. No run overlaps a literal entry, so nothing is overwritten.
    t = Run(std::move(t), 102, 7, "equipmentChangeSelectTab", 1);
    t = Run(std::move(t), 120, 4, "optionsMenuChangeTab", 1);
    // The pet list's five selection buttons share one name.
    for (int value = 136; value <= 140; ++value) {
        t[value] = "partyRosterPetSelect";
    }
    return t;
}

// Each assignment indexes the vector by its EnumNameTableId, so the order of the statements does
// not matter. An id added to the enumeration without an assignment here keeps a slot with a null
// name and an empty table.
std::vector<TableSpec> BuildTables()
{
    // Sized to ENUM_NAME_TABLE_ID__COUNT so that every id that passes the range checks below has a
    // slot.
    std::vector<TableSpec> tables(ENUM_NAME_TABLE_ID__COUNT);
    // Numbering starts at 1 and skips 28 and 29, so values 0, 28 and 29 have no name in this
    // table.
    tables[ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE] = {"SoundEventType", {
        {1, "menuChange"}, {2, "menuPress"}, {3, "cursorGridMove"}, {4, "mouse"}, {5, "dialogText"},
        {6, "invalidAction"}, {7, "cameraRotate"}, {8, "cameraZoom"}, {9, "cameraSwitchMode"}, {10, "level"},
        {11, "experience"}, {12, "jobPoints"}, {13, "equipment"}, {14, "defense"}, {15, "moving"}, {16, "jump"},
        {17, "targetForward"}, {18, "attackStart"}, {19, "attackProjectileShow"}, {20, "attackHit"},
        {21, "attackMiss"}, {22, "knockout"}, {23, "death"}, {24, "chargeAbility"}, {25, "teleport"},
        {26, "characterPlacement"}, {27, "interact"}, {30, "gameState"}, {31, "turnState"}}};
    tables[ENUM_NAME_TABLE_ID__CAMERA_ROTATION_DIRECTION] = {"CameraRotationDirection", {{0, "left"}, {1, "right"}}};
    tables[ENUM_NAME_TABLE_ID__CAMERA_ZOOM_DIRECTION] = {"CameraZoomDirection", {{0, "in"}, {1, "out"}}};
    tables[ENUM_NAME_TABLE_ID__CAMERA_PAN_MODE] = {"CameraPanMode", {{0, "up"}, {1, "down"}}};
    tables[ENUM_NAME_TABLE_ID__CHARACTER_PLACEMENT_ACTION] = {"CharacterPlacementAction",
                                                             {{0, "confirm"}, {1, "undo"}, {2, "swap"}}};
    tables[ENUM_NAME_TABLE_ID__ATTACK_MISS_TYPE] = {"AttackMissType", {{0, "blocked"}, {1, "evade"}, {2, "miss"}}};
    // Only the listed values have names; 0, 2 to 4 and 11 have none.
    tables[ENUM_NAME_TABLE_ID__PROJECTILE_TYPE] = {"ProjectileType", {
        {1, "arrow"}, {5, "fireball"}, {6, "waterball"}, {7, "healball"}, {8, "blizzard"}, {9, "lightningBolt"},
        {10, "lightningBoltDown"}, {12, "potion"}, {13, "ether"}}};
    tables[ENUM_NAME_TABLE_ID__JUMP_ACTION_TYPE] = {"JumpActionType", {{0, "jump"}, {1, "land"}}};
    tables[ENUM_NAME_TABLE_ID__OBJECT_KIND] = {"ObjectKind", {
        {0, "singleInstanceObject"}, {1, "grass"}, {2, "tree"}, {3, "statue"}, {4, "chest"}, {5, "targetDummy"},
        {6, "questBoard"}, {7, "tombstone"}, {8, "sword"}, {9, "fence"}, {10, "woodLog"}, {11, "anvil"},
        {12, "crate"}, {13, "sandPillar"}, {14, "sandPortal"}, {15, "cactus"}, {16, "skeleton"}, {17, "pyramid"},
        {18, "eggs"}, {19, "construction"}, {20, "minecart"}, {21, "stalagmite"}, {22, "mineTorch"},
        {23, "mineOre"}}};
    tables[ENUM_NAME_TABLE_ID__TURN_STATE] = {"TurnState", {
        {0, "noAction"}, {1, "moveToTurnCharacter"}, {2, "moveToMovementCharacter"}, {3, "menuSelect"},
        {4, "movement"}, {5, "attack"}, {6, "chargedAttack"}, {7, "setDirection"}, {8, "doAction"},
        {9, "endTurnPoisonEffect"}, {10, "endTurnBurnEffect"}, {11, "endTurnRegenEffect"}}};
    tables[ENUM_NAME_TABLE_ID__TARGET_FORWARD_DIRECTION] = {"TargetForwardDirection",
                                                           {{1, "east"}, {2, "west"}, {3, "south"}, {4, "north"}}};
    tables[ENUM_NAME_TABLE_ID__INVALID_ACTION_TYPE] = {"InvalidActionType", {
        {0, "cannotAttackEmptyTile"}, {1, "cannotInteractWithTile"}, {2, "cannotAttackTileNotInAttackList"},
        {3, "notEnoughQuantityToUseItem"}, {4, "notEnoughMagicToCastSpell"}}};
    tables[ENUM_NAME_TABLE_ID__INVALID_CURSOR_GRID_MOVE_TYPE] = {"InvalidCursorGridMoveType", {
        {0, "noTileAtNewLocation"}, {1, "outOfPlayArea"}, {2, "gameCameraIsMoving"}, {3, "incorrectGameState"}}};
    tables[ENUM_NAME_TABLE_ID__ATTACK_TYPE] = {"AttackType",
                                              {{0, "melee"}, {1, "ranged"}, {2, "magic"}, {3, "noAttack"}}};
    tables[ENUM_NAME_TABLE_ID__CHARACTER_CLASS] = {"CharacterClass", {
        {0, "squire"}, {1, "chemist"}, {2, "warrior"}, {3, "ranger"}, {4, "blackMage"}, {5, "whiteMage"},
        {6, "timeMage"}, {7, "druid"}, {8, "necromancer"}, {9, "priest"}, {10, "thief"}, {11, "knight"},
        {12, "hawknight"}, {13, "robo"}, {14, "monster"}, {15, "bard"}, {16, "ninja"}, {17, "monk"},
        {18, "samurai"}, {19, "pirate"}}};
    tables[ENUM_NAME_TABLE_ID__CHARACTER_RACE] = {"CharacterRace", {
        {0, "human"}, {1, "ape"}, {2, "alien"}, {3, "alienPurple"}, {4, "robot"}, {5, "robotRed"},
        {6, "robotYellow"}, {7, "zombie"}, {8, "skeleton"}, {9, "doge"}, {10, "fox"}, {11, "foxBlue"},
        {12, "dragon"}, {13, "dragonBlack"}, {14, "mummy"}}};
    // Values 5 and 9 to 12 have no name in this table.
    tables[ENUM_NAME_TABLE_ID__TILESET] = {"Tileset", {
        {0, "grass"}, {1, "stone"}, {2, "wood"}, {3, "sand"}, {4, "snow"}, {6, "withWallFoundation"},
        {7, "withFences"}, {8, "bridge"}, {13, "debug"}}};
    tables[ENUM_NAME_TABLE_ID__ENEMY_TYPE] = {"EnemyType",
                                             {{0, "human"}, {1, "skeleton"}, {2, "mummy"}, {3, "slime"}, {4, "bat"}}};
    tables[ENUM_NAME_TABLE_ID__TILE_MODIFIER] = {"TileModifier", {{0, "water"}}};
    tables[ENUM_NAME_TABLE_ID__PLAYER_TYPE] = {"PlayerType", {{0, "human"}, {1, "ai"}}};
    tables[ENUM_NAME_TABLE_ID__DEFENSE_TYPE] = {"DefenseType", {{0, "notDefending"}, {1, "defending"}}};
    tables[ENUM_NAME_TABLE_ID__FLOATING_STATE] = {"FloatingState", {{0, "notFloating"}, {1, "floating"}}};
    tables[ENUM_NAME_TABLE_ID__GHOST_STATE] = {"GhostState", {{0, "notGhost"}, {1, "ghost"}}};
    tables[ENUM_NAME_TABLE_ID__FLYING_STATE] = {"FlyingState", {{0, "notFlying"}, {1, "flying"}}};
    tables[ENUM_NAME_TABLE_ID__WEAPON_CLASS] = {"WeaponClass", {
        {0, "sword"}, {1, "axe"}, {2, "mace"}, {3, "dagger"}, {4, "twoHandedSword"}, {5, "spear"}, {6, "katana"},
        {7, "bareHands"}, {8, "bow"}, {9, "crossbow"}, {10, "pistol"}, {11, "wand"}, {12, "musicalInstrument"},
        {13, "staff"}, {14, "shield"}, {15, "magicArtifact"}, {16, "items"}, {17, "armor"}}};
    tables[ENUM_NAME_TABLE_ID__ARMOR_CLASS] = {"ArmorClass", {
        {0, "none"}, {1, "cloth"}, {2, "leather"}, {3, "mail"}, {4, "plate"}, {5, "any"}, {6, "notArmor"}}};
    tables[ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE] = {"ElementalType", {
        {1, "fire"}, {2, "water"}, {3, "ice"}, {4, "wind"}, {5, "lightning"}, {6, "earth"}, {7, "holy"},
        {8, "dark"}, {9, "poison"}, {10, "leech"}}};
    tables[ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE] = {"SkillAttackType", {
        {1, "melee"}, {2, "rangedShot"}, {3, "magic"}, {4, "racialSkill"}, {5, "companionSkill"}}};
    tables[ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE] = {"EquipmentType", {
        {0, "weaponRight"}, {1, "weaponLeft"}, {2, "equipHead"}, {3, "equipBody"}, {4, "equipHands"},
        {5, "equipFeet"}, {6, "equipAccessory"}}};
    tables[ENUM_NAME_TABLE_ID__EQUIPMENT_MODIFICATION_TYPE] = {"EquipmentModificationType", {
        {0, "add"}, {1, "change"}, {2, "remove"}, {3, "steal"}, {4, "break"}}};
    tables[ENUM_NAME_TABLE_ID__EQUIPMENT_STATE_TYPE] = {"EquipmentStateType",
                                                       {{0, "broken"}, {1, "stolen"}, {2, "brokenAndStolen"}}};
    tables[ENUM_NAME_TABLE_ID__RARITY] = {"Rarity", {
        {0, "none"}, {1, "starter"}, {2, "common"}, {3, "uncommon"}, {4, "rare"}, {5, "epic"}, {6, "legendary"},
        {7, "godly"}, {8, "special"}}};
    tables[ENUM_NAME_TABLE_ID__MOUSE_EVENT_TYPE] = {"MouseEventType", {{0, "press"}, {1, "release"}, {2, "hover"}}};
    // The only table built by a helper, because its numbered runs are generated rather than
    // listed.
    tables[ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION] = {"GuiButtonAction", GuiButtonActionNames()};
    tables[ENUM_NAME_TABLE_ID__GUI_SLIDER_ID] = {"GuiSliderId",
                                                {{1, "lumexClaim"}, {2, "musicVolume"}, {3, "soundEffectsVolume"}}};
    tables[ENUM_NAME_TABLE_ID__GUI_PAGE] = {"GuiPage", {
        {0, "none"}, {1, "login"}, {2, "recruitmentConfig"}, {3, "walletDetails"}, {4, "walletClaimPopup"},
        {5, "walletTransactions"}, {6, "shopPanel"}, {7, "shopPanelPopup"}, {8, "mainMenu"}, {9, "kobitSelector"},
        {10, "mapSelector"}, {11, "multiplayerArenaSelect"}, {12, "multiplayerLobby"}, {13, "multiplayerSearch"},
        {14, "characterPlacement"}, {15, "turnMenu"}, {16, "actionMenu"}, {17, "skillMenu"},
        {18, "equipmentMenu"}, {19, "equipmentChangeMenu"}, {20, "classChangeMenu"}, {21, "classChangePopup"},
        {22, "identifyItemMenu"}, {23, "identifyItemPopup"}, {24, "pause"}, {25, "optionsMenuTabs"},
        {26, "optionsMenuGraphics"}, {27, "optionsMenuSound"}, {28, "optionsMenuGameplay"},
        {29, "optionsMenuControls"}, {30, "popup"}, {31, "battleHistory"}, {32, "partyRosterScreen"},
        {33, "partyRosterMenu"}, {34, "partyRosterEquipMenu"}, {35, "partyRosterEquipChange"},
        {36, "partyRosterPetSelect"}, {37, "inventory"}}};
    tables[ENUM_NAME_TABLE_ID__GAME_STATE] = {"GameState", {
        {0, "noState"}, {1, "exploration"}, {2, "explorationTransitionToBattle"}, {3, "setupBattle"},
        {4, "battle"}, {5, "endBattle"}, {6, "dialog"}, {7, "actionEventTimeline"}, {8, "partyRosterSelect"},
        {9, "partyRosterFocus"}}};
    tables[ENUM_NAME_TABLE_ID__MATCH_STATE] = {"MatchState", {{0, "won"}, {1, "lost"}, {2, "quit"}}};
    tables[ENUM_NAME_TABLE_ID__GAME_ZONE] = {"GameZone",
                                            {{0, "debug"}, {1, "grass"}, {2, "sand"}, {3, "snow"}, {4, "cave"}}};
    return tables;
}

const std::vector<TableSpec>& Tables()
{
    // A function-local static is initialised exactly once, even when several threads make the
    // first call together. The vector is const afterwards, so every returned reference stays valid
    // and unchanged.
    static const std::vector<TableSpec> tables = BuildTables();
    return tables;
}

// Builds the tables before main, so no sound ever waits on them and no thread races to build them.
[[maybe_unused]] const bool g_tablesBuilt = !Tables().empty();

} // namespace

// Returns a reference rather than a copy, so callers can keep it. The range check stops an
// out-of-range id from indexing past the vector.
const EnumNameTable& GetEnumNameTable(int tableId)
{
    // Shared empty map returned for bad ids, so a caller can iterate or call find on the result
    // without a separate check. For example, GetEnumNameTable(-1) and
    // GetEnumNameTable(ENUM_NAME_TABLE_ID__COUNT) both yield it.
    static const EnumNameTable empty;
    if (tableId < 0 || tableId >= ENUM_NAME_TABLE_ID__COUNT) {
        return empty;
    }
    return Tables()[tableId].table;
}

// The returned pointer refers to a string literal, so it never dangles; the empty literal stands
// for an id outside the range.
const char* GetEnumNameTableName(int tableId)
{
    if (tableId < 0 || tableId >= ENUM_NAME_TABLE_ID__COUNT) {
        return "";
    }
    return Tables()[tableId].name;
}

// Looks the value up through GetEnumNameTable, so a bad id gives an empty table and therefore
// null, the same result as an unnamed value.
const std::string* FindEnumName(int tableId, int value)
{
    const EnumNameTable& table = GetEnumNameTable(tableId);
    auto it = table.find(value);
    // The pointer refers into a map that is never modified after BuildTables, so it stays valid.
    // For example, (ENUM_NAME_TABLE_ID__RARITY, 6) yields "legendary", while value 9 in that table
    // yields null.
    return it == table.end() ? nullptr : &it->second;
}
