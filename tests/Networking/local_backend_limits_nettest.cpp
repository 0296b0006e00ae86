// The local backend against unfriendly clients on its socket: a body of a million '[' through the
// local servers' program (all three servers answer after it), clients that send half a request and
// wait (dropped at the read limit, so the next player is served), headers that never end (431, and
// the memory they took comes back), bodies declared larger than their route takes (refused before
// they are sent), and the token owner check that the lobby and game server programs ask over HTTP.
#include "HttpServer.h"
#include "LocalBackend.h"
#include "LocalServersProcess.h"
#include "Networking/base/HttpClient.h"
#include "core/Settings.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nettest::Clock;

int ConnectToLocalPort(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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

// The reply to one request sent whole on a fresh connection, or "" when none comes within timeout.
std::string RoundTripOnLocalPort(int port, const std::string& request, std::chrono::milliseconds timeout)
{
    const int fd = ConnectToLocalPort(port);
    if (fd < 0) {
        return "";
    }
    std::string reply;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        const auto deadline = Clock::now() + timeout;
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p {fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            reply.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return reply;
}

// The size of the game server's answer to the latency probe's 8 bytes (-1: none within 5 s).
int LatencyProbeAnswerSize(int port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char probe[8] = {};
    ::sendto(fd, probe, sizeof probe, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    pollfd p {fd, POLLIN, 0};
    int size = -1;
    if (::poll(&p, 1, 5000) > 0) {
        char answer[64];
        size = static_cast<int>(::recv(fd, answer, sizeof answer, 0));
    }
    ::close(fd);
    return size;
}

std::string AccessTokenOf(const Networking::Http::Response& reply)
{
    const size_t at = reply.text.find("\"access_token\":\"");
    return at == std::string::npos ? "" : reply.text.substr(at + 16, 40);
}

const Networking::Http::Header kLimitsTokenHeader {{"Authorization", Settings::kDefaultClientCredential},
                                                   {"Content-Type", "application/x-www-form-urlencoded"}};

TEST(LocalServersProgram, AMillionOpenBracketsGet400AndEveryServerKeepsAnswering)
{
    nettest::Spawned servers({nettest::LocalServersProgram(), "--config", testsupport::SourceDir() + "/media/config",
                              "--port", "0"});
    ASSERT_GT(servers.pid, 0);
    ASSERT_TRUE(servers.WaitFor("Local servers ready:", 30s)) << servers.output;
    nettest::ReadyPorts ports;
    ASSERT_TRUE(nettest::ParseReadyLine(servers.output, ports)) << servers.output;
    const std::string base = "http://127.0.0.1:" + std::to_string(ports.backend);

    const std::string token = AccessTokenOf(Networking::Http::Post(
        base + "/iam/oauth/token", kLimitsTokenHeader, "grant_type=password&username=player1&password=local-player-1"));
    ASSERT_FALSE(token.empty());
    const Networking::Http::Header bearer {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}};
    for (const char* path : {"/multiplayer/get_users_stats", "/inventory/set_equipment"}) {
        SCOPED_TRACE(path);
        const auto reply = Networking::Http::Post(base + path, bearer, std::string(1000000, '['));
        EXPECT_EQ(reply.status_code, 400) << reply.error;
    }

    // One process: had the backend fallen, the lobby and the game server would have fallen with it.
    servers.Read(0ms);
    ASSERT_EQ(servers.WaitExit(0ms), -2) << nettest::LastOutputLines(servers.output, 20);
    EXPECT_EQ(Networking::Http::Get(base + "/orvane_version", {}).status_code, 200);
    EXPECT_EQ(Networking::Http::Get(base + "/inventory/inventory?userId=player1", bearer).status_code, 200);
    EXPECT_EQ(LatencyProbeAnswerSize(ports.game), 8);
    const int lobby = ConnectToLocalPort(ports.lobby);
    EXPECT_GE(lobby, 0) << "the lobby does not take connections";
    ::close(lobby);
    EXPECT_FALSE(nettest::SanitizerReported(servers.output)) << servers.output;

    ASSERT_EQ(::kill(servers.pid, SIGTERM), 0);
    EXPECT_EQ(servers.WaitExit(10s), 0) << nettest::LastOutputLines(servers.output, 20);
}

LocalBackendOptions LimitsAccounts()
{
    LocalBackendOptions options;
    options.accounts = {{"player1", "local-player-1"}, {"player2", "local-player-2"}};
    options.clientCredential = Settings::kDefaultClientCredential;
    return options;
}

// Every connection slot taken by a client that sent half a request: half a header, or a header and
// half its body. Each is dropped at the read limit, and a player's request is served after them.
TEST(LocalBackendServer, SilentHalfRequestsAreDroppedAtTheReadLimit)
{
    LocalBackendOptions options = LimitsAccounts();
    options.readLimit = 1s;
    LocalBackend backend(options);
    ASSERT_TRUE(backend.Start());

    std::vector<int> clients;
    for (int i = 0; i < 256; ++i) {
        const int fd = ConnectToLocalPort(backend.Port());
        ASSERT_GE(fd, 0) << i;
        const std::string half = i % 2 == 0 ? "GET /orvane_version HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                            : "POST /iam/oauth/token HTTP/1.1\r\nContent-Length: 100\r\n\r\ngrant_type=pa";
        ASSERT_EQ(::send(fd, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));
        clients.push_back(fd);
    }
    const auto sent = Clock::now();

    // Each connection ends from the server's side: its end of stream, with no reply before it.
    const auto deadline = sent + 1s + 10s;
    size_t dropped = 0;
    for (int fd : clients) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p {fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
                break;
            }
            char byte = 0;
            const ssize_t got = ::recv(fd, &byte, 1, 0);
            EXPECT_LE(got, 0) << "a half request was answered";
            if (got <= 0) {
                ++dropped;
                break;
            }
        }
        ::close(fd);
    }
    const auto allDropped = Clock::now();
    ASSERT_EQ(dropped, clients.size()) << "connections still held open 11 s after a read limit of 1 s";
    std::cout << "256 half requests dropped "
              << std::chrono::duration_cast<std::chrono::milliseconds>(allDropped - sent).count()
              << " ms after they were sent (read limit 1000 ms)\n";

    const std::string reply =
        RoundTripOnLocalPort(backend.Port(), "GET /orvane_version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 5s);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << "no answer to a whole request after the drops: " << reply;
    std::cout << "then a whole request answered in "
              << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - allDropped).count() << " ms\n";
}

