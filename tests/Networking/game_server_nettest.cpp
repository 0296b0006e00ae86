// The game server on loopback, driven by small gRPC clients: matchmaking of two players, the set-up
// order, relays, the end of a match, and the checks that a user id belongs to its connection.

#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_ASAN 1
#endif
#endif

#include "GameServer.h"
#include "MatchClue.h"
#include "TestTokens.h"

#include "service.grpc.pb.h"

#ifndef ORVANE_ASAN
#define ORVANE_ASAN 0
#endif
#if ORVANE_ASAN
// The sanitizer runtime's own count (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#endif

#include <grpcpp/grpcpp.h>
#include <grpcpp/impl/codegen/client_unary_call.h>
#include <grpcpp/impl/codegen/rpc_method.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace {

constexpr auto kWait = std::chrono::seconds(10);

// The bytes the process's heap holds now: the sanitizer's allocator count in the sanitized build (its
// freed blocks wait in quarantine, which the resident size would count); otherwise the C library's
// totals over all its arenas (the server's threads allocate in arenas of their own), which also count
// the free end of each arena, so they are the coarser of the two.
size_t LiveHeapBytes()
{
#if ORVANE_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    char* text = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&text, &length);
    malloc_info(0, out);
    std::fclose(out);
    const std::string info(text, length);
    std::free(text);
    // The totals come last: in use = what the arenas hold - their free chunks + the mapped blocks.
    auto last = [&info](const std::string& tag) -> long {
        const size_t at = info.rfind(tag);
        if (at == std::string::npos) {
            return 0;
        }
        const size_t size = info.find("size=\"", at);
        return size == std::string::npos ? 0 : std::atol(info.c_str() + size + 6);
    };
    return static_cast<size_t>(last("<system type=\"current\"") - last("<total type=\"fast\"") -
                               last("<total type=\"rest\"") + last("<total type=\"mmap\""));
#endif
}

// The least the heap holds over a fifth of a second: what gRPC's threads still free after a closed stream
// (its timers and completion queues settle on their own time, slower on a busy machine) is not counted,
// while anything kept for good is in every reading.
size_t SettledHeapBytes()
{
    size_t least = LiveHeapBytes();
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        least = std::min(least, LiveHeapBytes());
    }
    return least;
}

// What the heap may grow by in the memory test (see LiveHeapBytes).
constexpr long kFlatHeapBytes = ORVANE_ASAN ? 32 * 1024 : 1024 * 1024;

std::chrono::system_clock::time_point Deadline()
{
    return std::chrono::system_clock::now() + kWait;
}

// One player's connection: its own channel (its own TCP connection), the unary calls and a thread
// that reads the notification stream into a queue.
class TestClient {
public:
    TestClient(const std::string& address, std::string user) : m_user(std::move(user))
    {
        grpc::ChannelArguments args;
        // Separate connections per client, as two game processes would have.
        args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        m_channel = grpc::CreateCustomChannel(address, grpc::InsecureChannelCredentials(), args);
        m_stub = Lumex::Playing::NewStub(m_channel);
    }

    ~TestClient() { CloseStream(); }

    const std::string& User() const { return m_user; }
    std::shared_ptr<grpc::Channel> Channel() const { return m_channel; }

    Lumex::Request NewRequest(const std::string& userId = "")
    {
        Lumex::Request request;
        request.set_request_id(++m_nextId);
        request.set_user_id(userId.empty() ? m_user : userId);
        return request;
    }

    grpc::Status Send(const Lumex::Request& request, Lumex::Response* response)
    {
        grpc::ClientContext context;
        context.set_deadline(Deadline());
        grpc::Status status = m_stub->ProcessRequest(&context, request, response);
        if (status.ok()) {
            EXPECT_EQ(response->request_id(), request.request_id());
        }
        return status;
    }

    // Sends and expects an OK status; returns the response.
    Lumex::Response SendOk(const Lumex::Request& request)
    {
        Lumex::Response response;
        const grpc::Status status = Send(request, &response);
        EXPECT_TRUE(status.ok()) << status.error_message();
        return response;
    }

    // Each user's own token by default, as the backend issued it.
    int Join(const std::string& attribute, const std::optional<std::string>& token = std::nullopt)
    {
        Lumex::Request request = NewRequest();
        request.mutable_join_game()->set_client_access_token(token.value_or("tok-s3cret-" + m_user));
        request.mutable_join_game()->set_custom_attribute(attribute);
        const Lumex::Response response = SendOk(request);
        EXPECT_EQ(response.Data_case(), Lumex::Response::kJoinGame);
        return response.join_game().return_code();
    }

    int Rejoin(const std::string& attribute)
    {
        Lumex::Request request = NewRequest();
        request.mutable_rejoin_game()->set_custom_attribute(attribute);
        const Lumex::Response response = SendOk(request);
        EXPECT_EQ(response.Data_case(), Lumex::Response::kRejoinGame);
        return response.rejoin_game().return_code();
    }

