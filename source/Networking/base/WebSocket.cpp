// The one translation unit that holds Boost.Beast on the client side.
#include "Networking/base/WebSocket.h"

#include "Networking/ReconnectBackoff.h"

#include <utility> // before asio: Boost 1.74's awaitable.hpp uses std::exchange without it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

namespace Networking::Websocket {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

bool ParseWebSocketUrl(const std::string& url, WebSocketUrl& out)
{
    std::string rest;
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        return false;
    }
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "ws") {
        out.secure = false;
    } else if (scheme == "wss") {
        out.secure = true;
    } else {
        return false;
    }
    rest = url.substr(schemeEnd + 3);
    // The authority ends at the first '/' or '?', so a query right after the host still splits
    // off. A target that starts with '?' gets a leading '/' to make it a valid request target.
    const size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    out.target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!out.target.empty() && out.target[0] == '?') {
        out.target = "/" + out.target;
    }
    // User information ("user@host") is refused, as is an empty authority.
    if (authority.empty() || authority.find('@') != std::string::npos) {
        return false;
    }
    // A bracketed IPv6 literal keeps its colons. The host is stored without brackets, and after
    // ']' only ":port" or nothing is accepted.
    if (authority[0] == '[') { // [v6]:port
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            return false;
        }
        out.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (after.empty()) {
            out.port = out.secure ? "443" : "80";
        } else if (after[0] == ':' && after.size() > 1) {
            out.port = after.substr(1);
        } else {
            return false;
        }
    } else {
        // For other hosts the last colon starts the port, so "h:" leaves an empty port, which is
        // refused below. With no colon, substr(0, npos) takes the whole authority as host.
        const size_t colon = authority.rfind(':');
        out.host = authority.substr(0, colon);
        out.port = colon == std::string::npos ? (out.secure ? "443" : "80") : authority.substr(colon + 1);
    }
    // The port must be one to five digits and at most 65535. The size check runs before stoi, so a
    // long digit string never reaches it.
    if (out.host.empty() || out.port.empty() ||
        !std::all_of(out.port.begin(), out.port.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        out.port.size() > 5 || std::stoi(out.port) > 65535) {
        return false;
    }
    return true;
}

namespace {

// Each phase has its own limit: the TCP connect gets 10 seconds, and so do the TLS and WebSocket
// handshakes.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
// stop() waits this long for the close handshake before cutting the connection off.
constexpr auto kStopTimeout = std::chrono::seconds(5);

} // namespace

// A named namespace, not an unnamed one: WebSocket::Impl, which has external linkage, holds a session.
namespace sessions {

// One open (or opening) connection. Lives on the client's thread only.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    // Send, Close and Abort are called only on the client's thread, through posted handlers or the
    // coroutines, so sessions take no locks.
    virtual void Send(std::string text) = 0;
    virtual void Close(uint16_t code, std::string reason) = 0;
    virtual void Abort() = 0;
    virtual websocket::close_reason PeerCloseReason() const = 0;
};

// Stream is either a plain or a TLS WebSocket stream, built from the forwarded constructor
// arguments. shared_from_this lets the write coroutine keep the session alive while a write is
// pending, even after Impl drops its pointer.
template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    template <class... Args>
    explicit Session(Args&&... args)
        : m_ws(std::forward<Args>(args)...)
    {
    }

    Stream& Ws() { return m_ws; }
    void SetOpen() { m_open = true; }

    void Send(std::string text) override
    {
        // Frames queued before the handshake finished, or after a close was requested, are dropped
        // without notice. Otherwise the text joins the outbox and Pump starts a writer if none is
        // running.
        if (!m_open || m_closeQueued) {
            return;
        }
        m_outbox.push_back(std::move(text));
        Pump();
    }

    void Close(uint16_t code, std::string reason) override
    {
        // Before the handshake finishes there is no WebSocket close to send, so the socket is cut,
        // which makes the pending connect or handshake fail. A second close request is ignored,
        // and the first code and reason stay.
        if (!m_open) {
            Abort();
            return;
        }
        if (m_closeQueued) {
            return;
        }
        m_closeQueued = true;
        m_closeReason = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        Pump();
    }

    void Abort() override
    {
        // Errors are ignored because the socket may already be shut down or may never have
        // connected.
        beast::error_code ignored;
        beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(m_ws).close();
    }

    websocket::close_reason PeerCloseReason() const override { return m_ws.reason(); }

