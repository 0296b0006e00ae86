/*
 * Wraps one IPv4 UDP descriptor. Open creates it, Connect fixes the peer, Send and Receive
 * exchange single datagrams, and Close or the destructor release it. Every method checks m_fd
 * first, so calls before Open fail without touching a descriptor. Receive bounds its whole wait
 * with one deadline and tells truncated datagrams apart through MSG_TRUNC.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

bool ParseIpv4Address(const std::string& text, uint32_t& address)
{
    in_addr parsed {};
    // inet_pton takes only the four-part decimal form, unlike inet_addr ("127.1", "0x7f.1").
    if (text.size() > 15 || ::inet_pton(AF_INET, text.c_str(), &parsed) != 1) {
        return false;
    }
    address = parsed.s_addr;
    return true;
}

UdpSocket::~UdpSocket()
{
    Close();
}

bool UdpSocket::Open()
{
    // Any previous descriptor is closed first, so calling Open again does not leak one.
    Close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return m_fd >= 0;
}

bool UdpSocket::Connect(uint32_t address, uint16_t port)
{
    if (m_fd < 0) {
        return false;
    }
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(port);
    return ::connect(m_fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0;
}

bool UdpSocket::Send(const void* data, size_t size)
{
    if (m_fd < 0) {
        return false;
    }
    ssize_t sent = -1;
    do {
        sent = ::send(m_fd, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    // Success needs the whole datagram sent; a shorter count is a failure.
    return sent == static_cast<ssize_t>(size);
}

UdpReceiveResult UdpSocket::Receive(void* buffer, size_t capacity, int timeoutMs, size_t* received)
{
    if (m_fd < 0) {
        return UdpReceiveResult::Failed;
    }
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so retries after EINTR or an empty read wait only for the time
    // left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return UdpReceiveResult::TimedOut;
        }
        pollfd p { m_fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return UdpReceiveResult::Failed;
        }
        if (ready == 0) {
            return UdpReceiveResult::TimedOut;
        }
        iovec part { buffer, capacity };
        msghdr message {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // With MSG_TRUNC, recvmsg returns the datagram's real length even when it exceeds
        // capacity. MSG_DONTWAIT keeps a wake-up with no datagram from blocking; the loop then
        // polls again.
        const ssize_t length = ::recvmsg(m_fd, &message, MSG_DONTWAIT | MSG_TRUNC);
        if (length < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
                continue;
            }
            return UdpReceiveResult::Failed;
        }
        if (received) {
            *received = static_cast<size_t>(length);
        }
        // Example: a 1500-byte datagram into a 1024-byte buffer returns length 1500 and sets
        // MSG_TRUNC, so *received is 1500 while only 1024 bytes are in buffer.
        if ((message.msg_flags & MSG_TRUNC) != 0 || static_cast<size_t>(length) > capacity) {
            return UdpReceiveResult::Truncated;
        }
        return UdpReceiveResult::Received;
    }
}

uint16_t UdpSocket::LocalPort() const
{
    if (m_fd < 0) {
        return 0;
    }
    sockaddr_in local {};
    socklen_t size = sizeof(local);
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

void UdpSocket::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Resetting to -1 makes a second Close, or the destructor after Close, do nothing.
        m_fd = -1;
    }
}

} // namespace platform
