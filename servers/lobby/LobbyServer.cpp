// The one translation unit of the lobby server that holds Boost.Beast.
#include "LobbyServer.h"

#include "LogText.h"

#include <utility> // before asio: Boost 1.74's awaitable.hpp uses std::exchange without it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using asio::awaitable;
using asio::use_awaitable;

namespace {

// Bounds the TLS handshake with the HTTP request read, the write of a refusal, and the websocket
// handshake.
constexpr auto kUpgradeTimeout = std::chrono::seconds(5);
// Stop waits this long for the io thread to finish on its own before stopping the io_context.
constexpr auto kStopTimeout = std::chrono::seconds(3);
// After a failed accept (most often: no descriptors left) the next try waits this long.
constexpr auto kAcceptRetry = std::chrono::milliseconds(250);
// The lobby's frames are a few lines; a larger one is a fault or an attack and ends the connection.
constexpr std::size_t kMaxFrameBytes = 1024 * 1024;
// Threads that ask the access-token check (which may ask the backend over HTTP) off the lobby's thread.
constexpr int kTokenCheckThreads = 2;

// The token of an "Authorization: Bearer <token>" header; empty for any other header.
std::string BearerToken(std::string_view header)
{
    // The scheme matches case-insensitively and the rest is kept as is: "Bearer abc" gives "abc",
    // "Bearer  abc" gives " abc", and "Bearer " alone gives empty.
    constexpr std::string_view kScheme = "bearer ";
    if (header.size() <= kScheme.size()) {
        return {};
    }
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) {
            return {};
        }
    }
    return std::string(header.substr(kScheme.size()));
}

// One client connection; what the lobby logic needs, whatever the transport.
struct Connection {
    // Lets the connection lists hold plain and TLS connections alike.
    virtual ~Connection() = default;
    virtual void Send(std::string frame) = 0;
    virtual void Drop() = 0;

    // Set only after the websocket accept succeeds; while false, Send discards frames.
    bool open = false;
    int id = 0;
    std::string peer; // the client's address
    std::string user; // the account its access token belongs to
};

template <class Stream>
struct TypedConnection : Connection, std::enable_shared_from_this<TypedConnection<Stream>> {
    template <class... Args>
    explicit TypedConnection(Args&&... args)
        : ws(std::forward<Args>(args)...)
    {
    }

    // A websocket stream allows one write in flight, so frames queue here and a single WriteAll
    // coroutine, flagged by writing, sends them in order.
    void Send(std::string frame) override
    {
        if (!open) {
            return;
        }
        outbox.push_back(std::move(frame));
        if (!writing) {
            writing = true;
            asio::co_spawn(ws.get_executor(), WriteAll(this->shared_from_this()), asio::detached);
        }
    }

    // The front frame is popped only after its write completes, so the buffer stays alive. On an
    // error the queue is emptied, and writing is reset so a later Send starts a new writer.
    static awaitable<void> WriteAll(std::shared_ptr<TypedConnection> self)
    {
        try {
            while (!self->outbox.empty() && self->open) {
                co_await self->ws.async_write(asio::buffer(self->outbox.front()), use_awaitable);
                self->outbox.pop_front();
            }
        } catch (const std::exception&) {
            self->outbox.clear();
        }
        self->writing = false;
    }

    // Closing the socket makes the pending read fail, which ends Session by exception; Serve then
    // calls Closed.
    void Drop() override
    {
        open = false;
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws).close();
    }

    Stream ws;
    std::deque<std::string> outbox;
    bool writing = false;
};

using PlainConnection = TypedConnection<websocket::stream<beast::tcp_stream>>;
using SecureConnection = TypedConnection<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>;

} // namespace

// Owned jointly by LobbyServer and by every coroutine and posted handler, so it outlives any of
// them. The first group of fields is guarded by mutex; the io-thread group is touched only on the
// server's thread or after it has been joined.
struct LobbyServer::Impl : std::enable_shared_from_this<LobbyServer::Impl> {
    LobbyServerOptions options;