private:
    void Pump()
    {
        // m_writing keeps a single WriteAll coroutine per session, since Beast allows one
        // outstanding write at a time. A frame queued while it runs is picked up by its loop.
        if (m_writing) {
            return;
        }
        m_writing = true;
        asio::co_spawn(m_ws.get_executor(), WriteAll(this->shared_from_this()), asio::detached);
    }

    // Frames go out one at a time in queue order; the close follows the frames queued before it.
    static awaitable<void> WriteAll(std::shared_ptr<Session> self)
    {
        try {
            while (!self->m_outbox.empty()) {
                // The front frame is popped only after its write completes, so the buffer handed
                // to async_write stays alive throughout.
                co_await self->m_ws.async_write(asio::buffer(self->m_outbox.front()), use_awaitable);
                self->m_outbox.pop_front();
            }
            // The close goes out once, after the outbox is empty. m_closeSent keeps a later Pump
            // from sending it again.
            if (self->m_closeQueued && !self->m_closeSent) {
                self->m_closeSent = true;
                co_await self->m_ws.async_close(self->m_closeReason, use_awaitable);
            }
        } catch (const std::exception&) {
            // The read loop sees the broken connection and reports it.
            self->m_outbox.clear();
        }
        // No frame is left unseen: the loop re-checks the outbox after each write, and once a
        // close is queued Send accepts no more frames.
        self->m_writing = false;
    }

    Stream m_ws;
    std::deque<std::string> m_outbox;
    // Set only after the WebSocket handshake. Until then Send drops frames and Close aborts the
    // socket.
    bool m_open = false;
    bool m_writing = false;
    bool m_closeQueued = false;
    bool m_closeSent = false;
    websocket::close_reason m_closeReason;
};

} // namespace sessions

using sessions::Session;
using sessions::SessionBase;

// Holds the client's configuration, its io_context and thread, and the state of the running
// connection. Setters, start() and stop() touch the configuration under m_mutex. The connection
// fields below are used on the client's thread, apart from the final reset when that thread ends.
// start() copies the configuration into a Config, so a running client never reads the guarded
// fields.
struct WebSocket::Impl : std::enable_shared_from_this<WebSocket::Impl> {
    // Configuration, guarded by m_mutex.
    mutable std::mutex m_mutex;
    std::string m_url;
    WebSocketHttpHeaders m_headers;
    OnMessageCallback m_callback;
    WebSocketTlsOptions m_tls;
    bool m_autoReconnect = true;
    uint32_t m_minWaitMs = 0;
    // The default ceiling is ReconnectBackoff::kMaxSeconds in milliseconds.
    uint32_t m_maxWaitMs = static_cast<uint32_t>(ReconnectBackoff::kMaxSeconds * 1000.0);
    WebSocketReconnectSeams m_seams;
    // send() and stop() copy this pointer under m_mutex, so the context outlives their use of it
    // even after stop() clears the field.
    std::shared_ptr<asio::io_context> m_ioc;
    std::thread m_thread;

    // Atomic because getReadyState() and send() read it from any thread while the client's thread
    // writes it.
    std::atomic<ReadyState> m_state { ReadyState::Closed };

    // The end of the client's thread, for a bounded stop().
    std::mutex m_doneMutex;
    std::condition_variable m_doneCondition;
    // True while no client thread runs. start() sets it false, and the thread sets it true as its
    // last step; stop() waits for that.
    bool m_done = true;

    // Owned by the client's thread.
    bool m_stopRequested = false;
    uint16_t m_stopCode = 1000;
    std::string m_stopReason;
    // Why the last TLS handshake refused the server's certificate (empty: it did not).
    std::string m_certificateFailure;
    std::shared_ptr<SessionBase> m_session;
    std::chrono::steady_clock::time_point m_openedAt; // when the last connection opened
    std::unique_ptr<asio::steady_timer> m_retryTimer;
    std::unique_ptr<tcp::resolver> m_resolver;

    // A snapshot taken by start(). Setter calls made later take effect only at the next start().
    struct Config {
        std::string url;
        WebSocketHttpHeaders headers;
        OnMessageCallback callback;
        WebSocketTlsOptions tls;
        bool autoReconnect;
        uint32_t minWaitMs;
        uint32_t maxWaitMs;
        WebSocketReconnectSeams seams;
    };

    static void Emit(const Config& config, WebSocketMessagePtr message)
    {
        // Calls the user's callback, if one was set, on the client's thread.
        if (config.callback) {
            config.callback(message);
        }
    }

