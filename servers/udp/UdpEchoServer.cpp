/*
 * Binds a UDP socket on loopback and runs one thread that polls it, reads each datagram into an
 * 8-byte buffer and answers only datagrams of exactly that size, as the mode says. Start makes the
 * socket and the thread. Stop sets the stopping flag, joins the thread and only then closes the
 * descriptor, so the thread never reads a closed socket. Received counts every datagram read,
 * whatever its size.
 */
#include "UdpEchoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

constexpr int kPollMs = 50;
// The client's latency probe is 8 bytes; a datagram of any other size is not a probe and gets no answer,
// so nobody can bounce traffic off this port at a third party.
constexpr ssize_t kProbeBytes = 8;

} // namespace

struct UdpEchoServer::Impl {
    int fd = -1;
    int port = 0;
    UdpEchoMode mode = UdpEchoMode::Echo;
    std::atomic<bool> stopping { false };
    std::atomic<int> received { 0 };
    std::thread thread;

    void Serve()
    {
        char buffer[kProbeBytes];
        while (!stopping) {
            pollfd p { fd, POLLIN, 0 };
            // The poll timeout bounds Stop: the loop looks at stopping again at least every 50 ms,
            // even with no traffic, and a timeout or a poll error just goes round again.
            if (::poll(&p, 1, kPollMs) <= 0) {
                continue;
            }
            sockaddr_in from {};
            socklen_t fromSize = sizeof(from);
            // MSG_TRUNC: the datagram's real length, also when it is longer than the buffer.
            const ssize_t length = ::recvfrom(fd, buffer, sizeof(buffer), MSG_DONTWAIT | MSG_TRUNC,
                                              reinterpret_cast<sockaddr*>(&from), &fromSize);
            if (length < 0) {
                continue;
            }
            ++received;
            // Because of MSG_TRUNC a 9-byte datagram reports 9 though only 8 bytes were copied, so
            // it is dropped here rather than answered as a probe.
            if (length != kProbeBytes) {
                continue;
            }
            // Silent matches neither branch, so it counts the datagram and sends nothing.
            if (mode == UdpEchoMode::Echo) {
                ::sendto(fd, buffer, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
            } else if (mode == UdpEchoMode::NineBytes) {
                const char nine[9] = {};
                ::sendto(fd, nine, sizeof(nine), 0, reinterpret_cast<sockaddr*>(&from), fromSize);
            }
        }
    }
};

UdpEchoServer::UdpEchoServer() : m_impl(std::make_unique<Impl>()) {}

UdpEchoServer::~UdpEchoServer()
{
    Stop();
}

bool UdpEchoServer::Start(int port, UdpEchoMode mode)
{
    // A Start while the thread runs keeps the first port and mode and still returns true.
    if (m_impl->thread.joinable()) {
        return true;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t size = sizeof(address);
    // getsockname reads back the port the kernel chose, which is how port 0 becomes a real port
    // for Port().
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        return false;
    }
    m_impl->fd = fd;
    m_impl->port = ntohs(address.sin_port);
    m_impl->mode = mode;
    m_impl->stopping = false;
    // The thread keeps a raw pointer to Impl; the destructor calls Stop, which joins the thread
    // before the unique_ptr frees Impl.
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->Serve(); });
    return true;
}

void UdpEchoServer::Stop()
{
    if (!m_impl->thread.joinable()) {
        return;
    }
    m_impl->stopping = true;
    m_impl->thread.join();
    ::close(m_impl->fd);
    m_impl->fd = -1;
}

int UdpEchoServer::Port() const
{
    return m_impl->port;
}

int UdpEchoServer::Received() const
{
    return m_impl->received;
}