    // Shared with the test's thread.
    mutable std::mutex mutex;
    // Notified on opens, closes and received frames; the WaitFor methods sleep on it.
    std::condition_variable changed;
    // Sent to every new connection, after the matchmaking greeting if there is one.
    std::vector<std::string> greeting;
    // Frames answered to any received frame whose type is the key.
    std::map<std::string, std::vector<std::string>> replies;
    // Filled only with keepFrames; WaitForFrame and WaitForClose take these oldest first.
    std::deque<std::string> frames;
    std::deque<LobbyCloseRecord> closes;
    // connectionsOpened only grows; connectionsOpen drops again in Closed.
    int connectionsOpened = 0;
    int connectionsOpen = 0;
    std::string lastAuthorization;

    // The server's thread.
    std::shared_ptr<asio::io_context> ioc;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::ssl::context> tls; // set when the server speaks wss
    std::unique_ptr<asio::thread_pool> tokenChecks;
    std::thread thread;
    int port = 0;
    std::vector<std::shared_ptr<Connection>> connections; // io thread only: the open ones
    std::map<std::string, int> peerConnections;            // io thread only: connections per address
    std::unique_ptr<LobbyMatchmaking> matchmaking;         // io thread only (matchmaking mode)
    // Not reset by Start, so ids stay distinct across restarts of one server.
    int nextId = 1;

    // done is set by the io thread when run returns; Stop waits on it.
    std::mutex doneMutex;
    std::condition_variable doneCondition;
    bool done = true;

    // One line per call, flushed at once: a crash loses none.
    void Log(const std::string& text)
    {
        // Takes mutex, so it must not be called while mutex is held.
        if (options.log) {
            std::lock_guard<std::mutex> lock(mutex);
            *options.log << "[lobby] " << text << std::endl;
        }
    }

    awaitable<void> AcceptLoop()
    {
        asio::steady_timer retry(acceptor->get_executor());
        bool failing = false;
        std::string cappedPeer; // the address last refused for its number of connections
        while (acceptor->is_open()) {
            beast::error_code error;
            tcp::socket socket = co_await acceptor->async_accept(asio::redirect_error(use_awaitable, error));
            // Stop closes the acceptor, which aborts the pending accept and ends the loop.
            if (!acceptor->is_open() || error == asio::error::operation_aborted) {
                break;
            }
            if (error) {
                // Out of descriptors, most often: the connections that end free some. Said once until an
                // accept works again.
                if (!failing) {
                    Log("accepting a connection failed (" + error.message() + "); trying again every " +
                        std::to_string(kAcceptRetry.count()) + " ms");
                    failing = true;
                }
                retry.expires_after(kAcceptRetry);
                // The wait's own error overwrites error and is ignored; the loop simply tries
                // again.
                co_await retry.async_wait(asio::redirect_error(use_awaitable, error));
                continue;
            }
            if (failing) {
                Log("accepting connections again");
                failing = false;
            }
            beast::error_code ignored;
            const auto remote = socket.remote_endpoint(ignored);
            // Peers whose address cannot be read all count together under "?".
            const std::string peer = ignored ? std::string("?") : remote.address().to_string();
            int& held = peerConnections[peer];
            if (held >= options.maxConnectionsPerPeer) {
                // A refusal is logged once per run of refusals for the same address.
                if (cappedPeer != peer) {
                    Log("connections from " + peer + " refused: it holds " + std::to_string(held) + " already");
                    cappedPeer = peer;
                }
                socket.close(ignored);
                continue;
            }
            if (cappedPeer == peer) {
                cappedPeer.clear();
            }
            // Counted from the accept, so connections still in TLS or upgrade count against the
            // limit; Closed gives the count back.
            ++held;
            if (tls) {
                auto connection = std::make_shared<SecureConnection>(std::move(socket), *tls);
                connection->peer = peer;
                // Serve holds a shared pointer to Impl so it stays alive for the whole connection.
                asio::co_spawn(acceptor->get_executor(), Serve(shared_from_this(), connection), asio::detached);
            } else {
                auto connection = std::make_shared<PlainConnection>(std::move(socket));
                connection->peer = peer;
                asio::co_spawn(acceptor->get_executor(), Serve(shared_from_this(), connection), asio::detached);
            }
        }
    }

