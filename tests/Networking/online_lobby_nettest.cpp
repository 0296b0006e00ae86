// The multiplayer standing against the loopback backend and platform: the ranking with its statistics,
// tier and leaderboard page, the leaderboard's paging buttons and rows, the users' statistics, the
// time-outs that decide the arena choice, the lobby's and the search's requests, the GUI codes that send
// the online requests, and the battle log's page fetch from the search service.
#include "OnlineServicesFixture.h"

#include "core/GameVersion.h"
#include "items/ItemEnums.h"

#include <algorithm>

using nettest::BodyMembers;
using nettest::ParseBody;
using nettest::Reply;

namespace {

// Prefix of the leaderboard paths; the tests append either elo4extreme or elo2draft followed by a
// user or page path.
const std::string kLobbyBoards = "/leaderboard/v1/public/namespaces/Hollowmere/leaderboards/";

// A leaderboard page of n rows whose users are named from the first position on.
std::string LeaderboardRows(int n, int firstPosition)
{
    // LeaderboardRows(2, 33) gives {"data": [{"userId": "u33", "point": 2000.5}, {"userId": "u34",
    // "point": 1999.5}]}: each user id is its position, and points fall by one per row.
    std::string rows;
    for (int i = 0; i < n; ++i) {
        rows += (i ? ", " : "") + std::string(R"({"userId": "u)") + std::to_string(firstPosition + i) +
                R"(", "point": )" + std::to_string(2000 - i) + ".5}";
    }
    return R"({"data": [)" + rows + "]}";
}

// Statistics of both arenas: the draft ones are told apart by their values.
const char* const kLobbyStats = R"({"eloScore": 1234.5, "numWins": 12, "numLoses": 3, "totalUsers": 1000,
                                    "eloScore_Draft": 999.25, "numWins_Draft": 4, "numLoses_Draft": 9,
                                    "totalUsers_Draft": 100})";

// The fixture puts the game in the multiplayer lobby and reads back the leaderboard arrays.
struct OnlineLobby : nettest::OnlineServicesFixture {
    // The lobby waiting for the arena choice, its arena buttons laid out.
    void InLobby()
    {
        // Neither arena is chosen and there is no lock-out, so building the page lays out the
        // arena buttons.
        game.m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
        game.m_draftArena = false;
        game.m_extremeArena = false;
        game.m_hasTimeout = false;
        game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
    }

    std::vector<int> Positions() const
    {
        // Copies only the first m_leaderboardCount positions, so rows left over from an earlier
        // page don't count.
        return std::vector<int>(game.m_leaderboardPositions, game.m_leaderboardPositions + game.m_leaderboardCount);
    }
};

} // namespace

