#include "GameServer.h"

#include "LogText.h"
#include "MatchClue.h"
#include "UdpEchoServer.h"

#include "service.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace {

using Lumex::Notification;
using Lumex::Request;
using Lumex::Response;

// A rejoin takes over a player whose stream has ended; one still closing gets this long to finish.
constexpr auto kRejoinStreamWait = std::chrono::seconds(2);
// How often the sweep looks for matches that both players left: a drop comes at most this late.
constexpr auto kSweepInterval = std::chrono::milliseconds(100);

// A client's text as a log line shows it: quoted, printable, cut to a few hundred bytes.
std::string Q(const std::string& text)
{
    return servers::QuoteForLog(text);
}

struct Match;

// One joined user. A user belongs to the connection (gRPC peer) it joined or rejoined from; requests
// and the notification stream that name it must come over that connection.
struct Player {
    // The key of Impl::players. A join with an id already there either replaces the old player or
    // is refused.
    std::string userId;
    // The gRPC peer the user joined or rejoined from. Every match request and subscription for
    // this user must come from it.
    std::string peer;
    int team = 0;                       // Team_Id of its InitNotification: 0 or 1
    // Not owning; the Match belongs to Impl::matches. RemovePlayer takes the player out of the
    // match's list before the Player is destroyed.
    Match* match = nullptr;
    std::deque<Notification> outbox;    // notifications waiting for its stream
    uint64_t streamGeneration = 0;      // id of its current stream; a new stream replaces the old one
    bool streamOpen = false;
    bool endStream = false;             // a test asked to end the open stream
    bool subscribedOnce = false;
    bool rejoined = false;              // the next subscription gets After_Rejoin
    // Set when the stream closes during placement or battle. The rejoin grace counts from leftAt,
    // and a new subscription or a rejoin clears the flag.
    bool left = false;
    std::chrono::steady_clock::time_point leftAt;   // when its stream closed
    // Set by LoadingComplete; the match moves on to placement once both players have it.
    bool loadingComplete = false;
    // The last value of Ready_To_Play. A false value clears it again.
    bool ready = false;
};

// The phase only moves forward: LOADING once both streams are open, PLACEMENT after both
// LoadingComplete, BATTLE once both are ready, ENDED after an accepted win or an opponent who does
// not come back.
enum MatchPhase : int {
    MATCH_PHASE__WAITING = 0, // fewer than two players subscribed
    MATCH_PHASE__LOADING = 1, // init and teams sent; waiting for both LoadingComplete
    MATCH_PHASE__PLACEMENT = 2,
    MATCH_PHASE__BATTLE = 3,
    MATCH_PHASE__ENDED = 4,
};

// Owned by Impl::matches and erased once its last player is removed. The player pointers point
// into Impl::players.
struct Match {
    int id = 0;
    // The join's custom attribute. An empty value means a match joined without a lobby; such a
    // match is never shared by attribute and cannot be rejoined.
    std::string attribute;
    std::vector<Player*> players; // at most two, in join order
    // A random number from 1 to 999999 that is sent in both inits. A win must carry
    // Networking::RandomNumberAnswer of it.
    int32_t clue = 0;
    MatchPhase phase = MATCH_PHASE__WAITING;
};

// The members come from options.teamSource when it is set, else from DefaultGameServerTeam; each
// is copied field by field into one Character of the team.
void FillTeam(Lumex::InitMultiplayerKobitTeam& team, const Player& player, const GameServerTeamSource& source)
{
    team.set_user_id(player.userId);
    team.set_team_id(player.team);
    const std::vector<GameServerTeamMember> members =
        source ? source(player.userId, player.team) : DefaultGameServerTeam(player.userId, player.team);
    for (const GameServerTeamMember& m : members) {
        Lumex::Character* character = team.add_characters();
        character->set_kobitindex(m.kobitIndex);
        character->set_kobitclass(m.kobitClass);
        character->set_level_stat(m.level);
        character->set_kobitname(m.name);
        character->set_speed_score(m.speedScore);
        character->set_is_recruit(m.isRecruit);
        character->set_equip_right_weapon(m.rightWeapon);
        character->set_equip_left_weapon(m.leftWeapon);
        character->set_equip_head(m.head);
        character->set_equip_body(m.body);
        character->set_equip_hands(m.hands);
        character->set_equip_feet(m.feet);
        character->set_equip_accessory(m.accessory);
        character->set_equip_pet(m.pet);
    }
}

// Names a request case for log lines only; an unset or unknown case shows as "none".
std::string CaseName(Request::DataCase c)
{
    switch (c) {
    case Request::kJoinGame: return "Join_Game";
    case Request::kMoveCursor: return "Move_Cursor";
    case Request::kRejoinGame: return "Rejoin_Game";
    case Request::kPlaceCharacters: return "Place_Characters";
    case Request::kRemoveCharacter: return "Remove_Character";
    case Request::kReadyToPlay: return "Ready_To_Play";
    case Request::kMakeTurn: return "Make_Turn";
    case Request::kClientPing: return "Client_Ping";
    case Request::kWin: return "Win";
    case Request::kLoadingProgress: return "LoadingProgress";
    case Request::kLoadingComplete: return "LoadingComplete";
    default: return "none";
    }
}

} // namespace

