/*
 * Tests the networking helpers: header-line splitting, JSON parsing with typed member readers, URL
 * and form encoding, the HTTP status check, request and response logging, and the WebSocket URL
 * parser. The readers throw runtime_error whose messages name the member and whether it is missing
 * or of the wrong kind. Logging passes headers, bodies and URLs through the redaction functions,
 * and shortens long bodies to kLoggedBodyBytes plus a size note. LogCapture gathers the log
 * entries, which the tests search by substring and count by newline.
 */
#include "LogCapture.h"
#include "Networking/base/Utils.h"
#include "Networking/base/WebSocket.h"

#include <gtest/gtest.h>

#include <functional>

using Networking::Utils::LineMap;
using namespace Networking;

TEST(ParseHeaderLines, SplitsKeysAndValues)
{
    // The key is everything before a colon, including earlier blanks and any colon-less line
    // before it. Colons and blanks are skipped, and the value then runs to the newline. The first
    // occurrence of a key wins. A trailing key with no value, or only blanks, is dropped.
    const struct {
        const char* name;
        std::string text;
        LineMap expected;
    } cases[] = {
        { "two lines", "a: 1\nb: 2\n", { { "a", "1" }, { "b", "2" } } },
        { "first value wins", "k: first\nk: second\n", { { "k", "first" } } },
        { "empty value, parsing goes on", "k:\nnext: v\n", { { "k", "" }, { "next", "v" } } },
        { "last key without value", "a: 1\nk:", { { "a", "1" } } },
        { "last key with blanks only", "a: 1\nk:  ", { { "a", "1" } } },
        { "carriage return stays", "k: v\r\n", { { "k", "v\r" } } },
        { "address with port stays whole", "ip: 1.2.3.4:5000\n", { { "ip", "1.2.3.4:5000" } } },
        { "blanks before a key stay", "  k: v\n", { { "  k", "v" } } },
        { "line without colon joins the next key", "junk\nk: v\n", { { "junk\nk", "v" } } },
        { "colons and blanks before a value go", "k: :: v:w\n", { { "k", "v:w" } } },
        { "value to the end of the text", "a: 1\nb: 2", { { "a", "1" }, { "b", "2" } } },
        { "empty text", "", {} },
        { "no colon at all", "just text\n", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::ParseHeaderLines(c.text), c.expected);
    }
}

TEST(ParseJson, ThrowsWithTheWholeText)
{
    // These are an empty text, an unclosed object, trailing junk and an unclosed array. Each
    // message ends with the whole input.
    for (const std::string text : { "", "{", "{} x", "[1, 2" }) {
        SCOPED_TRACE(text);
        try {
            Utils::ParseJson(text);
            ADD_FAILURE() << "no exception";
        } catch (const Utils::JsonParseException& error) {
            EXPECT_EQ(std::string(error.what()), "Parse error in json string : " + text);
        }
    }
    // Blanks around the document are accepted.
    const rapidjson::Document document = Utils::ParseJson(" {\"servers\": [1, 2]} ");
    ASSERT_TRUE(document.IsObject());
    EXPECT_EQ(document["servers"].Size(), 2u);
    EXPECT_TRUE(Utils::ParseJson(" {} ").IsObject());
}

// A reply nested a million deep is read without running off the stack; cut short, it is refused.
TEST(ParseJson, DeepNestingIsReadWithoutRecursion)
{
    const size_t depth = 1000000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_TRUE(Utils::ParseJson(deep).IsArray());
    // Opening brackets alone are an incomplete document and are refused with the exception.
    EXPECT_THROW(Utils::ParseJson(std::string(depth, '[')), Utils::JsonParseException);
}

TEST(ParseJson, ExceptionIsARuntimeError)
{
    // JsonParseException can be caught as std::runtime_error, which is how this test catches it.
    try {
        Utils::ParseJson("nope");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Parse error in json string : nope");
    }
}

