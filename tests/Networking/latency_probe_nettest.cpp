// The UDP latency probe and the latency list, against loopback UDP responders.
#include "LogCapture.h"
#include "Networking/NetworkConnector.h"
#include "Networking/ServerListReader.h"
#include "Networking/base/Utils.h"
#include "UdpEchoServer.h"
#include "platform/UdpSocket.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace Networking;

namespace {

// A silent server would hold each case for the whole second otherwise; the score is the same.
constexpr int kShortProbeMs = 250;

std::string Server(const std::string& region, const std::string& ip, int port)
{
    return "{\"region\":\"" + region + "\",\"ip\":\"" + ip + "\",\"port\":" + std::to_string(port) + "}";
}

// Four loopback UDP responders: m_echoA and m_echoB send the probe back, m_silent never answers,
// and m_nine answers with nine bytes. m_log captures what the connector logs so tests can count
// its error entries.
class LatencyListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_echoA.Start());
        ASSERT_TRUE(m_echoB.Start());
        ASSERT_TRUE(m_silent.Start(0, UdpEchoMode::Silent));
        ASSERT_TRUE(m_nine.Start(0, UdpEchoMode::NineBytes));
        // The connector's probe time-out is lowered here, before any test runs, so each silent or
        // unanswered server costs 250 ms instead of a full second.
        m_connector.m_probeTimeoutMs = kShortProbeMs;
    }

    // The latency list as the connect task writes it.
    std::string List(const std::string& serverList)
    {
        // MeasureServerLatencies writes only the comma-separated "region":ms members. The
        // surrounding braces are added here so the result can be matched as one whole JSON object.
        std::ostringstream out;
        out << "{";
        m_connector.MeasureServerLatencies(serverList, out);
        out << "}";
        return out.str();
    }

    LogCapture m_log;
    UdpEchoServer m_echoA, m_echoB, m_silent, m_nine;
    NetworkConnector m_connector;
};

TEST_F(LatencyListTest, AnsweringServersInReplyOrder)
{
    const std::string list = List("{\"servers\":[" + Server("eu-west", "127.0.0.1", m_echoA.Port()) + "," +
                                  Server("us-east", "127.0.0.1", m_echoB.Port()) + "]}");
    std::smatch ms;
    // The anchored regex also fixes the member order and rules out any extra text: eu-west has to
    // come before us-east, as in the server list.
    ASSERT_TRUE(std::regex_match(list, ms, std::regex(R"(\{"eu-west":(\d+),"us-east":(\d+)\})"))) << list;
    // An answer came: a failed probe scores exactly 1000.
    EXPECT_LT(std::stoul(ms[1]), kProbeFailedMs);
    EXPECT_LT(std::stoul(ms[2]), kProbeFailedMs);
    // Exactly one datagram reached each responder, so each server gets a single probe with no
    // retry.
    EXPECT_EQ(m_echoA.Received(), 1);
    EXPECT_EQ(m_echoB.Received(), 1);
}

