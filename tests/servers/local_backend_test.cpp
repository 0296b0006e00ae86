// The local backend's answers to single requests, without a socket: bodies it must survive (deep
// nesting, oversized), the life of access tokens (expiry, refresh, the few an account holds), failed
// logins held back, claim amounts, the kept history, each account's characters of its own, the check
// of a token's owner and its log lines.
#include "HttpServer.h"
#include "LocalBackend.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The token route takes this exact value in the authorization header. BackendTestOptions passes it
// to the backend as clientCredential and TokenReply sends it, so both must stay the same string.
const char* const kBackendTestCredential = "Basic backend-test-credential";

// A clock the test moves by hand.
struct BackendTestClock {
    // Tests only ever move now forward. The backend reads time solely through options.clock, so no
    // real time passes between two calls as far as expiry and hold-back are concerned.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point() + 1000h;
};

// Builds accounts player1..playerN with passwords local-player-1..N; with the default accounts = 2
// these are {player1, local-player-1} and {player2, local-player-2}. The clock is captured by
// reference, so the BackendTestClock must outlive any backend built from these options.
LocalBackendOptions BackendTestOptions(BackendTestClock& clock, int accounts = 2)
{
    LocalBackendOptions options;
    for (int i = 1; i <= accounts; ++i) {
        options.accounts.push_back({"player" + std::to_string(i), "local-player-" + std::to_string(i)});
    }
    options.clientCredential = kBackendTestCredential;
    // The lambda reads clock.now on every call, so each later change to the test's clock reaches
    // the backend.
    options.clock = [&clock] { return clock.now; };
    return options;
}

// Fills a request record the way the server would hand it over. The path is the target up to the
// first '?': "/inventory/inventory?userId=player1" gives "/inventory/inventory", and with no '?'
// find returns npos, so substr keeps the whole target.
HttpRequestRecord BackendRequest(const std::string& method, const std::string& target, const std::string& token = "",
                                 const std::string& body = "")
{
    HttpRequestRecord request;
    request.method = method;
    request.target = target;
    request.path = target.substr(0, target.find('?'));
    // An empty token sends no authorization header at all; this is how the unauthenticated
    // requests are made.
    if (!token.empty()) {
        request.headers["authorization"] = "Bearer " + token;
    }
    request.body = body;
    return request;
}

// status is always filled; the three token fields stay empty or 0 unless the reply was a 200 with
// a JSON object body.
struct IssuedTokens {
    int status = 0;
    std::string access, refresh;
    int expiresIn = 0;
};

// Posts a form to the token route with the client credential in place of a bearer token. The empty
// token argument keeps BackendRequest from adding a Bearer header before it is set by hand.
IssuedTokens TokenReply(LocalBackend& backend, const std::string& form)
{
    HttpRequestRecord request = BackendRequest("POST", "/iam/oauth/token", "", form);
    request.headers["authorization"] = kBackendTestCredential;
    const HttpReply reply = backend.Handle(request);
    IssuedTokens tokens;
    tokens.status = reply.status;
    rapidjson::Document document;
    document.Parse(reply.body.c_str());
    // A failed reply leaves access empty, which callers detect through status or
    // ASSERT_FALSE(token.empty()).
    if (reply.status == 200 && document.IsObject()) {
        tokens.access = document["access_token"].GetString();
        tokens.refresh = document["refresh_token"].GetString();
        tokens.expiresIn = document["expires_in"].GetInt();
    }
    return tokens;
}

IssuedTokens BackendLogin(LocalBackend& backend, const std::string& user, const std::string& password)
{
    // The user and password go into the form unescaped, so test values must contain no '&' or '='.
    return TokenReply(backend, "grant_type=password&username=" + user + "&password=" + password);
}

// The probe of whether a token is still accepted: 200 while it is good, 401 once it has expired or
// been replaced. The user defaults to player1.
int InventoryStatus(LocalBackend& backend, const std::string& token, const std::string& user = "player1")
{
    return backend.Handle(BackendRequest("GET", "/inventory/inventory?userId=" + user, token)).status;
}

