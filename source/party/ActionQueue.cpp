// The queue of charged actions: adding and completing actions, their marked areas and the turn order.
#include "party/ActionQueue.h"

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "party/ActionArea.h"
#include "party/CharacterManager.h"
#include "party/TurnQueuePanel.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr float kAreaStep = 2.4f;        // one tile along x or z
constexpr float kAreaTileReach = 2.0f;   // a point takes a tile strictly nearer than this (x-z)
// Indices at or above this lose it in the tie key, so 10003 and 3 both give index 3.
constexpr int kOpponentIndexOffset = 10000;

// False when the manager or its context is null; ties then keep the battle list's order.
bool IsCharacterInMatch(const CharacterManager* manager)
{
    return manager && manager->m_context && manager->m_context->IsMultiplayerMatch();
}

// A linear scan keeps first-insertion order and drops repeats, so overlapping offsets of one area,
// or areas of several actions, add a tile once.
void AppendOnce(std::vector<Tile*>& list, Tile* tile)
{
    if (std::find(list.begin(), list.end(), tile) == list.end()) {
        list.push_back(tile);
    }
}

} // namespace

// An action entry scores its queued score; a null action or character scores 0. A stopped or
// stoned character gets -1, below every score of 0 or more, so it sinks behind them in the sort.
int GetTurnOrderScore(const TurnOrderEntry& entry)
{
    if (!entry.isCharacter) {
        return entry.action ? entry.action->score : 0;
    }
    const Player* c = entry.character;
    if (!c) {
        return 0;
    }
    if (c->HasStatusEffect(STATUS_EFFECT__STOP) || c->HasStatusEffect(STATUS_EFFECT__STONE)) {
        return -1;
    }
    return c->m_turnScore;
}

// Compares scores only, so equal scores are equivalent and the stable sorts below keep their
// earlier order.
bool CompareTurnOrderEntries(const TurnOrderEntry* a, const TurnOrderEntry* b)
{
    return GetTurnOrderScore(*a) > GetTurnOrderScore(*b);
}

// Lexicographic: side decides first, then index, then recruit; for example (0, 5, 1) < (1, 0, 0).
bool TurnTieKey::operator<(const TurnTieKey& other) const
{
    return std::tie(side, index, recruit) < std::tie(other.side, other.index, other.recruit);
}

TurnTieKey GetTurnTieKey(const Player& character, bool localSecondTeam)
{
    TurnTieKey key;
    const bool local = character.m_team == 0;   // teams are relative: 0 is always the local player's
    // Local with localSecondTeam false gives 0, local with it true gives 1, and an opponent with
    // it true gives 0, so both clients give the same side the same number.
    key.side = local != localSecondTeam ? 0 : 1;
    key.index = character.m_kobitIndex >= kOpponentIndexOffset ? character.m_kobitIndex - kOpponentIndexOffset
                                                                : character.m_kobitIndex;
    key.recruit = character.m_isRecruit ? 1 : 0;
    return key;
}

// Stores the three pointers without owning them; each method checks the one it uses for null.
ActionQueue::ActionQueue(CharacterManager* characterManager, TileManager* tileManager, TurnQueuePanel* turnQueue)
    : m_characterManager(characterManager)
    , m_tileManager(tileManager)
    , m_turnQueue(turnQueue)
{
}

ActionQueue::~ActionQueue()
{
    // Marks every action done and purges it, so the panel and the turn order drop their pointers
    // before the actions are freed.
    Clear();
}

// The queue owns the action; the returned pointer is valid until a purge deletes it. A preview
// keeps no target, followed character or tiles and marks nothing.
QueuedAction* ActionQueue::AddAction(int score, Player* owner, Player* actor, Tile* targetTile,
                                     Player* followedCharacter, Skill* skill, bool preview, bool remote)
{
    auto created = std::make_unique<QueuedAction>();
    QueuedAction* action = created.get();
    action->score = score;
    action->owner = owner;
    action->actor = actor;
    action->skill = skill;
    action->preview = preview;
    action->remote = remote;
    if (!preview) {
        action->targetTile = targetTile;
        action->followedCharacter = followedCharacter;
        // True computes the area even for a tile-targeted action, which later refreshes with false
        // leave as it is.
        ComputeAffectedTiles(action, true);
    }
    // Pushed before the refresh, which walks actions and must find the new one to mark its tiles.
    actions.push_back(std::move(created));
    if (!preview) {
        RefreshMarkedTiles(true, action);
    }
    SortTurnOrder();
    if (m_turnQueue) {
        m_turnQueue->RebuildTurnQueue(true);
        m_turnQueue->OpenTurnQueuePreview();
    }
    return action;
}