    // The account of a bearer token, asked off the lobby's thread (the check may wait for the backend).
    awaitable<std::optional<std::string>> TokenOwner(std::string token)
    {
        // Without a check, every connection is refused; an empty token is refused without asking.
        if (token.empty() || !options.accessTokenCheck) {
            co_return std::nullopt;
        }
        // The check runs on the token pool, and the session resumes on the io executor once it
        // returns.
        co_return co_await asio::co_spawn(tokenChecks->get_executor(), AskCheck(options.accessTokenCheck, std::move(token)),
                                          use_awaitable);
    }

    // The check's arguments are copied into the coroutine's frame (a capturing lambda would not be).
    static awaitable<std::optional<std::string>> AskCheck(servers::AccessTokenCheck check, std::string token)
    {
        // The call blocks a pool thread, so at most kTokenCheckThreads checks run at once and the
        // rest queue.
        co_return check(token);
    }

    template <class Typed>
    static awaitable<void> Serve(std::shared_ptr<Impl> self, std::shared_ptr<Typed> connection)
    {
        connection->id = self->nextId++;
        try {
            co_await Session(self, connection);
        } catch (const beast::system_error& error) {
            // websocket::error::closed means the client sent a close frame, whose code and reason
            // are recorded. A timeout is logged only for an opened connection, and other errors
            // end it silently.
            if (error.code() == websocket::error::closed && self->options.keepFrames) {
                const websocket::close_reason& reason = connection->ws.reason();
                std::lock_guard<std::mutex> lock(self->mutex);
                self->closes.push_back({ static_cast<uint16_t>(reason.code),
                                         std::string(reason.reason.data(), reason.reason.size()) });
            } else if (error.code() == beast::error::timeout && connection->open) {
                self->Log("connection " + std::to_string(connection->id) + " sent nothing for " +
                          std::to_string(self->options.idleTimeout.count()) + " ms: closed");
            }
        } catch (const std::exception&) {
        }
        // Runs for refused and opened connections alike, so the per-address count is always given
        // back.
        self->Closed(std::static_pointer_cast<Connection>(connection));
    }

