/*
 * Builds the access-token check that a lobby or game server running as its own program uses. The
 * returned function turns away any token that cannot stand in a header line. It sends one HTTP/1.1
 * GET with the token as bearer to the given loopback port and reads until the server closes, then
 * reads a user name out of the reply. Exchange and WaitFor share one deadline per call, so the
 * connect, the send and every read take from the same time budget. ReadOwner keeps a refusal (401
 * or 403, not logged) apart from an answer that failed or could not be read (logged).
 */
#include "BackendTokenCheck.h"

#include <rapidjson/document.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace servers {

namespace {

using Clock = std::chrono::steady_clock;

// A longer token is turned down before any connection is made.
constexpr std::size_t kMaxTokenBytes = 4096;
// Counts the head and the body together. The check follows each append of up to 4096 bytes, so the
// text holds at most 20480 bytes when it trips.
constexpr std::size_t kMaxReplyBytes = 16 * 1024;

// A token that could go into a header line as it is: visible ASCII only. Anything else was not issued
// by the backend and must not shape the request.
bool SendableToken(const std::string& token)
{
    // Only bytes 0x21 to 0x7e pass. Space, CR, LF, other control bytes, DEL and bytes of 0x80 and
    // up are refused, so a token can never end the Authorization line or add a header.
    return !token.empty() && token.size() <= kMaxTokenBytes &&
           std::all_of(token.begin(), token.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

int MillisecondsLeft(Clock::time_point deadline)
{
    // Rounded down to whole milliseconds and held at 0 past the deadline. poll with 0 returns at
    // once, while a negative value would wait forever.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the socket to be ready for events until the deadline; false on a time-out or an error.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p {fd, events, 0};
        // After an EINTR the loop comes back here, and the time left is worked out again from the
        // same deadline.
        const int ready = ::poll(&p, 1, MillisecondsLeft(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

// Closes the descriptor on every return path of Exchange.
struct Socket {
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// The whole reply to one request (the server closes the connection after it), or an error text.
bool Exchange(int port, const std::string& request, Clock::time_point deadline, std::string& reply, std::string& error)
{
    Socket s;
    // Non-blocking, so that connect, send and recv can each be bounded by poll against the
    // deadline.
    s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s.fd < 0) {
        error = std::string("no socket: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A non-blocking connect reports EINPROGRESS. The socket becoming writable only says that the
    // attempt is over, and SO_ERROR then holds its outcome.
    if (::connect(s.fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (errno != EINPROGRESS || !WaitFor(s.fd, POLLOUT, deadline)) {
            error = errno == EINPROGRESS ? "no connection in time" : std::string("cannot connect: ") + std::strerror(errno);
            return false;
        }
        int failure = 0;
        socklen_t size = sizeof(failure);
        if (::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0 || failure != 0) {
            error = std::string("cannot connect: ") + std::strerror(failure);
            return false;
        }
    }
    // send may take only part of the request, so the loop goes on from `sent` until every byte is
    // out. EAGAIN and EINTR count as zero bytes and lead back to the wait.
    for (std::size_t sent = 0; sent < request.size();) {
        if (!WaitFor(s.fd, POLLOUT, deadline)) {
            error = "the request could not be sent in time";
            return false;
        }
        const ssize_t n = ::send(s.fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            error = std::string("send failed: ") + std::strerror(errno);
            return false;
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    char buffer[4096];
    // The request asks for Connection: close, so the reply is whole only when recv returns 0. A
    // read that runs past the deadline fails the whole exchange.
    for (;;) {
        if (!WaitFor(s.fd, POLLIN, deadline)) {
            error = "no answer in time";
            return false;
        }
        const ssize_t n = ::recv(s.fd, buffer, sizeof(buffer), 0);
        if (n == 0) {
            return true;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            error = std::string("receive failed: ") + std::strerror(errno);
            return false;
        }
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > kMaxReplyBytes) {
            error = "the answer is longer than " + std::to_string(kMaxReplyBytes) + " bytes";
            return false;
        }
    }
}

// Header names are matched without regard to case. The head is lowered into a copy, so the body
// keeps its case.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The user name of a 200 reply; nullopt with refused set for a 401 or 403, nullopt with an error
// otherwise.
std::optional<std::string> ReadOwner(const std::string& reply, bool& refused, std::string& error)
{
    const std::size_t headEnd = reply.find("\r\n\r\n");
    // The status line must read "HTTP/1.x NNN". For "HTTP/1.1 200 OK", reply[8] is the space and
    // substr(9, 3) gives "200"; twelve bytes are the least that hold that code.
    if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12 || reply[8] != ' ' || headEnd == std::string::npos) {
        error = "the answer is not HTTP";
        return std::nullopt;
    }
    const std::string status = reply.substr(9, 3);
    // A refusal is a clear answer that the token is nobody's, so the caller leaves it out of the
    // log.
    if (status == "401" || status == "403") {
        refused = true;
        return std::nullopt;
    }
    if (status != "200") {
        error = "the answer's status is " + status;
        return std::nullopt;
    }
    std::string body = reply.substr(headEnd + 4);
    const std::string head = Lower(reply.substr(0, headEnd));
    // A chunked body is not decoded, so any Transfer-Encoding header fails the check.
    if (head.find("\r\ntransfer-encoding:") != std::string::npos) {
        error = "the answer is not of one piece";
        return std::nullopt;
    }
    // The leading "\r\n" makes the search match a header name at the start of a line. The 17
    // skipped bytes are that whole needle, and strtoul skips the space after the colon:
    // "Content-Length: 16" gives 16.
    const std::size_t length = head.find("\r\ncontent-length:");
    if (length != std::string::npos) {
        const std::size_t declared = std::strtoul(head.c_str() + length + 17, nullptr, 10);
        if (declared > body.size()) {
            error = "the answer ended early";
            return std::nullopt;
        }
        // Bytes past the declared length are cut off. Without the header, the body runs to the
        // close.
        body.resize(declared);
    }
    rapidjson::Document document;
    // The iterative parser keeps deeply nested input from using up the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject()) {
        error = "the answer is not a JSON object";
        return std::nullopt;
    }
    const auto user = document.FindMember("user");
    if (user == document.MemberEnd() || !user->value.IsString() || user->value.GetStringLength() == 0) {
        error = "the answer names no user";
        return std::nullopt;
    }
    return std::string(user->value.GetString(), user->value.GetStringLength());
}

} // namespace

std::optional<int> LoopbackHttpPort(const std::string& url)
{
    std::string rest;
    for (const char* prefix : {"http://127.0.0.1:", "http://localhost:"}) {
        if (url.rfind(prefix, 0) == 0) {
            rest = url.substr(std::strlen(prefix));
            break;
        }
    }
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    // Five digits at most keep std::stoi well inside int range before the port range check.
    if (rest.empty() || rest.size() > 5 || !std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    const int port = std::stoi(rest);
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

// The function copies the port, the time-out and the log pointer, and shares one mutex among all
// its copies. Lines written by concurrent calls therefore never interleave, and the log stream
// must outlive every copy.
AccessTokenCheck BackendAccessTokenCheck(int port, std::chrono::milliseconds timeout, std::ostream* log)
{
    auto logMutex = std::make_shared<std::mutex>();
    return [port, timeout, log, logMutex](const std::string& token) -> std::optional<std::string> {
        if (!SendableToken(token)) {
            return std::nullopt;
        }
        const std::string request = "GET /local/access_token_owner HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                    "\r\nAuthorization: Bearer " + token +
                                    "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
        std::string reply;
        std::string error;
        bool refused = false;
        std::optional<std::string> owner;
        // The deadline is set anew for each call, so one slow check does not shorten the next.
        if (Exchange(port, request, Clock::now() + timeout, reply, error)) {
            owner = ReadOwner(reply, refused, error);
        }
        // Only a call that gives neither a name nor a refusal is logged. A 401 or 403 stays
        // silent.
        if (!owner && !refused && log) {
            const std::string line = "[token check] the backend on 127.0.0.1:" + std::to_string(port) +
                                     " could not tell whose token it is: " + error + "\n";
            // The line is built before the lock is taken, so the mutex is held only for the write.
            std::lock_guard<std::mutex> lock(*logMutex);
            *log << line << std::flush;
        }
        return owner;
    };
}

} // namespace servers
