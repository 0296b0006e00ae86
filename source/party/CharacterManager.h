#pragma once
// The one holder of every battle character of the running game and of the per-class balance tables
// every character reads: base stats per level, job-point thresholds, the weapon classes allowed in each
// hand, the armour class, unlock requirements and description lines. It also keeps the services each
// character it creates is given, the character lists, the current character and the team blink.
// Main thread only.
//
// Files, by topic: CharacterManager.cpp (life cycle and the tile grid's seam),
// CharacterManager_ClassTables.cpp (the class tables), CharacterManager_Roster.cpp (creation, lookups,
// the lists and the rosters), CharacterManager_TurnOrder.cpp (turn scores and the turn advance).

#include "world/GridCharacters.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ActionQueue;
class BattleAIHost;
class BattleTurnHost;
class Camera;
class ObjectManager;
class ParticleSystem;
class Player;
class QbtFileCache;
class Renderer;
class Tile;
class TileManager;
class TrailManager;
class ProjectileManager;
struct Tilezone;
struct CharacterContext;
struct CharacterDrawState;
struct CharacterPassView;
struct FloatingText;
struct SoundEvent;
struct PartyCharacterRecord;

// A roster character announced by the match server or the online account, made into a character by
// the manager's update, one at a time.
struct PendingRosterCharacter {
    bool processed = false;
    int32_t kobitIndex = 0;   // the match adds 10000 for the opponent's team
    bool isOpponent = false;
    std::string name;
    int32_t level = 0;
    int32_t characterClass = 20;   // as the sender reports it; the collection record decides
    bool isRecruit = false;
    int32_t speedScore = 0;
    std::string weaponRight, weaponLeft, equipHead, equipBody, equipHands, equipFeet, equipAccessory, equipPet;
    bool isLocalTeam = false;
};

inline constexpr int kClassCount = 20;        // CharacterClass 0 to 19
inline constexpr int kClassLevelRows = 20;    // class table rows, by level 0 to 19
inline constexpr int kJobLevelRows = 20;      // job-point thresholds, by job level 0 to 19
inline constexpr int kClassDescriptionLines = 3;

// One class table row.
struct ClassLevelStats {
    int32_t strength = 0;
    int32_t dexterity = 0;
    int32_t intelligence = 0;
    int32_t luck = 0;
    int32_t armor = 0;
    int32_t movement = 0;
    int32_t hp = 0;
    int32_t mp = 0;

    ClassLevelStats() = default;
    ClassLevelStats(int32_t str, int32_t dex, int32_t intel, int32_t lck, int32_t arm, int32_t mov, int32_t hp_,
                    int32_t mp_)
        : strength(str), dexterity(dex), intelligence(intel), luck(lck), armor(arm), movement(mov), hp(hp_), mp(mp_)
    {
    }
};

// One entry of a class's unlock list: a class and a level.
struct ClassUnlockRequirement {
    int32_t characterClass = 0;
    int32_t level = 0;
};

using ClassUnlockList = std::vector<std::unique_ptr<ClassUnlockRequirement>>;
void AddClassUnlockRequirement(ClassUnlockList& list, int characterClass, int level);

class CharacterManager : public GridCharacterList {
public:
    // Stores the three services, empties every list and fills the class tables.
    CharacterManager(Renderer* renderer, TileManager* tileManager, Camera* camera);
    // Deletes every character it owns: the battle list's own characters and both rosters'.
    ~CharacterManager() override;
    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;

    // The fixed class tables (members 1 to 7); nothing is read from files.
    void InitClassTables();

    // An expiring floating text: every character of the list forgets the slots that refer to it.
    void ForgetFloatingText(const FloatingText* text);