TEST_F(LatencyListTest, CasesOfTheReply)
{
    const std::string a = Server("a", "127.0.0.1", m_echoA.Port());
    const std::string b = Server("b", "127.0.0.1", m_echoB.Port());
    // Each case pairs a server-list reply with a regex its latency list must fully match. Entries
    // missing a region, ip or port, or holding a member of the wrong type, are dropped while the
    // valid ones around them are still probed. Replies that are not an object holding a "servers"
    // array give an empty list.
    const struct {
        std::string reply;
        const char* list; // a regular expression
    } cases[] = {
        { "{\"servers\":[{\"region\":\"x\",\"ip\":\"127.0.0.1\"}," + b + "]}", R"(\{"b":\d+\})" },
        { "{\"servers\":[" + a + ",{\"region\":\"x\",\"ip\":\"127.0.0.1\"}]}", R"(\{"a":\d+\})" },
        { "{\"servers\":[{\"ip\":\"127.0.0.1\",\"port\":1}," + a + ",{\"region\":\"x\",\"port\":1}," + b + "]}",
          R"(\{"a":\d+,"b":\d+\})" },
        // Members of other types are outside the format and left out like missing ones.
        { "{\"servers\":[{\"region\":7,\"ip\":\"127.0.0.1\",\"port\":1},{\"region\":\"x\",\"ip\":\"127.0.0.1\",\"port\":\"1\"},"
          "{\"region\":\"y\",\"ip\":[],\"port\":1},{\"region\":\"z\",\"ip\":\"127.0.0.1\",\"port\":1.5},3,\"s\"," + a + "]}",
          R"(\{"a":\d+\})" },
        { "{\"other\":1}", R"(\{\})" },
        { "{\"servers\":[]}", R"(\{\})" },
        { "[" + a + "]", R"(\{\})" },
        { "\"servers\"", R"(\{\})" },
        { "{\"servers\":" + a + "}", R"(\{\})" },
        { "{\"servers\":null}", R"(\{\})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        const std::string list = List(c.reply);
        EXPECT_TRUE(std::regex_match(list, std::regex(c.list))) << list;
    }
    // None of the malformed entries or shapes across all cases logged an error: they are dropped
    // silently, unlike the unsafe regions below.
    EXPECT_FALSE(m_log.Contains("ERROR"));
}

TEST_F(LatencyListTest, FailedProbesScoreOneThousand)
{
    // The responder is started and stopped at once, which yields a port number that had just been
    // free and now has nothing listening on it.
    UdpEchoServer closed;
    ASSERT_TRUE(closed.Start());
    const int closedPort = closed.Port();
    closed.Stop();
    // A non-null responder is the echo server the address would otherwise reach, and its count
    // must stay 0. Host names, short or hex forms, an octet above 255 and a leading blank are
    // refused before anything is sent. Ports 0, 70000 and -5 lie outside 1..65535.
    const struct {
        std::string server;
        const UdpEchoServer* responder; // must not have received anything; null: none to ask
    } cases[] = {
        { Server("silent", "127.0.0.1", m_silent.Port()), nullptr },
        { Server("nine", "127.0.0.1", m_nine.Port()), nullptr },
        { Server("closed", "127.0.0.1", closedPort), nullptr },
        { Server("name", "localhost", m_echoA.Port()), &m_echoA },
        { Server("short", "127.1", m_echoA.Port()), &m_echoA },
        { Server("hex", "0x7f.0.0.1", m_echoA.Port()), &m_echoA },
        { Server("range", "127.0.0.256", m_echoA.Port()), &m_echoA },
        { Server("blank", " 127.0.0.1", m_echoA.Port()), &m_echoA },
        { Server("port0", "127.0.0.1", 0), nullptr },
        { Server("port70000", "127.0.0.1", 70000), nullptr },
        { Server("negative", "127.0.0.1", -5), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        const std::string list = List("{\"servers\":[" + c.server + "]}");
        // Each of these cases scores exactly 1000 (kProbeFailedMs), whatever the reason it failed.
        EXPECT_TRUE(std::regex_match(list, std::regex(R"(\{"[a-z0-9]+":1000\})"))) << list;
        if (c.responder) {
            EXPECT_EQ(c.responder->Received(), 0);
        }
    }
    // The silent and nine-byte responders each got one probe over the whole loop. Their 1000 comes
    // from a missing or wrong-sized reply, not from the entry being refused.
    EXPECT_EQ(m_silent.Received(), 1);
    EXPECT_EQ(m_nine.Received(), 1);
}

TEST_F(LatencyListTest, RegionsThatWouldBreakTheListAreLeftOut)
{
    const std::string a = Server("a", "127.0.0.1", m_echoA.Port());
    // The backslash sequences are JSON escapes inside C++ literals, so after parsing the regions
    // hold a quote, a backslash, a line feed, a NUL, a tab and a DEL.
    const char* regions[] = { "q\\\"uote", "back\\\\slash", "line\\nfeed", "nul\\u0000byte", "tab\\t", "del\\u007f" };
    for (const char* region : regions) {
        SCOPED_TRACE(region);
        // The error count is taken again before each region, so every dropped entry must add
        // exactly one "ERROR: " line.
        const size_t errors = m_log.Count("ERROR: ");
        const std::string list = List("{\"servers\":[" + Server(region, "127.0.0.1", m_echoB.Port()) + "," + a + "]}");
        EXPECT_TRUE(std::regex_match(list, std::regex(R"(\{"a":\d+\})"))) << list;
        EXPECT_EQ(m_log.Count("ERROR: "), errors + 1);
    }
    // m_echoB is used only for the rejected regions, so its count of 0 shows they are left out
    // before any probe is sent.
    EXPECT_EQ(m_echoB.Received(), 0);
    EXPECT_TRUE(m_log.Contains(": A server of the server list is left out: its region holds a quote, a backslash or "
                               "a control character\n"));
    // Other non-ASCII text is kept as it came.
    EXPECT_TRUE(std::regex_match(List("{\"servers\":[" + Server("s\xc3\xa3o-paulo", "127.0.0.1", m_echoA.Port()) + "]}"),
                                 std::regex("\\{\"s\xc3\xa3o-paulo\":\\d+\\}")));
}

TEST_F(LatencyListTest, TextThatIsNotJsonThrowsTheParseException)
{
    std::ostringstream out;
    try {
        // Non-JSON text throws before anything is written to out, which the empty stream checked
        // below confirms. An empty string passed to ReadServerList also throws.
        m_connector.MeasureServerLatencies("<html>busy</html>", out);
        FAIL() << "no exception";
    } catch (const Utils::JsonParseException& error) {
        EXPECT_STREQ(error.what(), "Parse error in json string : <html>busy</html>");
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_THROW(ReadServerList(""), Utils::JsonParseException);
}

TEST(UdpSocket, ConnectedSocketHearsOnlyItsServer)
{
    UdpEchoServer silent;
    ASSERT_TRUE(silent.Start(0, UdpEchoMode::Silent));
    uint32_t loopback = 0;
    ASSERT_TRUE(platform::ParseIpv4Address("127.0.0.1", loopback));

    platform::UdpSocket probe;
    ASSERT_TRUE(probe.Open());
    ASSERT_TRUE(probe.Connect(loopback, static_cast<uint16_t>(silent.Port())));
    // Connect has bound the probe to a local port by now, and the stranger below sends straight to
    // that port.
    ASSERT_NE(probe.LocalPort(), 0);

    // A stranger sends to the probe's port: the system drops it, so the probe still waits.
    platform::UdpSocket stranger;
    ASSERT_TRUE(stranger.Open());
    ASSERT_TRUE(stranger.Connect(loopback, probe.LocalPort()));
    const char bytes[8] = {};
    ASSERT_TRUE(stranger.Send(bytes, sizeof(bytes)));
    char buffer[8];
    // The 200 ms wait ends in TimedOut, which shows the stranger's datagram was never delivered to
    // a socket connected to another peer.
    EXPECT_EQ(probe.Receive(buffer, sizeof(buffer), 200), platform::UdpReceiveResult::TimedOut);
}

TEST(UdpSocket, LongerAnswerIsReportedAsTruncated)
{
    UdpEchoServer nine;
    UdpEchoServer echo;
    ASSERT_TRUE(nine.Start(0, UdpEchoMode::NineBytes));
    ASSERT_TRUE(echo.Start());
    uint32_t loopback = 0;
    ASSERT_TRUE(platform::ParseIpv4Address("127.0.0.1", loopback));
    const char bytes[8] = {};
    char buffer[8];
    size_t length = 0;

    platform::UdpSocket socket;
    ASSERT_TRUE(socket.Open() && socket.Connect(loopback, static_cast<uint16_t>(nine.Port())));
    ASSERT_TRUE(socket.Send(bytes, sizeof(bytes)));
    // With an 8-byte buffer, the 9-byte answer is reported as Truncated, and length gives the full
    // datagram size, 9, rather than the 8 bytes copied.
    EXPECT_EQ(socket.Receive(buffer, sizeof(buffer), 5000, &length), platform::UdpReceiveResult::Truncated);
    EXPECT_EQ(length, 9u);

    // The same socket object is opened and connected a second time to another responder, so a
    // socket that has already been used can be reused. An answer that fits gives Received and its
    // exact length of 8.
    ASSERT_TRUE(socket.Open() && socket.Connect(loopback, static_cast<uint16_t>(echo.Port())));
    ASSERT_TRUE(socket.Send(bytes, sizeof(bytes)));
    EXPECT_EQ(socket.Receive(buffer, sizeof(buffer), 5000, &length), platform::UdpReceiveResult::Received);
    EXPECT_EQ(length, 8u);
}

// The responder answers the probe's 8 bytes and nothing else: a datagram of any other size from anyone
// gets no answer, so the port can't be used to bounce traffic at a third party.
TEST(UdpEchoServer, AnswersTheProbesEightBytesOnly)
{
    UdpEchoServer echo;
    UdpEchoServer nine;
    ASSERT_TRUE(echo.Start());
    ASSERT_TRUE(nine.Start(0, UdpEchoMode::NineBytes));
    uint32_t loopback = 0;
    ASSERT_TRUE(platform::ParseIpv4Address("127.0.0.1", loopback));
    // The sizes surround the 8-byte probe, from empty up to 4096. Every one is sent to both
    // responders, and none gets an answer within 200 ms.
    for (const size_t size : { 0, 1, 7, 9, 64, 2048, 4096 }) {
        SCOPED_TRACE(size);
        const std::string bytes(size, 'x');
        for (const UdpEchoServer* responder : { &echo, &nine }) {
            platform::UdpSocket socket;
            ASSERT_TRUE(socket.Open() && socket.Connect(loopback, static_cast<uint16_t>(responder->Port())));
            ASSERT_TRUE(socket.Send(bytes.data(), bytes.size()));
            char buffer[16];
            EXPECT_EQ(socket.Receive(buffer, sizeof(buffer), 200), platform::UdpReceiveResult::TimedOut);
        }
    }
    // The probe itself still comes back as it was sent (9 bytes from the test's wrong responder).
    const char probe[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    for (const UdpEchoServer* responder : { &echo, &nine }) {
        platform::UdpSocket socket;
        ASSERT_TRUE(socket.Open() && socket.Connect(loopback, static_cast<uint16_t>(responder->Port())));
        ASSERT_TRUE(socket.Send(probe, sizeof(probe)));
        char buffer[16] = {};
        size_t length = 0;
        ASSERT_EQ(socket.Receive(buffer, sizeof(buffer), 5000, &length), platform::UdpReceiveResult::Received);
        if (responder == &echo) {
            EXPECT_EQ(std::string(buffer, length), std::string(probe, sizeof(probe)));
        } else {
            EXPECT_EQ(length, 9u);
        }
    }
    // Received counts every datagram that arrived, answered or not: the seven sizes above plus the
    // one probe make 8.
    EXPECT_EQ(echo.Received(), 8);
}

} // namespace
