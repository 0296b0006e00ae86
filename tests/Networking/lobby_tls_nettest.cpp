// wss:// to the lobby: the client checks the server's certificate and host, so a lobby whose
// certificate it trusts is reached, and one it does not trust is refused before anything is sent.
#include "LobbyServer.h"
#include "LogCapture.h"
#include "Networking/base/WebSocket.h"
#include "TestTokens.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

using namespace Networking::Websocket;
using namespace std::chrono_literals;

namespace {

// A self-signed certificate for the given subject alternative name, written as PEM files.
bool WriteSelfSignedCertificate(const std::string& certFile, const std::string& keyFile, const std::string& altName)
{
    // EVP_EC_gen makes a P-256 key. The key and the certificate are checked together through ok,
    // and both are freed at the end whatever failed.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The version field counts from zero, so 2 makes an X.509 v3 certificate, which the
        // extensions added below need.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago to an hour ahead, so a small clock difference does not make it
        // not-yet-valid and it outlives any test run.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Orvane test lobby"), -1, -1, 0);
        // The issuer is the certificate's own subject name, which makes it self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // The certificate is both issuer and subject in the context, so extensions that refer to
        // the issuer resolve against the certificate itself.
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        // The subject alternative name is what the client's host check compares with the URL's
        // address. CA:TRUE lets the same certificate serve as its own trust anchor when it is
        // given as the trusted file.
        for (const auto& [nid, value] : { std::pair<int, std::string> { NID_subject_alt_name, altName },
                                          std::pair<int, std::string> { NID_basic_constraints, "critical,CA:TRUE" } }) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
            // Once ok is false, the short-circuit skips the later steps. The extension is still
            // freed on every pass, whether or not it was added.
            ok = ok && extension && X509_add_ext(cert, extension, -1);
            X509_EXTENSION_free(extension);
        }
        // Signing comes last because the signature covers the extensions added above.
        ok = ok && X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* certOut = std::fopen(certFile.c_str(), "w");
        FILE* keyOut = std::fopen(keyFile.c_str(), "w");
        // The key is written with no cipher and no passphrase, so it can be read back without a
        // prompt.
        ok = certOut && keyOut && PEM_write_X509(certOut, cert) && PEM_write_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr);
        if (certOut) {
            std::fclose(certOut);
        }
        if (keyOut) {
            std::fclose(keyOut);
        }
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// Records what the websocket reports, guarded by mutex because the callback and the waiting test
// each touch these fields; changed wakes WaitFor after each event.
struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> frames;
    std::vector<std::string> errors;
    bool open = false;

    OnMessageCallback Callback()
    {
        // Captures this, so the Events must outlive the socket. Both tests declare Events before
        // WebSocket, so the socket is destroyed first.
        return [this](const WebSocketMessagePtr& message) {
            std::lock_guard<std::mutex> lock(mutex);
            if (message->type == WebSocketMessageType::Message) {
                frames.push_back(message->str);
            } else if (message->type == WebSocketMessageType::Open) {
                open = true;
            } else if (message->type == WebSocketMessageType::Error) {
                errors.push_back(message->errorInfo.reason);
            }
            // Notifies on every message type, including ones not recorded, and the waiter rechecks
            // its predicate.
            changed.notify_all();
        };
    }
    template <class Predicate>
    bool WaitFor(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // False when the predicate still fails after 10 s, which the tests turn into a failed
        // assertion instead of a hang.
        return changed.wait_for(lock, 10s, predicate);
    }
};

class LobbyTlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteSelfSignedCertificate(m_dir.File("lobby.pem"), m_dir.File("lobby.key"), "IP:127.0.0.1"));
        ASSERT_TRUE(WriteSelfSignedCertificate(m_dir.File("other.pem"), m_dir.File("other.key"), "IP:127.0.0.2"));
    }
    // A TLS lobby at the address with the named certificate and key of m_dir.
    static LobbyServerOptions TlsOptions(const testsupport::ScopedTempDir& dir, const char* cert, const char* key,
                                         const char* address = "127.0.0.1")
    {
        LobbyServerOptions options;
        options.address = address;
        options.tlsCertificateFile = dir.File(cert);
        options.tlsKeyFile = dir.File(key);
        // Accepts the two bearer tokens the tests send, "t" and "secret".
        options.accessTokenCheck = IssuedTokens({ { "t", "player1" }, { "secret", "player1" } });
        return options;
    }
    // Starts the socket towards the url, trusting the file ("" = the system's trust store).
    static void Open(WebSocket& socket, Events& events, const std::string& url, const std::string& trusted,
                     const std::string& authorization)
    {
        socket.setUrl(url);
        socket.setTLSOptions({ trusted });
        socket.setExtraHeaders({ { "Authorization", authorization } });
        socket.setOnMessageCallback(events.Callback());
        socket.start();
    }
    // Holds the PEM files SetUp writes. TlsOptions and Open resolve file names inside it.
    testsupport::ScopedTempDir m_dir;
};

} // namespace

