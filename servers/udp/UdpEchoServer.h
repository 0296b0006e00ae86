#pragma once
// A UDP responder on 127.0.0.1 for the latency probe, in tests, benchmarks and local play. It answers
// datagrams of the probe's 8 bytes only: by default it sends the probe back; it can also stay silent or
// answer with 9 bytes (one more than the probe reads). Stop() is bounded.

#include <atomic>
#include <memory>

enum class UdpEchoMode {
    Echo,      // the probe goes back as it came
    Silent,    // nothing goes back
    NineBytes, // 9 zero bytes go back for a probe
};

class UdpEchoServer {
public:
    UdpEchoServer();
    ~UdpEchoServer();

    UdpEchoServer(const UdpEchoServer&) = delete;
    UdpEchoServer& operator=(const UdpEchoServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and answers on a thread of its own.
    bool Start(int port = 0, UdpEchoMode mode = UdpEchoMode::Echo);
    void Stop();

    int Port() const;
    // Datagrams received so far, of any size.
    int Received() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