    void Subscribe(const std::string& metadataUser = "", const std::string& requestUser = "")
    {
        CloseStream();
        m_context = std::make_unique<grpc::ClientContext>();
        m_context->set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(120));
        m_context->AddMetadata("user-id", metadataUser.empty() ? m_user : metadataUser);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_streamEnded = false;
        }
        m_reader = std::thread([this, requestUser] {
            Lumex::NotificationSubscribeRequest subscribe;
            subscribe.set_user_id(requestUser.empty() ? m_user : requestUser);
            std::unique_ptr<grpc::ClientReader<Lumex::Notification>> reader =
                m_stub->ProcessNotification(m_context.get(), subscribe);
            Lumex::Notification notification;
            while (reader->Read(&notification)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.push_back(notification);
                m_changed.notify_all();
            }
            const grpc::Status status = reader->Finish();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_streamStatus = status;
            m_streamEnded = true;
            m_changed.notify_all();
        });
    }

    void CloseStream()
    {
        if (m_reader.joinable()) {
            m_context->TryCancel();
            m_reader.join();
        }
    }

    // The next notification, or nothing when none arrives in time.
    std::optional<Lumex::Notification> Next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, kWait, [this] { return !m_received.empty() || m_streamEnded; }) ||
            m_received.empty()) {
            return std::nullopt;
        }
        Lumex::Notification front = m_received.front();
        m_received.pop_front();
        return front;
    }

    // The cases of the next n notifications (0 for each one that did not come).
    std::vector<int> NextCases(int n, std::vector<Lumex::Notification>* kept = nullptr)
    {
        std::vector<int> cases;
        for (int i = 0; i < n; ++i) {
            std::optional<Lumex::Notification> next = Next();
            cases.push_back(next ? next->data_case() : 0);
            if (next && kept) {
                kept->push_back(*next);
            }
        }
        return cases;
    }

    // Notifications received and not yet taken.
    size_t Waiting()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received.size();
    }

    // Waits for the end of the stream and returns its status.
    std::optional<grpc::Status> StreamStatus()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, kWait, [this] { return m_streamEnded; })) {
            return std::nullopt;
        }
        return m_streamStatus;
    }

private:
    std::string m_user;
    uint32_t m_nextId = 0;
    std::shared_ptr<grpc::Channel> m_channel;
    std::unique_ptr<Lumex::Playing::Stub> m_stub;
    std::unique_ptr<grpc::ClientContext> m_context;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Lumex::Notification> m_received;
    bool m_streamEnded = false;
    grpc::Status m_streamStatus;
};

class GameServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        GameServerOptions options;
        options.itemRewards = {"Sword_01", "Potion"};
        options.log = &m_log;
        options.accessTokenCheck = Tokens();
        m_server = std::make_unique<GameServer>(options);
        ASSERT_TRUE(m_server->Start());
        ASSERT_GT(m_server->Port(), 0);
        m_alice = std::make_unique<TestClient>(m_server->Address(), "alice");
        m_bob = std::make_unique<TestClient>(m_server->Address(), "bob");
    }

    void TearDown() override
    {
        m_alice.reset();
        m_bob.reset();
        m_server->Stop();
    }

    // A fresh server with these options (the fixture's tokens unless they bring a check), and fresh clients.
    void Restart(GameServerOptions options)
    {
        m_alice.reset();
        m_bob.reset();
        m_server->Stop();
        options.itemRewards = {"Sword_01", "Potion"};
        options.log = &m_log;
        if (!options.accessTokenCheck) {
            options.accessTokenCheck = Tokens();
        }
        m_server = std::make_unique<GameServer>(options);
        ASSERT_TRUE(m_server->Start());
        m_alice = std::make_unique<TestClient>(m_server->Address(), "alice");
        m_bob = std::make_unique<TestClient>(m_server->Address(), "bob");
    }

    // The tokens the backend of these tests issued: one per user, "tok-s3cret-" and the user's name.
    static servers::AccessTokenCheck Tokens()
    {
        return IssuedTokens({{"tok-s3cret-alice", "alice"}, {"tok-s3cret-bob", "bob"}, {"tok-s3cret-carol", "carol"},
                             {"tok-s3cret-nobody", "nobody"}});
    }

    Lumex::Request Cursor(TestClient& client, int x, int y)
    {
        Lumex::Request request = client.NewRequest();
        request.mutable_move_cursor()->mutable_position()->set_x(x);
        request.mutable_move_cursor()->mutable_position()->set_y(y);
        return request;
    }

    Lumex::Request Ready(TestClient& client)
    {
        Lumex::Request request = client.NewRequest();
        request.mutable_ready_to_play()->set_ready(true);
        return request;
    }

    Lumex::Request LoadingComplete(TestClient& client)
    {
        Lumex::Request request = client.NewRequest();
        request.mutable_loadingcomplete();
        return request;
    }

    // Both join one match and open their streams; returns each one's InitNotification.
    void JoinBoth(Lumex::InitNotification& aliceInit, Lumex::InitNotification& bobInit)
    {
        ASSERT_EQ(m_alice->Join("match-1"), Lumex::JoinGameResponse::SUCCESS);
        ASSERT_EQ(m_bob->Join("match-1"), Lumex::JoinGameResponse::SUCCESS);
        SubscribeBoth(aliceInit, bobInit);
    }

    // Both, joined, open their streams and get the match's init and both teams.
    void SubscribeBoth(Lumex::InitNotification& aliceInit, Lumex::InitNotification& bobInit)
    {
        m_alice->Subscribe();
        m_bob->Subscribe();
        std::vector<Lumex::Notification> a;
        std::vector<Lumex::Notification> b;
        ASSERT_EQ(m_alice->NextCases(3, &a), (std::vector<int>{101, 102, 102}));
        ASSERT_EQ(m_bob->NextCases(3, &b), (std::vector<int>{101, 102, 102}));
        aliceInit = a[0].init();
        bobInit = b[0].init();
    }

    // Joins both and plays the set-up up to the start of the battle.
    void PlayToBattle(Lumex::InitNotification& aliceInit, Lumex::InitNotification& bobInit)
    {
        JoinBoth(aliceInit, bobInit);
        m_alice->SendOk(LoadingComplete(*m_alice));
        m_bob->SendOk(LoadingComplete(*m_bob));
        m_alice->SendOk(Ready(*m_alice));
        m_bob->SendOk(Ready(*m_bob));
        for (TestClient* client : {m_alice.get(), m_bob.get()}) {
            ASSERT_EQ(client->NextCases(4), (std::vector<int>{100, 122, 122, 123}));
        }
    }

    std::ostringstream m_log;
    std::unique_ptr<GameServer> m_server;
    std::unique_ptr<TestClient> m_alice;
    std::unique_ptr<TestClient> m_bob;
};

} // namespace