TEST(LocalBackendBodies, DeepNestingAndOversizedBodiesAreRefusedAndTheBackendGoesOn)
{
    BackendTestClock clock;
    LocalBackend backend(BackendTestOptions(clock));
    const std::string token = BackendLogin(backend, "player1", "local-player-1").access;
    ASSERT_FALSE(token.empty());

    // 60000 opening brackets with nothing closing them.
    const std::string deep(60000, '[');
    // Each row gives a route, a body and the expected status: 400 for bodies too deep or too large
    // for that route, 200 for bodies that fit. The balanced 30000-deep array still gets 200.
    const struct {
        const char* name;
        std::string path;
        std::string body;
        int status;
    } cases[] = {
        // The report's request: a million '[' on a body route with a good token.
        {"a million [", "/multiplayer/get_users_stats", std::string(1000000, '['), 400},
        {"a million [ on an own-data route", "/inventory/get_equipment", std::string(1000000, '['), 400},
        // Under the cap, nested deeper than any stack takes recursively.
        {"60000 unclosed [", "/multiplayer/get_users_stats", deep, 400},
        {"60000 unclosed [ in a member", "/inventory/set_equipment",
         R"({"userId":"player1","kobits":)" + deep, 400},
        {"30000 closed [", "/multiplayer/get_users_stats",
         R"({"clientIds":)" + std::string(30000, '[') + std::string(30000, ']') + "}", 200},
        // Past each route's cap, however well formed.
        {"ids past 64 KB", "/multiplayer/get_users_stats",
         R"({"clientIds":[")" + std::string(64 * 1024, 'a') + R"("]})", 400},
        {"a claim past 4 KB", "/lumexs/claim_lumexs",
         R"({"userId":"player1","amount":"1.0","pad":")" + std::string(4 * 1024, ' ') + R"("})", 400},
        // What the client sends fits.
        {"the client's ids", "/multiplayer/get_users_stats", R"({"clientIds":["local-uid-1","local-uid-2"]})", 200},
        {"the client's equipment", "/inventory/get_equipment",
         R"({"userId":"player1","kobitIds":["1000","1001","1002"],"recruitIds":[]})", 200},
    };
    // All rows go through one backend with one token, so a row that broke the backend would also
    // fail the later rows and the checks after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = backend.Handle(BackendRequest("POST", c.path, token, c.body));
        // Only the first 200 bytes of the reply body are printed, which keeps a failure message
        // short whatever the body's size.
        EXPECT_EQ(reply.status, c.status) << reply.body.substr(0, 200);
    }
    // After every refused body, an unauthenticated route and an authenticated one still answer
    // 200, so both the backend and the login outlived them.
    EXPECT_EQ(backend.Handle(BackendRequest("GET", "/orvane_version")).status, 200);
    EXPECT_EQ(InventoryStatus(backend, token), 200);
}

TEST(LocalBackendTokens, AnAccessTokenIsGoodForItsLifetimeAndARefreshReplacesIt)
{
    BackendTestClock clock;
    LocalBackend backend(BackendTestOptions(clock));
    const IssuedTokens first = BackendLogin(backend, "player1", "local-player-1");
    ASSERT_EQ(first.status, 200);
    // 3600 seconds is the default lifetime, and the 3599 s and 1 s steps below pin it exactly.
    EXPECT_EQ(first.expiresIn, 3600);
    EXPECT_EQ(backend.AccessTokenOwner(first.access), "player1");
    EXPECT_EQ(InventoryStatus(backend, first.access), 200);

    // A refresh: the new pair is good, the old access token and the used refresh token are not.
    clock.now += 2700s;
    // The refresh happens 2700 s in, before the first token has expired, and it still retires that
    // token at once.
    const IssuedTokens second = TokenReply(backend, "grant_type=refresh_token&refresh_token=" + first.refresh);
    ASSERT_EQ(second.status, 200);
    EXPECT_NE(second.access, first.access);
    EXPECT_EQ(InventoryStatus(backend, first.access), 401);
    EXPECT_EQ(backend.AccessTokenOwner(first.access), std::nullopt);
    EXPECT_EQ(backend.AccessTokenOwner(second.access), "player1");
    // A refresh token works only once; a second use of first.refresh gets 400.
    EXPECT_EQ(TokenReply(backend, "grant_type=refresh_token&refresh_token=" + first.refresh).status, 400);

    // The new access token runs out an hour after it was issued.
    clock.now += 3599s;
    // second was issued at 2700 s. After 3599 s more it is still good, and one more second brings
    // it to exactly 3600 s, where it is refused. A token therefore lives from its issue up to, but
    // not including, issue plus lifetime.
    EXPECT_EQ(InventoryStatus(backend, second.access), 200);
    clock.now += 1s;
    EXPECT_EQ(InventoryStatus(backend, second.access), 401);
    EXPECT_EQ(backend.AccessTokenOwner(second.access), std::nullopt);
    // The owner route refuses an expired token with 401, just as the inventory route does.
    EXPECT_EQ(backend.Handle(BackendRequest("GET", "/local/access_token_owner", second.access)).status, 401);

    // Its refresh token still brings a new one, a while longer; a day after the refresh, nothing does.
    const IssuedTokens third = TokenReply(backend, "grant_type=refresh_token&refresh_token=" + second.refresh);
    // second's access token expired here, 6300 s after the start, yet its refresh token is still
    // taken.
    ASSERT_EQ(third.status, 200);
    EXPECT_EQ(InventoryStatus(backend, third.access), 200);
    // A day later both third's refresh token and its access token are refused. This shows a day is
    // past the refresh window, not where that window ends.
    clock.now += 24h;
    EXPECT_EQ(TokenReply(backend, "grant_type=refresh_token&refresh_token=" + third.refresh).status, 400);
    EXPECT_EQ(InventoryStatus(backend, third.access), 401);
}

