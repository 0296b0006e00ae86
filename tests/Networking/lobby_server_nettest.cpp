// The lobby server as an unfriendly local client meets it: a connection opens only for an access token
// the backend issued, an idle connection is closed, one address holds a bounded number of connections,
// running out of descriptors does not end the accepting, and its log lines are flushed and quote what a
// client sent.
#include "LobbyServer.h"
#include "LocalServersProcess.h"
#include "Networking/base/WebSocket.h"
#include "TestTokens.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// A TCP connection to 127.0.0.1:port (-1 when none could be made).
int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& text)
{
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// What arrives until the end of an HTTP head, the end of the connection or the time-out.
std::string ReadHead(int fd, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::string text;
    while (text.find("\r\n\r\n") == std::string::npos && Clock::now() < deadline) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        char buffer[1024];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// True when the server ends the connection within the time (whatever it sent before is read away).
bool ClosedWithin(int fd, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        char buffer[1024];
        if (::recv(fd, buffer, sizeof(buffer), 0) <= 0) {
            return true;
        }
    }
    return false;
}

// The opening request of a websocket client, with this Authorization header (none when empty).
std::string UpgradeRequest(const std::string& authorization)
{
    std::string request = "GET /lobby HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    if (!authorization.empty()) {
        request += "Authorization: " + authorization + "\r\n";
    }
    return request + "\r\n";
}

// The status line of the lobby's answer to an opening request; the connection stays open in *kept.
std::string OpenWith(int port, const std::string& authorization, int* kept = nullptr)
{
    const int fd = Connect(port);
    if (fd < 0 || !SendAll(fd, UpgradeRequest(authorization))) {
        return "no connection";
    }
    const std::string head = ReadHead(fd, 10s);
    if (kept) {
        *kept = fd;
    } else {
        ::close(fd);
    }
    return head.substr(0, head.find("\r\n"));
}

// The lobby's answer to a plain GET of a path it does not serve: "HTTP/1.1 404 Not Found" when it is
// accepting connections.
std::string Answer(int port, std::chrono::milliseconds timeout)
{
    const int fd = Connect(port);
    if (fd < 0) {
        return "no connection";
    }
    SendAll(fd, "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string head = ReadHead(fd, timeout);
    ::close(fd);
    return head.substr(0, head.find("\r\n"));
}

} // namespace