TEST_F(GameServerTest, SetUpNotificationsArriveInTheContractOrder)
{
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(JoinBoth(aliceInit, bobInit));
    EXPECT_EQ(aliceInit.user_id(), "alice");
    EXPECT_EQ(aliceInit.opponent_user_id(), "bob");
    EXPECT_EQ(bobInit.user_id(), "bob");
    EXPECT_EQ(bobInit.opponent_user_id(), "alice");
    EXPECT_EQ(aliceInit.team_id() + bobInit.team_id(), 1); // one side is team 1, the other 0
    EXPECT_EQ(aliceInit.mapname(), "Arena");
    EXPECT_EQ(aliceInit.randomnumberclue(), bobInit.randomnumberclue());

    Lumex::Request progress = m_alice->NewRequest();
    progress.mutable_loadingprogress()->set_loading_progress(0.5f);
    m_alice->SendOk(progress);
    m_bob->SendOk(LoadingComplete(*m_bob));
    m_alice->SendOk(LoadingComplete(*m_alice));
    m_alice->SendOk(Cursor(*m_alice, 4, 3));
    Lumex::Request place = m_bob->NewRequest();
    place.mutable_place_characters()->set_characterindex(201);
    place.mutable_place_characters()->mutable_position()->set_x(2);
    m_bob->SendOk(place);
    Lumex::Request remove = m_bob->NewRequest();
    remove.mutable_remove_character()->set_characterindex(201);
    m_bob->SendOk(remove);
    m_alice->SendOk(Ready(*m_alice));
    m_bob->SendOk(Ready(*m_bob));

    for (TestClient* client : {m_alice.get(), m_bob.get()}) {
        SCOPED_TRACE(client->User());
        std::vector<Lumex::Notification> got;
        EXPECT_EQ(client->NextCases(7, &got), (std::vector<int>{103, 100, 110, 120, 121, 122, 122}));
        ASSERT_EQ(got.size(), 7u);
        EXPECT_EQ(got[0].loading_progress().user_id(), "alice");
        EXPECT_EQ(got[0].loading_progress().loading_progress(), 0.5f);
        EXPECT_EQ(got[2].cursor_position().user_id(), "alice");
        EXPECT_EQ(got[2].cursor_position().position().x(), 4);
        EXPECT_EQ(got[3].placed_character().user_id(), "bob");
        EXPECT_EQ(got[3].placed_character().characterindex(), 201);
        EXPECT_EQ(got[3].placed_character().position().x(), 2);
        EXPECT_EQ(got[4].remove_character().user_id(), "bob");
        EXPECT_EQ(got[6].ready_to_play().user_id(), "bob");
        EXPECT_TRUE(got[6].ready_to_play().ready());
        EXPECT_EQ(client->NextCases(1), (std::vector<int>{123}));
    }
}

TEST_F(GameServerTest, TeamsAreAnnouncedToBothPlayersByTeamId)
{
    ASSERT_EQ(m_alice->Join(""), 0);
    ASSERT_EQ(m_bob->Join(""), 0);
    m_alice->Subscribe();
    m_bob->Subscribe();
    std::vector<Lumex::Notification> got;
    ASSERT_EQ(m_bob->NextCases(3, &got), (std::vector<int>{101, 102, 102}));
    const auto& first = got[1].multiplayer_team();
    const auto& second = got[2].multiplayer_team();
    EXPECT_NE(first.team_id(), second.team_id());
    EXPECT_EQ(first.user_id(), "alice");
    ASSERT_EQ(first.characters_size(), 3);
    ASSERT_EQ(second.characters_size(), 3);
    EXPECT_NE(first.characters(0).kobitindex(), second.characters(0).kobitindex());
    EXPECT_FALSE(first.characters(0).kobitname().empty());
}