TEST_F(OnlineLobby, RankThirtySevenOfAThousandInTheExtremeArena)
{
    InLobby();
    server.SetReply("GET", kLobbyBoards + "elo4extreme/users/uid-7", Reply(200, R"({"allTime": {"rank": 37}})"));
    server.SetReply("GET", kLobbyBoards + "elo4extreme/alltime", Reply(200, LeaderboardRows(10, 33)));
    server.SetReply("GET", "/multiplayer/get_stats", Reply(200, kLobbyStats));
    server.SetReply("POST", "/multiplayer/get_users_stats",
                    Reply(200, R"({"usersStats": [{"userId": "Ash", "clientId": "u37", "numWins": 8, "numLoses": 2,
                                                   "numWins_Draft": 1, "numLoses_Draft": 1},
                                                  {"userId": "Birch", "clientId": "u33", "numWins": 5, "numLoses": 6,
                                                   "numWins_Draft": 1, "numLoses_Draft": 1},
                                                  {"userId": "Nobody", "clientId": "u99", "numWins": 1, "numLoses": 1,
                                                   "numWins_Draft": 1, "numLoses_Draft": 1}]})"));
    // Choosing the arena starts a chain: the ranking reply leads to the page request and the
    // statistics, and the page reply leads to the users' statistics.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__EXTREME_ARENA_SELECT);
    Settle();

    EXPECT_EQ(game.m_rank, 37);
    EXPECT_EQ(game.m_leaderboardOffset, 0);
    // The page starts five places above the rank: 37 - 5 = 32, which returns positions 33 to 42,
    // with the player's own row at index 4.
    ASSERT_EQ(Sent("GET", kLobbyBoards + "elo4extreme/alltime").size(), 1u);
    EXPECT_EQ(Sent("GET", kLobbyBoards + "elo4extreme/alltime")[0].target,
              kLobbyBoards + "elo4extreme/alltime?limit=10&offset=32");
    EXPECT_EQ(Sent("GET", kLobbyBoards + "elo4extreme/users/uid-7")[0].headers.at("authorization"), "Bearer acc-1");
    EXPECT_EQ(Sent("GET", "/multiplayer/get_stats")[0].target, "/multiplayer/get_stats?userId=kobitfan");
    EXPECT_EQ(Positions(), (std::vector<int> {33, 34, 35, 36, 37, 38, 39, 40, 41, 42}));
    EXPECT_EQ(game.m_leaderboardUserIds[4], "u37");
    // Row 4 scores 2000 - 4 + 0.5 = 1996.5.
    EXPECT_FLOAT_EQ(game.m_leaderboardPoints[4], 1996.5f);

    EXPECT_FLOAT_EQ(game.m_eloScore, 1234.5f);
    EXPECT_EQ(game.m_numWins, 12);
    EXPECT_EQ(game.m_numLoses, 3);
    EXPECT_EQ(game.m_totalUsers, 1000);
    // 37 of 1000 users is 3.7 percent.
    EXPECT_FLOAT_EQ(game.m_rankPercentile, 3.7f);
    EXPECT_EQ(game.m_rankTier, 3);
    EXPECT_EQ(game.m_rankingText, "Silver");
    EXPECT_EQ(game.m_rankStars, 3);
    EXPECT_FLOAT_EQ(game.m_rewardMultiplier, 1.5f);

    // The users' statistics asked for the rows in their order and named the ones they know.
    const auto users = Sent("POST", "/multiplayer/get_users_stats");
    ASSERT_EQ(users.size(), 1u);
    const rapidjson::Document body = ParseBody(users[0]);
    ASSERT_TRUE(body.HasMember("clientIds") && body["clientIds"].IsArray()) << users[0].body;
    // One client id per page row, in row order, from u33 to u42.
    ASSERT_EQ(body["clientIds"].Size(), 10u);
    EXPECT_STREQ(body["clientIds"][0].GetString(), "u33");
    EXPECT_STREQ(body["clientIds"][9].GetString(), "u42");
    // Replies are matched to rows by clientId: u37 (row 4) gets Ash and u33 (row 0) gets Birch,
    // u99 is not on the page and is ignored, and u34 (row 1), which has no entry, stays blank with
    // 0 wins.
    EXPECT_EQ(game.m_leaderboardNames[4], "Ash");
    EXPECT_EQ(game.m_leaderboardWins[4], 8);
    EXPECT_EQ(game.m_leaderboardLoses[4], 2);
    EXPECT_EQ(game.m_leaderboardNames[0], "Birch");
    EXPECT_EQ(game.m_leaderboardNames[1], "");
    EXPECT_EQ(game.m_leaderboardWins[1], 0);
    // A full page away from the top: both page buttons work.
    EXPECT_EQ(ButtonState("MULTIPLAYER_LEADERBOARD_PAGE_UP"), GUI_ELEMENT_STATE__NORMAL);
    EXPECT_EQ(ButtonState("MULTIPLAYER_LEADERBOARD_PAGE_DOWN"), GUI_ELEMENT_STATE__NORMAL);

    const std::string text = Output();
    for (const char* line : {"Getting the ranking for player.", "Getting the leaderboard for players around our rank.",
                             "Getting the mutiplayer stats for player.",
                             "Getting the mutiplayer stats for users, based on their clientId."}) {
        // Each request is logged as a line of 47 dashes, its title and then its URL line; the
        // titles are matched exactly as the game spells them.
        EXPECT_NE(text.find(std::string(47, '-') + "\n" + line + "\nRequest url : "), std::string::npos) << line;
    }
    // The ranking reply asks for the page before the statistics.
    EXPECT_LT(text.find("Getting the leaderboard for players around our rank."),
              text.find("Getting the mutiplayer stats for player."));
}