    static WebSocketMessagePtr MakeMessage(WebSocketMessageType type)
    {
        auto message = std::make_unique<WebSocketMessage>();
        message->type = type;
        return message;
    }

    // Performs the WebSocket upgrade over an already connected stream, then reads until an
    // exception from async_read ends the loop, which Run catches. opened tells Run whether Open
    // was emitted, so it reports a Close rather than an Error.
    template <class Stream>
    awaitable<void> Serve(std::shared_ptr<Session<Stream>> session, const Config& config, const WebSocketUrl& url,
                          bool& opened)
    {
        auto& ws = session->Ws();
        const WebSocketHttpHeaders headers = config.headers;
        // The decorator holds its own copy of the headers and sets them on the upgrade request as
        // it is written.
        ws.set_option(websocket::stream_base::decorator([headers](websocket::request_type& request) {
            for (const auto& [key, value] : headers) {
                request.set(key, value);
            }
        }));
        // No idle time-out and no pings, so a silent open connection is kept until the peer or
        // stop() ends it.
        websocket::stream_base::timeout timeouts {};
        timeouts.handshake_timeout = kHandshakeTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws.set_option(timeouts);
        ws.text(true);

        // The Host header carries the port only when it differs from the scheme's default:
        // "h:8443", but just "h" for port 443 on wss.
        const bool defaultPort = url.port == (url.secure ? "443" : "80");
        const std::string hostHeader = defaultPort ? url.host : url.host + ":" + url.port;
        websocket::response_type response;
        co_await ws.async_handshake(response, hostHeader, url.target, use_awaitable);

        // From here on the connection counts as opened, and m_openedAt lets Run judge how long it
        // held.
        opened = true;
        m_openedAt = std::chrono::steady_clock::now();
        session->SetOpen();
        m_state = ReadyState::Open;
        auto open = MakeMessage(WebSocketMessageType::Open);
        open->openInfo.uri = url.target;
        open->openInfo.protocol = std::string(response[beast::http::field::sec_websocket_protocol]);
        Emit(config, std::move(open));

        for (;;) {
            // A fresh buffer for each message carries no bytes over from the previous one.
            // got_binary reports whether the message arrived as binary frames.
            beast::flat_buffer buffer;
            co_await ws.async_read(buffer, use_awaitable);
            auto message = MakeMessage(WebSocketMessageType::Message);
            message->str = beast::buffers_to_string(buffer.data());
            message->binary = ws.got_binary();
            Emit(config, std::move(message));
        }
    }

    // The chain must lead to a trusted certificate and the server's own certificate must name the
    // host; the first reason for a refusal is kept for the error the caller sees.
    bool VerifyCertificate(const std::string& host, bool preverified, asio::ssl::verify_context& context)
    {
        X509_STORE_CTX* store = context.native_handle();
        // OpenSSL calls this once per certificate in the chain, with preverified giving its own
        // chain result. Asio's host check examines only the server's own certificate and passes
        // the others through.
        if (preverified && !asio::ssl::host_name_verification(host)(preverified, context)) {
            boost::system::error_code notAnAddress;
            asio::ip::make_address(host, notAnAddress);
            // The recorded error depends on whether the host parses as an IP address: a name gets
            // a host-name mismatch and a literal address an IP-address mismatch.
            X509_STORE_CTX_set_error(store, notAnAddress ? X509_V_ERR_HOSTNAME_MISMATCH : X509_V_ERR_IP_ADDRESS_MISMATCH);
            preverified = false;
        }
        // Only the first refusal is kept. Run clears the text before each attempt and appends it
        // to the failure message.
        if (!preverified && m_certificateFailure.empty()) {
            m_certificateFailure = X509_verify_cert_error_string(X509_STORE_CTX_get_error(store));
        }
        return preverified;
    }