    // One connection from its opening request to its end (an error or a close ends it by exception).
    template <class Typed>
    static awaitable<void> Session(const std::shared_ptr<Impl>& self, const std::shared_ptr<Typed>& connection)
    {
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        // This timer covers only the TLS handshake and the request; after the upgrade, the
        // websocket's own timeouts govern.
        beast::get_lowest_layer(connection->ws).expires_after(kUpgradeTimeout);
        if constexpr (std::is_same_v<Typed, SecureConnection>) {
            co_await connection->ws.next_layer().async_handshake(asio::ssl::stream_base::server, use_awaitable);
        }
        co_await http::async_read(connection->ws.next_layer(), buffer, request, use_awaitable);
        beast::get_lowest_layer(connection->ws).expires_never();
        // Non-upgrade requests and upgrades to any other path get 404.
        if (!websocket::is_upgrade(request) || request.target() != self->options.path) {
            co_await Refuse(connection, request, http::status::not_found, "no lobby here");
            co_return;
        }
        const std::string authorization(request[http::field::authorization]);
        if (self->options.keepFrames) {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->lastAuthorization = authorization;
        }
        // Only "missing" or "<redacted>" is logged, never the header's value.
        const std::optional<std::string> user = co_await self->TokenOwner(BearerToken(authorization));
        if (!user) {
            self->Log("connection " + std::to_string(connection->id) + " from " + connection->peer +
                      " refused: no access token the backend issued (Authorization " +
                      (authorization.empty() ? "missing" : "<redacted>") + ")");
            co_await Refuse(connection, request, http::status::unauthorized, "no valid access token");
            co_return;
        }
        connection->user = *user;
        websocket::stream_base::timeout timeouts {};
        timeouts.handshake_timeout = kUpgradeTimeout;
        timeouts.idle_timeout = self->options.idleTimeout;
        // The stream pings a silent peer when half the idle time has passed, and fails the read
        // with a timeout if nothing arrives by its end.
        timeouts.keep_alive_pings = true;
        connection->ws.set_option(timeouts);
        // A larger message fails the read and ends the session.
        connection->ws.read_message_max(kMaxFrameBytes);
        connection->ws.text(true);
        // Accepts with the request already read, so the upgrade is not read twice.
        co_await connection->ws.async_accept(request, use_awaitable);
        connection->open = true;
        // Registered only once open, which is how Closed tells opened connections from refused
        // ones.
        self->connections.push_back(std::static_pointer_cast<Connection>(connection));
        std::vector<std::string> greeting;
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            ++self->connectionsOpened;
            ++self->connectionsOpen;
            // Copied under the lock and sent after it is released, since Send does not need the
            // lock.
            greeting = self->greeting;
        }
        self->changed.notify_all();
        self->Log("connection " + std::to_string(connection->id) + " opened for " + servers::QuoteForLog(connection->user));
        if (self->matchmaking) {
            self->Deliver(self->matchmaking->Opened(connection->id));
        }
        for (auto& frame : greeting) {
            connection->Send(frame);
        }
        // Ends only by an exception: a close, a timeout, a read error or Drop.
        for (;;) {
            beast::flat_buffer message;
            co_await connection->ws.async_read(message, use_awaitable);
            self->Received(std::static_pointer_cast<Connection>(connection), beast::buffers_to_string(message.data()));
        }
    }

    // An HTTP answer instead of the upgrade, then the end of the connection.
    template <class Typed>
    static awaitable<void> Refuse(const std::shared_ptr<Typed>& connection, const http::request<http::string_body>& request,
                                  http::status status, const char* text)
    {
        // The answer uses the request's HTTP version.
        http::response<http::string_body> refusal { status, request.version() };
        refusal.set(http::field::content_type, "text/plain");
        refusal.body() = text;
        refusal.prepare_payload();
        beast::get_lowest_layer(connection->ws).expires_after(kUpgradeTimeout);
        co_await http::async_write(connection->ws.next_layer(), refusal, use_awaitable);
        connection->Drop();
    }

    void Closed(const std::shared_ptr<Connection>& connection)
    {
        // Refused connections were never listed, so only opened ones reach matchmaking, the open
        // count and the log.
        const bool wasOpen = std::find(connections.begin(), connections.end(), connection) != connections.end();
        connection->open = false;
        connections.erase(std::remove(connections.begin(), connections.end(), connection), connections.end());
        const auto held = peerConnections.find(connection->peer);
        if (held != peerConnections.end() && --held->second <= 0) {
            peerConnections.erase(held);
        }
        if (wasOpen) {
            if (matchmaking) {
                matchmaking->Closed(connection->id);
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                --connectionsOpen;
            }
            Log("connection " + std::to_string(connection->id) + " closed");
        }
        changed.notify_all();
    }

    void Received(const std::shared_ptr<Connection>& connection, const std::string& frame)
    {
        // The raw frame is recorded; the canned answers are copied under the lock and sent after
        // it.
        const auto fields = LobbyServer::Parse(frame);
        const auto type = fields.find("type");
        std::vector<std::string> answers;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (options.keepFrames) {
                frames.push_back(frame);
            }
            if (type != fields.end()) {
                const auto reply = replies.find(type->second);
                if (reply != replies.end()) {
                    answers = reply->second;
                }
            }
        }
        changed.notify_all();
        Log("received from " + std::to_string(connection->id) + ": " +
            (type == fields.end() ? std::string("?") : servers::QuoteForLog(type->second)));
        // Canned replies go out before any frames from matchmaking.
        for (auto& answer : answers) {
            connection->Send(answer);
        }
        if (matchmaking) {
            Deliver(matchmaking->Received(connection->id, fields));
        }
    }

    // Sends each frame to its connection, if that is still open.
    void Deliver(const std::vector<LobbyMatchmaking::Outgoing>& outgoing)
    {
        // Ids no longer in connections are skipped, and Send itself drops frames for connections
        // no longer open.
        for (const auto& out : outgoing) {
            for (auto& connection : connections) {
                if (connection->id == out.connection) {
                    connection->Send(out.frame);
                    break;
                }
            }
        }
    }

    // The most recently opened connection still open; the public Send uses it.
    std::shared_ptr<Connection> Newest()
    {
        for (auto it = connections.rbegin(); it != connections.rend(); ++it) {
            if ((*it)->open) {
                return *it;
            }
        }
        return nullptr;
    }
};