TEST_F(OnlineLobby, TheStatisticsFollowTheArenaAndTheTierTheRank)
{
    // The statistics and the tier for one arena and rank; each case uses a single pass over the
    // replies.
    const struct {
        bool draft;
        int rank;
        const char* stats;
        float elo;
        int wins;
        const char* tier;
    } cases[] = {
        {false, 10, kLobbyStats, 1234.5f, 12, "Gold"},
        {false, 200, kLobbyStats, 1234.5f, 12, "Recruit"},
        {false, 9, kLobbyStats, 1234.5f, 12, "Diamond"},
        {true, 9, kLobbyStats, 999.25f, 4, "Silver"},   // 9 of the draft arena's 100
        {false, 3, R"({"eloScore": 1, "numWins": 0, "numLoses": 0, "totalUsers": 0})", 1.0f, 0, "Recruit"},
    };
    // The same rank gives different tiers against different totals: 9 of 1000 is Diamond, but 9 of
    // the draft arena's 100 is Silver. With 0 users counted, rank 3 still gives Recruit.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + (c.draft ? " draft" : " extreme"));
        game.m_draftArena = c.draft;
        game.m_rank = c.rank;
        server.SetReply("GET", "/multiplayer/get_stats", Reply(200, c.stats));
        game.RequestMultiplayerStats();
        Pass();
        EXPECT_FLOAT_EQ(game.m_eloScore, c.elo);
        EXPECT_EQ(game.m_numWins, c.wins);
        EXPECT_EQ(game.m_rankingText, c.tier);
    }
    // The draft arena's own board and its "_Draft" wins in the users' statistics.
    server.SetReply("GET", "/multiplayer/get_stats", Reply(200, kLobbyStats));
    game.m_draftArena = true;
    game.m_rank = 3;
    // Rank 3 leaves no room for five places above it, so the draft page starts at offset 0.
    server.SetReply("GET", kLobbyBoards + "elo2draft/users/uid-7", Reply(200, R"({"allTime": {"rank": 3}})"));
    server.SetReply("GET", kLobbyBoards + "elo2draft/alltime", Reply(200, LeaderboardRows(10, 1)));
    server.SetReply("POST", "/multiplayer/get_users_stats",
                    Reply(200, R"({"usersStats": [{"userId": "Cy", "clientId": "u2", "numWins": 8, "numLoses": 2,
                                                   "numWins_Draft": 30, "numLoses_Draft": 40}]})"));
    game.RequestPlayerRanking();
    Settle();
    ASSERT_EQ(Sent("GET", kLobbyBoards + "elo2draft/alltime").size(), 1u);
    EXPECT_EQ(Sent("GET", kLobbyBoards + "elo2draft/alltime")[0].target, kLobbyBoards + "elo2draft/alltime?limit=10&offset=0");
    // In the draft arena the rows take the "_Draft" wins: Cy's clientId u2 is row 1, which gets 30
    // and 40 rather than 8 and 2.
    EXPECT_EQ(game.m_leaderboardWins[1], 30);
    EXPECT_EQ(game.m_leaderboardLoses[1], 40);
    EXPECT_EQ(game.m_numWins, 4);
}