TEST(LobbyServerIdentity, OpensOnlyForATokenTheBackendIssued)
{
    std::ostringstream log;
    LobbyServerOptions options;
    options.log = &log;
    options.accessTokenCheck = IssuedTokens({{"token-one", "player1"}});
    LobbyServer server(options);
    ASSERT_TRUE(server.Start());
    const struct {
        const char* authorization;
        const char* status;
    } cases[] = {
        {"", "HTTP/1.1 401 Unauthorized"},
        {"Bearer made-up", "HTTP/1.1 401 Unauthorized"},
        {"Bearer ", "HTTP/1.1 401 Unauthorized"},
        {"Basic dG9rZW4tb25l", "HTTP/1.1 401 Unauthorized"},
        {"token-one", "HTTP/1.1 401 Unauthorized"},
        {"Bearer token-one", "HTTP/1.1 101 Switching Protocols"},
        {"bearer token-one", "HTTP/1.1 101 Switching Protocols"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.authorization);
        EXPECT_EQ(OpenWith(server.Port(), c.authorization), c.status);
    }
    EXPECT_TRUE(server.WaitForConnections(2, 10s));
    server.Stop();
    EXPECT_EQ(nettest::Occurrences(log.str(), "refused: no access token the backend issued"), 5u) << log.str();
    EXPECT_EQ(nettest::Occurrences(log.str(), "opened for \"player1\""), 2u) << log.str();
    EXPECT_EQ(log.str().find("made-up"), std::string::npos);
    EXPECT_EQ(log.str().find("token-one"), std::string::npos);

    // A lobby with nobody to ask refuses every token.
    LobbyServer unchecked;
    ASSERT_TRUE(unchecked.Start());
    EXPECT_EQ(OpenWith(unchecked.Port(), "Bearer token-one"), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(unchecked.ConnectionCount(), 0);
}

TEST(LobbyServerLimits, AnIdleConnectionIsClosedAndAClientThatAnswersPingsStays)
{
    std::ostringstream log;
    LobbyServerOptions options;
    options.log = &log;
    options.idleTimeout = 400ms;
    options.accessTokenCheck = IssuedTokens({{"token-one", "player1"}, {"token-two", "player2"}});
    LobbyServer server(options);
    ASSERT_TRUE(server.Start());

    // The game's websocket answers the server's pings while it waits for frames.
    Networking::Websocket::WebSocket client;
    client.disableAutomaticReconnection();
    client.setUrl(server.Url());
    client.setExtraHeaders({{"Authorization", "Bearer token-two"}});
    client.setOnMessageCallback([](const Networking::Websocket::WebSocketMessagePtr&) {});
    client.start();
    ASSERT_TRUE(server.WaitForConnections(1, 10s));

    // A client that opens and then never reads nor sends.
    int silent = -1;
    ASSERT_EQ(OpenWith(server.Port(), "Bearer token-one", &silent), "HTTP/1.1 101 Switching Protocols");
    const auto opened = Clock::now();
    EXPECT_TRUE(ClosedWithin(silent, 10s)) << "the silent connection is still open";
    EXPECT_GE(Clock::now() - opened, 300ms);
    ::close(silent);

    // Three idle times on, the answering client is still there and heard.
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(server.ConnectionCount(), 1);
    ASSERT_TRUE(client.send("type: partyInfoRequest\nid: x\n"));
    const auto frame = server.WaitForFrame(10s);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(*frame, "type: partyInfoRequest\nid: x\n");
    client.stop();
    server.Stop();
    EXPECT_EQ(nettest::Occurrences(log.str(), "sent nothing for 400 ms: closed"), 1u) << log.str();
}

TEST(LobbyServerLimits, OneAddressHoldsAtMostTheCap)
{
    std::ostringstream log;
    LobbyServerOptions options;
    options.log = &log;
    options.maxConnectionsPerPeer = 3;
    LobbyServer server(options);
    ASSERT_TRUE(server.Start());

    // Three connections that say nothing hold the address's slots; more are closed at once, well
    // before the 5 s an opening request may take.
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(Connect(server.Port()));
        ASSERT_GE(held.back(), 0);
    }
    for (int i = 0; i < 3; ++i) {
        const int extra = Connect(server.Port());
        ASSERT_GE(extra, 0);
        EXPECT_TRUE(ClosedWithin(extra, 2s)) << "connection " << i << " past the cap";
        ::close(extra);
    }
    // One slot freed: the next connection is served.
    ::close(held[0]);
    std::string answer;
    for (const auto deadline = Clock::now() + 10s; answer != "HTTP/1.1 404 Not Found" && Clock::now() < deadline;) {
        answer = Answer(server.Port(), 2s);
    }
    EXPECT_EQ(answer, "HTTP/1.1 404 Not Found");
    for (size_t i = 1; i < held.size(); ++i) {
        ::close(held[i]);
    }
    server.Stop();
    // Said once for the run of refusals.
    EXPECT_EQ(nettest::Occurrences(log.str(), "connections from 127.0.0.1 refused: it holds 3 already"), 1u)
        << log.str();
}