    // ---- creation, lookups, lists and rosters (CharacterManager_Roster.cpp) ----
    // A new character with the manager's services, team, class and level stats; in no list yet.
    Player* CreateCharacter(std::string qbtModelName, std::string modelName, std::string nameId, int team,
                            int baseClass, int characterClass, float guiOffset, glm::vec4 colour, int kobitIndex);
    // A character of the player's collection; class, stats and ghost come from its record.
    Player* CreateKobitCharacter(int kobitIndex);
    void QueueRosterCharacter(int kobitIndex, bool isOpponent, std::string weaponRight, std::string weaponLeft,
                              std::string equipHead, std::string equipBody, std::string equipHands,
                              std::string equipFeet, std::string equipAccessory, std::string equipPet,
                              bool isLocalTeam, std::string name, int level, int characterClass, bool isRecruit,
                              int speedScore);
    int GetPendingRosterCount() const;
    int GetCharacterCount() const;
    // The first character of the list on the tile that is not removed; null when none.
    Player* GetCharacterOnTile(const Tile* tile) const;
    // Exact match: case and length count.
    Player* FindCharacterByNameId(const std::string& nameId) const;
    // The aliveIndex-th character of the list neither knocked out nor removed; null after an error line.
    Player* GetFirstAliveCharacterAtIndex(int aliveIndex) const;
    // Takes the character out of the list, reset for battle; a roster member is kept, a character of
    // neither roster (the map's) is deleted, as nobody else holds it.
    void RemoveCharacter(Player* character);
    // Resets the list's characters for battle and empties it; characters of neither roster (the map's)
    // are deleted, as nobody else holds them.
    void ClearCharacters();
    void ClearAllEquipment();
    void ClearOpponentRoster();
    void AddToPartyRoster(Player* character);
    // Dismisses a party member: out of the roster and the list, then deleted.
    void RemoveFromPartyRoster(Player* character);
    int GetPartyRosterCount() const;
    Player* FindRosterCharacter(int kobitIndex, bool isRecruit) const;
    void ClearPartyRoster();

    // ---- the frame update and the placement list (CharacterManager_Update.cpp) ----
    // Roster intake, the turn passed on from a knocked-out current character, every character's
    // update (the list, then the one being placed) and the team blink.
    void Update(float dt);
    // Appended; the first of an empty list becomes the one being placed.
    void AddPlacementCharacter(Player* character);
    // Out of the list (null removes nothing), then the one being placed is picked again at the
    // clamped index: a negative index takes the last, one past the end the first.
    void RemovePlacementCharacter(Player* character);

    // ---- the draw passes (CharacterManager_Render.cpp), in the frame's order ----
    // The frame update's part: the one being placed stands as a stone-tinted ghost on the start tile under
    // the cursor (or the mouse), facing its side's way.
    void SettlePlacementGhost(const CharacterDrawState& state);
    // Body-part matrices of the one being placed, of the placement list and of the battle list.
    void PrepareCharacterPoses(const CharacterDrawState& state);
    void RenderCharacterShadows(const CharacterPassView& view, const CharacterDrawState& state);
    void RenderCharacters(const CharacterPassView& view, const CharacterDrawState& state);
    void RenderCharacterOutlines(const CharacterPassView& view, const CharacterDrawState& state);
    void RenderHighlightedCharacters(const CharacterPassView& view, const CharacterDrawState& state);
    void RenderCharacterHuds(const Camera& camera, const CharacterDrawState& state, bool all);
    // Exploration: each character's overhead icon, through the context's overlays.
    void RenderInteractionIcons(const Camera& camera, const CharacterDrawState& state);
    // The start tile under the cursor (or the mouse) when it belongs to the local side; else null.
    Tile* GetPlacementGhostTile(const CharacterDrawState& state) const;

    // ---- map character files and the party save (CharacterManager_MapFiles.cpp,
    // CharacterManager_PartySave.cpp) ----
    // media/maps/<map>/enemies.ini into the list; false (after an error line) when it cannot be read.
    bool ImportEnemies(const std::string& mapName);
    // media/maps/<map>/exploration_characters.ini into the list, placed in the zone when one is given.
    bool ImportExplorationCharacters(const std::string& mapName, Tilezone* zone);
    // The same from the bytes of such a file; path names the file in the lines printed.
    void ReadEnemies(const std::string& text, const std::string& path);
    void ReadExplorationCharacters(const std::string& text, const std::string& path, Tilezone* zone);
    // save/party.dat read into the party roster, replacing it (a damaged file changes nothing) / written
    // from it (temporary file, then rename).
    void ImportParty();
    void ExportParty();
    // The characters of a party file's text appended to the roster.
    void ReadParty(const std::string& text, const std::string& path);
    void AddPartyRecords(const std::vector<PartyCharacterRecord>& records, const std::string& path);
    // The party file's text for the roster.
    std::string WriteParty() const;

    // The tile grid's seam.
    int GetBattleCharacterCount() const override;
    GridCharacter* GetBattleCharacter(int index) const override;
    GridCharacter* GetCurrentCharacter() const override;