// One mutex guards the players, the matches, the streams' state and the test controls. The
// condition variable `wake` is notified on every push, removal, stream change and stop, and each
// waiter also uses a time-out.
struct GameServer::Impl final : public Lumex::Playing::Service {
    GameServerOptions options;
    std::unique_ptr<grpc::Server> server;
    int port = 0;
    UdpEchoServer probeResponder; // answers the clients' latency probe on the same port number

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    // Owns every Player, keyed by user id, so a user id stands for at most one joined player.
    std::map<std::string, std::unique_ptr<Player>> players;
    // Owns every Match. Players point into these, so a match is erased only when RemovePlayer
    // takes its last player.
    std::vector<std::unique_ptr<Match>> matches;
    int nextMatchId = 1;
    // Starts at 1, so no stream ever gets the 0 a new Player holds as its streamGeneration.
    uint64_t nextStreamId = 1;
    std::mt19937 random{std::random_device{}()};
    std::thread sweeper; // runs Sweep between Start and Stop

    // Kept apart from `mutex`, because Log runs both with and without that lock held. It keeps
    // each line whole.
    std::mutex logMutex;

    // Test controls and records, under mutex.
    bool holdAnswers = false;
    // How many of the next OK answers carry the request id plus 1000. A new value replaces the old
    // one.
    int wrongIdAnswers = 0;
    // When 0 or more, the next join is answered with this code and a false result, once; -1 means
    // no refusal is set.
    int refuseJoinCode = -1;
    bool joinAnsweredWithAnotherCase = false;
    std::vector<GameServer::RequestRecord> requestLog;
    std::vector<GameServer::SubscriptionRecord> subscriptions;

    explicit Impl(GameServerOptions o) : options(std::move(o)) {}

    template <typename... Parts>
    void Log(const Parts&... parts)
    {
        if (options.quiet) {
            return;
        }
        std::ostringstream line;
        line << "[GameServer] ";
        (line << ... << parts);
        std::lock_guard<std::mutex> lock(logMutex);
        // The line is built before the lock, so only the write itself is serialised.
        std::ostream& out = options.log ? *options.log : std::cout;
        out << line.str() << std::endl;
    }

    // ---- helpers, called with mutex held ----

    void Push(Player& player, const Notification& notification)
    {
        // The outbox has no bound. The notification wakes the stream loops, and each loop checks
        // only its own player's outbox.
        player.outbox.push_back(notification);
        wake.notify_all();
    }

    void PushToMatch(Match& match, const Notification& notification)
    {
        // The sender is in the list too, so each player also gets its own relayed action back on
        // its stream.
        for (Player* p : match.players) {
            Push(*p, notification);
        }
    }

    // Returns null while the match holds only this player.
    Player* Opponent(const Player& player)
    {
        for (Player* p : player.match->players) {
            if (p != &player) {
                return p;
            }
        }
        return nullptr;
    }

    // Both players hold an open stream for the first time: send each its init and both teams.
    void MaybeStartSetUp(Match& match)
    {
        // The phase check makes the set-up run once per match, even though every later
        // subscription calls this again.
        if (match.phase != MATCH_PHASE__WAITING || match.players.size() != 2) {
            return;
        }
        for (Player* p : match.players) {
            if (!p->streamOpen) {
                return;
            }
        }
        match.phase = MATCH_PHASE__LOADING;
        Log("Match ", match.id, ": both players subscribed, sending init and teams (map ", options.mapName, ")");
        // Each player gets its init first and then the teams of both players in join order: three
        // notifications for each of the two players.
        for (Player* p : match.players) {
            Player* other = Opponent(*p);
            Notification init;
            Lumex::InitNotification* data = init.mutable_init();
            data->set_user_id(p->userId);
            data->set_opponent_user_id(other->userId);
            data->set_team_id(p->team);
            data->set_mapname(options.mapName);
            data->set_randomnumberclue(match.clue);
            Push(*p, init);
            for (Player* teamOwner : match.players) {
                Notification team;
                FillTeam(*team.mutable_multiplayer_team(), *teamOwner, options.teamSource);
                Push(*p, team);
            }
        }
    }

    // Every player still in the match gets the same notification, naming the winner and the reward
    // amounts from the options. The phase is set first, so later requests relay nothing.
    void EndMatch(Match& match, const Player& winner)
    {
        match.phase = MATCH_PHASE__ENDED;
        Notification end;
        Lumex::EndMatchGameNotification* data = end.mutable_end_match();
        data->set_user_id(winner.userId);
        data->set_lumex_reward(options.lumexReward);
        for (const std::string& item : options.itemRewards) {
            data->add_item_rewards()->set_item_id(item);
        }
        PushToMatch(match, end);
        Log("Match ", match.id, ": won by ", Q(winner.userId), ", End_Match sent to both players");
    }

    // Unlinks the player from its match, erases the match if it is now empty, then destroys the
    // Player. Any pointer to it is stale after this. The notification lets stream loops see
    // PlayerGone and lets a waiting rejoin see the removal.
    void RemovePlayer(const std::string& userId)
    {
        auto it = players.find(userId);
        if (it == players.end()) {
            return;
        }
        Player* player = it->second.get();
        if (Match* match = player->match) {
            auto& list = match->players;
            list.erase(std::remove(list.begin(), list.end(), player), list.end());
            if (list.empty()) {
                matches.erase(std::remove_if(matches.begin(), matches.end(),
                                             [match](const std::unique_ptr<Match>& m) { return m.get() == match; }),
                              matches.end());
            }
        }
        players.erase(it);
        wake.notify_all();
    }

    // An ended match keeps a player while its stream is open (the end is still to be read, and a late
    // request is answered); then the player goes, and the match with the last of them. Called where no
    // caller holds one of the match's players that could go.
    void DropEndedPlayers(Match& match)
    {
        if (match.phase != MATCH_PHASE__ENDED) {
            return;
        }
        // The ids are gathered first. RemovePlayer changes match.players, and the last removal
        // destroys `match` itself, so the second loop never touches the match.
        std::vector<std::string> gone;
        for (Player* p : match.players) {
            if (!p->streamOpen) {
                gone.push_back(p->userId);
            }
        }
        for (const std::string& userId : gone) {
            RemovePlayer(userId); // the last one takes the match with it
        }
    }

