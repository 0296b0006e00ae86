// The loopback servers as a newcomer runs them for local play: for hours, under a steady stream of
// requests or frames, and started with whatever arguments were typed.
#include "HttpServer.h"
#include "LobbyServer.h"
#include "Networking/base/WebSocket.h"
#include "ServerList.h"
#include "TestTokens.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;

namespace {

// One "GET path" on a fresh connection, the way a minimal client sends it; the whole reply, or
// nothing after a few seconds.
std::string Fetch(int port, const std::string& path)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return "";
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            for (;;) {
                pollfd p { fd, POLLIN, 0 };
                if (::poll(&p, 1, 5000) <= 0) {
                    break;
                }
                const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
                if (got <= 0) {
                    break;
                }
                reply.append(buffer, static_cast<size_t>(got));
            }
        }
    }
    ::close(fd);
    return reply;
}

// What the process holds that a leaking server would grow: its threads and its memory mappings.
struct ProcessShape {
    long threads = 0;
    long mappings = 0;
};

ProcessShape ReadProcessShape()
{
    ProcessShape shape;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) {
            shape.threads = std::stol(line.substr(8));
        }
    }
    std::ifstream maps("/proc/self/maps");
    while (std::getline(maps, line)) {
        ++shape.mappings;
    }
    return shape;
}

// The shape once the server has let go of its finished connections (bounded wait).
ProcessShape SettledShape(long threadsAtMost)
{
    ProcessShape shape = ReadProcessShape();
    for (int i = 0; i < 200 && shape.threads > threadsAtMost; ++i) {
        std::this_thread::sleep_for(10ms);
        shape = ReadProcessShape();
    }
    return shape;
}

} // namespace

TEST(LocalHttpServer, ThousandsOfSequentialRequestsHoldNoThreadsOrMemory)
{
    HttpServer server;
    server.SetRecordRequests(false);
    AddServerListRoute(server, { { "local", "127.0.0.1", 50051 } });
    const long threadsBefore = ReadProcessShape().threads;
    ASSERT_TRUE(server.Start());
    const std::string expected = ServerListJson({ { "local", "127.0.0.1", 50051 } });

    for (int i = 0; i < 100; ++i) {
        ASSERT_NE(Fetch(server.Port(), "/servers").find(expected), std::string::npos) << "request " << i;
    }
    // The accept thread, and at most the connection that has just ended.
    const ProcessShape early = SettledShape(threadsBefore + 1);
    for (int i = 100; i < 5000; ++i) {
        ASSERT_NE(Fetch(server.Port(), "/servers").find(expected), std::string::npos) << "request " << i;
    }
    const ProcessShape late = SettledShape(early.threads);

    EXPECT_LE(late.threads, early.threads);
    // The allocator maps a few regions of its own as it goes (about ten here under the sanitizers); a
    // thread kept per request, even once it has ended, keeps its stack and guard page: two each.
    EXPECT_LE(late.mappings, early.mappings + 64);
    const std::string reply = Fetch(server.Port(), "/servers");
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_TRUE(server.Requests().empty());
}