// The check the lobby and the game server programs make, over the wire: the owner of a token the
// backend issued, 401 for one it did not issue, for none and for one that has run out.
TEST(LocalBackendServer, TheTokenOwnerCheckOverHttp)
{
    // The backend reads its clock on its connection threads.
    std::atomic<int> hoursLater {0};
    LocalBackendOptions options = LimitsAccounts();
    options.clock = [&hoursLater] { return std::chrono::steady_clock::now() + std::chrono::hours(hoursLater.load()); };
    LocalBackend backend(options);
    ASSERT_TRUE(backend.Start());
    const std::string base = backend.BaseUrl();
    const std::string token = AccessTokenOf(Networking::Http::Post(
        base + "/iam/oauth/token", kLimitsTokenHeader, "grant_type=password&username=player2&password=local-player-2"));
    ASSERT_FALSE(token.empty());

    const std::string url = base + "/local/access_token_owner";
    const auto owner = Networking::Http::Get(url, {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(owner.status_code, 200);
    EXPECT_EQ(owner.text, R"({"user":"player2"})");
    EXPECT_EQ(Networking::Http::Get(url, {{"Authorization", "Bearer not-a-real-token"}}).status_code, 401);
    EXPECT_EQ(Networking::Http::Get(url, {}).status_code, 401);
    hoursLater = 1;
    EXPECT_EQ(Networking::Http::Get(url, {{"Authorization", "Bearer " + token}}).status_code, 401);
    EXPECT_EQ(Networking::Http::Get(base + "/inventory/inventory?userId=player2", {{"Authorization", "Bearer " + token}})
                  .status_code,
              401);
}

const char kHeadTooLarge[] = "HTTP/1.1 431 Request Header Fields Too Large\r\n";

struct EndlessHeaderOutcome {
    size_t answered431 = 0;
    size_t closedUnanswered = 0;
    size_t answeredOtherwise = 0;
    size_t stillOpen = 0; // at the time-out
    std::string firstOtherAnswer;
};

// Opens count clients at once, each sending a request line and then one header line that never ends,
// from one shared buffer and without ever blocking, until the server answers or closes the connection.
EndlessHeaderOutcome SendEndlessHeaders(int port, size_t count, std::chrono::milliseconds timeout)
{
    static const std::string filler(64 * 1024, 'a');
    const std::string start = "GET /orvane_version HTTP/1.1\r\nX-Filler: ";
    struct Client {
        int fd = -1;
        std::string reply;
    };
    EndlessHeaderOutcome outcome;
    std::vector<Client> clients;
    for (size_t i = 0; i < count; ++i) {
        const int fd = ConnectToLocalPort(port);
        if (fd < 0 || ::send(fd, start.data(), start.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(start.size())) {
            ++outcome.closedUnanswered;
            if (fd >= 0) {
                ::close(fd);
            }
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        clients.push_back({fd, ""});
    }

    const auto deadline = Clock::now() + timeout;
    for (size_t open = clients.size(); open > 0 && Clock::now() < deadline;) {
        std::vector<pollfd> polls;
        std::vector<Client*> polled;
        for (Client& c : clients) {
            if (c.fd >= 0) {
                polls.push_back({c.fd, POLLIN | POLLOUT, 0});
                polled.push_back(&c);
            }
        }
        if (::poll(polls.data(), polls.size(), 100) <= 0) {
            continue;
        }
        for (size_t i = 0; i < polls.size(); ++i) {
            Client& c = *polled[i];
            bool done = false;
            if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                    c.reply.append(buffer, static_cast<size_t>(got));
                }
                const bool ended = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
                done = ended || c.reply.find("\r\n\r\n") != std::string::npos;
            } else if (polls[i].revents & POLLOUT) {
                const ssize_t sent = ::send(c.fd, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                done = sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
            }
            if (!done) {
                continue;
            }
            if (c.reply.rfind(kHeadTooLarge, 0) == 0) {
                ++outcome.answered431;
            } else if (c.reply.empty()) {
                ++outcome.closedUnanswered;
            } else {
                ++outcome.answeredOtherwise;
                if (outcome.firstOtherAnswer.empty()) {
                    outcome.firstOtherAnswer = c.reply.substr(0, 200);
                }
            }
            ::close(c.fd);
            c.fd = -1;
            --open;
        }
    }
    for (Client& c : clients) {
        if (c.fd >= 0) {
            ++outcome.stillOpen;
            ::close(c.fd);
        }
    }
    return outcome;
}

std::string Describe(const EndlessHeaderOutcome& o)
{
    return std::to_string(o.answered431) + " answered 431, " + std::to_string(o.closedUnanswered) +
           " closed unanswered, " + std::to_string(o.answeredOtherwise) + " answered otherwise (" +
           o.firstOtherAnswer + "), " + std::to_string(o.stillOpen) + " still open at the time-out";
}

// A request for the version whose head (everything before its blank line) is size bytes long.
std::string VersionRequestWithHeadOf(size_t size)
{
    std::string head = "GET /orvane_version HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: ";
    head.append(size - head.size(), 'a');
    return head + "\r\n\r\n";
}

// 64 clients whose header never ends, in two rounds: each gets 431 once its head passes the cap, a
// player's request is answered right after, and the process's resident memory after both rounds is
// within 16 MB of where it was before them (a server that reads 8 MB of head a connection grows by
// hundreds).
TEST(LocalBackendServer, EndlessHeadersGet431AndTheirMemoryComesBack)
{
    constexpr size_t kClients = 64;
    LocalBackend backend(LimitsAccounts());
    ASSERT_TRUE(backend.Start());
    const std::string version = "GET /orvane_version HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

    // Taken before any round: the sanitizers' quarantine would hide a second round's growth behind the
    // first one's.
    const int64_t before = platform::ResidentBytes();
    ASSERT_GT(before, 0);
    std::vector<int64_t> afterRound;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const EndlessHeaderOutcome outcome = SendEndlessHeaders(backend.Port(), kClients, 30s);
        EXPECT_EQ(outcome.answered431, kClients) << Describe(outcome);
        ASSERT_EQ(outcome.stillOpen, 0u) << "waited 30 s for the server to answer or close: " << Describe(outcome);
        const std::string reply = RoundTripOnLocalPort(backend.Port(), version, 1s);
        EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << "no answer within 1 s after the endless headers: " << reply;
        afterRound.push_back(platform::ResidentBytes());
    }

    char line[200];
    std::snprintf(line, sizeof line, "%zu endless headers a round: resident %.1f MB before, %.1f MB after one round, "
                  "%.1f MB after two\n", kClients, before / 1048576.0, afterRound[0] / 1048576.0,
                  afterRound[1] / 1048576.0);
    std::cout << line;
    EXPECT_LE(afterRound[1], before + (16 << 20)) << line;
}

// A head up to the cap is served; one byte past it gets 431, even with its blank line sent.
TEST(LocalBackendServer, AHeadUpToTheCapIsServedAndOnePastItGets431)
{
    LocalBackend backend(LimitsAccounts());
    ASSERT_TRUE(backend.Start());
    const struct {
        size_t headBytes;
        const char* statusLine;
    } cases[] = {
        {kMaxHttpHeadBytes - 1000, "HTTP/1.1 200 OK\r\n"},
        {kMaxHttpHeadBytes, "HTTP/1.1 200 OK\r\n"},
        {kMaxHttpHeadBytes + 1, kHeadTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headBytes);
        const std::string reply = RoundTripOnLocalPort(backend.Port(), VersionRequestWithHeadOf(c.headBytes), 5s);
        EXPECT_EQ(reply.rfind(c.statusLine, 0), 0u) << reply.substr(0, 200);
    }
}

// A body declared larger than its route takes gets the route's 400 as soon as the head is in: the
// client sends no body and the answer still comes long before the read limit. A body at the cap is
// read and goes on to the route (401 here: no token).
TEST(LocalBackendServer, ABodyDeclaredPastItsRouteCapIsRefusedBeforeItIsSent)
{
    LocalBackend backend(LimitsAccounts()); // read limit 10 s
    ASSERT_TRUE(backend.Start());
    const std::string tooLarge = R"({"message":"The body is larger than this route takes"})";
    const struct {
        const char* method;
        const char* path;
        size_t declared;
        bool sendBody;
        const char* statusLine;
        std::string body;
    } cases[] = {
        {"POST", "/inventory/set_equipment", 64 * 1024 + 1, false, "HTTP/1.1 400 Bad Request\r\n", tooLarge},
        {"POST", "/multiplayer/get_users_stats", 1000000, false, "HTTP/1.1 400 Bad Request\r\n", tooLarge},
        {"POST", "/lumexs/claim_lumexs", 4 * 1024 + 1, false, "HTTP/1.1 400 Bad Request\r\n", tooLarge},
        {"GET", "/orvane_version", 4 * 1024 + 1, false, "HTTP/1.1 400 Bad Request\r\n", tooLarge},
        {"POST", "/inventory/set_equipment", 64 * 1024, true, "HTTP/1.1 401 Unauthorized\r\n",
         R"({"message":"Unauthorized"})"},
        {"POST", "/lumexs/claim_lumexs", 4 * 1024, true, "HTTP/1.1 401 Unauthorized\r\n", R"({"message":"Unauthorized"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + std::to_string(c.declared));
        std::string request = std::string(c.method) + " " + c.path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                              "Content-Type: application/json\r\nContent-Length: " + std::to_string(c.declared) +
                              "\r\n\r\n";
        if (c.sendBody) {
            request.append(c.declared, '[');
        }
        const std::string reply = RoundTripOnLocalPort(backend.Port(), request, 3s);
        EXPECT_EQ(reply.rfind(c.statusLine, 0), 0u) << "waited 3 s for an answer: " << reply.substr(0, 200);
        const size_t bodyAt = reply.find("\r\n\r\n");
        EXPECT_EQ(bodyAt == std::string::npos ? "" : reply.substr(bodyAt + 4), c.body);
    }
}

} // namespace
