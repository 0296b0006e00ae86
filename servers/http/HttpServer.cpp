/*
 * Implements HttpServer on plain POSIX sockets. Start binds a loopback listener and starts an
 * accept thread; the accept thread polls it, starts one thread per accepted connection to run
 * Serve, and joins finished ones between polls. Serve reads one request against a deadline taken
 * from the read limit, then asks the head check, and then the handler or the route table, all
 * under the shared mutex. It writes the reply and closes. Stop sets the stopping flag, which each
 * wait loop checks at least every kPollMs, and joins every thread.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <thread>

namespace {

// The longest any poll or sleep blocks before stopping is checked again, so each thread notices
// Stop within about this time unless a handler call is still running.
constexpr int kPollMs = 50;
constexpr std::chrono::milliseconds kDefaultReadLimit = std::chrono::seconds(10);
constexpr auto kWriteTimeout = std::chrono::seconds(10);
// Without a head check; a check may take less.
constexpr size_t kMaxBodyBytes = 8 * 1024 * 1024;
// Connections served at once; more wait in the listen queue until one ends.
constexpr size_t kMaxConnections = 256;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Strips spaces, tabs and CR from both ends; the CR matters because getline splits only on LF, so
// every CRLF header line arrives with a trailing "\r". An all-blank string gives "".
std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// Statuses not listed still get a well-formed status line, with the phrase "Status".
const char* ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Content-Type defaults to JSON only when there is a body and no header of that name in any letter
// case; Content-Length and "Connection: close" are always added, since each connection carries
// exactly one request.
std::string ReplyText(const HttpReply& reply)
{
    std::ostringstream out;
    out << "HTTP/1.1 " << reply.status << " " << ReasonPhrase(reply.status) << "\r\n";
    bool hasType = false;
    for (const auto& [key, value] : reply.headers) {
        out << key << ": " << value << "\r\n";
        hasType = hasType || Lower(key) == "content-type";
    }
    if (!hasType && !reply.body.empty()) {
        out << "Content-Type: application/json\r\n";
    }
    out << "Content-Length: " << reply.body.size() << "\r\nConnection: close\r\n\r\n" << reply.body;
    return out.str();
}

} // namespace

// The first line is split on whitespace into method and target; a line with a single word leaves
// the target empty, and a line with none leaves the method empty, which ReadRequest drops.
bool ParseHttpRequestHead(std::string_view head, HttpRequestRecord& request, size_t& contentLength)
{
    std::istringstream lines { std::string(head) };
    std::string line;
    std::getline(lines, line);
    std::istringstream start(line);
    start >> request.method >> request.target;
    // Everything before the first '?', e.g. "/servers?region=eu" gives "/servers"; with no '?',
    // find returns npos and the whole target is kept.
    request.path = request.target.substr(0, request.target.find('?'));
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            // Lines without a colon are skipped, and a repeated header name keeps only its last
            // value.
            request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        }
    }
    contentLength = 0;
    const auto length = request.headers.find("content-length");
    if (length != request.headers.end()) {
        const std::string& text = length->second;
        const bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        // At most 12 digits keeps the number small enough for stoul before the 8 MB comparison; a
        // sign, a space inside the value or an empty value fails, and ReadRequest then drops the
        // connection unanswered.
        if (text.empty() || text.size() > 12 || !digits) {
            return false;
        }
        contentLength = std::stoul(text);
        if (contentLength > kMaxBodyBytes) {
            return false;
        }
    }
    return true;
}

struct HttpServer::Impl {
    mutable std::mutex mutex;
    std::map<std::pair<std::string, std::string>, HttpReply> routes;
    std::function<HttpReply(const HttpRequestRecord&)> handler;
    std::function<std::optional<HttpReply>(const HttpRequestRecord&, size_t)> headCheck;
    std::vector<HttpRequestRecord> requests;

    // On by default, so a long-running server must turn it off or Requests keeps growing.
    bool recordRequests = true;
    std::chrono::milliseconds readLimit = kDefaultReadLimit;

    // One thread per open connection. A thread marks itself finished as it ends; the accept thread
    // joins and drops finished ones, so threads and their stacks never outlive their connection.
    struct Connection {
        std::thread thread;
        std::atomic<bool> finished { false };
    };

    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::thread acceptThread;
    std::list<Connection> connections; // accept thread only, and Stop() once it has joined that thread

    // True once fd has bytes (or its end) to read; false at the deadline, at Stop() or on an error.
    bool WaitReadable(int fd, std::chrono::steady_clock::time_point deadline)
    {
        // Polls in slices of at most kPollMs, e.g. 120 ms left polls 50, 50 and then 20 ms. EINTR
        // just retries. A peer's close also makes the socket readable, and the following recv
        // returns 0.
        while (!stopping) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return false;
            }
            pollfd p { fd, POLLIN, 0 };
            const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kPollMs)));
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
        return false;
    }

    enum class Read { Whole, Dropped, Refused };

    // Reads one request. Dropped: the client went away, sent garbage or passed the deadline (a client
    // that sends half a request and then waits is dropped then). Refused: a head past the cap, or one
    // the head check turned down; refusal holds the answer and the body is left unread.
    Read ReadRequest(int fd, HttpRequestRecord& request, HttpReply& refusal,
                     std::chrono::steady_clock::time_point deadline)
    {
        // The cap and the blank line after it, allocated once: a head never grows it.
        std::vector<char> head(kMaxHttpHeadBytes + 4);
        size_t filled = 0;
        size_t headEnd = std::string_view::npos;
        while (headEnd == std::string_view::npos) {
            // The buffer is full with no blank line found, so the head is over the cap; the four
            // spare bytes let a head of exactly kMaxHttpHeadBytes plus its "\r\n\r\n" still fit.
            if (filled == head.size()) {
                refusal.status = 431;
                return Read::Refused;
            }
            if (!WaitReadable(fd, deadline)) {
                return Read::Dropped;
            }
            // One recv may take body bytes along with the head; those are picked up from the
            // buffer below.
            const ssize_t got = ::recv(fd, head.data() + filled, head.size() - filled, 0);
            if (got <= 0) {
                return Read::Dropped;
            }
            // Backing up three bytes finds a blank line split over two reads: with 10 bytes ending
            // "\r\n\r" and a next read of "\n", the search starts at 7 and finds it there.
            const size_t searchFrom = filled < 3 ? 0 : filled - 3;
            filled += static_cast<size_t>(got);
            headEnd = std::string_view(head.data(), filled).find("\r\n\r\n", searchFrom);
        }
        size_t contentLength = 0;
        // A malformed head gets no answer at all, only the close in Serve.
        if (!ParseHttpRequestHead(std::string_view(head.data(), headEnd), request, contentLength) ||
            request.method.empty()) {
            return Read::Dropped;
        }
        {
            // The head check runs under the mutex, so it sees stable settings but holds up every
            // other connection's head check and handler while it runs.
            std::lock_guard<std::mutex> lock(mutex);
            if (headCheck) {
                if (std::optional<HttpReply> answer = headCheck(request, contentLength)) {
                    refusal = std::move(*answer);
                    return Read::Refused;
                }
            }
        }
        // The body starts after the four blank-line bytes. With headEnd 100, filled 150 and
        // Content-Length 30, bytes 104 to 133 are taken and the last 16 are ignored, since only
        // one request is read per connection.
        const size_t bodyStart = headEnd + 4;
        request.body.reserve(contentLength);
        request.body.assign(head.data() + bodyStart, std::min(filled - bodyStart, contentLength));
        char buffer[16 * 1024];
        while (request.body.size() < contentLength) {
            if (!WaitReadable(fd, deadline)) {
                return Read::Dropped;
            }
            // Never asks for more than is still missing, so the body ends exactly at the declared
            // length.
            const ssize_t got = ::recv(fd, buffer, std::min(sizeof(buffer), contentLength - request.body.size()), 0);
            if (got <= 0) {
                return Read::Dropped;
            }
            request.body.append(buffer, static_cast<size_t>(got));
        }
        return Read::Whole;
    }

    // For an answer given while the client may still be sending: closing with its bytes unread would
    // reset the connection, and the reset can reach the client before it has read the answer. So the
    // rest is read and dropped until the client closes or the deadline passes.
    void LingeringClose(int fd, std::chrono::steady_clock::time_point deadline)
    {
        ::shutdown(fd, SHUT_WR);
        // Shutting down the write side first sends the client its end of stream, so it can finish
        // reading the answer while its leftover bytes are drained; the drain stops at its close,
        // an error, the request deadline or Stop.
        char discard[16 * 1024];
        while (WaitReadable(fd, deadline)) {
            const ssize_t got = ::recv(fd, discard, sizeof(discard), 0);
            if (got == 0 || (got < 0 && errno != EINTR)) {
                break;
            }
        }
        ::close(fd);
    }

    // Gives up when the client stops reading for kWriteTimeout, or at Stop().
    void SendAll(int fd, const std::string& text)
    {
        // One deadline for the whole reply, not per chunk; when it passes, or on an error, the
        // client is left with a partial reply and nothing is reported.
        const auto deadline = std::chrono::steady_clock::now() + kWriteTimeout;
        size_t sent = 0;
        while (sent < text.size() && !stopping && std::chrono::steady_clock::now() < deadline) {
            pollfd p { fd, POLLOUT, 0 };
            const int ready = ::poll(&p, 1, kPollMs);
            if (ready < 0 && errno != EINTR) {
                return;
            }
            if (ready <= 0) {
                continue;
            }
            // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a
            // SIGPIPE that would end the process; EAGAIN after a spurious wake-up just polls
            // again.
            const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                continue;
            }
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    // The read limit is copied under the lock at the start, so SetReadLimit only affects
    // connections served after it. A Dropped read is neither recorded nor answered.
    void Serve(int fd)
    {
        HttpRequestRecord request;
        std::chrono::milliseconds limit;
        {
            std::lock_guard<std::mutex> lock(mutex);
            limit = readLimit;
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        HttpReply refusal;
        const Read read = ReadRequest(fd, request, refusal, deadline);
        if (read == Read::Refused) {
            SendAll(fd, ReplyText(refusal));
            LingeringClose(fd, deadline);
            return;
        }
        if (read == Read::Whole) {
            HttpReply reply;
            {
                // The handler and route lookup run under the mutex, so handlers run one at a time;
                // a handler must not call this server's setters or Requests, which lock the same
                // std::mutex.
                std::lock_guard<std::mutex> lock(mutex);
                if (recordRequests) {
                    requests.push_back(request);
                }
                if (handler) {
                    reply = handler(request);
                } else {
                    const auto route = routes.find({ request.method, request.path });
                    if (route != routes.end()) {
                        reply = route->second;
                    } else {
                        reply.status = 404;
                        reply.body = "not found";
                    }
                }
            }
            if (reply.silent) {
                // A silent reply keeps this thread and its connection alive until Stop, and it
                // counts toward kMaxConnections the whole time.
                while (!stopping) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
                }
            } else {
                SendAll(fd, ReplyText(reply));
            }
        }
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    // Join here only waits for the lambda to return, because finished is set as its last step
    // after Serve.
    void JoinFinished()
    {
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->finished) {
                it->thread.join();
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
    }

    void AcceptLoop()
    {
        while (!stopping) {
            JoinFinished();
            // At the cap nothing is accepted; the loop reaps every 5 ms, and new clients wait in
            // the kernel's backlog of 64 set by listen.
            if (connections.size() >= kMaxConnections) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs / 10));
                continue;
            }
            pollfd p { listenFd, POLLIN, 0 };
            if (::poll(&p, 1, kPollMs) <= 0) {
                continue;
            }
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            Connection& connection = connections.emplace_back();
            try {
                // The lambda holds a reference to its list element; std::list keeps that valid
                // while other elements are erased, and only this thread erases it, after finished
                // is set.
                connection.thread = std::thread([this, fd, &connection] {
                    Serve(fd);
                    connection.finished = true;
                });
            } catch (const std::system_error&) {
                // No thread to be had: this client is turned away, the server goes on.
                connections.pop_back();
                ::close(fd);
            }
        }
    }
};

HttpServer::HttpServer()
    : m_impl(std::make_unique<Impl>())
{
}

HttpServer::~HttpServer()
{
    Stop();
}

// When already listening it returns true and ignores port. SO_REUSEADDR lets a restart bind the
// same port while old connections linger in TIME_WAIT; getsockname reads back the port the system
// chose for 0.
bool HttpServer::Start(int port)
{
    if (m_impl->listenFd >= 0) {
        return true;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return false;
    }
    m_impl->listenFd = fd;
    m_impl->port = ntohs(address.sin_port);
    // Cleared so that a Start after Stop serves again.
    m_impl->stopping = false;
    m_impl->acceptThread = std::thread([impl = m_impl.get()] { impl->AcceptLoop(); });
    return true;
}

// The accept thread is joined first, so no connection is added while the connection threads are
// being joined. A listenFd of -1 marks the server as stopped, making a second Stop or the
// destructor a no-op. Routes, handler and recorded requests survive a restart.
void HttpServer::Stop()
{
    if (m_impl->listenFd < 0) {
        return;
    }
    m_impl->stopping = true;
    if (m_impl->acceptThread.joinable()) {
        m_impl->acceptThread.join();
    }
    for (auto& connection : m_impl->connections) {
        connection.thread.join();
    }
    m_impl->connections.clear();
    ::close(m_impl->listenFd);
    m_impl->listenFd = -1;
}

int HttpServer::Port() const
{
    return m_impl->port;
}

std::string HttpServer::BaseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_impl->port);
}

void HttpServer::SetReply(const std::string& method, const std::string& path, const HttpReply& reply)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->routes[{ method, path }] = reply;
}

void HttpServer::SetHandler(std::function<HttpReply(const HttpRequestRecord&)> handler)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->handler = std::move(handler);
}

void HttpServer::SetHeadCheck(std::function<std::optional<HttpReply>(const HttpRequestRecord&, size_t)> check)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->headCheck = std::move(check);
}

void HttpServer::SetRecordRequests(bool record)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->recordRequests = record;
}

void HttpServer::SetReadLimit(std::chrono::milliseconds limit)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->readLimit = limit;
}

std::vector<HttpRequestRecord> HttpServer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->requests;
}