    // ---- join and rejoin ----

    Lumex::JoinGameResponse::ReturnCode Join(const Request& request, const std::string& peer)
    {
        const Lumex::JoinGameRequest& join = request.join_game();
        const std::string& userId = request.user_id();
        // Whether the token belongs to this user is settled in Answer before Join runs; here only
        // a missing token is refused.
        if (join.client_access_token().empty()) {
            Log("Join of ", Q(userId), " refused: no access token");
            return Lumex::JoinGameResponse::ERROR_CLIENT_ACCESS_TOKEN_NOT_PROVIDED;
        }
        auto existing = players.find(userId);
        if (existing != players.end()) {
            const Player& old = *existing->second;
            // A user still waiting for an opponent without a stream (its client went away) may join
            // again; one with a live stream or a match under way may not.
            const bool waitingAlone = old.match && old.match->phase == MATCH_PHASE__WAITING && !old.streamOpen;
            // A player with no match, or whose match has ended, falls through, and the old
            // registration is replaced.
            if (old.match && old.match->phase != MATCH_PHASE__ENDED && !waitingAlone) {
                Log("Join of ", Q(userId), " refused: already joined");
                return Lumex::JoinGameResponse::ERROR_THIS_USER_ALREADY_JOINED;
            }
            RemovePlayer(userId); // the old registration is over: this is a new game
        }

        Match* match = nullptr;
        // The first match not yet ended that has the same attribute wins. For example, two joins
        // with attribute "A" share one match, and a third "A" gets ERROR_WRONG_CUSTOM_ATTRIBUTE
        // until that match ends. With an empty attribute, a full match is passed over and the loop
        // goes on, so a new match may open.
        for (auto& m : matches) {
            if (m->attribute == join.custom_attribute() && m->phase != MATCH_PHASE__ENDED) {
                if (m->phase == MATCH_PHASE__WAITING && m->players.size() < 2) {
                    match = m.get();
                    break;
                }
                // A lobby's attribute names one match of two; without a lobby, a new match opens.
                if (!join.custom_attribute().empty()) {
                    Log("Join of ", Q(userId), " refused: match ", Q(join.custom_attribute()), " is full");
                    return Lumex::JoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE;
                }
            }
        }
        if (!match) {
            auto created = std::make_unique<Match>();
            created->id = nextMatchId++;
            created->attribute = join.custom_attribute();
            created->clue = std::uniform_int_distribution<int32_t>(1, 999999)(random);
            match = created.get();
            matches.push_back(std::move(created));
        }

        auto player = std::make_unique<Player>();
        player->userId = userId;
        player->peer = peer;
        // The first player takes team 0 and the second the other team. If the team-0 player of a
        // waiting match joined again, the one left keeps team 1 and the new one gets 0.
        player->team = match->players.empty() ? 0 : 1 - match->players.front()->team;
        player->match = match;
        match->players.push_back(player.get());
        Log("User ", Q(userId), " joined match ", match->id, " as team ", player->team, " (access token <redacted>)");
        // The Player is moved into the map last, because the pointer held in the match and the log
        // line above still use it.
        players[userId] = std::move(player);
        return Lumex::JoinGameResponse::SUCCESS;
    }

