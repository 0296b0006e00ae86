// The game as a player runs it (the built executable, under Xvfb) with its output going into a pipe, as
// when a log is kept: each line leaves the game whole as it is printed, and a SIGTERM cuts no line.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A loopback port bound and never listened on: connections to it are refused.
struct ClosedPort {
    int fd = -1;
    int port = 0;
    ClosedPort()
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~ClosedPort()
    {
        if (fd >= 0) {
            close(fd);
        }
    }
};

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Reads what the pipe holds into out, waiting at most until the deadline for more; false at its end.
bool ReadSome(int fd, std::string& out, std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait {fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
        return true;
    }
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got <= 0) {
        return false;
    }
    out.append(buffer, static_cast<size_t>(got));
    return true;
}

} // namespace

TEST(GameOutput, RedirectedOutputLeavesLineByLineAndATermCutsNoLine)
{
    // A client folder: the executable linked in, the build's media but for its own config, whose
    // addresses all lead to a closed port.
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    ClosedPort closed;
    ASSERT_GT(closed.port, 0);
    const fs::path build = testsupport::BuildDir();
    fs::create_hard_link(build / "orvane", work.Path() / "orvane");
    fs::create_directories(work.Path() / "media/config");
    for (const auto& entry : fs::directory_iterator(build / "media")) {
        if (entry.path().filename() != "config") {
            fs::create_directory_symlink(entry.path(), work.Path() / "media" / entry.path().filename());
        }
    }
    const std::string address = "127.0.0.1:" + std::to_string(closed.port);
    testsupport::WriteFile(work.File("media/config/settings.ini"),
                           "[Graphics]\nWindowWidth=256\nWindowHeight=256\n[Online]\nBackendUrl=http://" + address +
                               "\nSearchServiceUrl=http://" + address + "\n[Network]\nInternetCheckAddress=" + address +
                               "\n");
    std::string multiplayer = testsupport::ReadFile((build / "media/config/multiplayer.ini").string());
    multiplayer = Replace(Replace(multiplayer, "127.0.0.1:8180", address), "127.0.0.1:8181", address);
    testsupport::WriteFile(work.File("media/config/multiplayer.ini"), multiplayer);
    fs::copy_file(build / "media/config/options.ini", work.Path() / "media/config/options.ini");

    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const std::string program = work.File("orvane");
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        // The first frame prints the start-up line; nothing flushes it but the line's end.
        setenv("ORVANE_STARTUP_REPORT", "1", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);

    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(600);
    bool open = true;
    const auto startupLine = [&] {
        const size_t at = out.find("STARTUP first-frame-ms=");
        return at != std::string::npos && out.find('\n', at) != std::string::npos;
    };
    while (open && !startupLine() && std::chrono::steady_clock::now() < deadline) {
        open = ReadSome(pipeEnds[0], out, deadline);
    }
    const bool arrived = startupLine();
    kill(game, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (open && std::chrono::steady_clock::now() < end) {
        open = ReadSome(pipeEnds[0], out, end);
    }
    close(pipeEnds[0]);
    int status = 0;
    if (open) {
        kill(game, SIGKILL); // it did not end on the SIGTERM in time
    }
    ASSERT_EQ(waitpid(game, &status, 0), game);

    ASSERT_TRUE(arrived) << "waited 600 s for the start-up line while the game ran; it printed:\n" << out;
    EXPECT_FALSE(open) << "the game's output did not end within 60 s of the SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n') << "the output ends mid-line:\n" << out;
    // What it printed before its first frame came first, whole.
    EXPECT_NE(out.find("Checking Orvane version\n"), std::string::npos) << out;
}