// The stand-alone lobby with a soft limit of 32 descriptors: a few dozen connections use them up, the
// accepts fail (said once), and once those connections have closed the lobby answers again.
TEST(LobbyServerProgram, RecoversOnceConnectionsCloseAfterRunningOutOfDescriptors)
{
    const std::string program = testsupport::BuildDir() + "/servers/lobby/orvane_lobby_server";
    nettest::Spawned lobby({"/bin/sh", "-c", "ulimit -n 32 && exec \"$0\" --port 0", program});
    ASSERT_GT(lobby.pid, 0);
    ASSERT_TRUE(lobby.WaitFor("Lobby listening on ", 30s)) << lobby.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lobby.output, m, std::regex("ws://127\\.0\\.0\\.1:(\\d+)/lobby"))) << lobby.output;
    const int port = std::stoi(m[1]);
    EXPECT_NE(lobby.output.find("No --backend given: no access token can be checked, so every connection is refused"),
              std::string::npos)
        << lobby.output;
    // Each way a connection ends here is taken once first: the undefined-behaviour checker of the
    // sanitized build needs two descriptors the first time it meets a type at a place (it tests memory
    // through a pipe), and would report a fault it could not check once they are all in use.
    const int early = Connect(port);
    ASSERT_GE(early, 0);
    ::close(early);
    ASSERT_EQ(Answer(port, 10s), "HTTP/1.1 404 Not Found");

    std::vector<int> clients;
    for (int i = 0; i < 60; ++i) {
        const int fd = Connect(port);
        ASSERT_GE(fd, 0) << i;
        clients.push_back(fd);
    }
    ASSERT_TRUE(lobby.WaitFor("accepting a connection failed (Too many open files)", 20s)) << lobby.output;
    for (int fd : clients) {
        ::close(fd);
    }
    EXPECT_EQ(Answer(port, 10s), "HTTP/1.1 404 Not Found") << nettest::LastOutputLines(lobby.output, 10);
    ASSERT_TRUE(lobby.WaitFor("accepting connections again", 10s)) << lobby.output;
    ASSERT_EQ(kill(lobby.pid, SIGTERM), 0);
    EXPECT_EQ(lobby.WaitExit(10s), 0) << nettest::LastOutputLines(lobby.output, 10);
    EXPECT_EQ(nettest::Occurrences(lobby.output, "accepting a connection failed"), 1u) << lobby.output;
    EXPECT_FALSE(nettest::SanitizerReported(lobby.output)) << lobby.output;
}

// Each line reaches the file as it is written, and a frame's type is logged quoted and capped: no
// escape sequence or line break of a client reaches whoever reads the log.
TEST(LobbyServerLog, LinesAreFlushedAndAClientsTextIsQuoted)
{
    testsupport::ScopedTempDir dir;
    std::ofstream file(dir.File("lobby.log"));
    LobbyServerOptions options;
    options.log = &file;
    options.accessTokenCheck = IssuedTokens({{"token-one", "player1"}});
    LobbyServer server(options);
    ASSERT_TRUE(server.Start());
    Networking::Websocket::WebSocket client;
    client.disableAutomaticReconnection();
    client.setUrl(server.Url());
    client.setExtraHeaders({{"Authorization", "Bearer token-one"}});
    client.setOnMessageCallback([](const Networking::Websocket::WebSocketMessagePtr&) {});
    client.start();
    ASSERT_TRUE(server.WaitForConnections(1, 10s));
    // The server counts the connection before the client has read its upgrade reply.
    for (const auto deadline = Clock::now() + 10s;
         client.getReadyState() != Networking::Websocket::ReadyState::Open && Clock::now() < deadline;
         std::this_thread::sleep_for(5ms)) {
    }
    ASSERT_EQ(client.getReadyState(), Networking::Websocket::ReadyState::Open) << "the client never opened";
    ASSERT_TRUE(client.send("type: \x1b[2J\rgone\a\nid: x\n"));
    ASSERT_TRUE(client.send("type: " + std::string(100000, 'f') + "\n"));
    ASSERT_TRUE(server.WaitForFrame(10s).has_value());
    ASSERT_TRUE(server.WaitForFrame(10s).has_value());

    const std::string escaped = "received from 1: \"\\x1b[2J\\x0dgone\\x07\"\n";
    const std::string capped = "received from 1: \"" + std::string(200, 'f') + "\"... (100000 bytes)\n";
    std::string written;
    for (const auto deadline = Clock::now() + 10s;
         (written.find(capped) == std::string::npos || written.find(escaped) == std::string::npos) && Clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
        written = testsupport::ReadFile(dir.File("lobby.log"));
    }
    EXPECT_NE(written.find("[lobby] connection 1 opened for \"player1\"\n"), std::string::npos) << written;
    EXPECT_NE(written.find(escaped), std::string::npos) << written;
    EXPECT_NE(written.find(capped), std::string::npos) << written.substr(0, 2000);
    EXPECT_EQ(written.find('\x1b'), std::string::npos);
    EXPECT_EQ(written.find('\r'), std::string::npos);
    client.stop();
    server.Stop();
}