TEST(LocalBackendTokens, TheLifetimeIsAnOptionAndTheReplySaysIt)
{
    BackendTestClock clock;
    LocalBackendOptions options = BackendTestOptions(clock);
    // tokenLifetime takes a duration such as 2s. The reply's expires_in then reports 2, and the
    // token fails exactly 2 s after issue.
    options.tokenLifetime = 2s;
    LocalBackend backend(options);
    const IssuedTokens tokens = BackendLogin(backend, "player2", "local-player-2");
    EXPECT_EQ(tokens.expiresIn, 2);
    EXPECT_EQ(InventoryStatus(backend, tokens.access, "player2"), 200);
    clock.now += 2s;
    EXPECT_EQ(InventoryStatus(backend, tokens.access, "player2"), 401);
}

TEST(LocalBackendTokens, ManyLoginsLeaveAFewGoodTokensPerAccount)
{
    BackendTestClock clock;
    LocalBackend backend(BackendTestOptions(clock));
    // player2 logs in first, so the test can show that player1's logins do not push its token out.
    const IssuedTokens other = BackendLogin(backend, "player2", "local-player-2");
    std::vector<IssuedTokens> issued;
    // 2000 successful logins at one frozen instant, all accepted: the hold-back tested below does
    // not apply to good passwords.
    for (int i = 0; i < 2000; ++i) {
        issued.push_back(BackendLogin(backend, "player1", "local-player-1"));
        ASSERT_EQ(issued.back().status, 200) << i;
    }
    size_t good = 0;
    for (const IssuedTokens& t : issued) {
        good += backend.AccessTokenOwner(t.access).has_value();
    }
    // Of 2000 tokens issued, exactly 16 still name an owner; older ones are dropped as newer ones
    // arrive.
    EXPECT_EQ(good, 16u);
    // The newest are the ones kept, and another account's login is not ended by them.
    EXPECT_EQ(backend.AccessTokenOwner(issued.back().access), "player1");
    EXPECT_EQ(backend.AccessTokenOwner(issued.front().access), std::nullopt);
    // Dropping an access token drops its refresh token too: the oldest pair's refresh gets 400.
    EXPECT_EQ(TokenReply(backend, "grant_type=refresh_token&refresh_token=" + issued.front().refresh).status, 400);
    EXPECT_EQ(backend.AccessTokenOwner(other.access), "player2");
}