TEST_F(OnlineLobby, LeaderboardPagesAndTheirButtons)
{
    // Each case sets a rank and a page offset, then checks the query, the rows kept and both page
    // buttons.
    const struct {
        const char* name;
        int rank;
        int offset;
        HttpReply reply;
        const char* target;   // after the board's path
        std::vector<int> positions;
        int up;
        int down;
    } cases[] = {
        {"rank 3 at the top", 3, 0, Reply(200, LeaderboardRows(10, 1)), "alltime?limit=10&offset=0",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, GUI_ELEMENT_STATE__DISABLED, GUI_ELEMENT_STATE__NORMAL},
        {"seven rows: the last page", 37, 0, Reply(200, LeaderboardRows(7, 33)), "alltime?limit=10&offset=32",
         {33, 34, 35, 36, 37, 38, 39}, GUI_ELEMENT_STATE__NORMAL, GUI_ELEMENT_STATE__DISABLED},
        {"twelve rows hold ten", 37, 10, Reply(200, LeaderboardRows(12, 43)), "alltime?limit=10&offset=42",
         {43, 44, 45, 46, 47, 48, 49, 50, 51, 52}, GUI_ELEMENT_STATE__NORMAL, GUI_ELEMENT_STATE__NORMAL},
        {"no rows", 37, 0, Reply(200, R"({"data": []})"), "alltime?limit=10&offset=32", {},
         GUI_ELEMENT_STATE__NORMAL, GUI_ELEMENT_STATE__DISABLED},
        {"refused: both stay disabled", 37, 0, Reply(500, LeaderboardRows(10, 33)), "alltime?limit=10&offset=32", {},
         GUI_ELEMENT_STATE__DISABLED, GUI_ELEMENT_STATE__DISABLED},
    };
    // Both the arena page and the lobby page are built, so the page buttons exist to be checked.
    InLobby();
    game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
    // The users' statistics are refused, so each page ends without names and the chains stop
    // there.
    server.SetReply("POST", "/multiplayer/get_users_stats", Reply(503, ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the rows of the previous case, so an empty or refused page shows no positions.
        game.m_leaderboardCount = 0;
        game.m_rank = c.rank;
        game.m_leaderboardOffset = c.offset;
        const size_t before = server.Requests().size();
        server.SetReply("GET", kLobbyBoards + "elo4extreme/alltime", c.reply);
        // Query offsets: rank 37 gives 32 and the top page 0; a page offset of 10 moves it to 42.
        // Page up is disabled at offset 0, and page down is disabled when fewer than ten rows
        // came; twelve rows are cut to ten.
        game.RequestLeaderboardPage(c.offset);
        // Disabled while the page is on its way.
        EXPECT_EQ(ButtonState("MULTIPLAYER_LEADERBOARD_PAGE_UP"), GUI_ELEMENT_STATE__DISABLED);
        EXPECT_EQ(ButtonState("MULTIPLAYER_LEADERBOARD_PAGE_DOWN"), GUI_ELEMENT_STATE__DISABLED);
        Pass();
        ASSERT_GT(server.Requests().size(), before);
        // The first request after the call is the page request itself.
        EXPECT_EQ(server.Requests()[before].target, kLobbyBoards + "elo4extreme/" + c.target);
        EXPECT_EQ(Positions(), c.positions);
        EXPECT_EQ(ButtonState("MULTIPLAYER_LEADERBOARD_PAGE_UP"), c.up);
        EXPECT_EQ(ButtonState("MULTIPLAYER_LEADERBOARD_PAGE_DOWN"), c.down);
        // The chain started by this page is left to finish before the next case counts requests.
        Settle();
    }

    // A player listed twice gets both rows filled; rows of before are emptied by the next page request.
    game.m_rank = 37;
    // The same user appears at rows 0 and 2.
    server.SetReply("GET", kLobbyBoards + "elo4extreme/alltime",
                    Reply(200, R"({"data": [{"userId": "twin", "point": 5}, {"userId": "solo", "point": 4},
                                            {"userId": "twin", "point": 3}]})"));
    server.SetReply("POST", "/multiplayer/get_users_stats",
                    Reply(200, R"({"usersStats": [{"userId": "Twin", "clientId": "twin", "numWins": 7, "numLoses": 1}]})"));
    game.RequestLeaderboardPage(0);
    Settle();
    EXPECT_EQ(game.m_leaderboardNames[0], "Twin");
    // A single statistics entry fills every row with its clientId.
    EXPECT_EQ(game.m_leaderboardNames[2], "Twin");
    EXPECT_EQ(game.m_leaderboardWins[2], 7);
    EXPECT_EQ(game.m_leaderboardNames[1], "");
    const rapidjson::Document body = ParseBody(Sent("POST", "/multiplayer/get_users_stats").back());
    EXPECT_EQ(BodyMembers(body), (std::vector<std::string> {"clientIds"}));
    // The duplicate id is sent twice: one id per row, and no other member in the body.
    EXPECT_EQ(body["clientIds"].Size(), 3u);
    server.SetReply("GET", kLobbyBoards + "elo4extreme/alltime", Reply(503, ""));
    // The rows are emptied as soon as the page is asked for, before any reply; this one is
    // refused.
    game.RequestLeaderboardPage(0);
    EXPECT_EQ(game.m_leaderboardNames[0], "");
    EXPECT_EQ(game.m_leaderboardUserIds[2], "");
    EXPECT_EQ(game.m_leaderboardPositions[1], 0);
    Settle();
}

