#pragma once
// An IPv4 datagram socket for the latency probe. Connected to one peer, so the system drops datagrams
// from anyone else; a receive waits at most a given time and tells a datagram that did not fit the
// buffer from one that did (POSIX truncates silently).

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Strict dotted IPv4 text ("a.b.c.d", each part 0-255) to an address in network byte order.
bool ParseIpv4Address(const std::string& text, uint32_t& address);

enum class UdpReceiveResult {
    Received,  // one datagram that fit the buffer
    Truncated, // one datagram longer than the buffer
    TimedOut,
    Failed,    // socket error, e.g. the peer's port is closed
};

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();

    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool Open();
    // address in network byte order, port in host order.
    bool Connect(uint32_t address, uint16_t port);
    bool Send(const void* data, size_t size);
    // Waits at most timeoutMs for one datagram; *received gets its full length when it arrived.
    UdpReceiveResult Receive(void* buffer, size_t capacity, int timeoutMs, size_t* received = nullptr);
    // The port the system bound the socket to (0 before Connect).
    uint16_t LocalPort() const;
    void Close();

private:
    int m_fd = -1;
};

} // namespace platform
