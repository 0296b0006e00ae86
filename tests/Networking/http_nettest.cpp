// The HTTP client against the loopback HTTP server.
#include "HttpServer.h"
#include "LogCapture.h"
#include "Networking/base/HttpClient.h"
#include "Networking/base/Utils.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Networking;

// Each test gets its own loopback HTTP server, started in SetUp and stopped in TearDown, so
// registered replies and recorded requests never carry over from one test to the next.
class HttpClientTest : public ::testing::Test {
protected:
    // ASSERT_TRUE in SetUp ends the test at once if the server cannot start, so no case runs
    // against a port with nothing behind it.
    void SetUp() override { ASSERT_TRUE(m_server.Start()); }
    void TearDown() override { m_server.Stop(); }
    HttpServer m_server;
};

TEST_F(HttpClientTest, GetSendsHeadersAndReturnsTheReply)
{
    // The reply is status, headers, body and a last flag; false lets the server answer at once,
    // while the time-out test below sets it true so the server reads the request and never
    // answers.
    m_server.SetReply("GET", "/servers", { 200, { { "X-Region", "local" } }, "{\"servers\":[]}", false });
    const Http::Response response =
        Utils::HttpGet(m_server.BaseUrl() + "/servers?x=1", { { "Authorization", "Bearer tok" }, { "Accept", "application/json" } });
    EXPECT_EQ(response.status_code, 200);
    EXPECT_EQ(response.text, "{\"servers\":[]}");
    EXPECT_EQ(response.header.at("x-region"), "local"); // header names compare without case
    EXPECT_TRUE(response.error.empty());
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The recorded target still holds "?x=1", so the client sends the path and query exactly as
    // given in the URL.
    EXPECT_EQ(requests[0].target, "/servers?x=1");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer tok");
    EXPECT_EQ(requests[0].headers.at("accept"), "application/json");
}

TEST_F(HttpClientTest, ErrorStatusesComeBackUnchanged)
{
    // No reply is registered for "/nothing", so the server answers 404. The client returns that as
    // an ordinary response with an empty error, and only CheckHttpResponse treats the status as a
    // failure.
    const Http::Response missing = Http::Get(m_server.BaseUrl() + "/nothing", {});
    EXPECT_EQ(missing.status_code, 404);
    EXPECT_TRUE(missing.error.empty());
    EXPECT_FALSE(Utils::CheckHttpResponse(missing));
}

TEST_F(HttpClientTest, PostAndAsyncForms)
{
    m_server.SetHandler([](const HttpRequestRecord& request) {
        return HttpReply { request.method == "POST" ? 201 : 200, {}, request.method + ":" + request.body, false };
    });
    // Both requests are in flight before either future is waited on. The handler echoes
    // "method:body", so each result's text shows which request it answered.
    auto post = Http::PostAsync(m_server.BaseUrl() + "/a", { { "Content-Type", "application/json" } }, "{ \"n\": 1 }");
    auto get = Http::GetAsync(m_server.BaseUrl() + "/b", {});
    const Http::Response posted = post.get();
    const Http::Response got = get.get();
    EXPECT_EQ(posted.status_code, 201);
    EXPECT_EQ(posted.text, "POST:{ \"n\": 1 }");
    EXPECT_EQ(got.status_code, 200);
    EXPECT_EQ(got.text, "GET:");
    const Http::Response syncPost = Http::Post(m_server.BaseUrl() + "/c", {}, "");
    EXPECT_EQ(syncPost.text, "POST:");
    EXPECT_EQ(m_server.Requests().size(), 3u);
}

TEST_F(HttpClientTest, GetGivesUpAfterItsTimeOut)
{
    // The server reads the request and never answers: the 5000 ms time-out ends the transfer.
    m_server.SetReply("GET", "/servers", { 200, {}, "", true });
    const Http::Response response = Utils::HttpGet(m_server.BaseUrl() + "/servers", {});
    // Status 0 together with timedOut set tells a time-out apart from the refused connection
    // below, where timedOut stays false but error is still filled.
    EXPECT_EQ(response.status_code, 0);
    EXPECT_TRUE(response.timedOut);
    EXPECT_FALSE(response.error.empty());
    EXPECT_TRUE(response.text.empty());
}

TEST(HttpClient, UnreachableServerIsAFailedResponse)
{
    const testsupport::ClosedPort closed;   // nothing listens there, and nothing can start to
    const std::string url = closed.Url() + "/servers";
    const Http::Response response = Utils::HttpGet(url, {});
    EXPECT_EQ(response.status_code, 0);
    EXPECT_FALSE(response.timedOut);
    EXPECT_FALSE(response.error.empty());
}