void ActionQueue::CompleteAction(QueuedAction* action)
{
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [action](const std::unique_ptr<QueuedAction>& a) { return a.get() == action; });
    // A null or unknown pointer changes nothing, so a second call for the same action does
    // nothing.
    if (!action || found == actions.end()) {
        return;   // not ours, or already gone
    }
    if (!action->preview && action->owner && action->owner->m_pendingChargedAction) {
        action->owner->m_pendingChargedAction = false;
        action->owner->m_chargingAction = nullptr;
    }
    action->done = true;
    if (!action->preview) {
        // With false only areas that follow a character are recomputed; this action is done and
        // skipped, so its tiles leave the marked list.
        RefreshMarkedTiles(false, nullptr);
    }
    action->tiles.clear();
    // The action is freed here; nothing below may touch the pointer.
    PurgeDoneActions();
    SortTurnOrder();
    if (m_turnQueue) {
        m_turnQueue->RebuildTurnQueue(true);
    }
}

Tile* ActionQueue::AreaTileAt(const Tile& centre, int dx, int dz, bool anyTile, bool restrictToAttackRange) const
{
    if (!m_tileManager) {
        return nullptr;
    }
    // Offsets count tiles: dx = 2 puts the point 4.8 along x from the centre.
    const glm::vec3 point = centre.position + glm::vec3(kAreaStep * dx, 0.0f, kAreaStep * dz);
    Tile* tile = m_tileManager->FindNearestTile(point, kAreaTileReach, true);
    if (!tile) {
        return nullptr;
    }
    // anyTile, or restrictToAttackRange false, skips the attack-range test.
    if (anyTile || !restrictToAttackRange || m_tileManager->IsInAttackRange(tile)) {
        return tile;
    }
    return nullptr;
}

void ActionQueue::ComputeAffectedTiles(QueuedAction* action, bool restrictToAttackRange)
{
    if (!action) {
        return;
    }
    Tile* centre = action->targetTile;
    if (!centre && action->followedCharacter) {
        // A followed area is centred on the character's present tile.
        centre = action->followedCharacter->m_tile;
    }
    // A tile-targeted area is computed once; one that follows a character moves with it.
    if (!action->followedCharacter && !restrictToAttackRange) {
        return;
    }
    action->tiles.clear();
    if (!centre) {
        return;
    }
    const Player* actor = action->actor;
    const Skill* selected = actor ? actor->m_selectedSkill : nullptr;
    const bool anyTile = selected && selected->m_areaHitsAll;
    const bool ownTile = selected && selected->m_targetsSelf;
    // Radius 0 leaves the centre alone; a null skill gives shape -1, which matches no branch and
    // leaves the tiles empty.
    const int radius = actor ? actor->m_progress.m_areaRadius : 0;
    const Tile* actorTile = actor ? actor->m_tile : nullptr;
    const int shape = action->skill ? action->skill->m_rangeShape : -1;

    auto take = [&](int dx, int dz, bool dropOwnTile) {
        Tile* tile = AreaTileAt(*centre, dx, dz, anyTile, restrictToAttackRange);
        // Only the diagonal fill drops the actor's tile, and only when the skill does not target
        // self; the straight arms keep it.
        if (!tile || (dropOwnTile && !ownTile && tile == actorTile)) {
            return;
        }
        AppendOnce(action->tiles, tile);
    };

    // These offsets fill the diamond |dx| + |dz| <= radius. For radius 2, the arms give 8 tiles
    // and e = 1, k = 1 gives the four (±1, ±1). With the centre that makes 13, repeats dropped by
    // AppendOnce.
    if (shape == 0 || shape == 2) {
        // The centre skips the range filter and the own-tile drop.
        action->tiles.push_back(centre);
        for (int e = 1; e <= radius; ++e) {
            take(-e, 0, false);
            take(e, 0, false);
            take(0, -e, false);
            take(0, e, false);
            for (int k = e; k <= radius - e; ++k) {
                const int offsets[8][2] = {{-e, -k}, {-k, -e}, {-e, k}, {-k, e}, {e, -k}, {k, -e}, {e, k}, {k, e}};
                for (const auto& o : offsets) {
                    take(o[0], o[1], true);
                }
            }
        }
    } else if (shape == 1) {
        // Only the four straight arms, each up to radius tiles out, minus the cut.
        action->tiles.push_back(centre);
        // Tiles behind the actor, seen along the row or column towards the centre, are cut.
        AreaBehindCut cut;
        if (actorTile && actorTile != centre) {
            cut = AreaBehindCut(actorTile->gridCoords[0], actorTile->gridCoords[1], centre->gridCoords[0],
                                centre->gridCoords[1]);
        }
        auto behind = [&](const Tile* tile) { return cut.Behind(tile->gridCoords[0], tile->gridCoords[1]); };
        for (int e = 1; e <= radius; ++e) {
            const int offsets[4][2] = {{-e, 0}, {e, 0}, {0, -e}, {0, e}};
            for (const auto& o : offsets) {
                Tile* tile = AreaTileAt(*centre, o[0], o[1], anyTile, restrictToAttackRange);
                // Unlike the diamond, the arms here also drop the actor's tile unless the skill
                // targets self.
                if (!tile || (!ownTile && tile == actorTile) || behind(tile)) {
                    continue;
                }
                AppendOnce(action->tiles, tile);
            }
        }
    }
}