LobbyServer::LobbyServer(LobbyServerOptions options)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->options = std::move(options);
}

LobbyServer::~LobbyServer()
{
    Stop();
}

bool LobbyServer::Start()
{
    // Start is a no-op while the thread runs; after Stop joins it, Start can run again.
    if (m_impl->thread.joinable()) {
        return true;
    }
    // The concurrency hint of 1 matches the single thread that runs this context.
    auto ioc = std::make_shared<asio::io_context>(1);
    try {
        auto acceptor = std::make_unique<tcp::acceptor>(*ioc);
        // A malformed address throws and Start returns false; port 0 lets the system choose, read
        // back just below.
        const tcp::endpoint endpoint(asio::ip::make_address(m_impl->options.address), static_cast<unsigned short>(m_impl->options.port));
        acceptor->open(endpoint.protocol());
        acceptor->set_option(asio::socket_base::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen();
        m_impl->port = acceptor->local_endpoint().port();
        // TLS is used only when a certificate file is set; the key file is read as PEM.
        if (!m_impl->options.tlsCertificateFile.empty()) {
            auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            tls->use_certificate_chain_file(m_impl->options.tlsCertificateFile);
            tls->use_private_key_file(m_impl->options.tlsKeyFile, asio::ssl::context::pem);
            m_impl->tls = std::move(tls);
        }
        m_impl->acceptor = std::move(acceptor);
    } catch (const std::exception&) {
        return false;
    }
    m_impl->ioc = ioc;
    m_impl->tokenChecks = std::make_unique<asio::thread_pool>(kTokenCheckThreads);
    // Per-run state is reset so a restarted server starts with no counts or matches.
    m_impl->peerConnections.clear();
    m_impl->matchmaking.reset();
    if (m_impl->options.matchmaking) {
        m_impl->matchmaking = std::make_unique<LobbyMatchmaking>(m_impl->options.gameServerIp, m_impl->options.gameServerPort);
    }
    if (!m_impl->options.accessTokenCheck) {
        m_impl->Log("no access-token check: every connection is refused");
    }
    {
        std::lock_guard<std::mutex> lock(m_impl->doneMutex);
        // Cleared before the thread exists, so a Stop right after Start waits for it.
        m_impl->done = false;
    }
    auto impl = m_impl;
    asio::co_spawn(*ioc, [impl]() -> awaitable<void> {
        try {
            co_await impl->AcceptLoop();
        } catch (const std::exception&) {
        }
    }, asio::detached);
    m_impl->thread = std::thread([impl, ioc] {
        try {
            ioc->run();
        } catch (const std::exception&) {
        }
        // Set whether run returned normally or by exception, so Stop never waits the full time for
        // nothing.
        std::lock_guard<std::mutex> lock(impl->doneMutex);
        impl->done = true;
        impl->doneCondition.notify_all();
    });
    return true;
}

void LobbyServer::Stop()
{
    if (!m_impl->thread.joinable()) {
        return;
    }
    auto impl = m_impl;
    // The acceptor and connections belong to the io thread, so closing them is posted there.
    asio::post(*impl->ioc, [impl] {
        beast::error_code ignored;
        impl->acceptor->close(ignored);
        for (auto& connection : std::vector<std::shared_ptr<Connection>>(impl->connections)) {
            connection->Drop();
        }
    });
    {
        std::unique_lock<std::mutex> lock(impl->doneMutex);
        // If the thread has not finished within kStopTimeout, stopping the context forces run to
        // return.
        if (!impl->doneCondition.wait_for(lock, kStopTimeout, [&impl] { return impl->done; })) {
            impl->ioc->stop();
        }
    }
    impl->thread.join();
    // A check still asking the backend ends within its own time-out.
    impl->tokenChecks->join();
    impl->tokenChecks.reset();
    // With the io thread joined, its state can be cleared from this thread.
    impl->connections.clear();
    impl->peerConnections.clear();
    impl->matchmaking.reset();
    impl->acceptor.reset();
    impl->ioc.reset();
}

int LobbyServer::Port() const
{
    return m_impl->port;
}

std::string LobbyServer::Url() const
{
    const char* scheme = m_impl->options.tlsCertificateFile.empty() ? "ws" : "wss";
    return std::string(scheme) + "://" + m_impl->options.address + ":" + std::to_string(m_impl->port) + m_impl->options.path;
}

std::string LobbyServer::Frame(const Fields& fields)
{
    return LobbyFrame(fields);
}

std::map<std::string, std::string> LobbyServer::Parse(const std::string& frame)
{
    return ParseLobbyFrame(frame);
}

void LobbyServer::SetGreeting(const std::vector<std::string>& frames)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->greeting = frames;
}

