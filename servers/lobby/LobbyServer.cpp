// The one translation unit of the lobby server that holds Boost.Beast.
#include "LobbyServer.h"

#include <utility> // before asio: Boost 1.74's awaitable.hpp uses std::exchange without it

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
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

constexpr auto kUpgradeTimeout = std::chrono::seconds(5);
constexpr auto kStopTimeout = std::chrono::seconds(3);

// One client connection; what the lobby logic needs, whatever the transport.
struct Connection {
    virtual ~Connection() = default;
    virtual void Send(std::string frame) = 0;
    virtual void Drop() = 0;

    bool open = false;
    int id = 0;
    // Matchmaking state of the connection (matchmaking mode).
    std::string partyId;
    std::string gameMode;
    std::string matchId;
    bool ready = false;
};

template <class Stream>
struct TypedConnection : Connection, std::enable_shared_from_this<TypedConnection<Stream>> {
    template <class... Args>
    explicit TypedConnection(Args&&... args)
        : ws(std::forward<Args>(args)...)
    {
    }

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

struct LobbyServer::Impl : std::enable_shared_from_this<LobbyServer::Impl> {
    LobbyServerOptions options;

    // Shared with the test's thread.
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> greeting;
    std::map<std::string, std::vector<std::string>> replies;
    std::deque<std::string> frames;
    std::deque<LobbyCloseRecord> closes;
    int connectionsOpened = 0;
    int connectionsOpen = 0;
    std::string lastAuthorization;

    // The server's thread.
    std::shared_ptr<asio::io_context> ioc;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::ssl::context> tls; // set when the server speaks wss
    std::thread thread;
    int port = 0;
    std::vector<std::shared_ptr<Connection>> connections; // io thread only
    std::deque<std::shared_ptr<Connection>> waiting;       // io thread only: matchmaking queue
    int nextId = 1;
    int nextMatch = 1;

    std::mutex doneMutex;
    std::condition_variable doneCondition;
    bool done = true;

    void Log(const std::string& text)
    {
        if (options.log) {
            std::lock_guard<std::mutex> lock(mutex);
            *options.log << "[lobby] " << text << "\n";
        }
    }

    awaitable<void> AcceptLoop()
    {
        for (;;) {
            tcp::socket socket = co_await acceptor->async_accept(use_awaitable);
            if (tls) {
                auto connection = std::make_shared<SecureConnection>(std::move(socket), *tls);
                asio::co_spawn(acceptor->get_executor(), Serve(shared_from_this(), connection), asio::detached);
            } else {
                auto connection = std::make_shared<PlainConnection>(std::move(socket));
                asio::co_spawn(acceptor->get_executor(), Serve(shared_from_this(), connection), asio::detached);
            }
        }
    }

    template <class Typed>
    static awaitable<void> Serve(std::shared_ptr<Impl> self, std::shared_ptr<Typed> connection)
    {
        connection->id = self->nextId++;
        try {
            beast::flat_buffer buffer;
            http::request<http::string_body> request;
            beast::get_lowest_layer(connection->ws).expires_after(kUpgradeTimeout);
            if constexpr (std::is_same_v<Typed, SecureConnection>) {
                co_await connection->ws.next_layer().async_handshake(asio::ssl::stream_base::server, use_awaitable);
            }
            co_await http::async_read(connection->ws.next_layer(), buffer, request, use_awaitable);
            beast::get_lowest_layer(connection->ws).expires_never();
            if (!websocket::is_upgrade(request) || request.target() != self->options.path) {
                http::response<http::string_body> refusal { http::status::not_found, request.version() };
                refusal.set(http::field::content_type, "text/plain");
                refusal.body() = "no lobby here";
                refusal.prepare_payload();
                co_await http::async_write(connection->ws.next_layer(), refusal, use_awaitable);
                connection->Drop();
                co_return;
            }
            websocket::stream_base::timeout timeouts {};
            timeouts.handshake_timeout = kUpgradeTimeout;
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            connection->ws.set_option(timeouts);
            connection->ws.text(true);
            co_await connection->ws.async_accept(request, use_awaitable);
            connection->open = true;
            self->connections.push_back(std::static_pointer_cast<Connection>(connection));
            std::vector<std::string> greeting;
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                self->lastAuthorization = std::string(request[http::field::authorization]);
                ++self->connectionsOpened;
                ++self->connectionsOpen;
                greeting = self->greeting;
            }
            self->changed.notify_all();
            self->Log("connection " + std::to_string(connection->id) + " opened");
            if (self->options.matchmaking) {
                connection->Send(Frame({ { "type", "connectNotif" },
                                         { "lobbySessionID", "session-" + std::to_string(connection->id) } }));
            }
            for (auto& frame : greeting) {
                connection->Send(frame);
            }
            for (;;) {
                beast::flat_buffer message;
                co_await connection->ws.async_read(message, use_awaitable);
                self->Received(std::static_pointer_cast<Connection>(connection), beast::buffers_to_string(message.data()));
            }
        } catch (const beast::system_error& error) {
            if (error.code() == websocket::error::closed && self->options.keepFrames) {
                const websocket::close_reason& reason = connection->ws.reason();
                std::lock_guard<std::mutex> lock(self->mutex);
                self->closes.push_back({ static_cast<uint16_t>(reason.code),
                                         std::string(reason.reason.data(), reason.reason.size()) });
            }
        } catch (const std::exception&) {
        }
        self->Closed(std::static_pointer_cast<Connection>(connection));
    }