TEST_F(OnlineLobby, RankingRepliesOfEveryKind)
{
    // Each case starts from rank 12 and offset 20, so an unchanged rank shows the reply was
    // ignored.
    const struct {
        const char* name;
        HttpReply reply;
        int rank;          // from 12, offset from 20
        int offset;
        bool pageAsked;
        size_t errors;
    } cases[] = {
        {"ranked", Reply(200, R"({"allTime": {"rank": 5}})"), 5, 0, true, 0},
        {"unranked here", Reply(404, ""), -1, 0, false, 0},
        {"server fault", Reply(500, R"({"allTime": {"rank": 5}})"), 12, 20, false, 0},
        {"rank as text", Reply(200, R"({"allTime": {"rank": "5"}})"), 12, 20, false, 1},
        {"no allTime", Reply(200, R"({"rank": 5})"), 12, 20, false, 1},
    };
    // The page and the statistics are refused, so the chains end after the ranking.
    server.SetReply("GET", kLobbyBoards + "elo4extreme/alltime", Reply(503, ""));
    server.SetReply("GET", "/multiplayer/get_stats", Reply(503, ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_rank = 12;
        game.m_leaderboardOffset = 20;
        const size_t pagesBefore = Sent("GET", kLobbyBoards + "elo4extreme/alltime").size();
        const size_t errorsBefore = log.Count("Parse json error: ");
        server.SetReply("GET", kLobbyBoards + "elo4extreme/users/uid-7", c.reply);
        game.RequestPlayerRanking();
        Settle();
        EXPECT_EQ(game.m_rank, c.rank);
        EXPECT_EQ(game.m_leaderboardOffset, c.offset);
        EXPECT_EQ(Sent("GET", kLobbyBoards + "elo4extreme/alltime").size() - pagesBefore, c.pageAsked ? 1u : 0u);
        EXPECT_EQ(log.Count("Parse json error: ") - errorsBefore, c.errors);
    }
}

TEST_F(OnlineLobby, TimeOutsLayOutTheArenaChoiceOnlyForAPlayerNotLockedOut)
{
    // The page is rebuilt while free, and then the state is set to locked for 5 minutes, so each
    // field that stays at those values shows a reply that left it alone.
    const struct {
        const char* name;
        HttpReply reply;
        bool arenaShown;   // with the page laid out before
        bool locked;
        int minutes;       // from 5
    } cases[] = {
        {"locked out", Reply(200, R"({"timeout": true, "timeoutMinutes": 30})"), false, true, 30},
        {"free", Reply(200, R"({"timeout": false})"), true, false, 5},
        {"free, told in words", Reply(200, R"({"timeout": "true", "timeoutMinutes": 30})"), true, false, 5},
        {"free, not told", Reply(200, R"({})"), true, false, 5},
        {"refused: nothing changes", Reply(500, R"({"timeout": false})"), true, true, 5},
        {"minutes missing: locked, page gone", Reply(200, R"({"timeout": true})"), false, true, 5},
    };
    InLobby();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
        game.m_hasTimeout = false;
        game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
        game.m_hasTimeout = true;
        game.m_timeoutMinutes = 5;
        server.SetReply("GET", "/accounts/get_player_timeouts", c.reply);
        game.RequestPlayerTimeouts();
        Pass();
        EXPECT_EQ(PageOpen(GUI_PAGE__MULTIPLAYER_ARENA_SELECT), c.arenaShown);
        EXPECT_EQ(ButtonCount("DRAFT_ARENA_SELECT"), c.arenaShown ? 1 : 0);
        EXPECT_EQ(game.m_hasTimeout, c.locked);
        EXPECT_EQ(game.m_timeoutMinutes, c.minutes);
    }
    // The time-outs are asked for with the player's user id.
    EXPECT_EQ(Sent("GET", "/accounts/get_player_timeouts")[0].target, "/accounts/get_player_timeouts?userId=kobitfan");

    // Away from the arena choice a late reply lays out nothing that would be clicked unseen.
    for (const int mode : {FRONT_END_MODE__MAIN_MENU, FRONT_END_MODE__MULTIPLAYER_LOBBY}) {
        game.m_frontEndMode = mode;
        game.m_draftArena = mode == FRONT_END_MODE__MULTIPLAYER_LOBBY;
        game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
        server.SetReply("GET", "/accounts/get_player_timeouts", Reply(200, R"({"timeout": false})"));
        game.RequestPlayerTimeouts();
        Pass();
        EXPECT_EQ(ButtonCount("DRAFT_ARENA_SELECT"), 0) << mode;
        EXPECT_FALSE(game.m_hasTimeout);
    }
}