TEST(LocalBackendTokens, FailedLoginsPastAFewASecondGet429)
{
    BackendTestClock clock;
    LocalBackend backend(BackendTestOptions(clock));
    // Five wrong passwords at one clock instant each get the plain 400.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(BackendLogin(backend, "player1", "guess-" + std::to_string(i)).status, 400) << i;
    }
    // The sixth failure within the same second is answered 429 instead.
    EXPECT_EQ(BackendLogin(backend, "player1", "guess-5").status, 429);
    // Held back, the right password is not looked at either; another account is not held back.
    EXPECT_EQ(BackendLogin(backend, "player1", "local-player-1").status, 429);
    EXPECT_EQ(BackendLogin(backend, "player2", "local-player-2").status, 200);
    // 999 ms after the failures player1 is still held back. At 1000 ms the right password is let
    // through, so the hold-back ends once a full second has passed.
    clock.now += 999ms;
    EXPECT_EQ(BackendLogin(backend, "player1", "local-player-1").status, 429);
    clock.now += 1ms;
    EXPECT_EQ(BackendLogin(backend, "player1", "local-player-1").status, 200);
}

TEST(LocalBackendTokens, TheOwnerCheckAnswersOnlyForGoodTokens)
{
    BackendTestClock clock;
    LocalBackend backend(BackendTestOptions(clock));
    const IssuedTokens tokens = BackendLogin(backend, "player2", "local-player-2");
    const HttpReply owner = backend.Handle(BackendRequest("GET", "/local/access_token_owner", tokens.access));
    EXPECT_EQ(owner.status, 200);
    // The body must be exactly this JSON with no spaces, so any change to the reply's format
    // breaks this check.
    EXPECT_EQ(owner.body, R"({"user":"player2"})");
    // Refused tokens: two made-up strings, a refresh token used as a bearer token, and an empty
    // token, which BackendRequest sends as no header at all. Each must get 401 from the route and
    // no owner from AccessTokenOwner.
    for (const std::string& token : {std::string("not-a-real-token"), std::string("x"), tokens.refresh, std::string()}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(backend.Handle(BackendRequest("GET", "/local/access_token_owner", token)).status, 401);
        EXPECT_EQ(backend.AccessTokenOwner(token), std::nullopt);
    }
}

// The balance and the newest transaction as the balance route gives them.
struct BalanceView {
    // The wallet balance as a double; 25.0 for a fresh player1.
    double balance = 0;
    // numTotalTransactions: 9 before any claim, and at most 1000 once the kept history is full.
    int total = 0;
    // transactionAmount of the first listed transaction, which is the newest because the page
    // holds one entry starting at offset 0.
    double newestAmount = 0;
};

// Asks for one transaction per page, so transactions[0] is the newest. A reply that is not a JSON
// object leaves every field at 0.
BalanceView Balance(LocalBackend& backend, const std::string& token)
{
    const HttpReply reply =
        backend.Handle(BackendRequest("GET", "/lumexs/lumex_balance?userId=player1&limit=1&offset=0", token));
    rapidjson::Document document;
    document.Parse(reply.body.c_str());
    BalanceView view;
    if (document.IsObject()) {
        view.balance = document["lumexBalance"].GetDouble();
        view.total = document["numTotalTransactions"].GetInt();
        view.newestAmount = document["transactions"][0]["transactionAmount"].GetDouble();
    }
    return view;
}

// The amount travels as a JSON string rather than a number, so the backend's parsing of that text
// decides what is accepted.
int ClaimStatus(LocalBackend& backend, const std::string& token, const std::string& amount)
{
    return backend
        .Handle(BackendRequest("POST", "/lumexs/claim_lumexs", token,
                               R"({"userId":"player1","amount":")" + amount + R"("})"))
        .status;
}

