#pragma once
// A scriptable HTTP/1.1 server for tests and local play. A test sets the reply of a method and path
// (or one handler for everything), points the client at BaseUrl() and reads back what arrived. A
// reply can be "silent": the request is read and never answered, for time-out tests. One request per
// connection, each on a thread of its own that ends with it (at most 256 at once), so a server that
// runs for hours holds no more than its open connections. A request must arrive whole within the read
// limit (10 s unless set), or its connection is dropped unanswered: clients that send half a request and
// wait hold a slot no longer than that. A request's head (request line and headers) may have 32 KiB,
// past which it gets 431; its body 8 MB, or what the head check allows. A connection's buffers are
// sized to these and freed with it. After an answer given before the whole request was read (431, or
// the head check's refusal), what the client still sends is read and dropped until it closes or the
// read limit passes, so that a reset does not take the answer from it. It listens on 127.0.0.1 only;
// Stop() is bounded and never hangs on an open client.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HttpRequestRecord {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;    // target without the query
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool silent = false; // read the request, never answer, hold the connection until Stop()
};

// The request line and header lines of a request, everything before its blank line, are at most
// this long; a longer head gets 431.
constexpr size_t kMaxHttpHeadBytes = 32 * 1024;

// Reads the request line and the header lines of a request (the bytes before its blank line) into
// request, and the body length its Content-Length declares (0 without one); false for a length that is
// not a decimal number or is past the 8 MB a body may have.
bool ParseHttpRequestHead(std::string_view head, HttpRequestRecord& request, size_t& contentLength);

class HttpServer {
public:
    HttpServer();
    ~HttpServer();

    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and serves on threads of its own.
    bool Start(int port = 0);
    void Stop();

    int Port() const;
    std::string BaseUrl() const; // "http://127.0.0.1:<port>"

    // The reply to a method ("GET", "POST") and path; unknown routes get 404.
    void SetReply(const std::string& method, const std::string& path, const HttpReply& reply);
    // A handler that answers every request instead of the routes.
    void SetHandler(std::function<HttpReply(const HttpRequestRecord&)> handler);
    // Called with each request's head and the body length it declares, before the body is read: a reply
    // it gives is sent instead, and the body is never read or kept.
    void SetHeadCheck(std::function<std::optional<HttpReply>(const HttpRequestRecord& head, size_t bodyBytes)> check);

    // How long a client may take to send one whole request (header and body); for connections
    // accepted from now on.
    void SetReadLimit(std::chrono::milliseconds limit);

    // Every request is kept for Requests() unless this is turned off (a long-running server).
    void SetRecordRequests(bool record);
    std::vector<HttpRequestRecord> Requests() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
