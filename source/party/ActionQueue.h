#pragma once
// The queue of charged skills waiting to fire and the battle's turn order: every character still in the
// fight and every queued action, best score first. A queued action also marks the tiles its skill will
// hit. The game object owns one for the whole run and clears it after every battle. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

class CharacterManager;
class Player;
class TileManager;
class TurnQueuePanel;
struct Skill;
class Tile;

// One charged skill waiting to fire.
struct QueuedAction {
    bool done = false;
    bool preview = false;   // stands where a skill would land while its target is chosen: no actor, no tiles
    bool remote = false;    // queued by the opponent's match notification
    int32_t score = 0;      // compared with turn scores; +10 per turn advance
    Player* owner = nullptr;
    Player* actor = nullptr;
    Tile* targetTile = nullptr;            // null when the action follows a character
    Player* followedCharacter = nullptr;
    Skill* skill = nullptr;
    std::vector<Tile*> tiles;              // the affected tiles, the centre first
};

// One line of the turn order.
struct TurnOrderEntry {
    bool isCharacter = false;
    QueuedAction* action = nullptr;
    Player* character = nullptr;
};

// The turn score of an entry: a character's, -1 under Stop or Stone; an action's own.
int GetTurnOrderScore(const TurnOrderEntry& entry);
// Higher score first.
bool CompareTurnOrderEntries(const TurnOrderEntry* a, const TurnOrderEntry* b);

// Both clients of a match must pick the same actor among equals, yet their lists differ in order and
// their teams are mirrored: a tie is broken by the side as the server numbers it, the collection index
// without the opponent's offset, then the recruit flag. Lower keys act first.
struct TurnTieKey {
    int side = 0;
    int index = 0;
    int recruit = 0;
    bool operator<(const TurnTieKey& other) const;
};
// localSecondTeam: the local player plays the server's second side.
TurnTieKey GetTurnTieKey(const Player& character, bool localSecondTeam);

class ActionQueue {
public:
    // The manager's battle list feeds the turn order, the tile manager the areas; the panel (may be
    // null) is rebuilt and animated when actions come and go.
    ActionQueue(CharacterManager* characterManager, TileManager* tileManager, TurnQueuePanel* turnQueue);
    ~ActionQueue();
    ActionQueue(const ActionQueue&) = delete;
    ActionQueue& operator=(const ActionQueue&) = delete;

    QueuedAction* AddAction(int score, Player* owner, Player* actor, Tile* targetTile, Player* followedCharacter,
                            Skill* skill, bool preview, bool remote);
    // Finishes and deletes the action; the pointer is invalid afterwards.
    void CompleteAction(QueuedAction* action);
    void ComputeAffectedTiles(QueuedAction* action, bool restrictToAttackRange);
    // Marks the tiles of every live action (recomputing only's, or all when only is null).
    void RefreshMarkedTiles(bool restrictToAttackRange, QueuedAction* only);
    void SortTurnOrder();
    // Deletes every action; their turn-order entries go with them so nothing points at a freed action.
    void Clear();
    // A character about to be deleted: actions it owns or carries out end, actions following it keep
    // aiming at its last tile, and its turn-order entry goes.
    void ForgetCharacter(const Player* character);

    std::vector<std::unique_ptr<QueuedAction>> actions;
    std::vector<std::unique_ptr<TurnOrderEntry>> turnOrder;

    CharacterManager* m_characterManager = nullptr;
    TileManager* m_tileManager = nullptr;
    TurnQueuePanel* m_turnQueue = nullptr;

private:
    // Deletes the done actions (queue order kept) and drops the panel's pointers to them.
    void PurgeDoneActions();
    // The nearest tile within 2.0 (x-z) of the point that passes the range filter; null otherwise.
    Tile* AreaTileAt(const Tile& centre, int dx, int dz, bool anyTile, bool restrictToAttackRange) const;
};