TEST_F(GameServerTest, MatchRequestsComeBackToBothWithTheSendersName)
{
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(PlayToBattle(aliceInit, bobInit));

    Lumex::Request move = m_alice->NewRequest();
    move.mutable_make_turn()->set_characterindex(2);
    move.mutable_make_turn()->mutable_move()->mutable_target_position()->set_x(3);
    move.mutable_make_turn()->mutable_move()->mutable_target_position()->set_y(4);
    EXPECT_EQ(m_alice->SendOk(move).Data_case(), Lumex::Response::kMakeTurn);

    Lumex::Request attack = m_bob->NewRequest();
    attack.mutable_make_turn()->set_characterindex(101);
    Lumex::AttackRequest* hit = attack.mutable_make_turn()->mutable_action()->mutable_attack();
    hit->mutable_target_position()->set_y(6);
    hit->set_damagedone(17);
    hit->set_hitchance(87.5f);
    hit->set_hitoverride(true);
    hit->set_weaponprocoverride(true);
    m_bob->SendOk(attack);

    Lumex::Request completed = m_alice->NewRequest();
    completed.mutable_make_turn()->mutable_action()->mutable_chargeskillcompleted()->set_skill_used("TEST");
    m_alice->SendOk(completed);

    Lumex::Request endTurn = m_bob->NewRequest();
    endTurn.mutable_make_turn()->set_characterindex(101);
    endTurn.mutable_make_turn()->mutable_endturn()->set_reducetimer(true);
    m_bob->SendOk(endTurn);

    Lumex::Request ping = m_alice->NewRequest();
    ping.mutable_client_ping();
    EXPECT_EQ(m_alice->SendOk(ping).Data_case(), Lumex::Response::kClientPing);

    for (TestClient* client : {m_alice.get(), m_bob.get()}) {
        SCOPED_TRACE(client->User());
        std::vector<Lumex::Notification> got;
        ASSERT_EQ(client->NextCases(4, &got), (std::vector<int>{130, 133, 138, 132}));
        EXPECT_EQ(got[0].move_character().user_id(), "alice");
        EXPECT_EQ(got[0].move_character().characterindex(), 2);
        EXPECT_EQ(got[0].move_character().targetposition().x(), 3);
        EXPECT_EQ(got[0].move_character().targetposition().y(), 4);
        const auto& a = got[1].attack_character();
        EXPECT_EQ(a.user_id(), "bob");
        EXPECT_EQ(a.characterindex(), 101);
        EXPECT_EQ(a.targetposition().y(), 6);
        EXPECT_EQ(a.damagedone(), 17);
        EXPECT_EQ(a.hitchance(), 87.5f);
        EXPECT_TRUE(a.hitoverride());
        EXPECT_FALSE(a.spellprocoverride());
        EXPECT_TRUE(a.weaponprocoverride());
        EXPECT_EQ(got[2].charge_skill_completed_character().user_id(), "alice");
        EXPECT_EQ(got[2].charge_skill_completed_character().skill_used(), "TEST");
        EXPECT_EQ(got[3].endturn_character().user_id(), "bob");
        EXPECT_TRUE(got[3].endturn_character().reducetimer());
    }
}

TEST_F(GameServerTest, ValidWinEndsTheMatchForBoth)
{
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(PlayToBattle(aliceInit, bobInit));
    const int32_t bobTeam = bobInit.team_id() == 1 ? 2 : 1;
    const int32_t answer = Networking::RandomNumberAnswer(bobInit.randomnumberclue());

    const struct {
        int32_t team;
        int32_t answer;
    } forged[] = {{bobTeam, answer + 1}, {3 - bobTeam, answer}};
    for (const auto& f : forged) {
        Lumex::Request win = m_bob->NewRequest();
        win.mutable_win()->set_team_id(f.team);
        win.mutable_win()->set_randomnumberanswer(f.answer);
        const Lumex::Response response = m_bob->SendOk(win);
        EXPECT_EQ(response.Data_case(), Lumex::Response::kWin);
        EXPECT_FALSE(response.result());
    }

    Lumex::Request win = m_bob->NewRequest();
    win.mutable_win()->set_team_id(bobTeam);
    win.mutable_win()->set_randomnumberanswer(answer);
    EXPECT_TRUE(m_bob->SendOk(win).result());

    // The forged claims ended nothing: End_Match is the very next notification.
    for (TestClient* client : {m_alice.get(), m_bob.get()}) {
        SCOPED_TRACE(client->User());
        std::optional<Lumex::Notification> end = client->Next();
        ASSERT_TRUE(end.has_value());
        ASSERT_EQ(end->data_case(), Lumex::Notification::kEndMatch);
        EXPECT_EQ(end->end_match().user_id(), "bob");
        EXPECT_EQ(end->end_match().lumex_reward(), 10.0f);
        ASSERT_EQ(end->end_match().item_rewards_size(), 2);
        EXPECT_EQ(end->end_match().item_rewards(0).item_id(), "Sword_01");
    }

    // A second claim after the end is refused.
    Lumex::Request again = m_alice->NewRequest();
    again.mutable_win()->set_team_id(aliceInit.team_id() == 1 ? 2 : 1);
    again.mutable_win()->set_randomnumberanswer(answer);
    EXPECT_FALSE(m_alice->SendOk(again).result());
}

TEST_F(GameServerTest, OpponentLeavingIsReported)
{
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(JoinBoth(aliceInit, bobInit));
    m_alice->CloseStream();
    EXPECT_EQ(m_bob->NextCases(1), (std::vector<int>{160}));

    // Alice comes back over a new connection with the match attribute and gets After_Rejoin.
    TestClient returning(m_server->Address(), "alice");
    EXPECT_EQ(returning.Rejoin("wrong"), Lumex::RejoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE);
    EXPECT_EQ(returning.Rejoin("match-1"), Lumex::RejoinGameResponse::SUCCESS);
    returning.Subscribe();
    EXPECT_EQ(returning.NextCases(1), (std::vector<int>{180}));
    returning.SendOk(Cursor(returning, 1, 1));
    EXPECT_EQ(m_bob->NextCases(1), (std::vector<int>{110}));
}