TEST_F(OnlineLobby, TheLobbyAsksTheTimeOutsAfterTheVersionAndTheSearchAsksNoneAndKeepsTheArena)
{
    server.SetReply("GET", "/orvane_version",
                    Reply(200, std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}"));
    server.SetReply("GET", "/accounts/get_player_timeouts", Reply(200, R"({"timeout": false})"));
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    game.m_draftArena = true;
    game.m_matchStarted = true;
    // The action clears the arena and the match state at once, before any reply arrives.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__MULTIPLAYER);
    EXPECT_FALSE(game.m_draftArena);
    EXPECT_FALSE(game.m_matchStarted);
    Settle();
    const std::string text = Output();
    const size_t version = text.find("Checking Orvane version\nRequest url : ");
    const size_t timeouts = text.find("Getting the mutiplayer player timesouts for the userId.\nRequest url : ");
    ASSERT_NE(version, std::string::npos);
    ASSERT_NE(timeouts, std::string::npos);
    // The time-outs request comes after the version check in the log.
    EXPECT_LT(version, timeouts);
    EXPECT_EQ(ButtonCount("DRAFT_ARENA_SELECT"), 1);

    server.SetReply("GET", kLobbyBoards + "elo2draft/users/uid-7", Reply(404, ""));
    // The unranked (404) reply still lets the draft choice close the arena page.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__DRAFT_ARENA_SELECT);
    Settle();
    EXPECT_FALSE(PageOpen(GUI_PAGE__MULTIPLAYER_ARENA_SELECT));
    game.m_matchStarted = true;
    game.m_turnTimeLeft = 3.0f;
    // Starting the search resets the match, with a turn time of 45, keeps the draft arena and
    // opens the search page, without a new version or time-outs request.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__START_MATCH_MAKING);
    // The match state is reset, the arena chosen stays, and neither the version nor the time-outs are asked.
    EXPECT_FALSE(game.m_matchStarted);
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, 45.0f);
    EXPECT_TRUE(game.m_draftArena);
    EXPECT_TRUE(game.m_matchmaking);
    EXPECT_TRUE(PageOpen(GUI_PAGE__MULTIPLAYER_SEARCH));
    EXPECT_TRUE(game.m_playerTimeoutsResponse.IsEmpty());
    EXPECT_TRUE(game.m_versionResponse.IsEmpty());
    game.CancelMatchmaking();
    Settle();
    EXPECT_EQ(Sent("GET", "/accounts/get_player_timeouts").size(), 1u);
    EXPECT_EQ(Sent("GET", "/orvane_version").size(), 1u);
    // After cancelling, each request has been made once and the arena buttons are gone.
    EXPECT_EQ(ButtonCount("DRAFT_ARENA_SELECT"), 0);
}

TEST_F(OnlineLobby, LeavingTheLobbyTakesTheArenaButtonsAlong)
{
    InLobby();
    ASSERT_EQ(ButtonCount("DRAFT_ARENA_SELECT"), 1);
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.SetMultiplayerLobbyPanelVisible(true);
    // The timer is set to its duration so the lobby counts as fully faded in, which lets the
    // cancel act at once.
    game.m_lobbyFade.timer = game.m_lobbyFade.duration;
    // Both flags are set so that HandleCancel treats this as a complete cancel.
    game.m_cancelPressed = true;
    game.m_cancelArmed = true;
    game.HandleCancel(0.0f);
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAIN_MENU);
    EXPECT_EQ(ButtonCount("DRAFT_ARENA_SELECT"), 0);
    EXPECT_EQ(ButtonCount("EXTREME_ARENA_SELECT"), 0);
}

