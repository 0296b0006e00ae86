#pragma once
// The websocket client of the lobby: a text-frame client for ws:// and wss:// (TLS through OpenSSL,
// with the peer's certificate and host name checked) that connects, reads and writes on a thread of
// its own and hands every event to one callback on that thread. Automatic reconnection is on by
// default: the waits between attempts are those of the match connection (ReconnectBackoff: 1 s, then
// 1.6 times longer, +/- 20 %, at most 30 s), and they start again from 1 s only after a connection
// stayed open kHealthyConnection, so a server that accepts and then breaks every connection is not
// called again and again. Boost.Beast stays inside WebSocket.cpp.

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Networking::Websocket {

enum class WebSocketMessageType { Message, Open, Close, Error, Ping, Pong, Fragment };

enum class ReadyState { Connecting, Open, Closing, Closed };

struct WebSocketErrorInfo {
    std::string reason;
    int retries = 0; // failed attempts in a row before this one
};

struct WebSocketCloseInfo {
    uint16_t code = 0;
    std::string reason;
    bool remote = false; // the peer or the network closed the connection, not stop()
};

struct WebSocketOpenInfo {
    std::string uri;
    std::string protocol;
};

struct WebSocketMessage {
    WebSocketMessageType type = WebSocketMessageType::Message;
    std::string str; // the frame's payload for Message
    bool binary = false;
    WebSocketErrorInfo errorInfo;
    WebSocketCloseInfo closeInfo;
    WebSocketOpenInfo openInfo;
};

using WebSocketMessagePtr = std::unique_ptr<WebSocketMessage>;
using OnMessageCallback = std::function<void(const WebSocketMessagePtr&)>;
using WebSocketHttpHeaders = std::map<std::string, std::string>;

// A connection that stayed open this long was a good one: the next wait starts from the first again.
inline constexpr std::chrono::seconds kHealthyConnection { 5 };

// The reconnection's randomness and its wait, for tests: jitter gives a value in [-1, 1] (empty: the
// waits vary by up to 20 % at random); wait takes the place of the timer (it returns false to end the
// reconnection; empty: the timer, which stop() cuts short).
struct WebSocketReconnectSeams {
    std::function<double()> jitter;
    std::function<bool(std::chrono::milliseconds)> wait;
};

struct WebSocketTlsOptions {
    std::string caFile; // PEM file of trusted certificates; empty: the system's trust store
};

class WebSocket {
public:
    WebSocket();
    ~WebSocket(); // stops the connection and its thread

    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Configuration; takes effect at the next start().
    void setUrl(const std::string& url);
    void setExtraHeaders(const WebSocketHttpHeaders& headers);
    void setOnMessageCallback(const OnMessageCallback& callback);
    void setTLSOptions(const WebSocketTlsOptions& options);
    void enableAutomaticReconnection();
    void disableAutomaticReconnection();
    // Bounds put on the back-off's waits.
    void setMinWaitBetweenReconnectionRetries(uint32_t milliseconds);
    void setMaxWaitBetweenReconnectionRetries(uint32_t milliseconds);
    void setReconnectSeams(const WebSocketReconnectSeams& seams);

    // Connects on the client's own thread and returns at once; a second start while running does nothing.
    void start();
    // Queues one text frame; false when no connection is open (the frame is dropped).
    bool send(const std::string& text);
    // Closes the connection with the code and reason, ends reconnection and joins the client's thread.
    // Bounded: a peer that does not answer the close is cut off after a few seconds.
    void stop(uint16_t code = 1000, const std::string& reason = "Normal closure");

    ReadyState getReadyState() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

// The parts of a ws:// or wss:// address; false for anything else.
struct WebSocketUrl {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target; // path and query, "/" at least
};
bool ParseWebSocketUrl(const std::string& url, WebSocketUrl& out);

} // namespace Networking::Websocket
