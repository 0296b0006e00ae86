// The stand-alone servers' access-token check against a scripted backend: the owner of an issued
// token, and "not issued" for a refusal, a reply that names nobody, a silent or absent backend and a
// token that could not go into a header line as it is.
#include "BackendTokenCheck.h"
#include "HttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

using namespace std::chrono_literals;

TEST(BackendTokenCheck, NamesTheOwnerOfAnIssuedTokenAndNobodyElse)
{
    HttpServer backend;
    backend.SetHandler([](const HttpRequestRecord& request) {
        HttpReply reply;
        const auto authorization = request.headers.find("authorization");
        const std::string bearer = authorization == request.headers.end() ? "" : authorization->second;
        if (request.method != "GET" || request.path != "/local/access_token_owner") {
            reply.status = 404;
        } else if (bearer == "Bearer good") {
            reply.body = R"({"user":"player1"})";
        } else if (bearer == "Bearer garbled") {
            reply.body = "<html>";
        } else if (bearer == "Bearer empty-name") {
            reply.body = R"({"user":""})";
        } else if (bearer == "Bearer number") {
            reply.body = R"({"user":7})";
        } else if (bearer == "Bearer deep") {
            reply.body = std::string(10000, '[');
        } else if (bearer == "Bearer failing") {
            reply.status = 500;
            reply.body = R"({"user":"player1"})";
        } else if (bearer == "Bearer silent") {
            reply.silent = true;
        } else {
            reply.status = 401;
        }
        return reply;
    });
    ASSERT_TRUE(backend.Start());
    std::ostringstream log;
    const servers::AccessTokenCheck check = servers::BackendAccessTokenCheck(backend.Port(), 500ms, &log);

    EXPECT_EQ(check("good").value_or("(none)"), "player1");
    const auto requests = backend.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/local/access_token_owner");

    for (const char* token : {"made-up", "garbled", "empty-name", "number", "deep", "failing"}) {
        SCOPED_TRACE(token);
        EXPECT_FALSE(check(token).has_value());
    }
    // A refusal is an answer; the others are logged, without the token.
    EXPECT_EQ(log.str().find("made-up"), std::string::npos);
    EXPECT_NE(log.str().find("the answer's status is 500"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("the answer is not a JSON object"), std::string::npos) << log.str();

    // A silent backend costs the time-out, no more.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(check("silent").has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_NE(log.str().find("no answer in time"), std::string::npos) << log.str();

    // Tokens that could change the request are never sent.
    const size_t asked = backend.Requests().size();
    for (const std::string& token : {std::string(), std::string("good\r\nX-Other: 1"), std::string("good bad"),
                                     std::string("g\x7fod"), std::string(5000, 'a')}) {
        EXPECT_FALSE(check(token).has_value());
    }
    EXPECT_EQ(backend.Requests().size(), asked);
    backend.Stop();

    // Nobody on the port: refused at once.
    const auto closedStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(check("good").has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - closedStart, 2s);
}