    // Resolves the host, connects, adds a verified TLS handshake for wss, then hands the stream to
    // Serve. The session is stored in m_session before connecting, so RequestStop can abort a
    // connect in progress.
    awaitable<void> Connect(const Config& config, const WebSocketUrl& url, bool& opened)
    {
        auto executor = co_await asio::this_coro::executor;
        m_resolver = std::make_unique<tcp::resolver>(executor);
        const auto endpoints = co_await m_resolver->async_resolve(url.host, url.port, use_awaitable);
        // If stop was requested while the lookup ran and the lookup still completed, no connection
        // is started.
        if (m_stopRequested) {
            co_return;
        }
        if (!url.secure) {
            auto session = std::make_shared<Session<websocket::stream<beast::tcp_stream>>>(executor);
            m_session = session;
            beast::get_lowest_layer(session->Ws()).expires_after(kConnectTimeout);
            co_await beast::get_lowest_layer(session->Ws()).async_connect(endpoints, use_awaitable);
            // The tcp_stream deadline is cleared once connected; the WebSocket's own handshake
            // time-out applies after this.
            beast::get_lowest_layer(session->Ws()).expires_never();
            co_await Serve(session, config, url, opened);
        } else {
            asio::ssl::context context(asio::ssl::context::tls_client);
            // A fresh TLS context for each attempt, with SSL 2, SSL 3, TLS 1.0 and TLS 1.1 turned
            // off.
            context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                                asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                                asio::ssl::context::no_tlsv1_1);
            // An empty caFile means the system's default trust paths.
            if (config.tls.caFile.empty()) {
                context.set_default_verify_paths();
            } else {
                context.load_verify_file(config.tls.caFile);
            }
            context.set_verify_mode(asio::ssl::verify_peer);
            using Stream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
            auto session = std::make_shared<Session<Stream>>(executor, context);
            m_session = session;
            auto& tls = session->Ws().next_layer();
            // Sets the SNI name so a server with several names presents the right certificate. A
            // failure throws with OpenSSL's error code and ends this attempt as a failure.
            if (!SSL_set_tlsext_host_name(tls.native_handle(), url.host.c_str())) {
                throw beast::system_error(beast::error_code(static_cast<int>(::ERR_get_error()),
                                                            asio::error::get_ssl_category()));
            }
            tls.set_verify_callback([this, host = url.host](bool preverified, asio::ssl::verify_context& context) {
                return VerifyCertificate(host, preverified, context);
            });
            beast::get_lowest_layer(session->Ws()).expires_after(kConnectTimeout);
            co_await beast::get_lowest_layer(session->Ws()).async_connect(endpoints, use_awaitable);
            // The same deadline bounds the TLS handshake and is cleared once it is done.
            beast::get_lowest_layer(session->Ws()).expires_after(kHandshakeTimeout);
            co_await tls.async_handshake(asio::ssl::stream_base::client, use_awaitable);
            beast::get_lowest_layer(session->Ws()).expires_never();
            co_await Serve(session, config, url, opened);
        }
    }

    awaitable<void> Run(Config config)
    {
        // Connection loop of the client thread. Each pass parses the URL, connects and serves
        // until the connection ends, then reports an Open and Close pair or an Error, and waits a
        // backoff delay. It ends on stop, when reconnection is off, or when the wait seam returns
        // false.
        auto executor = co_await asio::this_coro::executor;
        m_retryTimer = std::make_unique<asio::steady_timer>(executor);
        // The jitter seam can fix the random part of the delay. Otherwise a Mersenne Twister
        // seeded from random_device yields values in [-1, 1).
        std::function<double()> jitter = config.seams.jitter;
        if (!jitter) {
            auto random = std::make_shared<std::mt19937>(std::random_device {}());
            jitter = [random] { return std::uniform_real_distribution<double>(-1.0, 1.0)(*random); };
        }
        ReconnectBackoff backoff(jitter);
        // Counts failed attempts since the last connection that opened. It is reported with each
        // Error and reset after a Close.
        int retries = 0;
        while (!m_stopRequested) {
            m_state = ReadyState::Connecting;
            WebSocketUrl url;
            bool opened = false;
            std::string failure;
            bool peerClosed = false;
            m_certificateFailure.clear();
            try {
                if (!ParseWebSocketUrl(config.url, url)) {
                    failure = "Invalid websocket url: " + config.url;
                } else {
                    co_await Connect(config, url, opened);
                }
            } catch (const beast::system_error& error) {
                // websocket::error::closed means the peer's close frame arrived, so its own code
                // and reason are reported instead of 1006.
                peerClosed = error.code() == websocket::error::closed;
                failure = error.code().message();
                if (!m_certificateFailure.empty()) {
                    failure += ": " + m_certificateFailure;
                }
            } catch (const std::exception& error) {
                failure = error.what();
            }

            // A connection that opened always produces a Close: the peer's code when it closed,
            // the stop code when stop() ended it, and otherwise 1006 with the failure text.
            if (opened) {
                auto close = MakeMessage(WebSocketMessageType::Close);
                if (peerClosed && m_session) {
                    const websocket::close_reason reason = m_session->PeerCloseReason();
                    close->closeInfo.code = static_cast<uint16_t>(reason.code);
                    close->closeInfo.reason = std::string(reason.reason.data(), reason.reason.size());
                } else if (m_stopRequested) {
                    close->closeInfo.code = m_stopCode;
                    close->closeInfo.reason = m_stopReason;
                } else {
                    close->closeInfo.code = 1006;
                    close->closeInfo.reason = "Abnormal closure: " + failure;
                }
                // remote is false only when a local stop() ended the connection.
                close->closeInfo.remote = !m_stopRequested;
                m_session.reset();
                m_state = ReadyState::Closed;
                Emit(config, std::move(close));
                retries = 0;
                // Only a connection that held counts as a way back: one that broke at once (garbage, a
                // bad frame, a server that closes every connection) keeps the waits growing.
                if (std::chrono::steady_clock::now() - m_openedAt >= kHealthyConnection) {
                    backoff.Reset();
                }
            } else {
                // A failure before opening yields an Error unless stop() caused it; retries counts
                // it either way.
                m_session.reset();
                m_state = ReadyState::Closed;
                if (!m_stopRequested) {
                    auto error = MakeMessage(WebSocketMessageType::Error);
                    error->errorInfo.reason = failure;
                    error->errorInfo.retries = retries;
                    Emit(config, std::move(error));
                }
                ++retries;
            }
            if (m_stopRequested || !config.autoReconnect) {
                break;
            }
            // Backoff seconds are rounded to milliseconds, then raised to minWaitMs and capped at
            // maxWaitMs. Example: 2.3456 s gives 2346 ms, which a 5000 ms minimum raises to 5000.
            uint64_t waitMs = static_cast<uint64_t>(backoff.NextDelaySeconds() * 1000.0 + 0.5);
            waitMs = std::min<uint64_t>(std::max<uint64_t>(waitMs, config.minWaitMs), config.maxWaitMs);
            // A wait seam replaces the timer, and a false return ends the loop.
            if (config.seams.wait) {
                if (!config.seams.wait(std::chrono::milliseconds(waitMs))) {
                    break;
                }
                continue;
            }
            m_retryTimer->expires_after(std::chrono::milliseconds(waitMs));
            beast::error_code ignored;
            // RequestStop cancels this timer. The cancel error is ignored, and the loop condition
            // then sees the stop.
            co_await m_retryTimer->async_wait(asio::redirect_error(use_awaitable, ignored));
        }
        m_state = ReadyState::Closed;
    }

    // On the client's thread: end reconnection, close the open connection or cut off a connect.
    void RequestStop(uint16_t code, const std::string& reason)
    {
        // Cancelling the timer and the resolver wakes whichever wait Run is in. Session::Close
        // then sends the close handshake on an open connection or aborts one still connecting.
        m_stopRequested = true;
        m_stopCode = code;
        m_stopReason = reason;
        if (m_retryTimer) {
            m_retryTimer->cancel();
        }
        if (m_resolver) {
            m_resolver->cancel();
        }
        if (m_session) {
            m_state = ReadyState::Closing;
            m_session->Close(code, reason);
        }
    }
};

