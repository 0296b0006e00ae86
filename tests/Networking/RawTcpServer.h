#pragma once
// A loopback TCP server that misbehaves on purpose, for the client's side of failing servers: after
// reading a request's head it answers every connection alike with bytes that are not HTTP, a reset, a
// stream of a body as long as asked, or a websocket upgrade followed by garbage. It counts its
// connections. Test-only: the servers a player runs answer properly.
//
// And a port held closed: bound, never listening, so a connection to it is refused at once (nothing
// else on the machine can take it while it is held).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>

namespace nettest {

// Binds 127.0.0.1:0 (with SO_REUSEADDR, so a server may later listen on the port while it is held)
// and never listens.
class HeldClosedPort {
public:
    HeldClosedPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    ~HeldClosedPort() { Release(); }
    HeldClosedPort(const HeldClosedPort&) = delete;
    HeldClosedPort& operator=(const HeldClosedPort&) = delete;

    int Port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void Release()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

enum class RawAnswer {
    Bytes,            // send m_bytes, then close
    Reset,            // close with a reset (SO_LINGER 0) without a byte
    StreamBody,       // send m_bytes as the head, then m_streamBytes bytes of 'x' (until the client goes)
    UpgradeThenBytes, // answer a websocket upgrade, then send m_bytes and close
};

class RawTcpServer {
public:
    RawTcpServer(RawAnswer answer, std::string bytes, size_t streamBytes = 0)
        : m_answer(answer)
        , m_bytes(std::move(bytes))
        , m_streamBytes(streamBytes)
    {
    }
    ~RawTcpServer() { Stop(); }
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    bool Start()
    {
        m_listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listenFd, 16) != 0 ||
            ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return false;
        }
        m_port = ntohs(address.sin_port);
        m_acceptThread = std::thread([this] { AcceptLoop(); });
        return true;
    }

    void Stop()
    {
        if (m_listenFd < 0) {
            return;
        }
        m_stopping = true;
        m_acceptThread.join();
        for (std::thread& t : m_connections) {
            t.join();
        }
        m_connections.clear();
        ::close(m_listenFd);
        m_listenFd = -1;
    }

    std::string Url(const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_port);
    }
    int Connections() const { return m_connectionCount; }
    size_t BytesStreamed() const { return m_streamed; }

private:
    bool WaitFor(int fd, short events)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_stopping && std::chrono::steady_clock::now() < deadline) {
            pollfd p {fd, events, 0};
            const int ready = ::poll(&p, 1, 20);
            if (ready > 0) {
                return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0 || (p.revents & events) != 0;
            }
        }
        return false;
    }

    // The request's head, or what came before the client stopped sending.
    std::string ReadHead(int fd)
    {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && WaitFor(fd, POLLIN)) {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            head.append(buffer, static_cast<size_t>(got));
        }
        return head;
    }

    bool SendAll(int fd, const char* data, size_t size)
    {
        size_t sent = 0;
        while (sent < size) {
            if (!WaitFor(fd, POLLOUT)) {
                return false;
            }
            const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    static std::string WebSocketAccept(const std::string& head)
    {
        std::string lower = head;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const size_t at = lower.find("sec-websocket-key:");
        if (at == std::string::npos) {
            return "";
        }
        size_t begin = at + std::strlen("sec-websocket-key:");
        while (begin < head.size() && head[begin] == ' ') {
            ++begin;
        }
        const std::string key = head.substr(begin, head.find("\r\n", begin) - begin);
        const std::string text = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
        unsigned char digest[20];
        unsigned int digestLength = 0;
        EVP_Digest(text.data(), text.size(), digest, &digestLength, EVP_sha1(), nullptr);
        static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (size_t i = 0; i < sizeof(digest); i += 3) {
            const unsigned value = (digest[i] << 16) | ((i + 1 < sizeof(digest) ? digest[i + 1] : 0) << 8) |
                                   (i + 2 < sizeof(digest) ? digest[i + 2] : 0);
            out += kAlphabet[(value >> 18) & 63];
            out += kAlphabet[(value >> 12) & 63];
            out += i + 1 < sizeof(digest) ? kAlphabet[(value >> 6) & 63] : '=';
            out += i + 2 < sizeof(digest) ? kAlphabet[value & 63] : '=';
        }
        return out;
    }

    void Serve(int fd)
    {
        const std::string head = ReadHead(fd);
        switch (m_answer) {
        case RawAnswer::Bytes:
            SendAll(fd, m_bytes.data(), m_bytes.size());
            break;
        case RawAnswer::Reset: {
            const linger hard {1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
            break;
        }
        case RawAnswer::StreamBody: {
            if (!SendAll(fd, m_bytes.data(), m_bytes.size())) {
                break;
            }
            const std::string chunk(64 * 1024, 'x');
            while (m_streamed < m_streamBytes && !m_stopping) {
                const size_t n = std::min(chunk.size(), m_streamBytes - m_streamed);
                if (!SendAll(fd, chunk.data(), n)) {
                    break; // the client went away
                }
                m_streamed += n;
            }
            break;
        }
        case RawAnswer::UpgradeThenBytes: {
            const std::string upgrade = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                        "Sec-WebSocket-Accept: " + WebSocketAccept(head) + "\r\n\r\n";
            if (SendAll(fd, upgrade.data(), upgrade.size())) {
                SendAll(fd, m_bytes.data(), m_bytes.size());
            }
            break;
        }
        }
        ::close(fd);
    }

    void AcceptLoop()
    {
        while (!m_stopping) {
            pollfd p {m_listenFd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            const int fd = ::accept(m_listenFd, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            ++m_connectionCount;
            m_connections.emplace_back([this, fd] { Serve(fd); });
        }
    }

    RawAnswer m_answer;
    std::string m_bytes;
    size_t m_streamBytes = 0;
    int m_listenFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::atomic<int> m_connectionCount {0};
    std::atomic<size_t> m_streamed {0};
    std::thread m_acceptThread;
    std::list<std::thread> m_connections; // accept thread only, and Stop() after joining it
};

} // namespace nettest