TEST_F(OnlineLobby, EachGuiCodeSendsItsRequest)
{
    // The balance queries page by 8 rows: page 2 gives offset 16, the previous page 8 and the next
    // 24.
    const std::string balance = "GET /lumexs/lumex_balance?userId=kobitfan&limit=8&offset=";
    const struct {
        int code;
        // Sorted because an action that sends two requests may send them in either order.
        std::vector<std::string> requests;   // sorted
    } cases[] = {
        {GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS, {"POST /lumexs/claim_lumexs"}},
        {GUI_BUTTON_ACTION__REFRESH_TRANSACTIONS, {balance + "16"}},
        {GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_PREVIOUS_PAGE, {balance + "8"}},
        {GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_NEXT_PAGE, {balance + "24"}},
        {GUI_BUTTON_ACTION__TRANSACTION_HISTORY, {balance + "16"}},
        {GUI_BUTTON_ACTION__BUY_CONSUMABLES, {"GET /inventory/get_consumables_config", balance + "16"}},
        {GUI_BUTTON_ACTION__DRAFT_ARENA_SELECT, {"GET " + kLobbyBoards + "elo2draft/users/uid-7"}},
        {GUI_BUTTON_ACTION__EXTREME_ARENA_SELECT, {"GET " + kLobbyBoards + "elo4extreme/users/uid-7"}},
        {GUI_BUTTON_ACTION__LEADERBOARD_PAGE_UP, {"GET " + kLobbyBoards + "elo4extreme/alltime?limit=10&offset=22"}},
        {GUI_BUTTON_ACTION__LEADERBOARD_PAGE_DOWN, {"GET " + kLobbyBoards + "elo4extreme/alltime?limit=10&offset=42"}},
        {GUI_BUTTON_ACTION__SHOP_PANEL_CONFIRM_POPUP, {"POST /inventory/update_consumable"}},
        {GUI_BUTTON_ACTION__MULTIPLAYER, {"GET /accounts/get_player_timeouts?userId=kobitfan", "GET /orvane_version"}},
        {GUI_BUTTON_ACTION__CLOSE_TRANSACTION, {}},
    };
    // A consumable has to be in the shop for the confirm popup to send its update.
    game.m_itemManager->AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE,
                                         ARMOR_CLASS__NOT_ARMOR, "Potion", "", "POTION",
                                         "equipment/icons/items/POTION.png", 100, 5.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Every case starts from the same state, so each expected query is computed from these
        // values.
        game.m_transactionsPage = 2;
        game.m_rank = 37;
        game.m_leaderboardOffset = 0;
        game.m_draftArena = false;
        game.m_shopTab = 0;
        game.m_menuCursor = 0;
        game.m_listScrollOffset = 0;
        const size_t before = server.Requests().size();
        game.RunGuiButtonAction(c.code);
        WaitForReplies();
        std::vector<std::string> sent = Targets();
        // Only the requests made by this action are kept.
        sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
        std::sort(sent.begin(), sent.end());
        EXPECT_EQ(sent, c.requests);
        // Chained requests are allowed to finish here, so they aren't counted against the next
        // case.
        Settle();   // the chains their replies start
    }
}

// ---- the battle log's pages ----

TEST_F(OnlineLobby, ABattleLogPageComesFromTheSearchServiceOrItsLocalFile)
{
    const std::string page = R"({"totalCount": 7, "battleHistory": [{"battleName": "from the service"}]})";
    server.SetReply("GET", "/kobits_search", Reply(200, page));
    // A static fetch of one page from the given base URL, with a limit of 5000 ms.
    auto fetch = [this](int number) { return TeskGame::FetchBattleHistoryPage(server.BaseUrl(), number, 5000); };
    // Returns "-" for a missing document or one that is not an object.
    auto name = [](const std::shared_ptr<rapidjson::Document>& d) {
        return d && d->IsObject() ? std::string((*d)["battleHistory"][0]["battleName"].GetString()) : std::string("-");
    };

    EXPECT_EQ(name(fetch(0)), "from the service");
    const auto asked = Sent("GET", "/kobits_search");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].target, "/kobits_search?page=0");
    // The page is asked for as JSON with no authorization header.
    EXPECT_EQ(asked[0].headers.at("accept"), "application/json");
    EXPECT_EQ(asked[0].headers.count("authorization"), 0u);
    EXPECT_NE(Output().find("Fetching results"), std::string::npos);

    // A local page of valid JSON stands in for the service's, for its own page only.
    testsupport::WriteFile("media/battle_history_1.json",
                           R"({"totalCount": 7, "battleHistory": [{"battleName": "from the file"}]})");
    EXPECT_EQ(name(fetch(0)), "from the service");
    EXPECT_EQ(name(fetch(1)), "from the file");
    EXPECT_EQ(Sent("GET", "/kobits_search").back().target, "/kobits_search?page=1");
    // A file that is not JSON is passed over in favour of the service's page.
    testsupport::WriteFile("media/battle_history_1.json", "{ not json");
    EXPECT_EQ(name(fetch(1)), "from the service");
    // A service page that is not JSON leaves the page without a value, unless the file has one.
    server.SetReply("GET", "/kobits_search", Reply(200, "<html>"));
    // A service page that isn't JSON still gives a document, but one that is not an object; a
    // valid file then takes its place.
    const auto broken = fetch(1);
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsObject());
    testsupport::WriteFile("media/battle_history_1.json",
                           R"({"totalCount": 7, "battleHistory": [{"battleName": "from the file"}]})");
    EXPECT_EQ(name(fetch(1)), "from the file");
}

