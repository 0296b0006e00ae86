#pragma once
// The enumeration name tables of the sound conditions: one ordered map per enumeration from its
// value to its lower camel case condition name ("blackMage", "legendary", "setupBattle"). A value
// missing from its table has no name. The tables are built before main runs and never change, so
// any thread may read them.

#include <map>
#include <string>

using EnumNameTable = std::map<int, std::string>;

enum EnumNameTableId : int {
    ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE = 0,
    ENUM_NAME_TABLE_ID__CAMERA_ROTATION_DIRECTION,
    ENUM_NAME_TABLE_ID__CAMERA_ZOOM_DIRECTION,
    ENUM_NAME_TABLE_ID__CAMERA_PAN_MODE,
    ENUM_NAME_TABLE_ID__CHARACTER_PLACEMENT_ACTION,
    ENUM_NAME_TABLE_ID__ATTACK_MISS_TYPE,
    ENUM_NAME_TABLE_ID__PROJECTILE_TYPE,
    ENUM_NAME_TABLE_ID__JUMP_ACTION_TYPE,
    ENUM_NAME_TABLE_ID__OBJECT_KIND,
    ENUM_NAME_TABLE_ID__TURN_STATE,
    ENUM_NAME_TABLE_ID__TARGET_FORWARD_DIRECTION,
    ENUM_NAME_TABLE_ID__INVALID_ACTION_TYPE,
    ENUM_NAME_TABLE_ID__INVALID_CURSOR_GRID_MOVE_TYPE,
    ENUM_NAME_TABLE_ID__ATTACK_TYPE,
    ENUM_NAME_TABLE_ID__CHARACTER_CLASS,
    ENUM_NAME_TABLE_ID__CHARACTER_RACE,
    ENUM_NAME_TABLE_ID__TILESET,
    ENUM_NAME_TABLE_ID__ENEMY_TYPE,
    ENUM_NAME_TABLE_ID__TILE_MODIFIER,
    ENUM_NAME_TABLE_ID__PLAYER_TYPE,
    ENUM_NAME_TABLE_ID__DEFENSE_TYPE,
    ENUM_NAME_TABLE_ID__FLOATING_STATE,
    ENUM_NAME_TABLE_ID__GHOST_STATE,
    ENUM_NAME_TABLE_ID__FLYING_STATE,
    ENUM_NAME_TABLE_ID__WEAPON_CLASS,
    ENUM_NAME_TABLE_ID__ARMOR_CLASS,
    ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE,
    ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE,
    ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE,
    ENUM_NAME_TABLE_ID__EQUIPMENT_MODIFICATION_TYPE,
    ENUM_NAME_TABLE_ID__EQUIPMENT_STATE_TYPE,
    ENUM_NAME_TABLE_ID__RARITY,
    ENUM_NAME_TABLE_ID__MOUSE_EVENT_TYPE,
    ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION,
    ENUM_NAME_TABLE_ID__GUI_SLIDER_ID,
    ENUM_NAME_TABLE_ID__GUI_PAGE,
    ENUM_NAME_TABLE_ID__GAME_STATE,
    ENUM_NAME_TABLE_ID__MATCH_STATE,
    ENUM_NAME_TABLE_ID__GAME_ZONE,
    ENUM_NAME_TABLE_ID__COUNT,
};

// The table of an enumeration; an empty table for an id outside the list.
const EnumNameTable& GetEnumNameTable(int tableId);
// The enumeration's own name ("SoundEventType", "GuiButtonAction"); empty outside the list.
const char* GetEnumNameTableName(int tableId);
// The value's condition name, or null when the value has none.
const std::string* FindEnumName(int tableId, int value);