TEST_F(GameServerTest, TeamsComeFromTheTeamSourceWithTheirEquipment)
{
    GameServerOptions options;
    options.teamSource = [](const std::string& user, int team) {
        GameServerTeamMember m;
        m.kobitIndex = user == "alice" ? 4242 : 17;
        m.name = user + "'s";
        m.kobitClass = 5;
        m.level = 7;
        m.speedScore = 30 + team;
        m.isRecruit = true;
        m.rightWeapon = "SWORD_R";
        m.leftWeapon = "SHIELD_L";
        m.head = "HAT";
        m.body = "ROBE";
        m.hands = "GLOVES";
        m.feet = "BOOTS";
        m.accessory = "RING";
        m.pet = "Cat";
        return std::vector<GameServerTeamMember> {m};
    };
    ASSERT_NO_FATAL_FAILURE(Restart(options));
    ASSERT_EQ(m_alice->Join(""), 0);
    ASSERT_EQ(m_bob->Join(""), 0);
    m_alice->Subscribe();
    m_bob->Subscribe();
    std::vector<Lumex::Notification> got;
    ASSERT_EQ(m_bob->NextCases(3, &got), (std::vector<int>{101, 102, 102}));
    for (int i : {1, 2}) {
        const Lumex::InitMultiplayerKobitTeam& team = got[static_cast<size_t>(i)].multiplayer_team();
        SCOPED_TRACE(team.user_id());
        ASSERT_EQ(team.characters_size(), 1);
        const Lumex::Character& c = team.characters(0);
        EXPECT_EQ(c.kobitindex(), team.user_id() == "alice" ? 4242 : 17);
        EXPECT_EQ(c.kobitname(), team.user_id() + "'s");
        EXPECT_EQ(c.kobitclass(), 5);
        EXPECT_EQ(c.level_stat(), 7);
        EXPECT_EQ(c.speed_score(), 30 + team.team_id());
        EXPECT_TRUE(c.is_recruit());
        EXPECT_EQ(c.equip_right_weapon(), "SWORD_R");
        EXPECT_EQ(c.equip_left_weapon(), "SHIELD_L");
        EXPECT_EQ(c.equip_head() + c.equip_body() + c.equip_hands() + c.equip_feet() + c.equip_accessory(),
                  "HATROBEGLOVESBOOTSRING");
        EXPECT_EQ(c.equip_pet(), "Cat");
    }
}

TEST_F(GameServerTest, APlayerGoneLongerThanTheGraceTimeLosesTheMatch)
{
    GameServerOptions options;
    options.rejoinGrace = std::chrono::milliseconds(300);
    ASSERT_NO_FATAL_FAILURE(Restart(options));
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(PlayToBattle(aliceInit, bobInit));
    m_alice->CloseStream();
    std::vector<Lumex::Notification> got;
    ASSERT_EQ(m_bob->NextCases(2, &got), (std::vector<int>{160, 170}));
    EXPECT_EQ(got[1].end_match().user_id(), "bob");
    EXPECT_EQ(got[1].end_match().item_rewards_size(), 2);
    EXPECT_NE(m_log.str().find("\"alice\" did not come back within the grace time"), std::string::npos);
}

TEST_F(GameServerTest, APlayerBackWithinTheGraceTimePlaysOn)
{
    GameServerOptions options;
    options.rejoinGrace = std::chrono::milliseconds(1500);
    ASSERT_NO_FATAL_FAILURE(Restart(options));
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(PlayToBattle(aliceInit, bobInit));
    m_alice->CloseStream();
    EXPECT_EQ(m_bob->NextCases(1), (std::vector<int>{160}));
    TestClient returning(m_server->Address(), "alice");
    EXPECT_EQ(returning.Rejoin("match-1"), Lumex::RejoinGameResponse::SUCCESS);
    returning.Subscribe();
    EXPECT_EQ(returning.NextCases(1), (std::vector<int>{180}));
    // Well past the grace time the match is still on: the next thing Bob hears is Alice's cursor.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    returning.SendOk(Cursor(returning, 1, 1));
    EXPECT_EQ(m_bob->NextCases(1), (std::vector<int>{110}));
}

TEST_F(GameServerTest, JoinAnswersWithItsReturnCodes)
{
    TestClient nobody(m_server->Address(), "nobody");
    EXPECT_EQ(nobody.Join("m", std::string()), Lumex::JoinGameResponse::ERROR_CLIENT_ACCESS_TOKEN_NOT_PROVIDED);
    EXPECT_EQ(nobody.Rejoin("m"), Lumex::RejoinGameResponse::ERROR_USER_NOT_FOUND);

    ASSERT_EQ(m_alice->Join("m"), Lumex::JoinGameResponse::SUCCESS);
    ASSERT_EQ(m_bob->Join("m"), Lumex::JoinGameResponse::SUCCESS);
    m_alice->Subscribe();
    m_bob->Subscribe();
    ASSERT_EQ(m_alice->NextCases(1), (std::vector<int>{101}));

    TestClient third(m_server->Address(), "carol");
    EXPECT_EQ(third.Join("m"), Lumex::JoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE);
    TestClient secondAlice(m_server->Address(), "alice");
    EXPECT_EQ(secondAlice.Join("other"), Lumex::JoinGameResponse::ERROR_THIS_USER_ALREADY_JOINED);

    // The access token is never written to the log.
    m_server->Stop();
    EXPECT_NE(m_log.str().find("<redacted>"), std::string::npos);
    EXPECT_EQ(m_log.str().find("tok-s3cret"), std::string::npos);
}