    // A rejoin names no token (the protocol's RejoinGameRequest has none). It takes over a player only
    // where that can be the player itself: a match still on, the match's own attribute (random from
    // the lobby, so only the pair knows it; a match joined without one can't be rejoined), a connection
    // that no other player joined over, and a player whose stream has ended, so a live session is never
    // taken away.
    grpc::Status Rejoin(const Request& request, const std::string& peer, Response& response,
                        std::unique_lock<std::mutex>& lock)
    {
        // Every refusal by return code still has OK status and a false result. A transport-level
        // refusal uses PERMISSION_DENIED instead.
        auto answer = [&response](Lumex::RejoinGameResponse::ReturnCode code) {
            response.mutable_rejoin_game()->set_return_code(code);
            response.set_result(code == Lumex::RejoinGameResponse::SUCCESS);
            return grpc::Status::OK;
        };
        const std::string userId = request.user_id();
        auto it = players.find(userId);
        if (it == players.end() || !it->second->match || it->second->match->phase == MATCH_PHASE__ENDED) {
            Log("Rejoin of ", Q(userId), " refused: user not found");
            return answer(Lumex::RejoinGameResponse::ERROR_USER_NOT_FOUND);
        }
        if (it->second->match->attribute.empty() || it->second->match->attribute != request.rejoin_game().custom_attribute()) {
            Log("Rejoin of ", Q(userId), " refused: wrong custom attribute");
            return answer(Lumex::RejoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE);
        }
        // The scan covers every player, so a connection that already carries a different user can
        // never take this one over. The same user may rejoin over its own connection.
        for (const auto& [otherId, other] : players) {
            if (otherId != userId && other->peer == peer) {
                Log("Rejoin of ", Q(userId), " refused: ", Q(otherId), " joined over this connection");
                return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "this connection belongs to another player");
            }
        }
        Player* player = it->second.get();
        // Waiting releases the mutex, so the player may be removed or replaced meanwhile. This
        // check looks it up again by id before `player` is touched.
        auto removed = [&] {
            const auto found = players.find(userId);
            return found == players.end() || found->second.get() != player;
        };
        // Waits up to two seconds for an old stream to finish closing. It stops sooner on stop, on
        // removal, or once the stream has ended.
        wake.wait_for(lock, kRejoinStreamWait, [&] { return stopping || removed() || !player->streamOpen; });
        // `removed()` is tested before `player->match`, so a Player destroyed during the wait is
        // never dereferenced. A match that ended during the wait counts as not found.
        if (stopping || removed() || player->match->phase == MATCH_PHASE__ENDED) {
            Log("Rejoin of ", Q(userId), " refused: user not found");
            return answer(Lumex::RejoinGameResponse::ERROR_USER_NOT_FOUND);
        }
        // A stream still open after the wait is left alone unless the rejoin comes from that
        // stream's own connection.
        if (player->streamOpen && player->peer != peer) {
            Log("Rejoin of ", Q(userId), " refused: its stream is still open on another connection");
            return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "the player's stream is still open");
        }
        // Marking `rejoined` makes the next subscription from the new peer push After_Rejoin.
        player->peer = peer;
        player->left = false;
        player->rejoined = true;
        Log("User ", Q(userId), " rejoined match ", player->match->id);
        return answer(Lumex::RejoinGameResponse::SUCCESS);
    }

    // ---- match requests ----

    void RelayTurn(Player& player, const Lumex::MakeTurnRequest& turn, Lumex::MakeTurnResponse& answer)
    {
        // Each turn kind fills one notification case and sets the matching empty answer case. A
        // turn with no case relays nothing and leaves the answer empty.
        Notification n;
        const int32_t index = turn.characterindex();
        switch (turn.Data_case()) {
        case Lumex::MakeTurnRequest::kMove: {
            auto* d = n.mutable_move_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            if (turn.move().has_target_position()) {
                d->mutable_targetposition()->CopyFrom(turn.move().target_position());
            }
            answer.mutable_move();
            break;
        }
        case Lumex::MakeTurnRequest::kEquip: {
            auto* d = n.mutable_equip_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            d->set_equip_slot_id(turn.equip().equip_slot_id());
            d->set_equip_item(turn.equip().equip_item());
            answer.mutable_equip();
            break;
        }
        case Lumex::MakeTurnRequest::kSetDirection: {
            auto* d = n.mutable_setdirection_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            if (turn.setdirection().has_direction()) {
                d->mutable_targetdirection()->CopyFrom(turn.setdirection().direction());
            }
            answer.mutable_setdirection();
            break;
        }
        case Lumex::MakeTurnRequest::kEndTurn: {
            auto* d = n.mutable_endturn_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            d->set_reducetimer(turn.endturn().reducetimer());
            answer.mutable_endturn();
            break;
        }
        case Lumex::MakeTurnRequest::kAction:
            RelayAction(player, index, turn.action(), n, *answer.mutable_action());
            break;
        default:
            Log("Make_Turn of ", Q(player.userId), " carries no action; nothing relayed");
            return;
        }
        // RelayAction leaves the notification unset for an action with no case, and then nothing
        // is pushed.
        if (n.data_case() != Notification::DATA_NOT_SET) {
            PushToMatch(*player.match, n);
        }
    }

    // Copies the action's fields into the notification for the match and sets the matching answer
    // case. A special skill goes out as a skill notification with only the target and the skill
    // used.
    void RelayAction(Player& player, int32_t index, const Lumex::ActionRequest& action, Notification& n,
                     Lumex::ActionResponse& answer)
    {
        switch (action.Data_case()) {
        case Lumex::ActionRequest::kAttack: {
            const auto& a = action.attack();
            auto* d = n.mutable_attack_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            if (a.has_target_position()) {
                d->mutable_targetposition()->CopyFrom(a.target_position());
            }
            d->set_damagedone(a.damagedone());
            d->set_hitchance(a.hitchance());
            d->set_hitoverride(a.hitoverride());
            d->set_spellprocoverride(a.spellprocoverride());
            d->set_weaponprocoverride(a.weaponprocoverride());
            answer.mutable_attack();
            break;
        }
        case Lumex::ActionRequest::kUseClassSkill: {
            const auto& a = action.use_class_skill();
            auto* d = n.mutable_skill_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            if (a.has_target_position()) {
                d->mutable_targetposition()->CopyFrom(a.target_position());
            }
            d->set_skill_used(a.skill_used());
            d->set_damagedone(a.damagedone());
            d->set_hitchance(a.hitchance());
            d->set_hitoverride(a.hitoverride());
            d->set_spellprocoverride(a.spellprocoverride());
            d->set_weaponprocoverride(a.weaponprocoverride());
            answer.mutable_use_class_skill();
            break;
        }
        case Lumex::ActionRequest::kSpecialSkill: {
            // The client never sends it; relay it as a skill so nothing is silently lost.
            const auto& a = action.special_skill();
            auto* d = n.mutable_skill_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            if (a.has_target_position()) {
                d->mutable_targetposition()->CopyFrom(a.target_position());
            }
            d->set_skill_used(a.skill_used());
            answer.mutable_special_skill();
            break;
        }
        case Lumex::ActionRequest::kDefend: {
            auto* d = n.mutable_defend_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            if (action.defend().has_target_position()) {
                d->mutable_targetposition()->CopyFrom(action.defend().target_position());
            }
            answer.mutable_defend();
            break;
        }
        case Lumex::ActionRequest::kChargeSkill: {
            const auto& a = action.chargeskill();
            auto* d = n.mutable_charge_skill_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            if (a.has_target_position()) {
                d->mutable_targetposition()->CopyFrom(a.target_position());
            }
            d->set_skill_used(a.skill_used());
            d->set_turnscore(a.turnscore());
            d->set_followcharacter(a.followcharacter());
            answer.mutable_chargeskill();
            break;
        }
        case Lumex::ActionRequest::kChargeSkillCompleted: {
            auto* d = n.mutable_charge_skill_completed_character();
            d->set_user_id(player.userId);
            d->set_characterindex(index);
            d->set_skill_used(action.chargeskillcompleted().skill_used());
            answer.mutable_chargeskillcomplete();
            break;
        }
        default:
            Log("Action of ", Q(player.userId), " carries no case; nothing relayed");
            break;
        }
    }

    // Returns whether the win was accepted. Only placement and battle take one, and an accepted
    // win ends the match at once.
    bool HandleWin(Player& player, const Lumex::WinRequest& win)
    {
        Match& match = *player.match;
        if (match.phase != MATCH_PHASE__PLACEMENT && match.phase != MATCH_PHASE__BATTLE) {
            Log("Win of ", Q(player.userId), " rejected: match ", match.id, " is not being played");
            return false;
        }
        // The claimant names the enemy side: 2 when it plays team 1, else 1.
        const int32_t expectedTeam = player.team == 1 ? 2 : 1;
        // Both the team and the answer must match. A wrong claim makes the answer's result false
        // and leaves the match going.
        if (win.team_id() != expectedTeam || win.randomnumberanswer() != Networking::RandomNumberAnswer(match.clue)) {
            Log("Win of ", Q(player.userId), " rejected: team ", win.team_id(), " or answer to the clue is wrong");
            return false;
        }
        EndMatch(match, player);
        return true;
    }

    // Runs the token check, then the answer under the lock, then the scripted id change, and last
    // the drop of players of an ended match who have no stream.
    grpc::Status ProcessRequest(grpc::ServerContext* context, const Request* request, Response* response) override
    {
        const std::string peer = context->peer();
        // Asked before the server's lock: the check may wait for the backend.
        std::optional<std::string> tokenOwner;
        if (request->Data_case() == Request::kJoinGame && !request->join_game().client_access_token().empty() &&
            options.accessTokenCheck) {
            tokenOwner = options.accessTokenCheck(request->join_game().client_access_token());
        }
        std::unique_lock<std::mutex> lock(mutex);
        if (options.recordRequests) {
            requestLog.push_back({request->user_id(), request->request_id(), static_cast<int>(request->Data_case())});
        }
        grpc::Status status = Answer(context, request, response, peer, tokenOwner, lock);
        // Only OK answers are shifted, and each one takes one from the count. For example, request
        // id 7 is answered as 1007.
        if (status.ok() && wrongIdAnswers > 0) {
            --wrongIdAnswers;
            response->set_request_id(request->request_id() + 1000);
        }
        // A player of an ended match without a stream has nothing more to hear.
        const auto sender = players.find(request->user_id());
        // Runs after Answer, so no reference into the players is still held when DropEndedPlayers
        // removes them.
        if (sender != players.end() && sender->second->match) {
            DropEndedPlayers(*sender->second->match);
        }
        return status;
    }

    // The answer to one request, with the server's mutex held (a held answer waits on it).
    grpc::Status Answer(grpc::ServerContext* context, const Request* request, Response* response, const std::string& peer,
                        const std::optional<std::string>& tokenOwner, std::unique_lock<std::mutex>& lock)
    {
        // The default answer echoes the request id with a true result. Later steps set the case
        // and may turn the result false.
        response->set_request_id(request->request_id());
        response->set_result(true);

        if (request->user_id().empty()) {
            Log("Request ", request->request_id(), " without user id refused");
            return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "User_Id is empty");
        }
        if (request->Data_case() == Request::kJoinGame) {
            // Both scripted join answers come before the token check and each is used up by one
            // join.
            if (joinAnsweredWithAnotherCase) {
                joinAnsweredWithAnotherCase = false;
                response->mutable_client_ping();
                Log("Join of ", Q(request->user_id()), " answered with another case as scripted");
                return grpc::Status::OK;
            }
            if (refuseJoinCode >= 0) {
                response->mutable_join_game()->set_return_code(
                    static_cast<Lumex::JoinGameResponse::ReturnCode>(refuseJoinCode));
                response->set_result(false);
                Log("Join of ", Q(request->user_id()), " refused with code ", refuseJoinCode, " as scripted");
                refuseJoinCode = -1;
                return grpc::Status::OK;
            }
            // The user id must be the account whose token the backend issued and still honours.
            if (!request->join_game().client_access_token().empty()) {
                if (!tokenOwner) {
                    Log("Join of ", Q(request->user_id()), " refused: an access token the backend did not issue or has ended");
                    return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "the access token is not valid");
                }
                if (*tokenOwner != request->user_id()) {
                    Log("Join of ", Q(request->user_id()), " refused: the access token is ", Q(*tokenOwner), "'s");
                    return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "the access token belongs to another user");
                }
            }
            const auto code = Join(*request, peer);
            response->mutable_join_game()->set_return_code(code);
            response->set_result(code == Lumex::JoinGameResponse::SUCCESS);
            return grpc::Status::OK;
        }
        // A rejoin is answered before the hold and the peer check, because it is how a player
        // moves to a new connection.
        if (request->Data_case() == Request::kRejoinGame) {
            return Rejoin(*request, peer, *response, lock);
        }

        // While answers are held, the wait releases the mutex and checks every 20 ms, so a stop or
        // a cancelled call ends it.
        while (holdAnswers && !stopping && !context->IsCancelled()) {
            wake.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (stopping || context->IsCancelled()) {
            return grpc::Status(grpc::StatusCode::CANCELLED, "answer held until the call ended");
        }
        auto it = players.find(request->user_id());
        // Every match request must come from the connection that joined or last rejoined for this
        // user id.
        if (it == players.end() || it->second->peer != peer) {
            Log("Request ", request->request_id(), " (", CaseName(request->Data_case()), ") for user ",
                Q(request->user_id()), " refused: that user did not join over this connection");
            return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "user id does not belong to this connection");
        }
        Player& player = *it->second;
        Match& match = *player.match;
        // A match that has ended still answers requests but relays nothing more to the players.
        const bool open = match.phase != MATCH_PHASE__ENDED;

        switch (request->Data_case()) {
        case Request::kClientPing:
            response->mutable_client_ping();
            return grpc::Status::OK;
        case Request::kMoveCursor: {
            response->mutable_move_cursor();
            Notification n;
            auto* d = n.mutable_cursor_position();
            d->set_user_id(player.userId);
            if (request->move_cursor().has_position()) {
                d->mutable_position()->CopyFrom(request->move_cursor().position());
            }
            if (open) PushToMatch(match, n);
            break;
        }
        case Request::kPlaceCharacters: {
            response->mutable_place_characters();
            Notification n;
            auto* d = n.mutable_placed_character();
            d->set_user_id(player.userId);
            d->set_characterindex(request->place_characters().characterindex());
            if (request->place_characters().has_position()) {
                d->mutable_position()->CopyFrom(request->place_characters().position());
            }
            if (open) PushToMatch(match, n);
            break;
        }
        case Request::kRemoveCharacter: {
            response->mutable_remove_character();
            Notification n;
            auto* d = n.mutable_remove_character();
            d->set_user_id(player.userId);
            d->set_characterindex(request->remove_character().characterindex());
            if (request->remove_character().has_position()) {
                d->mutable_position()->CopyFrom(request->remove_character().position());
            }
            if (open) PushToMatch(match, n);
            break;
        }
        case Request::kReadyToPlay: {
            response->mutable_ready_to_play();
            Notification n;
            auto* d = n.mutable_ready_to_play();
            d->set_user_id(player.userId);
            d->set_ready(request->ready_to_play().ready());
            // The flag is stored even in an ended match. Both flags are checked only during
            // placement.
            player.ready = request->ready_to_play().ready();
            if (!open) break;
            PushToMatch(match, n);
            // Battle starts only when both players' last Ready_To_Play said true. A false sent in
            // between holds the start back.
            if (match.phase == MATCH_PHASE__PLACEMENT && match.players.size() == 2 &&
                match.players[0]->ready && match.players[1]->ready) {
                match.phase = MATCH_PHASE__BATTLE;
                Notification started;
                started.mutable_battle_started();
                PushToMatch(match, started);
                Log("Match ", match.id, ": both players ready, battle started");
            }
            break;
        }
        case Request::kLoadingProgress: {
            response->mutable_loading_progress();
            Notification n;
            auto* d = n.mutable_loading_progress();
            d->set_user_id(player.userId);
            d->set_loading_progress(request->loadingprogress().loading_progress());
            if (open) PushToMatch(match, n);
            break;
        }
        // Loading completion is not relayed. Once both players have it, loading turns into
        // placement and Start_Game goes to both.
        case Request::kLoadingComplete: {
            response->mutable_loading_complete();
            player.loadingComplete = true;
            if (match.phase == MATCH_PHASE__LOADING && match.players.size() == 2 &&
                match.players[0]->loadingComplete && match.players[1]->loadingComplete) {
                match.phase = MATCH_PHASE__PLACEMENT;
                Notification start;
                start.mutable_start_game();
                PushToMatch(match, start);
                Log("Match ", match.id, ": both players loaded, game started");
            }
            break;
        }
        case Request::kMakeTurn:
            if (open) {
                RelayTurn(player, request->make_turn(), *response->mutable_make_turn());
            } else {
                response->mutable_make_turn();
            }
            break;
        case Request::kWin:
            response->mutable_win();
            // A rejected claim still answers with OK status, with the result false.
            response->set_result(HandleWin(player, request->win()));
            break;
        default:
            Log("Request ", request->request_id(), " of ", Q(player.userId), " has no case");
            return grpc::Status::OK;
        }
        Log("Request ", request->request_id(), " ", CaseName(request->Data_case()), " from ", Q(player.userId));
        return grpc::Status::OK;
    }

    // ---- the notification stream ----

    grpc::Status ProcessNotification(grpc::ServerContext* context, const Lumex::NotificationSubscribeRequest* request,
                                     grpc::ServerWriter<Notification>* writer) override
    {
        const std::string peer = context->peer();
        std::string metadataUser;
        const auto& metadata = context->client_metadata();
        // The user-id metadata must equal User_Id. Missing metadata counts as an empty name.
        auto found = metadata.find("user-id");
        if (found != metadata.end()) {
            metadataUser.assign(found->second.data(), found->second.size());
        }
        // Recorded before the check, so refused subscriptions appear in the record too.
        if (options.recordRequests) {
            std::lock_guard<std::mutex> lock(mutex);
            subscriptions.push_back({metadataUser, request->user_id()});
        }
        if (metadataUser != request->user_id()) {
            Log("Subscription refused: user-id metadata ", Q(metadataUser), " differs from User_Id ", Q(request->user_id()));
            return grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "user-id metadata and User_Id differ");
        }

        Player* player = nullptr;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            auto it = players.find(request->user_id());
            if (it == players.end() || it->second->peer != peer) {
                Log("Subscription of ", Q(request->user_id()), " refused: that user did not join over this connection");
                return grpc::Status(grpc::StatusCode::PERMISSION_DENIED, "user id does not belong to this connection");
            }
            player = it->second.get();
            // A new generation makes any older stream of this player see PlayerGone and leave
            // without touching the player's state.
            generation = nextStreamId++;
            player->streamGeneration = generation;
            player->streamOpen = true;
            player->endStream = false;
            // Clearing `left` on a new subscription stops the grace clock, so the opponent's loss
            // claim lapses.
            player->left = false;
            // The outbox keeps what was queued while the player was away, and After_Rejoin is
            // queued behind it.
            if (player->rejoined) {
                player->rejoined = false;
                Notification after;
                after.mutable_after_rejoin();
                Push(*player, after);
            }
            player->subscribedOnce = true;
            Log("User ", Q(player->userId), " opened its notification stream");
            MaybeStartSetUp(*player->match);
            wake.notify_all();
        }

        const std::string userId = request->user_id();
        bool writeFailed = false;
        // Each turn takes one notification under the lock and writes it with the lock released, so
        // a slow client never blocks the other calls.
        for (;;) {
            Notification next;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The player may have been dropped while the last notification was written.
                if (PlayerGone(userId, player, generation)) {
                    break;
                }
                // Checked on every turn of the loop, so at least every 50 ms while this stream is
                // open.
                EndMatchAfterGrace(*player);
                // Short waits so a cancelled call or a stop is noticed without a wake-up.
                wake.wait_for(lock, std::chrono::milliseconds(50), [&] {
                    return stopping || PlayerGone(userId, player, generation) || player->endStream ||
                           !player->outbox.empty();
                });
                // Cancellation is looked at only here, after a wait of at most 50 ms.
                if (stopping || PlayerGone(userId, player, generation) || player->endStream || context->IsCancelled()) {
                    break;
                }
                // A wait that timed out with nothing to send goes back around to check the grace
                // and the flags again.
                if (player->outbox.empty()) {
                    continue;
                }
                next = std::move(player->outbox.front());
                player->outbox.pop_front();
            }
            if (!writer->Write(next)) {
                writeFailed = true;
                break;
            }
        }

        std::lock_guard<std::mutex> lock(mutex);
        // A stream replaced by a newer one, or whose player was removed, leaves every shared state
        // alone.
        if (!PlayerGone(userId, player, generation)) {
            player->streamOpen = false;
            wake.notify_all(); // a rejoin may be waiting for this stream to end
            if (!stopping) {
                Log("User ", Q(userId), "'s notification stream closed", writeFailed ? " (write failed)" : "");
                Match& match = *player->match;
                // Only a match that has begun has an opponent to tell.
                if (match.phase != MATCH_PHASE__WAITING && match.phase != MATCH_PHASE__ENDED && !player->left) {
                    player->left = true;
                    player->leftAt = std::chrono::steady_clock::now();
                    if (Player* other = Opponent(*player)) {
                        Notification left;
                        left.mutable_opponent_left_game();
                        Push(*other, left);
                        Log("Told ", Q(other->userId), " that its opponent ", Q(userId), " has left");
                    }
                }
                DropEndedPlayers(match); // `player` may be gone from here on
            }
        }
        return grpc::Status::OK;
    }

    // With the mutex held, from the stream of a player still there: an opponent gone during placement or
    // battle that has not come back within the grace time has lost.
    void EndMatchAfterGrace(Player& player)
    {
        Match& match = *player.match;
        if (match.phase != MATCH_PHASE__PLACEMENT && match.phase != MATCH_PHASE__BATTLE) {
            return;
        }
        Player* other = Opponent(player);
        // Nothing happens until the opponent has left, is still in the match, and its grace time
        // has run out.
        if (!other || !other->left || std::chrono::steady_clock::now() < other->leftAt + options.rejoinGrace) {
            return;
        }
        Log("Match ", match.id, ": ", Q(other->userId), " did not come back within the grace time");
        EndMatch(match, player);
        DropEndedPlayers(match); // the one gone; this player's stream is open, so it and the match stay
    }

    // With the mutex held: a match under way that every player left and none came back to within the
    // grace time has nobody to tell or reward; it goes with its players, so they can join again.
    void DropAbandonedMatches()
    {
        const auto now = std::chrono::steady_clock::now();
        std::vector<Match*> abandoned;
        for (const auto& m : matches) {
            // Waiting matches have no `left` players to judge, and ended ones are cleared by
            // DropEndedPlayers.
            if (m->phase == MATCH_PHASE__WAITING || m->phase == MATCH_PHASE__ENDED || m->players.empty()) {
                continue;
            }
            const bool allGone = std::all_of(m->players.begin(), m->players.end(), [&](const Player* p) {
                // Every player must have left, have no open stream, and be past its grace time.
                // One player still inside keeps the match.
                return p->left && !p->streamOpen && now >= p->leftAt + options.rejoinGrace;
            });
            if (allGone) {
                abandoned.push_back(m.get());
            }
        }
        for (Match* match : abandoned) {
            Log("Match ", match->id,
                ": both players left and neither came back within the grace time; dropped without a winner");
            // The ids are copied first, because removing the last player destroys the match being
            // read.
            std::vector<std::string> userIds;
            for (const Player* p : match->players) {
                userIds.push_back(p->userId);
            }
            for (const std::string& userId : userIds) {
                RemovePlayer(userId); // the last one takes the match with it
            }
        }
    }

    // The sweep thread's loop: no stream is left to notice that a match's players are all gone.
    void Sweep()
    {
        // The sweep holds the mutex except while it waits, so each pass sees a steady view of the
        // matches.
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping) {
            DropAbandonedMatches();
            wake.wait_for(lock, kSweepInterval, [this] { return stopping; });
        }
    }

    // The stream's player was removed, or a newer stream of the same user has replaced this one.
    bool PlayerGone(const std::string& userId, Player* player, uint64_t generation)
    {
        // A stream ends when its player is gone, when the map holds a different Player for the id,
        // or when a newer stream has taken over.
        auto it = players.find(userId);
        return it == players.end() || it->second.get() != player || player->streamGeneration != generation;
    }
};