TEST_F(LobbyTlsTest, TrustedLobbyIsReachedOverWss)
{
    // Each certificate's lobby at the address it names; the second is the one the refusal test's
    // client refuses at 127.0.0.1.
    const struct {
        const char* cert;
        const char* key;
        const char* address;
    } lobbies[] = {
        { "lobby.pem", "lobby.key", "127.0.0.1" },
        { "other.pem", "other.key", "127.0.0.2" },
    };
    // Each lobby listens at the address its own certificate names, so each one passes the host
    // check when its file is trusted.
    for (const auto& l : lobbies) {
        SCOPED_TRACE(l.cert);
        LobbyServer server(TlsOptions(m_dir, l.cert, l.key, l.address));
        ASSERT_TRUE(server.Start());
        server.SetGreeting({ LobbyServer::Frame({ { "type", "connectNotif" }, { "lobbySessionID", "s-1" } }) });
        ASSERT_EQ(server.Url().rfind(std::string("wss://") + l.address + ":", 0), 0u);

        Events events;
        WebSocket socket;
        Open(socket, events, server.Url(), m_dir.File(l.cert), "Bearer t");
        // Waits for a frame or an error, so a refused handshake fails at once with its reason
        // instead of timing out.
        ASSERT_TRUE(events.WaitFor([&] { return !events.frames.empty() || !events.errors.empty(); }));
        // errors[0] is streamed only when the assertion fails, which is exactly when errors is not
        // empty.
        ASSERT_TRUE(events.errors.empty()) << events.errors[0];
        EXPECT_TRUE(events.open);
        // The greeting arrives as one key: value line per field, in the order given to Frame.
        EXPECT_EQ(events.frames[0], "type: connectNotif\nlobbySessionID: s-1\n");
        EXPECT_TRUE(socket.send("type: partyInfoRequest\nid: x\n"));
        const auto frame = server.WaitForFrame(10s);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, "type: partyInfoRequest\nid: x\n");
        EXPECT_EQ(server.LastAuthorization(), "Bearer t");
        socket.stop();
        const auto close = server.WaitForClose(10s);
        ASSERT_TRUE(close.has_value());
        // socket.stop() closes with code 1000, and the server reports that code with the reason
        // "Normal closure".
        EXPECT_EQ(close->code, 1000);
        EXPECT_EQ(close->reason, "Normal closure");
        server.Stop();
    }
}

TEST_F(LobbyTlsTest, UntrustedOrWrongHostCertificateIsRefused)
{
    const struct {
        const char* name;
        const char* serverCert;
        const char* serverKey;
        const char* trusted; // "" = the system's trust store
        const char* reason;  // why the certificate was refused
    } cases[] = {
        { "not in the trust store", "lobby.pem", "lobby.key", "", "self-signed certificate" },
        { "signed by a certificate not trusted", "lobby.pem", "lobby.key", "other.pem", "self-signed certificate" },
        { "certificate for another address", "other.pem", "other.key", "other.pem", "IP address mismatch" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyServer server(TlsOptions(m_dir, c.serverCert, c.serverKey));
        ASSERT_TRUE(server.Start());

        Events events;
        WebSocket socket;
        // *c.trusted is false for "", which passes an empty path. Any other name becomes a file in
        // m_dir.
        Open(socket, events, server.Url(), *c.trusted ? m_dir.File(c.trusted) : std::string(), "Bearer secret");
        // Only an error ends the wait. A connection that succeeded would run out the 10 s and fail
        // here.
        ASSERT_TRUE(events.WaitFor([&] { return !events.errors.empty(); }));
        socket.stop();
        EXPECT_FALSE(events.open);
        // No connection counted and no Authorization seen: the handshake stopped before the
        // upgrade request was sent.
        EXPECT_EQ(server.ConnectionCount(), 0);
        EXPECT_TRUE(server.LastAuthorization().empty()); // the token never left the client
        // Refused by the certificate check, for the case's reason, and not for anything else.
        const std::string& error = events.errors[0];
        // The error must start with the verify failure and end with the case's reason. In the
        // third case, the certificate itself is trusted and only the address differs.
        EXPECT_EQ(error.rfind("certificate verify failed", 0), 0u) << error;
        const std::string suffix = std::string(": ") + c.reason;
        // The size check comes first so the offset passed to compare cannot underflow.
        EXPECT_TRUE(error.size() > suffix.size() && error.compare(error.size() - suffix.size(), suffix.size(), suffix) == 0)
            << error;
        server.Stop();
    }
}