TEST(ParseJson, StringMembersMustExistAndBeStrings)
{
    const rapidjson::Document document = Utils::ParseJson(R"({"a": "x\u0000y", "n": 5, "z": null})");
    EXPECT_EQ(Utils::GetStringMember(document, "a"), std::string("x\0y", 3)); // embedded NUL kept
    const struct {
        const char* json;
        const char* name;
        const char* message;
    } failures[] = {
        {R"({"a": "x"})", "b", "member \"b\" is missing"},
        {R"({"n": 5})", "n", "member \"n\" is not a string"},
        {R"({"z": null})", "z", "member \"z\" is not a string"},
        {R"(["a"])", "a", "reply is not an object where \"a\" was expected"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.json);
        const rapidjson::Document d = Utils::ParseJson(f.json);
        try {
            Utils::GetStringMember(d, f.name);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), f.message);
        }
    }
}

TEST(ParseJson, IntegerNumberArrayAndObjectMembers)
{
    const rapidjson::Document d = Utils::ParseJson(
        R"({"i": -7, "big": 2147483648, "f": 2.5, "s": "5", "a": [1, "x"], "o": {"k": 1}, "n": null})");
    EXPECT_EQ(Utils::GetIntMember(d, "i"), -7);
    EXPECT_DOUBLE_EQ(Utils::GetNumberMember(d, "f"), 2.5);
    EXPECT_DOUBLE_EQ(Utils::GetNumberMember(d, "i"), -7.0);
    // GetNumberMember accepts integers, including those past 32 bits, as doubles.
    EXPECT_DOUBLE_EQ(Utils::GetNumberMember(d, "big"), 2147483648.0);
    EXPECT_EQ(Utils::GetArrayMember(d, "a").Size(), 2u);
    EXPECT_EQ(Utils::GetIntMember(Utils::GetObjectMember(d, "o"), "k"), 1);

    // Each reader refuses what the others accept, and every refusal names the member.
    const struct {
        const char* what;
        std::function<void()> read;
        const char* message;
    } failures[] = {
        {"int of a string", [&] { Utils::GetIntMember(d, "s"); }, "member \"s\" is not an integer"},
        {"int past 32 bits", [&] { Utils::GetIntMember(d, "big"); }, "member \"big\" is not an integer"},
        {"int of a fraction", [&] { Utils::GetIntMember(d, "f"); }, "member \"f\" is not an integer"},
        {"number of null", [&] { Utils::GetNumberMember(d, "n"); }, "member \"n\" is not a number"},
        {"array of an object", [&] { Utils::GetArrayMember(d, "o"); }, "member \"o\" is not an array"},
        {"object of an array", [&] { Utils::GetObjectMember(d, "a"); }, "member \"a\" is not an object"},
        {"missing", [&] { Utils::GetIntMember(d, "none"); }, "member \"none\" is missing"},
        {"inside an array", [&] { Utils::GetIntMember(Utils::GetArrayMember(d, "a"), "x"); },
         "reply is not an object where \"x\" was expected"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        try {
            f.read();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), f.message);
        }
    }
}