// Three members per team, each of level 1 with classes 0 to 2. Team 0 gets indices 101, 102, 103
// with speeds 60, 40, 20, and team 1 gets 201, 202, 203 with speeds 55, 35, 15.
std::vector<GameServerTeamMember> DefaultGameServerTeam(const std::string&, int team)
{
    static const char* const kNames[3] = {"Pip", "Moss", "Tansy"};
    std::vector<GameServerTeamMember> members;
    for (int i = 0; i < 3; ++i) {
        GameServerTeamMember m;
        m.kobitIndex = 100 * (team + 1) + i + 1;
        m.kobitClass = i;
        m.level = 1;
        m.name = kNames[i];
        m.speedScore = 60 - 20 * i - 5 * team;
        members.push_back(m);
    }
    return members;
}

GameServer::GameServer(GameServerOptions options) : m_impl(std::make_unique<Impl>(std::move(options))) {}

GameServer::~GameServer()
{
    Stop();
}

bool GameServer::Start()
{
    // A running server is left as it is, with its players and matches.
    if (m_impl->server) {
        return true;
    }
    // A restart binds the port it had and remembers nothing of before.
    const int port = m_impl->options.port != 0 ? m_impl->options.port : m_impl->port;
    {
        // Everything, including the test controls, starts from nothing. `stopping` is cleared
        // again after a Stop.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->stopping = false;
        m_impl->players.clear();
        m_impl->matches.clear();
        m_impl->requestLog.clear();
        m_impl->subscriptions.clear();
        m_impl->holdAnswers = false;
        m_impl->wrongIdAnswers = 0;
        m_impl->refuseJoinCode = -1;
        m_impl->joinAnsweredWithAnotherCase = false;
    }
    grpc::ServerBuilder builder;
    // Keep-alive agreed with the clients: their pings every 10 s (5 s time-out) are welcome, also
    // between calls.
    builder.AddChannelArgument(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
    builder.AddChannelArgument(GRPC_ARG_HTTP2_MIN_RECV_PING_INTERVAL_WITHOUT_DATA_MS, 5000);
    // BuildAndStart writes the bound port into m_impl->port. With port 0 the first time, a free
    // port is picked, and a restart then binds that same one.
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(), &m_impl->port);
    builder.RegisterService(m_impl.get());
    m_impl->server = builder.BuildAndStart();
    // A port of 0 after building means that nothing was bound.
    if (!m_impl->server || m_impl->port == 0) {
        m_impl->server.reset();
        m_impl->Log("Cannot listen on 127.0.0.1:", m_impl->options.port);
        return false;
    }
    m_impl->Log("Listening on 127.0.0.1:", m_impl->port);
    // The sweeper starts only once the server runs, so Stop always has one to join.
    m_impl->sweeper = std::thread([impl = m_impl.get()] { impl->Sweep(); });
    // A probe responder that cannot bind is only logged; the gRPC server still serves.
    if (m_impl->probeResponder.Start(m_impl->port)) {
        m_impl->Log("Answering latency probes on UDP 127.0.0.1:", m_impl->port);
    } else {
        m_impl->Log("Cannot answer latency probes on UDP 127.0.0.1:", m_impl->port);
    }
    return true;
}