TEST_F(GameServerTest, UserIdMustBelongToTheSendingConnection)
{
    ASSERT_EQ(m_alice->Join("m"), 0);
    ASSERT_EQ(m_bob->Join("m"), 0);
    m_alice->Subscribe();
    m_bob->Subscribe();
    ASSERT_EQ(m_alice->NextCases(3), (std::vector<int>{101, 102, 102}));

    // Bob's connection speaks for alice.
    Lumex::Request forged = m_bob->NewRequest("alice");
    forged.mutable_move_cursor()->mutable_position()->set_x(7);
    Lumex::Response response;
    EXPECT_EQ(m_bob->Send(forged, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
    Lumex::Request stranger = m_bob->NewRequest("mallory");
    stranger.mutable_client_ping();
    EXPECT_EQ(m_bob->Send(stranger, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);

    // Another connection may not open alice's stream, nor name two different users.
    TestClient intruder(m_server->Address(), "alice");
    intruder.Subscribe();
    std::optional<grpc::Status> refused = intruder.StreamStatus();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->error_code(), grpc::StatusCode::PERMISSION_DENIED);
    TestClient twoNames(m_server->Address(), "bob");
    twoNames.Subscribe("bob", "alice");
    std::optional<grpc::Status> mismatch = twoNames.StreamStatus();
    ASSERT_TRUE(mismatch.has_value());
    EXPECT_EQ(mismatch->error_code(), grpc::StatusCode::INVALID_ARGUMENT);

    // Nothing was relayed: alice's next notification is her own cursor.
    m_alice->SendOk(Cursor(*m_alice, 1, 2));
    std::optional<Lumex::Notification> next = m_alice->Next();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->cursor_position().user_id(), "alice");
    EXPECT_EQ(next->cursor_position().position().x(), 1);
}

TEST_F(GameServerTest, ServesExactlyTheLumexPlayingMethodPaths)
{
    const struct {
        const char* path;
        grpc::StatusCode code;
    } cases[] = {
        {"/Lumex.Playing/ProcessRequest", grpc::StatusCode::OK},
        {"/Other.Playing/ProcessRequest", grpc::StatusCode::UNIMPLEMENTED},
        {"/Lumex.Playing/processRequest", grpc::StatusCode::UNIMPLEMENTED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Lumex::Request request = m_alice->NewRequest();
        request.mutable_join_game()->set_client_access_token("tok-s3cret-alice");
        Lumex::Response response;
        grpc::ClientContext context;
        context.set_deadline(Deadline());
        const grpc::internal::RpcMethod method(c.path, grpc::internal::RpcMethod::NORMAL_RPC, m_alice->Channel());
        const grpc::Status status =
            grpc::internal::BlockingUnaryCall(m_alice->Channel().get(), method, &context, request, &response);
        EXPECT_EQ(status.error_code(), c.code);
        if (status.ok()) {
            EXPECT_EQ(response.request_id(), request.request_id());
        }
    }
}

// The repro: Join as player1 with a token the backend never issued and as player2 with "x":
// both were accepted, both parties and the clue went out and player1's Win ended the match. Now every
// join needs a token the backend issued to the account it names, asked again at each join.
TEST_F(GameServerTest, AJoinWithATokenNotIssuedOrAnotherPlayersIsRefusedAndNoPartyIsSent)
{
    auto honoured = std::make_shared<std::atomic<bool>>(true);
    auto teamsAnnounced = std::make_shared<std::atomic<int>>(0);
    GameServerOptions options;
    options.accessTokenCheck = [honoured](const std::string& token) -> std::optional<std::string> {
        if (token == "tok-s3cret-alice" && *honoured) {
            return "alice";
        }
        return token == "tok-s3cret-bob" ? std::optional<std::string>("bob") : std::nullopt;
    };
    options.teamSource = [teamsAnnounced](const std::string& user, int team) {
        ++*teamsAnnounced;
        return DefaultGameServerTeam(user, team);
    };
    ASSERT_NO_FATAL_FAILURE(Restart(options));

    const struct {
        TestClient* client;
        const char* token;
        const char* why;
    } refused[] = {
        {m_alice.get(), "not-a-real-token", "never issued"},
        {m_bob.get(), "x", "never issued"},
        {m_alice.get(), "tok-s3cret-bob", "another player's"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.client->User()) + " with a token " + r.why);
        Lumex::Request join = r.client->NewRequest();
        join.mutable_join_game()->set_client_access_token(r.token);
        join.mutable_join_game()->set_custom_attribute("match-1");
        Lumex::Response response;
        EXPECT_EQ(r.client->Send(join, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
    }
    // A token the backend no longer honours (expired, replaced) is refused at the next join.
    honoured->store(false);
    Lumex::Request late = m_alice->NewRequest();
    late.mutable_join_game()->set_client_access_token("tok-s3cret-alice");
    late.mutable_join_game()->set_custom_attribute("match-1");
    Lumex::Response response;
    EXPECT_EQ(m_alice->Send(late, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);

    // Neither joined: their streams are refused, nothing was announced, and a Win ends nothing.
    for (TestClient* client : {m_alice.get(), m_bob.get()}) {
        SCOPED_TRACE(client->User());
        client->Subscribe();
        const std::optional<grpc::Status> stream = client->StreamStatus();
        ASSERT_TRUE(stream.has_value());
        EXPECT_EQ(stream->error_code(), grpc::StatusCode::PERMISSION_DENIED);
        EXPECT_EQ(client->Waiting(), 0u);
    }
    Lumex::Request win = m_alice->NewRequest();
    win.mutable_win()->set_team_id(2);
    EXPECT_EQ(m_alice->Send(win, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
    EXPECT_EQ(teamsAnnounced->load(), 0);

    // A server that has nobody to ask refuses every token.
    GameServerOptions unchecked;
    unchecked.quiet = true;
    GameServer lone(unchecked);
    ASSERT_TRUE(lone.Start());
    TestClient bob(lone.Address(), "bob");
    Lumex::Request join = bob.NewRequest();
    join.mutable_join_game()->set_client_access_token("tok-s3cret-bob");
    EXPECT_EQ(bob.Send(join, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
    lone.Stop();

    m_server->Stop();
    EXPECT_EQ(m_log.str().find("not-a-real-token"), std::string::npos);
    EXPECT_NE(m_log.str().find("Join of \"alice\" refused: the access token is \"bob\"'s"), std::string::npos) << m_log.str();
}

// The repro's other half: a Rejoin naming the match's attribute took over any player's session. The
// rejoin carries no token, so it is taken only from where it can be the player's own client.
TEST_F(GameServerTest, ARejoinCannotTakeOverAnotherPlayersSession)
{
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(PlayToBattle(aliceInit, bobInit));

    // Bob's connection, which joined as bob, speaks for alice.
    Lumex::Request hijack = m_bob->NewRequest("alice");
    hijack.mutable_rejoin_game()->set_custom_attribute("match-1");
    Lumex::Response response;
    EXPECT_EQ(m_bob->Send(hijack, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
    // A new connection, while alice's own stream is open.
    TestClient stranger(m_server->Address(), "alice");
    Lumex::Request takeover = stranger.NewRequest();
    takeover.mutable_rejoin_game()->set_custom_attribute("match-1");
    EXPECT_EQ(stranger.Send(takeover, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
    EXPECT_EQ(stranger.Rejoin("match-2"), Lumex::RejoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE);

    // Alice still plays from her own connection; nobody was told of a rejoin.
    m_alice->SendOk(Cursor(*m_alice, 5, 5));
    for (TestClient* client : {m_alice.get(), m_bob.get()}) {
        SCOPED_TRACE(client->User());
        std::optional<Lumex::Notification> next = client->Next();
        ASSERT_TRUE(next.has_value());
        ASSERT_EQ(next->data_case(), Lumex::Notification::kCursorPosition);
        EXPECT_EQ(next->cursor_position().user_id(), "alice");
    }

    // Once her stream has gone, her own client comes back with the attribute.
    m_alice->CloseStream();
    EXPECT_EQ(m_bob->NextCases(1), (std::vector<int>{160}));
    TestClient returning(m_server->Address(), "alice");
    EXPECT_EQ(returning.Rejoin("match-1"), Lumex::RejoinGameResponse::SUCCESS);
}

TEST_F(GameServerTest, AMatchJoinedWithoutAnAttributeCannotBeRejoined)
{
    ASSERT_EQ(m_alice->Join(""), Lumex::JoinGameResponse::SUCCESS);
    ASSERT_EQ(m_bob->Join(""), Lumex::JoinGameResponse::SUCCESS);
    m_alice->Subscribe();
    m_bob->Subscribe();
    ASSERT_EQ(m_bob->NextCases(3), (std::vector<int>{101, 102, 102}));
    m_alice->CloseStream();
    TestClient anyone(m_server->Address(), "alice");
    EXPECT_EQ(anyone.Rejoin(""), Lumex::RejoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE);
}

// A user id, an attribute or a metadata name with escape bytes or megabytes is logged quoted and cut
// to a few hundred printable bytes.
TEST_F(GameServerTest, ClientTextIsLoggedQuotedAndCut)
{
    const std::string escape = "\x1b]0;owned\x07\x1b[2J\r\n";
    const std::string huge(3 * 1024 * 1024, 'u');
    for (const std::string& userId : {escape, huge}) {
        Lumex::Request ping = m_alice->NewRequest(userId);
        ping.mutable_client_ping();
        Lumex::Response response;
        EXPECT_EQ(m_alice->Send(ping, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
        Lumex::Request join = m_alice->NewRequest(userId);
        join.mutable_join_game()->set_client_access_token("tok-s3cret-alice");
        join.mutable_join_game()->set_custom_attribute(escape);
        EXPECT_EQ(m_alice->Send(join, &response).error_code(), grpc::StatusCode::PERMISSION_DENIED);
    }
    m_server->Stop();
    const std::string log = m_log.str();
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
    EXPECT_EQ(log.find('\r'), std::string::npos);
    EXPECT_EQ(log.find("uuuu" + std::string(300, 'u')), std::string::npos);
    EXPECT_LT(log.size(), 8000u);
    EXPECT_NE(log.find("for user \"\\x1b]0;owned\\x07\\x1b[2J\\x0d\\x0a\" refused"), std::string::npos) << log;
    EXPECT_NE(log.find("\"... (3145728 bytes) refused"), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LT(line.size(), 1000u) << line.substr(0, 100);
    }
}

// The repro: every request was kept and no match or player ever dropped, so plain play grew the server
// by 2.4 MB per 50,000 pings and 21.6 MB per 20,000 joins. With recording off (the default), 10,000
// pings and 2,000 joins of matches that end leave the heap where it was: a kept request or match is
// some tens of bytes, so the bound is set far below what those would add.
TEST_F(GameServerTest, TenThousandPingsAndTwoThousandJoinsOfEndedMatchesLeaveMemoryFlat)
{
    GameServerOptions options;
    options.quiet = true;
    ASSERT_NO_FATAL_FAILURE(Restart(options));
    // Two joins, both streams, both loaded, pings from four threads, a won match, both streams closed.
    auto playRound = [this](int round, int pings) {
        const std::string attribute = "round-" + std::to_string(round);
        ASSERT_EQ(m_alice->Join(attribute), Lumex::JoinGameResponse::SUCCESS);
        ASSERT_EQ(m_bob->Join(attribute), Lumex::JoinGameResponse::SUCCESS);
        m_alice->Subscribe();
        m_bob->Subscribe();
        std::vector<Lumex::Notification> init;
        ASSERT_EQ(m_alice->NextCases(3, &init), (std::vector<int>{101, 102, 102}));
        ASSERT_EQ(m_bob->NextCases(3), (std::vector<int>{101, 102, 102}));
        m_alice->SendOk(LoadingComplete(*m_alice));
        m_bob->SendOk(LoadingComplete(*m_bob));
        std::vector<std::thread> pinging;
        for (int t = 0; t < 4; ++t) {
            pinging.emplace_back([this, count = pings / 4] {
                auto stub = Lumex::Playing::NewStub(m_alice->Channel());
                Lumex::Request ping;
                ping.set_user_id("alice");
                ping.mutable_client_ping();
                for (int i = 0; i < count; ++i) {
                    Lumex::Response response;
                    grpc::ClientContext context;
                    context.set_deadline(Deadline());
                    EXPECT_TRUE(stub->ProcessRequest(&context, ping, &response).ok());
                }
            });
        }
        for (std::thread& t : pinging) {
            t.join();
        }
        Lumex::Request win = m_alice->NewRequest();
        win.mutable_win()->set_team_id(init[0].init().team_id() == 1 ? 2 : 1);
        win.mutable_win()->set_randomnumberanswer(Networking::RandomNumberAnswer(init[0].init().randomnumberclue()));
        ASSERT_TRUE(m_alice->SendOk(win).result());
        ASSERT_EQ(m_alice->NextCases(2), (std::vector<int>{100, 170}));
        ASSERT_EQ(m_bob->NextCases(2), (std::vector<int>{100, 170}));
        m_alice->CloseStream();
        m_bob->CloseStream();
    };
    for (int round = 0; round < 20; ++round) {
        ASSERT_NO_FATAL_FAILURE(playRound(round, 100));
    }
    const size_t before = SettledHeapBytes();
    ASSERT_NO_FATAL_FAILURE(playRound(20, 10000));
    for (int round = 21; round < 1020; ++round) {
        ASSERT_NO_FATAL_FAILURE(playRound(round, 0));
    }
    const size_t after = SettledHeapBytes();
    const long grown = static_cast<long>(after) - static_cast<long>(before);
    std::cout << "heap before " << before << " after " << after << " bytes" << std::endl; // for the record
    EXPECT_LT(grown, kFlatHeapBytes) << "1,000 matches and 10,000 pings grew the heap by " << grown << " bytes";
    EXPECT_TRUE(m_server->Requests().empty());
    EXPECT_TRUE(m_server->Subscriptions().empty());
}

// Both clients killed during placement: the match never ended, so each account was refused at its next
// join as already joined until the server restarted. Now, once both have been gone for the grace time
// (counted from the later leave), the match goes without a winner and both can join and play again.
TEST_F(GameServerTest, AMatchBothPlayersLeftIsDroppedWithoutAWinnerOnceBothAreGoneForTheGraceTime)
{
    const auto grace = std::chrono::milliseconds(1000);
    const auto stagger = std::chrono::milliseconds(400); // Bob leaves this much after Alice, well within the grace
    GameServerOptions options;
    options.rejoinGrace = grace;
    ASSERT_NO_FATAL_FAILURE(Restart(options));
    Lumex::InitNotification aliceInit;
    Lumex::InitNotification bobInit;
    ASSERT_NO_FATAL_FAILURE(JoinBoth(aliceInit, bobInit));
    m_alice->SendOk(LoadingComplete(*m_alice));
    m_bob->SendOk(LoadingComplete(*m_bob));
    for (TestClient* client : {m_alice.get(), m_bob.get()}) {
        ASSERT_EQ(client->NextCases(1), (std::vector<int>{100}));
    }

    m_alice->CloseStream();
    ASSERT_EQ(m_bob->NextCases(1), (std::vector<int>{160})) << "waited for Bob to hear that Alice left";
    std::this_thread::sleep_for(stagger);
    const auto bobLeft = std::chrono::steady_clock::now();
    m_server->EndStream("bob");
    for (TestClient* client : {m_alice.get(), m_bob.get()}) {
        SCOPED_TRACE(client->User());
        ASSERT_TRUE(client->StreamStatus().has_value()) << "waited for the end of the stream";
        EXPECT_EQ(client->Waiting(), 0u) << "nothing after the start of the game but Bob's news that Alice left";
    }

    // Until both have been gone for the grace time the match holds them; then Alice's join is taken.
    for (;;) {
        const int code = m_alice->Join("match-2");
        const long sinceBobLeft =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - bobLeft).count();
        if (code == Lumex::JoinGameResponse::SUCCESS) {
            EXPECT_GE(sinceBobLeft, grace.count()) << "the match went before both had been gone for the grace time";
            break;
        }
        ASSERT_EQ(code, Lumex::JoinGameResponse::ERROR_THIS_USER_ALREADY_JOINED);
        ASSERT_LT(sinceBobLeft, (grace + kWait) / std::chrono::milliseconds(1))
            << "waited for Alice's join to be accepted after the grace time";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(m_bob->Join("match-2"), Lumex::JoinGameResponse::SUCCESS);

    // They are paired again, and a new stream starts with the new match's init, not the old match's end.
    ASSERT_NO_FATAL_FAILURE(SubscribeBoth(aliceInit, bobInit));
    EXPECT_EQ(aliceInit.opponent_user_id(), "bob");
    EXPECT_EQ(bobInit.opponent_user_id(), "alice");

    m_server->Stop();
    const std::string log = m_log.str();
    EXPECT_NE(log.find("Match 1: both players left and neither came back within the grace time; dropped without a winner"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("won by"), std::string::npos) << log;
}