    // ---- turn order and turn advance (CharacterManager_TurnOrder.cpp) ----
    // Computer's characters first from 0 in steps of 10, then the player's; no current character.
    void SetInitialTurnScores();
    // Scores 0, 10, ... by ascending speed score; no current character.
    void SetupMultiplayerTurnScores();
    // Neither current nor knocked out, highest score; null when none.
    Player* GetHighestTurnScoreCharacter() const;
    // The end-of-turn step: a status phase, or the gains, the next actor and the status tick.
    void AdvanceTurn(bool poisonPhase, bool burnPhase, bool regenPhase);
    Player* GetCharacterOfTeam(int team, int n) const;
    int CountCharactersWithPendingStatus(int statusId) const;
    Player* GetCharacterWithPendingStatus(int statusId, int n) const;
    // The score a charged skill is queued with: the best waiting score + 9 - 10 x its charge turns.
    int GetChargedActionScore(int chargeTurns) const;
    // What one advance adds to the character's score (0 under Stop, Sleep, Stone or Freeze).
    static int GetTurnSpeed(const Player& character);
    // Whether a before b among equal scores: in a match by the shared key, else by list position.
    bool ActsBeforeOnTie(const Player* a, const Player* b) const;

    // 1 to 7. Class tables, by CharacterClass.
    ClassLevelStats m_classStats[kClassCount][kClassLevelRows];
    // Total job points needed to pass from the indexed job level to the next; entries the tables
    // leave unset are 0.
    int32_t m_jobPointThresholds[kClassCount][kJobLevelRows] {};
    ClassUnlockList m_classUnlockRequirements[kClassCount];
    std::string m_classDescriptions[kClassCount][kClassDescriptionLines];
    int32_t m_classArmorClass[kClassCount] {};               // ArmorClass
    std::vector<int32_t> m_classWeaponClasses[kClassCount];  // WeaponClass values allowed in the right hand
    std::vector<int32_t> m_classOffHandClasses[kClassCount]; // WeaponClass values allowed in the left hand

    // 8. Services handed to every character, not owned.
    Renderer* m_renderer = nullptr;
    TileManager* m_tileManager = nullptr;
    ProjectileManager* m_projectileManager = nullptr;
    Camera* m_camera = nullptr;
    ParticleSystem* m_particleSystem = nullptr;
    TrailManager* m_trailManager = nullptr;
    ObjectManager* m_objectManager = nullptr;
    // What the characters read of the game (the game object's; tests give their own); may be null.
    const CharacterContext* m_context = nullptr;

    // 9 to 21. Lists and state.
    float m_rosterCountdown = 0.0f;          // seconds to the next queued roster character
    std::vector<Player*> m_partyRoster;      // owned; the player's party in roster order
    std::vector<Player*> m_characters;       // the current map or battle; owns those of neither roster
    Player* m_currentCharacter = nullptr;    // whose turn it is
    std::vector<Player*> m_placementCharacters;
    std::vector<Player*> m_opponentRoster;   // owned
    Player* m_placingCharacter = nullptr;
    int32_t m_placingIndex = 0;
    bool m_teamBlinkActive = false;
    int32_t m_teamBlinkTeam = -1;            // -1: every team
    float m_teamBlinkTimer = 0.0f;
    float m_teamBlinkDuration = 0.0f;
    // Outlines are drawn even while placing, editing or once the battle is decided.
    bool m_outlineAlways = false;

    std::vector<std::unique_ptr<PendingRosterCharacter>> m_pendingRoster;
    // Where the characters' sound events go (the audio manager in the game, a recorder in tests);
    // empty plays nothing.
    std::function<void(SoundEvent)> m_playSound;
    // The last character the exploring character sees; null when none (read by the confirm action).
    Player* m_characterInView = nullptr;
    // Called with a character about to be deleted, so holders outside the manager forget it.
    std::function<void(const Player*)> m_characterDeleted;

    // The game's queue of charged actions and the battle flow the turn advance drives; may be null.
    ActionQueue* m_actionQueue = nullptr;
    BattleTurnHost* m_battleTurnHost = nullptr;
    // What the computer-controlled characters play their turns through; may be null.
    BattleAIHost* m_battleAIHost = nullptr;
    // The local player plays the server's second side of the match (set when the match starts).
    bool m_localSecondTeam = false;

    // The indicator model files every character loads, read and meshed once for all of them.
    std::unique_ptr<QbtFileCache> m_indicatorModelCache;

private:
    // Every pointer the manager and its characters hold to the character is dropped, then it is deleted.
    void DeleteCharacter(Player* character);
    void ForgetCharacter(const Player* character);
};