void GameServer::Stop()
{
    // Without a running server there is nothing to stop. This makes the destructor harmless after
    // a failed Start or a second Stop.
    if (!m_impl->server) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // The flag ends the streams, held answers, waiting rejoins and the sweeper, each within
        // one wait.
        m_impl->stopping = true;
        m_impl->wake.notify_all();
    }
    // The sweeper is joined before Shutdown. It holds the mutex between its waits, and Stop must
    // not leave it running into the teardown.
    m_impl->sweeper.join();
    // Streams notice the flag within one wait; the deadline cancels whatever is still running.
    m_impl->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(3));
    m_impl->server->Wait();
    // Resetting the server lets Start run again. The port is kept for the restart.
    m_impl->server.reset();
    m_impl->probeResponder.Stop();
    m_impl->Log("Stopped");
}

// Only an open stream is told to end. Its loop then breaks and closes as a lost stream would, and
// the next subscription clears the flag.
void GameServer::EndStream(const std::string& userId)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    auto it = m_impl->players.find(userId);
    if (it != m_impl->players.end() && it->second->streamOpen) {
        it->second->endStream = true;
        m_impl->Log("Ending the notification stream of ", Q(userId), " as asked");
    }
    m_impl->wake.notify_all();
}

// The notification lets held answers look at the flag at once, rather than after their next 20 ms
// wait.
void GameServer::HoldAnswers(bool hold)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->holdAnswers = hold;
    m_impl->wake.notify_all();
}

void GameServer::AnswerWithWrongId(int count)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->wrongIdAnswers = count;
}

// A negative code takes back a refusal set before.
void GameServer::RefuseNextJoin(int returnCode)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->refuseJoinCode = returnCode;
}

void GameServer::AnswerNextJoinWithAnotherCase()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->joinAnsweredWithAnotherCase = true;
}

// Returns a copy taken under the lock, so the caller can read it while requests go on.
std::vector<GameServer::RequestRecord> GameServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requestLog;
}

std::vector<GameServer::SubscriptionRecord> GameServer::Subscriptions() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->subscriptions;
}

// Stays 0 until a Start binds a port, and keeps that port after Stop.
int GameServer::Port() const
{
    return m_impl->port;
}

std::string GameServer::Address() const
{
    return "127.0.0.1:" + std::to_string(m_impl->port);
}
