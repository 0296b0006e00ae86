#pragma once
// What a battle character reads of the game around it. The game object fills one with pointers to its
// own members (so a character always sees their current values; a manager freed at shutdown reads as
// null) and hands it to the character manager, which hands it to every character it creates. Tests
// point the members at their own values. A character without a context, or with a null member, reads
// the game's start-up value: no online-only build, no match, GameState No State, nothing loaded.

#include "battle/BattleRandom.h"

#include <functional>
#include <string>

class CharacterOverlaySink;
class FloatingTextManager;
class GuiImageLoader;
class ItemManager;
class LumexBuddyDatabase;
class SkillDatabase;
class Tile;
struct LumexBuddyContext;

struct CharacterContext {
    const bool* onlineOnlyBuild = nullptr;       // new characters start at level 20
    const bool* multiplayerMatch = nullptr;      // a match against another player is running
    const int* gameState = nullptr;              // the game's GameState
    GuiImageLoader* const* guiImageLoader = nullptr;   // portraits and HUD images
    SkillDatabase* const* skillDatabase = nullptr;
    ItemManager* const* itemManager = nullptr;
    LumexBuddyDatabase* const* lumexBuddyDatabase = nullptr;
    const LumexBuddyContext* lumexBuddyContext = nullptr;   // handed to the attached models
    const int* gameMode = nullptr;               // the game's GameMode
    std::string* mapName = nullptr;              // the game's current map folder; the explorer's zone sets it
    // What the draw passes, markers and overlays read.
    const int* turnState = nullptr;              // the game's TurnState
    CharacterOverlaySink* overlays = nullptr;    // where overhead texts and images go; none: not drawn

    // The equipment-change menu as the stat preview reads it.
    const bool* equipChangeOpen = nullptr;       // the equipment-change list is open
    const int* equipChangeSlot = nullptr;        // EquipmentType of the slot being changed
    const int* menuCursor = nullptr;             // highlighted row = cursor + scroll offset
    const int* listScrollOffset = nullptr;
    const int* equipListKind = nullptr;          // the list's WeaponClass filter; 17 = the armour list
    const int* listTab = nullptr;                // the chosen weapon-class tab
    const BattleRandomSource* random = nullptr;  // the game's battle draws; none: RandomUInt32
    // The tile the action being carried out is aimed at (null between actions), and whether the game
    // reads its maps from the region file (an explorer entering a zone then reads that map's information).
    Tile* const* pendingActionTile = nullptr;
    const bool* regionMode = nullptr;
    // Where combat and reward texts go; none: not shown.
    FloatingTextManager* const* floatingTexts = nullptr;
    // The game's camera shake (duration, interval, amplitude) and action banner; empty: nothing happens.
    std::function<void(float, float, float)> startCameraShake;
    std::function<void(bool)> setActionBannerVisible;

    // One value of the game's battle random source.
    uint32_t DrawRandom() const;

    bool IsOnlineOnlyBuild() const { return onlineOnlyBuild && *onlineOnlyBuild; }
    bool IsMultiplayerMatch() const { return multiplayerMatch && *multiplayerMatch; }
    int GetGameState() const { return gameState ? *gameState : 0; }
    int GetGameMode() const { return gameMode ? *gameMode : 0; }
    int GetTurnState() const { return turnState ? *turnState : 0; }
    Tile* GetPendingActionTile() const { return pendingActionTile ? *pendingActionTile : nullptr; }
    bool IsRegionMode() const { return regionMode && *regionMode; }
    GuiImageLoader* GetGuiImageLoader() const { return guiImageLoader ? *guiImageLoader : nullptr; }
    SkillDatabase* GetSkillDatabase() const { return skillDatabase ? *skillDatabase : nullptr; }
    ItemManager* GetItemManager() const { return itemManager ? *itemManager : nullptr; }
    LumexBuddyDatabase* GetLumexBuddyDatabase() const { return lumexBuddyDatabase ? *lumexBuddyDatabase : nullptr; }
};
