#pragma once
// A lobby websocket server for tests and local play. It speaks the lobby's frames: text frames of
// "key: value\n" lines. A test scripts it message by message: frames to send when a client connects,
// automatic answers by the type of a received frame, frames sent on demand, and it reads back every
// frame, the opening request's "Authorization" header and the close code and reason a client sent.
// With matchmaking on it plays the lobby side of parties and matchmaking for local play: it pairs two
// clients and hands both the game server's address (LobbyMatchmaking.h).
// A connection opens only with "Authorization: Bearer <token>" naming an access token that the
// backend issued and that is still valid (the access-token check); other clients get 401. An open
// connection that sends nothing, not even the answer to the server's pings, is closed after the idle
// time; one address holds a limited number of connections at once; a failed accept (no descriptors
// left) is logged once and tried again after a short wait. Listens on 127.0.0.1 only; Beast stays in
// LobbyServer.cpp; every wait is bounded and Stop() never hangs.

#include "AccessTokenCheck.h"
#include "LobbyMatchmaking.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct LobbyServerOptions {
    std::string address = "127.0.0.1"; // loopback address to listen on
    int port = 0;                 // 0: any free port (see Port())
    std::string path = "/lobby";  // accepted request target; others are refused
    bool matchmaking = false;     // answer the party and matchmaking requests by itself
    std::string gameServerIp = "127.0.0.1"; // what "dsNotif" announces when matchmaking is on
    int gameServerPort = 50051;
    std::ostream* log = nullptr;  // where the server logs; null: nowhere
    std::string tlsCertificateFile; // PEM certificate chain: the server speaks wss:// (empty: ws://)
    std::string tlsKeyFile;         // PEM private key of that certificate
    // Keep every received frame and client close for WaitForFrame and WaitForClose (and the last
    // Authorization header for LastAuthorization). A server that nobody reads back (the stand-alone
    // program) turns it off, or its memory grows with every frame.
    bool keepFrames = true;
    // Whose is the bearer token of an opening request; empty: nobody's, every connection is refused.
    servers::AccessTokenCheck accessTokenCheck;
    // An open connection that has sent nothing for this long is closed; the server pings it after half
    // of it, and a client's answer counts.
    std::chrono::milliseconds idleTimeout {60000};
    // Connections one address may hold at once (opening ones included); more are closed at once.
    int maxConnectionsPerPeer = 32;
};

struct LobbyCloseRecord {
    uint16_t code = 0;
    std::string reason;
};

class LobbyServer {
public:
    using Fields = LobbyFields;

    explicit LobbyServer(LobbyServerOptions options = {});
    ~LobbyServer();

    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    bool Start();
    void Stop();

    int Port() const;
    std::string Url() const; // "ws://127.0.0.1:<port><path>" (wss:// with TLS)

    // A frame of the given fields in order: "key: value\n" each.
    static std::string Frame(const Fields& fields);
    // The fields of a frame, by key (the first of a repeated key wins).
    static std::map<std::string, std::string> Parse(const std::string& frame);

    // Frames sent to each client as soon as its connection opens.
    void SetGreeting(const std::vector<std::string>& frames);
    // Frames sent back whenever a frame with this "type" arrives.
    void SetReply(const std::string& type, const std::vector<std::string>& frames);
    // Sends one frame to the newest open connection; false when none is open.
    bool Send(const std::string& frame);
    // Cuts every open connection without a close handshake.
    void DropConnections();

    // Waits (at most timeout) until this many connections were opened in all.
    bool WaitForConnections(int count, std::chrono::milliseconds timeout);
    // The next frame received (in arrival order), or nothing after the timeout.
    std::optional<std::string> WaitForFrame(std::chrono::milliseconds timeout);
    // The next close a client started, or nothing after the timeout.
    std::optional<LobbyCloseRecord> WaitForClose(std::chrono::milliseconds timeout);

    std::string LastAuthorization() const;
    int ConnectionCount() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};