// Impl is shared so the client thread can keep it alive through its own copy.
WebSocket::WebSocket()
    : m_impl(std::make_shared<Impl>())
{
}

WebSocket::~WebSocket()
{
    // Runs stop() with its default arguments.
    stop();
}

void WebSocket::setUrl(const std::string& url)
{
    // Like every setter here, this takes effect at the next start(); a running client keeps its
    // snapshot.
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_url = url;
}

void WebSocket::setExtraHeaders(const WebSocketHttpHeaders& headers)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_headers = headers;
}

void WebSocket::setOnMessageCallback(const OnMessageCallback& callback)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_callback = callback;
}

void WebSocket::setTLSOptions(const WebSocketTlsOptions& options)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_tls = options;
}

void WebSocket::enableAutomaticReconnection()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_autoReconnect = true;
}

void WebSocket::disableAutomaticReconnection()
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_autoReconnect = false;
}

void WebSocket::setMinWaitBetweenReconnectionRetries(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_minWaitMs = milliseconds;
}

void WebSocket::setMaxWaitBetweenReconnectionRetries(uint32_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_maxWaitMs = milliseconds;
}

void WebSocket::setReconnectSeams(const WebSocketReconnectSeams& seams)
{
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    m_impl->m_seams = seams;
}

void WebSocket::start()
{
    // A start() while a thread exists does nothing. Otherwise it snapshots the configuration,
    // spawns Run on a new io_context and starts a thread to run that context.
    std::lock_guard<std::mutex> lock(m_impl->m_mutex);
    if (m_impl->m_thread.joinable()) {
        return;
    }
    Impl::Config config { m_impl->m_url,           m_impl->m_headers,   m_impl->m_callback,
                          m_impl->m_tls,           m_impl->m_autoReconnect, m_impl->m_minWaitMs,
                          m_impl->m_maxWaitMs,     m_impl->m_seams };
    // The concurrency hint 1 tells Asio that one thread runs this context.
    auto ioc = std::make_shared<asio::io_context>(1);
    m_impl->m_ioc = ioc;
    m_impl->m_stopRequested = false;
    m_impl->m_state = ReadyState::Connecting;
    {
        std::lock_guard<std::mutex> doneLock(m_impl->m_doneMutex);
        // m_done is set false before the thread exists, so a stop() right after start() waits for
        // it.
        m_impl->m_done = false;
    }
    std::shared_ptr<Impl> impl = m_impl;
    asio::co_spawn(*ioc, impl->Run(std::move(config)), asio::detached);
    // The thread holds its own shared_ptr to Impl, keeping Impl alive while the thread runs.
    m_impl->m_thread = std::thread([impl, ioc] {
        try {
            ioc->run();
        } catch (const std::exception&) {
            // A throwing callback ends the client; stop() still finds the thread finished.
        }
        // The connection objects are destroyed on this thread first. m_done is set last, under its
        // mutex, so a stop() that sees it knows the cleanup is over.
        impl->m_session.reset();
        impl->m_retryTimer.reset();
        impl->m_resolver.reset();
        impl->m_state = ReadyState::Closed;
        std::lock_guard<std::mutex> doneLock(impl->m_doneMutex);
        impl->m_done = true;
        impl->m_doneCondition.notify_all();
    });
}

