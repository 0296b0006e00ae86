// The lobby worker's queue, dispatch and processing thread, fed through its message forwarder as the
// websocket's thread would (no network here).
#include "LogCapture.h"
#include "Networking/WebsocketWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

using namespace Networking;
using Networking::Websocket::WebSocketMessage;
using Networking::Websocket::WebSocketMessagePtr;
using Networking::Websocket::WebSocketMessageType;

namespace {

// Drives a WebsocketWorker from the test thread by calling the callback its MessageForwarder
// returns, with no network, and watches the processing thread through an overridden
// MatchmakingStep that counts calls under its own mutex and condition variable. The fixture
// registers two handlers, marks the worker running and wakes it before each test. Tests then
// forward frames and block in WaitForSteps, which gives up after kWait instead of hanging. Log
// text, handled messages, the queue and the lobby state show each outcome.
constexpr auto kWait = std::chrono::seconds(10);

// Counts matchmaking steps and lets the test wait for them.
class CountingWorker : public WebsocketWorker {
public:
    // The first argument becomes m_latencies, as the last-but-one test checks on a plain worker.
    CountingWorker() : WebsocketWorker("{}", "extreme_arena") {}

    // The tests expect one call per dequeued message, on the processing thread. Notifying while
    // holding the lock means a waiter cannot miss an increment between checking the count and
    // going to sleep.
    void MatchmakingStep() override
    {
        std::lock_guard<std::mutex> lock(m_countMutex);
        ++m_steps;
        m_stepped.notify_all();
    }

    // Returns true once at least count steps have run, or false after kWait (10 s), so a stuck
    // worker fails the ASSERT instead of blocking the test. The predicate also covers spurious
    // wake-ups and steps that ran before the call.
    bool WaitForSteps(int count)
    {
        std::unique_lock<std::mutex> lock(m_countMutex);
        return m_stepped.wait_for(lock, kWait, [&] { return m_steps >= count; });
    }

    int Steps()
    {
        std::lock_guard<std::mutex> lock(m_countMutex);
        return m_steps;
    }

    std::mutex m_countMutex;
    std::condition_variable m_stepped;
    int m_steps = 0;
};

// Builds a text frame as the websocket thread would hand it over; the body is newline-separated
// "key: value" lines, for example "type: X\n".
WebSocketMessagePtr Frame(const std::string& text)
{
    auto message = std::make_unique<WebSocketMessage>();
    message->type = WebSocketMessageType::Message;
    message->str = text;
    return message;
}

class WebsocketWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_worker = std::make_unique<CountingWorker>();
        // partyInfoResponse records every message it gets, and explodes throws so the worker's
        // handling of a failing handler can be observed.
        m_worker->m_handlers["partyInfoResponse"] = [this](const LobbyMessage& message) { m_handled.push_back(message); };
        m_worker->m_handlers["explodes"] = [](const LobbyMessage&) { throw std::out_of_range("map::at"); };
        m_forward = m_worker->MessageForwarder();
        {
            // m_running is set under m_mutex, the lock every test also takes to read worker
            // members, and only then is the worker woken.
            std::lock_guard<std::mutex> lock(m_worker->m_mutex);
            m_worker->m_running = true;
        }
        m_worker->WakeUp();
    }

    void TearDown() override
    {
        // Some tests already reset m_worker themselves; otherwise the worker is stopped before it
        // is destroyed.
        if (m_worker) {
            m_worker->StopWorker();
            m_worker.reset();
        }
    }

    LogCapture m_log;
    std::unique_ptr<CountingWorker> m_worker;
    Websocket::OnMessageCallback m_forward;
    std::vector<LobbyMessage> m_handled; // written on the processing thread, read after a wait
};

} // namespace

TEST_F(WebsocketWorkerTest, RegisteredTypeIsHandledOnceThenOneStep)
{
    m_forward(Frame("type: partyInfoResponse\ncode: 0\npartyID: p-1\n"));
    // The step follows the handler, and both sides use m_countMutex, so this wait also orders the
    // handler's push_back before the reads below.
    ASSERT_TRUE(m_worker->WaitForSteps(1));
    ASSERT_EQ(m_handled.size(), 1u);
    EXPECT_EQ(m_handled[0], (LobbyMessage { { "type", "partyInfoResponse" }, { "code", "0" }, { "partyID", "p-1" } }));
    EXPECT_TRUE(m_log.Contains("INFO: Networking/WebsocketWorker.cpp:"));
    EXPECT_TRUE(m_log.Contains("websocket received: type: partyInfoResponse\ncode: 0\npartyID: p-1\n"));
    EXPECT_TRUE(m_log.Contains(": Type = partyInfoResponse\n"));
    // Stopping and destroying the worker leaves the count at 1, so shutdown does not run the
    // handler again.
    m_worker->StopWorker();
    m_worker.reset();
    EXPECT_EQ(m_handled.size(), 1u);
}