TEST(LocalBackendClaims, OnlyDecimalAmountsOfAtLeastAThousandth)
{
    BackendTestClock clock;
    LocalBackend backend(BackendTestOptions(clock));
    const std::string token = BackendLogin(backend, "player1", "local-player-1").access;
    const BalanceView before = Balance(backend, token);
    // Each test account starts with 25.0 and 9 transactions; the arithmetic below, kept in
    // thousandths, starts from 25000.
    ASSERT_EQ(before.balance, 25.0);
    ASSERT_EQ(before.total, 9);
    // Refused amounts: hexadecimal and exponent forms, inf, nan, signs, spaces, a bare leading or
    // trailing point, empty, zero, and 0.0004, which rounds to 0 thousandths. Also refused are a
    // comma, 25.001 (one thousandth over the 25.000 balance) and an amount far beyond it.
    for (const char* amount : {"0x1p-1074", "0x1P+2", "0x10", "1e-3", "1E2", "inf", "nan", "-1", "+1", " 1", "1 ", "1.",
                               ".5", "", "0", "0.0004", "1,5", "25.001", "1000000000000000"}) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(ClaimStatus(backend, token, amount), 400);
    }
    EXPECT_EQ(Balance(backend, token).total, 9) << "a refused claim was recorded";

    // Accepted amounts and the thousandths each one takes. Trailing zeros are fine, and a fourth
    // decimal rounds half up: 0.0005 takes 1, and 1.2345 takes 1235.
    const struct {
        const char* amount;
        int64_t taken; // thousandths
    } accepted[] = {{"10.000000", 10000}, {"0.0005", 1}, {"1.2345", 1235}, {"2.25", 2250}, {"3", 3000}};
    // player1's 25.0 in thousandths; each accepted claim lowers it by that row's taken.
    int64_t balance = 25000;
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.amount);
        ASSERT_EQ(ClaimStatus(backend, token, c.amount), 200);
        balance -= c.taken;
        const BalanceView after = Balance(backend, token);
        // Compared as a double against thousandths / 1000. After "10.000000" the balance is 15000
        // / 1000 = 15.0.
        EXPECT_DOUBLE_EQ(after.balance, balance / 1000.0);
        // The amount is the sum taken; the wallet puts the minus sign before a withdrawal.
        EXPECT_DOUBLE_EQ(after.newestAmount, c.taken / 1000.0);
    }
    // The rest to the thousandth is claimable, and nothing past it.
    ASSERT_EQ(balance, 8514);
    // 25000 − 10000 − 1 − 1235 − 2250 − 3000 = 8514. So 8.515 is one thousandth too much and is
    // refused, while 8.514 empties the wallet.
    EXPECT_EQ(ClaimStatus(backend, token, "8.515"), 400);
    EXPECT_EQ(ClaimStatus(backend, token, "8.514"), 200);
    EXPECT_EQ(Balance(backend, token).balance, 0.0);
    // With the balance at 0, even the smallest valid amount is refused.
    EXPECT_EQ(ClaimStatus(backend, token, "0.001"), 400);
}

TEST(LocalBackendClaims, TheKeptHistoryHasACap)
{
    BackendTestClock clock;
    LocalBackend backend(BackendTestOptions(clock));
    const std::string token = BackendLogin(backend, "player1", "local-player-1").access;
    // 1100 claims of one thousandth each, all accepted.
    for (int i = 0; i < 1100; ++i) {
        ASSERT_EQ(ClaimStatus(backend, token, "0.001"), 200) << i;
    }
    const BalanceView after = Balance(backend, token);
    // 9 + 1100 = 1109 transactions were made, but only 1000 are kept and counted.
    EXPECT_EQ(after.total, 1000);
    // The balance still reflects all 1100 claims: 25.0 − 1.1 = 23.9, so the cap trims the history,
    // not the money.
    EXPECT_DOUBLE_EQ(after.balance, 23.9);
    EXPECT_DOUBLE_EQ(after.newestAmount, 0.001);
}