TEST(LocalHttpServer, StopEndsSilentAndUnreadConnections)
{
    HttpServer server;
    HttpReply silent;
    silent.silent = true;
    server.SetReply("GET", "/silent", silent);
    HttpReply large;
    large.body.assign(8 * 1024 * 1024, 'x'); // far more than the sockets' buffers hold
    server.SetReply("GET", "/large", large);
    ASSERT_TRUE(server.Start());

    // Clients that send their request and then never read: one waits for a silent reply, the other
    // leaves a large reply stuck in the server's send.
    std::vector<int> clients;
    for (const char* path : { "/silent", "/large" }) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        // A small receive buffer, fixed before the connection: the system would otherwise grow it to
        // take the whole reply.
        const int small = 4096;
        ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small)), 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        const std::string request = std::string("GET ") + path + " HTTP/1.1\r\n\r\n";
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
        clients.push_back(fd);
    }
    for (int i = 0; i < 500 && server.Requests().size() < 2; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(server.Requests().size(), 2u);
    // The large reply has begun to arrive: the server is in its send, which cannot finish.
    pollfd arriving { clients[1], POLLIN, 0 };
    ASSERT_EQ(::poll(&arriving, 1, 10000), 1);

    // Stop() runs on a thread of its own so that a hang fails the test instead of stalling it.
    std::atomic<bool> stopped { false };
    std::thread stopper([&] {
        server.Stop();
        stopped = true;
    });
    for (int i = 0; i < 500 && !stopped; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(stopped) << "Stop() still waits for a client that does not read";
    for (int fd : clients) {
        ::close(fd); // lets a hung send fail, so the thread can be joined either way
    }
    stopper.join();
}

TEST(LocalLobbyServer, FramesNobodyReadsAreNotKept)
{
    for (const bool keep : { true, false }) {
        SCOPED_TRACE(keep ? "kept for a test" : "not kept");
        LobbyServerOptions options;
        options.keepFrames = keep;
        options.accessTokenCheck = IssuedTokens({ { "token-one", "player1" } });
        LobbyServer server(options);
        ASSERT_TRUE(server.Start());
        {
            Networking::Websocket::WebSocket client;
            client.disableAutomaticReconnection();
            client.setUrl(server.Url());
            client.setExtraHeaders({ { "Authorization", "Bearer token-one" } });
            client.setOnMessageCallback([](const Networking::Websocket::WebSocketMessagePtr&) {});
            client.start();
            ASSERT_TRUE(server.WaitForConnections(1, 10s));
            const std::string large(256 * 1024, 'f');
            for (int i = 0; i < 10; ++i) {
                for (int tries = 0; tries < 500 && !client.send("type: big\nn: " + std::to_string(i) + "\n" + large);
                     ++tries) {
                    std::this_thread::sleep_for(10ms);
                }
            }
            client.stop();
        }
        // The server reads a connection's frames before it sees the close.
        for (int i = 0; i < 1000 && server.ConnectionCount() > 0; ++i) {
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_EQ(server.ConnectionCount(), 0);
        if (keep) {
            for (int i = 0; i < 10; ++i) {
                const auto frame = server.WaitForFrame(10s);
                ASSERT_TRUE(frame.has_value()) << i;
                EXPECT_EQ(frame->rfind("type: big\nn: " + std::to_string(i) + "\n", 0), 0u);
            }
            // The close record is not asked for here: a client stopped on a loaded machine may end the
            // socket before its close frame is read (the lobby worker tests check closes).
        } else {
            EXPECT_FALSE(server.WaitForFrame(0ms).has_value());
            EXPECT_FALSE(server.WaitForClose(0ms).has_value());
        }
        server.Stop();
    }
}

// The stand-alone servers refuse an argument they can't use with their usage line and exit code 2.
TEST(LocalServerPrograms, BadPortArgumentsGiveTheUsageLine)
{
    const struct {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {
        { "lobby/orvane_lobby_server", { "--port", "abc" } },
        { "lobby/orvane_lobby_server", { "--port", "99999" } },
        { "lobby/orvane_lobby_server", { "--port", "-1" } },
        { "lobby/orvane_lobby_server", { "--game-server-port", "8x" } },
        { "lobby/orvane_lobby_server", { "--port" } },
        { "http/orvane_server_list", { "--port", "abc" } },
        { "http/orvane_server_list", { "--game-server-port", "65536" } },
    };
    for (const auto& c : cases) {
        const std::string path = testsupport::BuildDir() + "/servers/" + c.program;
        std::string trace = c.program;
        for (const auto& arg : c.args) {
            trace += " " + arg;
        }
        SCOPED_TRACE(trace);
        std::vector<char*> argv { const_cast<char*>(path.c_str()) };
        for (const auto& arg : c.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(err[1]);
        ASSERT_EQ(spawned, 0) << path;

        // A program that took the argument as some port is listening now: it is ended after 10 s.
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 1000 && done == 0; ++i) {
            done = ::waitpid(pid, &status, WNOHANG);
            if (done == 0) {
                std::this_thread::sleep_for(10ms);
            }
        }
        if (done == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        std::string output;
        char buffer[512];
        for (ssize_t got; (got = ::read(err[0], buffer, sizeof(buffer))) > 0;) {
            output.append(buffer, static_cast<size_t>(got));
        }
        ::close(err[0]);
        ASSERT_NE(done, 0) << "still running";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(output.rfind("usage: ", 0), 0u) << output;
    }
}