void LobbyServer::SetReply(const std::string& type, const std::vector<std::string>& frames)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->replies[type] = frames;
}

// false when not running or nothing is open; true only means the frame was posted, and it goes to
// whichever connection is newest when the handler runs.
bool LobbyServer::Send(const std::string& frame)
{
    if (!m_impl->ioc) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->connectionsOpen == 0) {
            return false;
        }
    }
    auto impl = m_impl;
    asio::post(*impl->ioc, [impl, frame] {
        if (auto connection = impl->Newest()) {
            connection->Send(frame);
        }
    });
    return true;
}

void LobbyServer::DropConnections()
{
    if (!m_impl->ioc) {
        return;
    }
    auto impl = m_impl;
    // Sessions end asynchronously: Closed runs later on the io thread for each.
    asio::post(*impl->ioc, [impl] {
        for (auto& connection : std::vector<std::shared_ptr<Connection>>(impl->connections)) {
            connection->Drop();
        }
    });
}

// Counts every connection ever opened, including ones that have since closed.
bool LobbyServer::WaitForConnections(int count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    return m_impl->changed.wait_for(lock, timeout, [this, count] { return m_impl->connectionsOpened >= count; });
}

std::optional<std::string> LobbyServer::WaitForFrame(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (!m_impl->changed.wait_for(lock, timeout, [this] { return !m_impl->frames.empty(); })) {
        return std::nullopt;
    }
    std::string frame = m_impl->frames.front();
    m_impl->frames.pop_front();
    return frame;
}

std::optional<LobbyCloseRecord> LobbyServer::WaitForClose(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (!m_impl->changed.wait_for(lock, timeout, [this] { return !m_impl->closes.empty(); })) {
        return std::nullopt;
    }
    LobbyCloseRecord close = m_impl->closes.front();
    m_impl->closes.pop_front();
    return close;
}

// Recorded only with keepFrames; the header of the latest upgrade attempt, empty if it had none.
std::string LobbyServer::LastAuthorization() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->lastAuthorization;
}

int LobbyServer::ConnectionCount() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->connectionsOpen;
}