TEST(Encoding, UrlAndFormValues)
{
    const struct {
        std::string value;
        const char* url;
        const char* form;
    } cases[] = {
        {"plain-Name_1.~", "plain-Name_1.~", "plain-Name_1.~"},
        {"a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
        {"two words", "two%20words", "two+words"},
        {"a+b/c?d#e%", "a%2Bb%2Fc%3Fd%23e%25", "a%2Bb%2Fc%3Fd%23e%25"},
        {"caf\xC3\xA9", "caf%C3%A9", "caf%C3%A9"},
        {std::string("n\0l", 3), "n%00l", "n%00l"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Utils::UrlEncode(c.value), c.url);
        EXPECT_EQ(Utils::FormEncode(c.value), c.form);
    }
}

TEST(HttpLogs, CheckHttpResponseAcceptsOnly200And204)
{
    const struct {
        long code;
        bool ok;
    } cases[] = { { 200, true }, { 204, true }, { 0, false }, { 201, false }, { 404, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        LogCapture log;
        Http::Response response;
        response.status_code = c.code;
        response.text = "body";
        EXPECT_EQ(Utils::CheckHttpResponse(response), c.ok);
        // Every call logs an INFO entry with the status. Refused codes also log a WARNING.
        EXPECT_TRUE(log.Contains("INFO: Networking/base/Utils.cpp:"));
        EXPECT_TRUE(log.Contains("Response status_code = " + std::to_string(c.code)));
        const std::string warning = "WARNING: Networking/base/Utils.cpp:";
        EXPECT_EQ(log.Contains(warning), !c.ok);
        EXPECT_EQ(log.Contains("response status code = " + std::to_string(c.code) + "\n"), !c.ok);
    }
}

TEST(HttpLogs, RequestLogEntriesInOrder)
{
    {
        LogCapture log;
        // A GET with no headers and no body.
        Utils::LogHttpRequest(false, "http://127.0.0.1/x", {}, "");
        const std::string text = log.Text();
        const size_t http = text.find(": Http \n");
        const size_t get = text.find(": Get Sent\n");
        const size_t url = text.find(": Url:\n");
        const size_t headers = text.find(": Headers is empty\n");
        const size_t body = text.find(": Body is empty\n");
        ASSERT_NE(body, std::string::npos) << text;
        EXPECT_TRUE(http < get && get < url && url < headers && headers < body) << text;
        EXPECT_EQ(log.Count("\n"), 6u) << text; // six entries
    }
    {
        LogCapture log;
        // Authorization keeps its scheme word and hides the token. The body's password is hidden
        // while the username stays.
        Http::Header header { { "Accept", "application/json" }, { "Authorization", "Bearer abc.def" } };
        Utils::LogHttpRequest(true, "http://127.0.0.1/login", header,
                              "{ \"username\": \"kim\", \"password\": \"hunter2\" }");
        const std::string text = log.Text();
        EXPECT_TRUE(log.Contains(": Post Sent\n"));
        EXPECT_TRUE(log.Contains(": Headers:\n"));
        EXPECT_TRUE(log.Contains(": Accept: application/json\n"));
        EXPECT_TRUE(log.Contains(": Authorization: Bearer <redacted>\n"));
        EXPECT_TRUE(log.Contains(": Body:\n"));
        EXPECT_TRUE(log.Contains("{ \"username\": \"kim\", \"password\": \"<redacted>\" }\n"));
        EXPECT_EQ(text.find("abc.def"), std::string::npos);
        EXPECT_EQ(text.find("hunter2"), std::string::npos);
    }
}

TEST(HttpLogs, ResponseLogHidesTokens)
{
    LogCapture log;
    Http::Response response;
    response.status_code = 200;
    // The cookie value is hidden in the header log. In the body, both tokens are replaced while
    // the number expires_in stays.
    response.header["Content-Type"] = "application/json";
    response.header["Set-Cookie"] = "session=s3cr3t";
    response.text = "{\"access_token\":\"AT-123\",\"refresh_token\":\"RT-456\",\"expires_in\":3600}";
    Utils::LogHttpResponse(response);
    const std::string text = log.Text();
    EXPECT_TRUE(log.Contains(": Response header:\n"));
    EXPECT_TRUE(log.Contains(": Content-Type: application/json\n"));
    EXPECT_TRUE(log.Contains(": Response body:\n"));
    EXPECT_TRUE(log.Contains("{\"access_token\":\"<redacted>\",\"refresh_token\":\"<redacted>\",\"expires_in\":3600}"));
    for (const char* secret : { "AT-123", "RT-456", "s3cr3t" }) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

// A long body shows its start and its size: a secret cut at the end of the start is still hidden, and
// the cut never splits a character.
TEST(HttpLogs, LongBodiesShowTheirStartRedacted)
{
    const size_t keep = Utils::kLoggedBodyBytes;
    // The 7-byte opening plus the filler plus 20 bytes of quote, comma and key put the value at
    // keep − 13. Its 26 bytes plus the closing quote and brace make keep + 15 in all, and that
    // original length is the one reported.
    const std::string filler(keep - 40, 'a'); // the token's value starts 13 bytes before the cut
    const struct {
        const char* name;
        std::string body;
        std::string shown;
    } cases[] = {
        {"short", "{\"a\": 1}", "{\"a\": 1}"},
        {"exactly the limit", std::string(keep, 'x'), std::string(keep, 'x')},
        {"one more", std::string(keep + 1, 'x'), std::string(keep, 'x') + "... (" + std::to_string(keep + 1) + " bytes in all)"},
        {"secret across the cut", "{\"f\": \"" + filler + "\", \"access_token\": \"SECRET-TOKEN-VALUE-IS-LONG\"}",
         "{\"f\": \"" + filler + "\", \"access_token\": \"<redacted>\"... (" + std::to_string(keep + 15) + " bytes in all)"},
        {"a two-byte character at the cut", std::string(keep - 1, 'y') + "\xC3\xA4" + "zz",
         std::string(keep - 1, 'y') + "... (" + std::to_string(keep + 3) + " bytes in all)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utils::LoggedBody(c.body), c.shown);
        EXPECT_EQ(Utils::LoggedBody(c.body).find("SECRET"), std::string::npos);
    }
    LogCapture log;
    Http::Response response;
    response.status_code = 200;
    // 10 × 1024 × 1024 = 10485760 bytes. The log stays under twice the kept length.
    response.text = std::string(10 * 1024 * 1024, 'q');
    Utils::LogHttpResponse(response);
    EXPECT_LT(log.Text().size(), 2 * keep);
    EXPECT_TRUE(log.Contains("... (10485760 bytes in all)"));
}

TEST(Redaction, SecretFieldsOfEveryTextKind)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        { "{\"client_secret\": \"x\", \"name\": \"y\"}", "{\"client_secret\": \"<redacted>\", \"name\": \"y\"}" },
        { "{\"pin\": 1, \"refreshToken\": 42}", "{\"pin\": 1, \"refreshToken\": \"<redacted>\"}" },
        { "{\"a\": \"esc\\\"aped\", \"password\": \"p\\\"w\"}", "{\"a\": \"esc\\\"aped\", \"password\": \"<redacted>\"}" },
        { "{\"tokenBalance\": 12}", "{\"tokenBalance\": 12}" },
        { "grant_type=password&username=kim&password=pw&client_secret=cs",
          "grant_type=password&username=kim&password=<redacted>&client_secret=<redacted>" },
        { "http://127.0.0.1/x?page=2&token=abc", "http://127.0.0.1/x?page=2&token=<redacted>" },
        { "type: partyJoinRequest\nid: 7\ninvitationToken: tok\n", "type: partyJoinRequest\nid: 7\ninvitationToken: <redacted>\n" },
        { "plain text", "plain text" },
        { "", "" },
        { "{\"password\": ", "{\"password\": " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Utils::RedactSecrets(c.in), c.out);
    }
    // The header name matches regardless of case, and the Bearer scheme stays visible. An API key
    // header is replaced whole, and other headers pass through unchanged.
    EXPECT_EQ(Utils::RedactHeaderValue("authorization", "Bearer t"), "Bearer <redacted>");
    EXPECT_EQ(Utils::RedactHeaderValue("X-Api-Key", "k"), "<redacted>");
    EXPECT_EQ(Utils::RedactHeaderValue("Accept", "text/plain"), "text/plain");
}

TEST(WebSocketUrl, Parts)
{
    const struct {
        std::string url;
        bool ok;
        bool secure;
        std::string host, port, target;
    } cases[] = {
        { "ws://127.0.0.1:8181/lobby", true, false, "127.0.0.1", "8181", "/lobby" },
        { "wss://lobby.local/a?b=c", true, true, "lobby.local", "443", "/a?b=c" },
        { "ws://localhost", true, false, "localhost", "80", "/" },
        { "ws://[::1]:9000/x", true, false, "::1", "9000", "/x" },
        { "ws://host:70000/", false, false, "", "", "" },
        { "http://host/", false, false, "", "", "" },
        { "ws://:80/", false, false, "", "", "" },
        { "ws://user@host/", false, false, "", "", "" },
        { "nonsense", false, false, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Websocket::WebSocketUrl url;
        ASSERT_EQ(Websocket::ParseWebSocketUrl(c.url, url), c.ok);
        if (c.ok) {
            EXPECT_EQ(url.secure, c.secure);
            EXPECT_EQ(url.host, c.host);
            EXPECT_EQ(url.port, c.port);
            EXPECT_EQ(url.target, c.target);
        }
    }
}
