#pragma once
// The game's one HTTP client: synchronous and asynchronous GET and POST with a URL, a header map, a
// body and a time-out. libcurl stays inside HttpClient.cpp.

#include <future>
#include <map>
#include <string>

namespace Networking::Http {

// Header names compare without regard to case, as HTTP defines them.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

using Header = std::map<std::string, std::string, CaseInsensitiveLess>;

// Every request is bounded: this is the time-out when the caller names none.
inline constexpr long kDefaultTimeoutMs = 30000;
// A reply body longer than this is refused: the transfer ends and the body is dropped.
inline constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

// Why no usable HTTP answer arrived.
enum class TransportFailure {
    None,           // an answer arrived (whatever its status)
    Unreachable,    // no connection: refused, no route, name not found, TLS refused
    TimedOut,       // the transfer ran past its time-out
    ConnectionLost, // the connection broke or closed before a whole answer
    BadReply,       // the bytes were not an HTTP answer
    TooLarge,       // the body ran past kMaxBodyBytes
};

struct Response {
    long status_code = 0;   // 0 when no HTTP answer arrived (transport failure or time-out)
    Header header;          // reply headers; a repeated name keeps its last value
    std::string text;       // reply body
    std::string url;        // the address asked
    std::string error;      // transport failure text; empty when an answer arrived
    long errorCode = 0;     // the transport's failure code; 0 when an answer arrived
    bool timedOut = false;  // the transfer ran past its time-out
    TransportFailure failure = TransportFailure::None;
};

// Blocking transfers; the whole transfer (connect, send, receive) is limited to timeoutMs.
Response Get(const std::string& url, const Header& header, long timeoutMs = kDefaultTimeoutMs);
Response Post(const std::string& url, const Header& header, const std::string& body,
              long timeoutMs = kDefaultTimeoutMs);

// The same transfers on a task of their own; the future holds the response.
std::future<Response> GetAsync(const std::string& url, const Header& header, long timeoutMs = kDefaultTimeoutMs);
std::future<Response> PostAsync(const std::string& url, const Header& header, const std::string& body,
                                long timeoutMs = kDefaultTimeoutMs);
// A GET that carries a body, as some backend reads expect.
std::future<Response> GetWithBodyAsync(const std::string& url, const Header& header, const std::string& body,
                                       long timeoutMs = kDefaultTimeoutMs);

} // namespace Networking::Http