    void Closed(const std::shared_ptr<Connection>& connection)
    {
        const bool wasOpen = std::find(connections.begin(), connections.end(), connection) != connections.end();
        connection->open = false;
        connections.erase(std::remove(connections.begin(), connections.end(), connection), connections.end());
        waiting.erase(std::remove(waiting.begin(), waiting.end(), connection), waiting.end());
        if (wasOpen) {
            std::lock_guard<std::mutex> lock(mutex);
            --connectionsOpen;
        }
        changed.notify_all();
        Log("connection " + std::to_string(connection->id) + " closed");
    }

    void Received(const std::shared_ptr<Connection>& connection, const std::string& frame)
    {
        const auto fields = Parse(frame);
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
        Log("received from " + std::to_string(connection->id) + ": " + (type == fields.end() ? "?" : type->second));
        for (auto& answer : answers) {
            connection->Send(answer);
        }
        if (options.matchmaking && type != fields.end()) {
            Matchmaking(connection, type->second, fields);
        }
    }

    // The lobby side of parties and matchmaking, for local play.
    void Matchmaking(const std::shared_ptr<Connection>& connection, const std::string& type,
                     const std::map<std::string, std::string>& fields)
    {
        auto field = [&fields](const std::string& key) {
            const auto found = fields.find(key);
            return found == fields.end() ? std::string() : found->second;
        };
        if (type == "partyInfoRequest") {
            if (connection->partyId.empty()) {
                connection->Send(Frame({ { "type", "partyInfoResponse" }, { "code", "11" } }));
            } else {
                connection->Send(Frame({ { "type", "partyInfoResponse" }, { "code", "0" }, { "partyID", connection->partyId } }));
            }
        } else if (type == "partyCreateRequest") {
            connection->partyId = "party-" + std::to_string(connection->id);
            connection->Send(Frame({ { "type", "partyCreateResponse" }, { "partyID", connection->partyId } }));
        } else if (type == "startMatchmakingRequest") {
            connection->gameMode = field("gameMode");
            connection->matchId.clear();
            connection->ready = false;
            connection->Send(Frame({ { "type", "startMatchmakingResponse" }, { "code", "0" } }));
            waiting.erase(std::remove(waiting.begin(), waiting.end(), connection), waiting.end());
            for (auto other = waiting.begin(); other != waiting.end(); ++other) {
                if ((*other)->gameMode == connection->gameMode) {
                    const std::string matchId = "match-" + std::to_string(nextMatch++);
                    auto opponent = *other;
                    waiting.erase(other);
                    for (auto& player : { opponent, connection }) {
                        player->matchId = matchId;
                        player->Send(Frame({ { "type", "matchmakingNotif" }, { "matchId", matchId }, { "status", "done" } }));
                    }
                    return;
                }
            }
            waiting.push_back(connection);
        } else if (type == "cancelMatchmakingRequest") {
            waiting.erase(std::remove(waiting.begin(), waiting.end(), connection), waiting.end());
            connection->Send(Frame({ { "type", "cancelMatchmakingResponse" }, { "code", "0" } }));
        } else if (type == "setReadyConsentRequest") {
            connection->ready = !connection->matchId.empty() && field("matchId") == connection->matchId;
            connection->Send(Frame({ { "type", "setReadyConsentResponse" }, { "code", connection->ready ? "0" : "20" } }));
            std::vector<std::shared_ptr<Connection>> players;
            for (auto& other : connections) {
                if (other->matchId == connection->matchId && !connection->matchId.empty()) {
                    players.push_back(other);
                }
            }
            const bool allReady = players.size() == 2 && players[0]->ready && players[1]->ready;
            if (allReady) {
                for (auto& player : players) {
                    player->Send(Frame({ { "type", "dsNotif" },
                                         { "status", "BUSY" },
                                         { "ip", options.gameServerIp },
                                         { "port", std::to_string(options.gameServerPort) },
                                         { "customAttribute", player->matchId } }));
                }
            }
        }
    }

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
    if (m_impl->thread.joinable()) {
        return true;
    }
    auto ioc = std::make_shared<asio::io_context>(1);
    try {
        auto acceptor = std::make_unique<tcp::acceptor>(*ioc);
        const tcp::endpoint endpoint(asio::ip::make_address(m_impl->options.address), static_cast<unsigned short>(m_impl->options.port));
        acceptor->open(endpoint.protocol());
        acceptor->set_option(asio::socket_base::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen();
        m_impl->port = acceptor->local_endpoint().port();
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
    {
        std::lock_guard<std::mutex> lock(m_impl->doneMutex);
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
    asio::post(*impl->ioc, [impl] {
        beast::error_code ignored;
        impl->acceptor->close(ignored);
        for (auto& connection : std::vector<std::shared_ptr<Connection>>(impl->connections)) {
            connection->Drop();
        }
    });
    {
        std::unique_lock<std::mutex> lock(impl->doneMutex);
        if (!impl->doneCondition.wait_for(lock, kStopTimeout, [&impl] { return impl->done; })) {
            impl->ioc->stop();
        }
    }
    impl->thread.join();
    impl->connections.clear();
    impl->waiting.clear();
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
    std::string frame;
    for (const auto& [key, value] : fields) {
        frame += key + ": " + value + "\n";
    }
    return frame;
}

std::map<std::string, std::string> LobbyServer::Parse(const std::string& frame)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < frame.size()) {
        size_t end = frame.find('\n', start);
        if (end == std::string::npos) {
            end = frame.size();
        }
        const std::string line = frame.substr(start, end - start);
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            fields.emplace(line.substr(0, colon), line.substr(colon + 2));
        }
        start = end + 1;
    }
    return fields;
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
    asio::post(*impl->ioc, [impl] {
        for (auto& connection : std::vector<std::shared_ptr<Connection>>(impl->connections)) {
            connection->Drop();
        }
    });
}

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