bool WebSocket::send(const std::string& text)
{
    std::shared_ptr<asio::io_context> ioc;
    {
        std::lock_guard<std::mutex> lock(m_impl->m_mutex);
        ioc = m_impl->m_ioc;
    }
    // Returns false without queueing when no client runs or the state is not Open. True only means
    // the frame was posted; the client's thread may still drop it if the session closed meanwhile.
    if (!ioc || m_impl->m_state != ReadyState::Open) {
        return false;
    }
    Impl* impl = m_impl.get();
    // The text is copied into the handler, which runs on the client's thread, where the session
    // lives.
    asio::post(*ioc, [impl, text] {
        if (impl->m_session && !impl->m_stopRequested) {
            impl->m_session->Send(text);
        }
    });
    return true;
}

void WebSocket::stop(uint16_t code, const std::string& reason)
{
    // The lock is not held while waiting: the callback may be waiting for a lock of its owner's,
    // whose holder may be calling send().
    std::shared_ptr<asio::io_context> ioc;
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_impl->m_mutex);
        ioc = m_impl->m_ioc;
        // Taking the thread and context out under the lock makes a later stop(), or the
        // destructor, find nothing to stop.
        thread = std::move(m_impl->m_thread);
        m_impl->m_ioc.reset();
    }
    if (!thread.joinable()) {
        return;
    }
    if (thread.get_id() == std::this_thread::get_id()) {
        // Called from the callback: the thread cannot wait for itself; it ends on its own.
        Impl* impl = m_impl.get();
        // On the client's thread, RequestStop is called directly. Run then finishes, and the
        // detached thread ends by itself.
        impl->RequestStop(code, reason);
        thread.detach();
        return;
    }
    Impl* impl = m_impl.get();
    // Stop is posted so RequestStop runs on the client's thread with the session. Then this waits
    // up to kStopTimeout, 5 seconds, for the thread's cleanup; if it has not finished, stopping
    // the context makes run() return at once.
    asio::post(*ioc, [impl, code, reason] { impl->RequestStop(code, reason); });
    {
        std::unique_lock<std::mutex> doneLock(m_impl->m_doneMutex);
        if (!m_impl->m_doneCondition.wait_for(doneLock, kStopTimeout, [this] { return m_impl->m_done; })) {
            ioc->stop();
        }
    }
    // join cannot hang on the close handshake: either the thread already finished or its context
    // was stopped.
    thread.join();
    m_impl->m_state = ReadyState::Closed;
}

ReadyState WebSocket::getReadyState() const
{
    // Read without the lock, so the value may change right after it is read.
    return m_impl->m_state;
}

} // namespace Networking::Websocket
