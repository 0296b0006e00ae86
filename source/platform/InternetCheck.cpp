/*
 * Checks whether a TCP endpoint given as "host:port" text can be reached. SplitHostPort checks and
 * splits the text. CheckTcpReachable resolves it with getaddrinfo and tries the returned addresses
 * in turn through ConnectWithin, with one deadline shared by all the tries. Each try uses a
 * non-blocking socket, so poll bounds the wait instead of the kernel's own connect time-out.
 */
#include "platform/InternetCheck.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace platform {

namespace {

// One non-blocking connect; waits at most timeoutMs for it to complete.
bool ConnectWithin(const addrinfo& address, int timeoutMs)
{
    // With SOCK_NONBLOCK, connect returns at once with EINPROGRESS instead of blocking, which lets
    // poll enforce timeoutMs.
    const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        return false;
    }
    bool connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        pollfd waiting {fd, POLLOUT, 0};
        int ready = -1;
        do {
            ready = ::poll(&waiting, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof(error);
        // Writability only says the attempt has finished. SO_ERROR says how it ended, so a refused
        // connection gives nonzero error. A poll time-out (ready 0) also counts as not connected.
        connected = ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    return connected;
}

} // namespace

bool SplitHostPort(const std::string& hostPort, std::string& host, int& port)
{
    const size_t colon = hostPort.rfind(':');
    // Rejects a missing colon, an empty port and a port of six or more characters: "a:123456" has
    // size 8 and colon 1, and 1 + 6 < 8.
    if (colon == std::string::npos || colon + 1 >= hostPort.size() || colon + 6 < hostPort.size()) {
        return false;
    }
    std::string name = hostPort.substr(0, colon);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    const std::string digits = hostPort.substr(colon + 1);
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // atoi cannot overflow here, since at most five checked digits remain; "00080" gives 80, and
    // "0" fails the range test.
    const int value = std::atoi(digits.c_str());
    if (name.empty() || value < 1 || value > 65535) {
        return false;
    }
    host = name;
    port = value;
    return true;
}

bool CheckTcpReachable(const std::string& hostPort, int timeoutMs)
{
    std::string host;
    int port = 0;
    if (!SplitHostPort(hostPort, host, port)) {
        return false;
    }
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        return false;
    }
    // The whole check keeps to one time-out, however many addresses the name has.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool reachable = false;
    for (const addrinfo* address = found; address && !reachable; address = address->ai_next) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Once the shared deadline has passed, no further address is tried, even if some are left.
        if (left.count() <= 0) {
            break;
        }
        reachable = ConnectWithin(*address, static_cast<int>(left.count()));
    }
    ::freeaddrinfo(found);
    return reachable;
}

} // namespace platform