void ActionQueue::RefreshMarkedTiles(bool restrictToAttackRange, QueuedAction* only)
{
    if (!m_tileManager) {
        return;
    }
    std::vector<Tile*>& marked = m_tileManager->m_markedTiles;
    // Rebuilt from scratch from every live action; preview and done actions add nothing.
    marked.clear();
    for (const auto& a : actions) {
        QueuedAction* action = a.get();
        if (action->preview || action->done) {
            continue;
        }
        // A given only recomputes that action alone; the others add the tiles they already hold.
        if (!only || only == action) {
            ComputeAffectedTiles(action, restrictToAttackRange);
        }
        for (Tile* tile : action->tiles) {
            AppendOnce(marked, tile);
        }
    }
}

void ActionQueue::SortTurnOrder()
{
    turnOrder.clear();
    if (m_characterManager) {
        const std::vector<Player*>& list = m_characterManager->m_characters;
        std::vector<Player*> alive;
        for (Player* p : list) {
            if (!p->m_knockedOut && !p->m_removed) {
                alive.push_back(p);
            }
        }
        // In a match both clients must show and use the same order: equals go by the shared key.
        if (IsCharacterInMatch(m_characterManager)) {
            const bool second = m_characterManager->m_localSecondTeam;
            std::stable_sort(alive.begin(), alive.end(), [second](const Player* a, const Player* b) {
                return GetTurnTieKey(*a, second) < GetTurnTieKey(*b, second);
            });
        }
        for (Player* p : alive) {
            auto entry = std::make_unique<TurnOrderEntry>();
            entry->isCharacter = true;
            entry->character = p;
            turnOrder.push_back(std::move(entry));
        }
    }
    // Every remaining action gets an entry, preview ones included, ranked by its own score.
    for (const auto& a : actions) {
        auto entry = std::make_unique<TurnOrderEntry>();
        entry->action = a.get();
        turnOrder.push_back(std::move(entry));
    }
    // Stable, so equal scores keep characters before actions and actions in queue order.
    std::stable_sort(turnOrder.begin(), turnOrder.end(),
                     [](const std::unique_ptr<TurnOrderEntry>& a, const std::unique_ptr<TurnOrderEntry>& b) {
                         return CompareTurnOrderEntries(a.get(), b.get());
                     });
}

void ActionQueue::PurgeDoneActions()
{
    for (const auto& a : actions) {
        if (a->done) {
            // Reset only while the owner still points at this action, so a newer charge of the
            // same owner stays.
            if (a->owner && a->owner->m_chargingAction == a.get()) {
                a->owner->m_chargingAction = nullptr;
                a->owner->m_pendingChargedAction = false;
            }
            if (m_turnQueue) {
                m_turnQueue->ForgetAction(a.get());
            }
            // Entries and panel pointers go before the erase below frees the actions, so none
            // outlives its action.
            std::erase_if(turnOrder, [&](const std::unique_ptr<TurnOrderEntry>& e) { return e->action == a.get(); });
        }
    }
    std::erase_if(actions, [](const std::unique_ptr<QueuedAction>& a) { return a->done; });
}

void ActionQueue::Clear()
{
    for (const auto& a : actions) {
        // Preview actions end too; tiles are emptied before the purge.
        a->done = true;
        a->tiles.clear();
    }
    PurgeDoneActions();
}

void ActionQueue::ForgetCharacter(const Player* character)
{
    if (!character) {
        return;
    }
    bool ended = false;
    for (const auto& a : actions) {
        if (a->owner == character || a->actor == character) {
            a->done = true;
            ended = true;
        }
        if (a->followedCharacter == character) {
            // The last tile becomes a fixed target, so later refreshes with false no longer move
            // the area.
            a->targetTile = character->m_tile;
            a->followedCharacter = nullptr;
        }
    }
    std::erase_if(turnOrder,
                  [character](const std::unique_ptr<TurnOrderEntry>& e) { return e->character == character; });
    if (m_turnQueue) {
        m_turnQueue->ForgetCharacter(character);
    }
    if (ended) {
        // Only when an action ended: the purge frees them and the refresh with false drops their
        // tiles from the marked list.
        PurgeDoneActions();
        RefreshMarkedTiles(false, nullptr);
    }
}
