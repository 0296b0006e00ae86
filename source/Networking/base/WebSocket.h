#pragma once
// The websocket client of the lobby: a text-frame client for ws:// and wss:// (TLS through OpenSSL,
// with the peer's certificate and host name checked) that connects, reads and writes on a thread of
// its own and hands every event to one callback on that thread. Automatic reconnection is on by
// default. Boost.Beast stays inside WebSocket.cpp.

#include <atomic>
#include <chrono>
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
    void setMinWaitBetweenReconnectionRetries(uint32_t milliseconds);
    void setMaxWaitBetweenReconnectionRetries(uint32_t milliseconds);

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