TEST_F(OnlineLobby, AFailedBattleLogFetchLogsItsFourErrors)
{
    const struct {
        const char* name;
        HttpReply reply;
        long timeoutMs;
        const char* status;
        const char* transportCode;
    } cases[] = {
        {"server fault", Reply(500, R"({"totalCount": 7})"), 5000, ": 500\n", ": 0\n"},
        {"silent server", HttpReply {200, {}, "", true}, 300, ": 0\n", ": 28\n"},
    };
    // The file stands in only for a page the service gave.
    testsupport::WriteFile("media/battle_history_0.json", R"({"totalCount": 7})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t errorsBefore = log.Count(": ERROR: ");
        const std::string logBefore = log.Text();
        server.SetReply("GET", "/kobits_search", c.reply);
        const auto document = TeskGame::FetchBattleHistoryPage(server.BaseUrl(), 0, c.timeoutMs);
        ASSERT_NE(document, nullptr);
        EXPECT_FALSE(document->IsObject());
        // Each failure adds exactly four error lines to the log.
        EXPECT_EQ(log.Count(": ERROR: ") - errorsBefore, 4u);
        const std::string added = log.Text().substr(logBefore.size());
        EXPECT_NE(added.find("Failed to fetch battle results\n"), std::string::npos) << added;
        EXPECT_NE(added.find(c.status), std::string::npos) << added;
        EXPECT_NE(added.find(c.transportCode), std::string::npos) << added;
    }
}

TEST_F(OnlineLobby, TheBattleLogsPageButtonsFetchFromTheConfiguredService)
{
    settings.m_searchServiceUrl = server.BaseUrl() + "/";
    // The login state brings a rank of -1 with "Unranked", 8 transactions per page and a claim
    // share of 50.
    game.InitLoginState(settings);
    EXPECT_EQ(game.m_rank, -1);
    EXPECT_EQ(game.m_rankingText, "Unranked");
    EXPECT_EQ(game.m_transactionsPerPage, 8);
    EXPECT_EQ(game.m_tokenClaimPercent, 50);
    server.SetReply("GET", "/kobits_search", Reply(200, R"({"totalCount": 13, "battleHistory": []})"));
    game.m_battleHistoryPage = 0;
    // From page 0 the next-page button asks for page 1, fetched in the background from the search
    // service set above.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__BATTLE_HISTORY_NEXT_PAGE);
    // Waits up to 500 x 10 ms = 5 s for the background fetch to finish.
    for (int i = 0; i < 500 && game.m_battleHistoryFetcher.RunningCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The finished answer becomes m_battleHistory only through this call.
    game.AcceptBattleHistoryAnswers();
    ASSERT_NE(game.m_battleHistory, nullptr);
    ASSERT_TRUE(game.m_battleHistory->IsObject());
    EXPECT_EQ((*game.m_battleHistory)["totalCount"].GetInt(), 13);
    ASSERT_EQ(Sent("GET", "/kobits_search").size(), 1u);
    EXPECT_EQ(Sent("GET", "/kobits_search")[0].target, "/kobits_search?page=1");
}
