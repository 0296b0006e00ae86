// One request to the local backend, as its HTTP server reads it off a connection: the head parsed,
// the body taken by its length, then the backend's answer. "@token@" and "@refresh@" in the input stand
// for the tokens of a login made first, so the routes behind the token are reached too. Every answer
// is a JSON object with a status the backend gives, and every log line one short printable line.
#include "HttpServer.h"
#include "LocalBackend.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const char* const kFuzzCredential = "Basic fuzz-credential";

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

std::string Member(const std::string& json, const char* name)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    if (!document.IsObject() || !document.HasMember(name) || !document[name].IsString()) {
        std::abort(); // the login made for the input failed
    }
    return document[name].GetString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ostringstream log;
    LocalBackendOptions options;
    options.accounts = {{"player1", "local-player-1"}, {"player2", "local-player-2"}};
    options.clientCredential = kFuzzCredential;
    options.servers = {{"local", "127.0.0.1", 50051}};
    options.log = &log;
    LocalBackend backend(options);

    HttpRequestRecord login;
    login.method = "POST";
    login.target = login.path = "/iam/oauth/token";
    login.headers["authorization"] = kFuzzCredential;
    login.body = "grant_type=password&username=player1&password=local-player-1";
    const std::string tokens = backend.Handle(login).body;

    std::string text(reinterpret_cast<const char*>(data), size);
    ReplaceAll(text, "@token@", Member(tokens, "access_token"));
    ReplaceAll(text, "@refresh@", Member(tokens, "refresh_token"));
    ReplaceAll(text, "@credential@", kFuzzCredential);
    const size_t headEnd = text.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return 0;
    }
    HttpRequestRecord request;
    size_t length = 0;
    if (!ParseHttpRequestHead(std::string_view(text).substr(0, headEnd), request, length) || request.method.empty() ||
        text.size() - headEnd - 4 < length) {
        return 0; // the server drops it unanswered, or waits for the rest
    }
    request.body = text.substr(headEnd + 4, length);

    const HttpReply reply = backend.Handle(request);
    switch (reply.status) {
    case 200: case 400: case 401: case 403: case 404: case 429: break;
    default: std::abort();
    }
    rapidjson::Document document;
    document.Parse(reply.body.c_str(), reply.body.size());
    if (!document.IsObject()) {
        std::abort();
    }
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 2000) { // two fields of at most 200 bytes, each escaped to four
            std::abort();
        }
        for (const unsigned char c : line) {
            if (c < 0x20 || c >= 0x7f) {
                std::abort();
            }
        }
    }
    // The accounts' parties are as whole as before: three owned Kobits, at most three recruits each.
    for (const char* user : {"player1", "player2"}) {
        const size_t members = backend.Party(user).size();
        if (members != 3 && members != 6) {
            std::abort();
        }
    }
    return 0;
}