// Every character of every account: owned Kobits and, once chosen, recruits, as the game server's
// teams take them.
TEST(LocalBackendParties, NoTwoAccountsShareACharacterOrAName)
{
    BackendTestClock clock;
    // 40 accounts with 6 party members each gives 240 characters, which must all differ in index
    // and in name.
    const int accountCount = 40;
    LocalBackend backend(BackendTestOptions(clock, accountCount));
    std::set<int> indices;
    std::set<std::string> names;
    size_t characters = 0;
    for (int a = 1; a <= accountCount; ++a) {
        const std::string user = "player" + std::to_string(a);
        const std::string token = BackendLogin(backend, user, "local-player-" + std::to_string(a)).access;
        // The first, third and fourth of the recruits offered to this account.
        const HttpReply offered =
            backend.Handle(BackendRequest("GET", "/accounts/get_recruit_characters?userId=" + user, token, ""));
        rapidjson::Document options;
        options.Parse(offered.body.c_str());
        // The offer must be an object holding a recruits array of exactly 6; otherwise the failure
        // shows the account and the raw body.
        ASSERT_TRUE(options.IsObject() && options.HasMember("recruits") && options["recruits"].IsArray() &&
                    options["recruits"].Size() == 6u)
            << user << " " << offered.body;
        // Reads the kobitId string of the i-th offered recruit; called with 0, 2 and 3 below.
        auto id = [&options](int i) { return std::string(options["recruits"][i]["kobitId"].GetString()); };
        const HttpReply chosen = backend.Handle(BackendRequest(
            "POST", "/accounts/update_recruit_characters", token,
            R"({"userId":")" + user + R"(","recruit1Id":")" + id(0) + R"(","recruit2Id":")" + id(2) +
                R"(","recruit3Id":")" + id(3) + R"("})"));
        ASSERT_EQ(chosen.status, 200) << user << " " << chosen.body;
        // Party is read straight from the backend rather than over a route; after the recruit
        // choice it must hold 6 members.
        const std::vector<LocalPartyMember> party = backend.Party(user);
        ASSERT_EQ(party.size(), 6u) << user;
        for (const LocalPartyMember& m : party) {
            SCOPED_TRACE(user + " " + m.name);
            // set::insert returns false in .second for a value already present, which flags a
            // kobitIndex that an earlier account also holds.
            EXPECT_TRUE(indices.insert(m.kobitIndex).second) << m.kobitIndex << " is another account's too";
            EXPECT_TRUE(names.insert(m.name).second) << "another account has a " << m.name;
            EXPECT_FALSE(m.name.empty());
            ++characters;
        }
    }
    // 6 × 40 = 240, so no account's party came back short.
    EXPECT_EQ(characters, 6u * accountCount);
}

// An ostream that remembers its text and whether each line reached it flushed.
struct FlushCountingBuffer : std::stringbuf {
    // Counts sync calls; std::ostream::flush reaches the buffer's sync through pubsync, so each
    // flush of the log stream adds one.
    int flushes = 0;
    int sync() override
    {
        ++flushes;
        return std::stringbuf::sync();
    }
};

TEST(LocalBackendLog, ClientBytesAreQuotedAndCutAndEveryLineIsFlushed)
{
    BackendTestClock clock;
    FlushCountingBuffer buffer;
    // buffer and log are declared before backend, so both outlive the backend that keeps a pointer
    // to log.
    std::ostream log(&buffer);
    LocalBackendOptions options = BackendTestOptions(clock);
    options.log = &log;
    LocalBackend backend(options);
    // Each request's line has reached the stream's target before the next request comes.
    const auto flushed = [&buffer](const std::function<void()>& request) {
        const int before = buffer.flushes;
        request();
        EXPECT_GT(buffer.flushes, before);
    };
    // The method and target carry ESC, CR and LF. The expected first line shows them written as
    // \x1b, \x0d and \x0a inside quotes, so the request stays on a single log line.
    flushed([&] { backend.Handle(BackendRequest("G\x1b]0;ET", "/\x1b[2J\r\nfake: line")); });
    // 8 << 20 is 8388608 'a's; with the leading '/', the target is 8388609 bytes, the count the
    // cut line reports.
    flushed([&] { backend.Handle(BackendRequest("GET", "/" + std::string(8 << 20, 'a'))); });
    IssuedTokens tokens;
    flushed([&] { tokens = BackendLogin(backend, "player1", "local-player-1"); });

    const std::string text = buffer.str();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // One line per request: the escaped CR LF in the first request added no line.
    ASSERT_EQ(lines.size(), 3u) << text.substr(0, 400);
    EXPECT_EQ(lines[0], R"(backend: "G\x1b]0;ET" "/\x1b[2J\x0d\x0afake: line" 404)");
    // rfind with position 0 only matches at the start, so this checks a prefix.
    EXPECT_EQ(lines[1].rfind("backend: \"GET\" \"/aaaa", 0), 0u) << lines[1].substr(0, 100);
    EXPECT_NE(lines[1].find("... (8388609 bytes) 404"), std::string::npos);
    // The line stays under 300 bytes although the target was 8 MiB.
    EXPECT_LT(lines[1].size(), 300u);
    EXPECT_EQ(lines[2], R"(backend: "POST" "/iam/oauth/token" 200)");
    EXPECT_EQ(text.find("local-player-1"), std::string::npos);
    EXPECT_EQ(text.find(tokens.access), std::string::npos);
}

} // namespace