TEST_F(WebsocketWorkerTest, EveryMessageIsFollowedByExactlyOneStep)
{
    // An empty wake-up, a frame without "type" and a frame of an unregistered type: no handler runs,
    // each still gets its one step, and the two bad frames are logged as errors.
    {
        std::lock_guard<std::mutex> lock(m_worker->m_mutex);
        // An empty message is pushed straight into the queue, bypassing the forwarder; it still
        // gets a step but logs no ERROR.
        m_worker->m_messageQueue.push_back({});
    }
    m_worker->WakeUp();
    ASSERT_TRUE(m_worker->WaitForSteps(1));
    EXPECT_FALSE(m_log.Contains("ERROR"));

    m_forward(Frame("code: 0\n"));
    ASSERT_TRUE(m_worker->WaitForSteps(2));
    EXPECT_TRUE(m_log.Contains("ERROR: Networking/WebsocketWorker.cpp:"));
    EXPECT_TRUE(m_log.Contains(": Received message does not have field \"type\"\n"));

    m_forward(Frame("type: X\n"));
    ASSERT_TRUE(m_worker->WaitForSteps(3));
    EXPECT_TRUE(m_log.Contains(": Type X is not registered\n"));

    m_worker->StopWorker();
    // Exactly three steps after StopWorker, so stopping adds no extra step.
    EXPECT_EQ(m_worker->Steps(), 3);
    EXPECT_TRUE(m_handled.empty());
}

TEST_F(WebsocketWorkerTest, ThrowingHandlerDoesNotEndTheThread)
{
    m_forward(Frame("type: explodes\n"));
    // Both frames are queued before waiting; the second is still handled after the first handler
    // throws, and the exception's text reaches the log.
    m_forward(Frame("type: partyInfoResponse\ncode: 1\n"));
    ASSERT_TRUE(m_worker->WaitForSteps(2));
    EXPECT_TRUE(m_log.Contains("Handling of a lobby message failed: map::at"));
    ASSERT_EQ(m_handled.size(), 1u);
    EXPECT_EQ(m_handled[0].at("code"), "1");
}

TEST_F(WebsocketWorkerTest, ConnectionEventsAreOnlyLogged)
{
    auto open = std::make_unique<WebSocketMessage>();
    open->type = WebSocketMessageType::Open;
    // Open, Error and Close are checked right away with no wait, so the forwarder logs them on the
    // calling thread and queues nothing.
    m_forward(open);
    auto error = std::make_unique<WebSocketMessage>();
    error->type = WebSocketMessageType::Error;
    error->errorInfo.reason = "Connection refused";
    m_forward(error);
    auto close = std::make_unique<WebSocketMessage>();
    close->type = WebSocketMessageType::Close;
    m_forward(close);
    EXPECT_TRUE(m_log.Contains(": Connection established\n"));
    EXPECT_TRUE(m_log.Contains("INFO: Networking/WebsocketWorker.cpp:"));
    EXPECT_TRUE(m_log.Contains(": Connection error: Connection refused\n"));
    std::lock_guard<std::mutex> lock(m_worker->m_mutex);
    EXPECT_TRUE(m_worker->m_messageQueue.empty());
    // Connection events leave the lobby state at idle.
    EXPECT_EQ(m_worker->m_state, LOBBY_STATE__IDLE);
}

TEST_F(WebsocketWorkerTest, StoppedWorkerDropsMessagesAndDeletesCleanly)
{
    m_worker->StopWorker();
    // Once stopped, the forwarder neither queues nor logs the frame.
    m_forward(Frame("type: partyInfoResponse\ncode: 0\n"));
    {
        std::lock_guard<std::mutex> lock(m_worker->m_mutex);
        EXPECT_TRUE(m_worker->m_messageQueue.empty());
    }
    EXPECT_FALSE(m_log.Contains("websocket received"));
    // Destroying the stopped worker logs the loop break.
    m_worker.reset();
    EXPECT_TRUE(m_log.Contains(": Breaking websocket loop\n"));
    EXPECT_FALSE(m_log.Contains("joibable"));
    EXPECT_TRUE(m_handled.empty());
}

TEST(WebsocketWorker, StartsIdleAndEndsEvenIfNeverStarted)
{
    LogCapture log;
    {
        // Never marked running; leaving the scope still logs the loop break and never the start
        // message.
        WebsocketWorker worker("{\"eu\":12}", "extreme_arena");
        std::lock_guard<std::mutex> lock(worker.m_mutex);
        // The request id is a fixed value; the next test places it in the id field.
        EXPECT_EQ(worker.m_requestId, "iv_ronkdo_aqltngu_cp");
        EXPECT_EQ(worker.m_latencies, "{\"eu\":12}");
        EXPECT_EQ(worker.m_state, LOBBY_STATE__IDLE);
        EXPECT_FALSE(worker.m_running);
        EXPECT_FALSE(worker.m_cancelMatchmaking);
        EXPECT_FALSE(worker.m_cancelSent);
        EXPECT_TRUE(worker.m_partyId.empty() && worker.m_serverAddress.empty() && worker.m_message.empty());
    }
    EXPECT_TRUE(log.Contains(": Breaking websocket loop\n"));
    EXPECT_FALSE(log.Contains("Websocket client started."));
}

TEST(WebsocketWorker, OutgoingFieldsAreKeyValueLinesInOrder)
{
    WebsocketWorker worker("{}", "extreme_arena");
    // Fields are numbered pairs; the output is one "key: value\n" line per pair, in number order,
    // which here is also the order given.
    worker.JoinLobbyFields({ { 1, { "type", "startMatchmakingRequest" } },
                             { 2, { "id", worker.m_requestId } },
                             { 3, { "gameMode", "extreme_arena" } },
                             { 4, { "latencies", "{\"eu\":12}" } } });
    EXPECT_EQ(worker.m_message,
              "type: startMatchmakingRequest\nid: iv_ronkdo_aqltngu_cp\ngameMode: extreme_arena\nlatencies: {\"eu\":12}\n");
    // An empty field set leaves the earlier text at the front of m_message.
    worker.JoinLobbyFields({});
    EXPECT_EQ(worker.m_message.substr(0, 29), "type: startMatchmakingRequest");
}
