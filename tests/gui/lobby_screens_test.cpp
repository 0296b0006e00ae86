// The multiplayer lobby and the match loading bars on the recording canvas.
#include "ScreenTestSupport.h"

#include "gui/screens/LobbyLayout.h"
#include "party/CharacterManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Lobby positions are checked against the centre of this 1280 x 720 canvas. For example, the lobby
// panel's x of kLobbyW / 2 - 400 is 640 - 400 = 240.
constexpr float kLobbyW = 1280.0f;
constexpr float kLobbyH = 720.0f;

// Puts the game in the front end's multiplayer lobby with the lobby fade fully shown. It also
// gives every lobby image a distinct id (701 to 714, tier badges 721 to 725), so each test can
// find a drawn image by its id alone.
struct LobbyScreens : ScreenFixture {
    // Created with no collaborators. The lobby and loading bars reach it only through
    // game.m_characterManager, and the loading-bar test fills its pending roster.
    CharacterManager manager {nullptr, nullptr, nullptr};

    LobbyScreens()
    {
        // Runs before the assignments below, so the lobby state set here is what each test starts
        // from, whatever the login state leaves behind.
        game.InitLoginState(settings);
        game.m_characterManager = &manager;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
        game.m_lobbyFade = PanelFade {true, 1.0f, 0.5f, 1.0f};
        game.m_multiplayerLobbyBackground = 701;
        game.m_multiplayerDraftArena = 702;
        game.m_multiplayerExtremeArena = 703;
        game.m_multiplayerLockedOutBackground = 704;
        game.m_timerIcon = 705;
        game.m_rankingsBackground = 706;
        game.m_tierBackground = 707;
        game.m_starRatingIcon = 708;
        game.m_starRatingEmptyIcon = 709;
        game.m_multiplayerSearchPopupBackground = 710;
        game.m_loadingBarBackground = 711;
        game.m_loadingBarProgressLeft = 712;
        game.m_loadingBarProgressMiddle = 713;
        game.m_loadingBarProgressRight = 714;
        // Tier badge index t gets id 721 + t, so badge index 4 (unranked) is id 725 and index 1 is
        // id 722.
        for (int t = 0; t < 5; ++t) {
            game.m_tierBadges[t] = 721 + t;
        }
    }
    // Derived members are destroyed before the base fixture's game, so the game's pointer is
    // cleared before the manager it points at goes away.
    ~LobbyScreens() override { game.m_characterManager = nullptr; }

    // Each call starts a fresh recording, then draws the lobby and the loading bars in that order.
    // Every assertion therefore sees only this frame's calls.
    void Draw()
    {
        NewFrame();
        game.RenderMultiplayerLobby();
        game.RenderMatchLoadingBars();
    }
    // The text's colour as red, green, blue.
    static std::array<float, 3> Rgb(const GuiDrawCall* c) { return {c->colour.r, c->colour.g, c->colour.b}; }
    // Queues count roster characters, one per index. This count is the pending number the own
    // loading bar is filled from.
    void QueuePending(int count)
    {
        for (int i = 0; i < count; ++i) {
            manager.QueueRosterCharacter(i, false, "", "", "", "", "", "", "", "", true, "k", 1, 0, false, 10);
        }
    }
};

// Ordinary lobby text colour; red marks the player's own leaderboard row and a failed wait line.
const std::array<float, 3> kLobbyBrownRgb {0.506f, 0.322f, 0.251f};
const std::array<float, 3> kLobbyRedRgb {0.75f, 0.1f, 0.05f};

} // namespace

// The draft arena wins over the extreme one: with both set, the title is the draft title. Every
// title is 45 high and centred.
TEST_F(LobbyScreens, TitleFollowsTheArenaDraftFirst)
{
    const struct {
        bool draft;
        bool extreme;
        const char* title;
    } cases[] = {
        {false, false, "MULTIPLAYER"},
        {true, false, "MULTIPLAYER - DRAFT"},
        {false, true, "MULTIPLAYER - EXTREME"},
        {true, true, "MULTIPLAYER - DRAFT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        game.m_draftArena = c.draft;
        game.m_extremeArena = c.extreme;
        Draw();
        const GuiDrawCall* title = TextCall(c.title);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->size, 45.0f);
        EXPECT_EQ(title->align, GUI_TEXT_ALIGN__CENTRE);
    }
}

// With no timeout, both arena cards sit side by side: the draft card at 640 - 350 = 290 and the
// extreme card at 640 + 10 = 650. A timeout swaps them for the single lock-out card at 470, plus
// the timer icon.
TEST_F(LobbyScreens, ArenaChoiceShowsBothCardsOrOnlyTheLockOutCard)
{
    Draw();
    const GuiDrawCall* panel = ImageCall(701);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->x, kLobbyW / 2 - 400);
    EXPECT_FLOAT_EQ(panel->y, kLobbyH / 2 - 400);
    ASSERT_NE(ImageCall(702), nullptr);
    ASSERT_NE(ImageCall(703), nullptr);
    EXPECT_FLOAT_EQ(ImageCall(702)->x, kLobbyW / 2 - 350);
    EXPECT_FLOAT_EQ(ImageCall(703)->x, kLobbyW / 2 + 10);
    EXPECT_FLOAT_EQ(ImageCall(703)->y, kLobbyH / 2 - 240);
    EXPECT_EQ(ImageCall(704), nullptr);
    // The arena cards and the rankings page are exclusive: the rankings background is drawn only
    // once an arena is chosen.
    EXPECT_EQ(ImageCall(706), nullptr);   // no arena page yet

    game.m_hasTimeout = true;
    game.m_timeoutMinutes = 45;
    Draw();
    EXPECT_EQ(ImageCall(702), nullptr);
    EXPECT_EQ(ImageCall(703), nullptr);
    ASSERT_NE(ImageCall(704), nullptr);
    EXPECT_FLOAT_EQ(ImageCall(704)->x, kLobbyW / 2 - 170);
    ASSERT_NE(ImageCall(705), nullptr);
    EXPECT_FLOAT_EQ(ImageCall(705)->y, kLobbyH / 2 + 155);
    // Sand under brown, a pixel apart.
    int minutes = 0;
    for (const GuiDrawCall& c : canvas.m_calls) {
        minutes += c.kind == GUI_DRAW_KIND__TEXT && c.text == "45 Minutes" ? 1 : 0;
    }
    // The minutes line is drawn twice, a pixel apart.
    EXPECT_EQ(minutes, 2);
    EXPECT_EQ(Rgb(TextCall("45 Minutes")), kLobbyBrownRgb);
}

// With the fade halfway, the whole lobby panel moves up by the same offset through the gui origin.
// The search popup is drawn at fixed screen coordinates: 640 - 187 = 453 across and 360 - 197 =
// 163 down.
TEST_F(LobbyScreens, PanelSlidesWithItsFadeButThePopupStays)
{
    game.m_draftArena = true;
    game.m_matchmaking = true;
    game.m_lobbyFade = PanelFade {true, 0.25f, 0.5f, 0.5f};   // showing, halfway: s = -45 + 45 * 0.75
    Draw();
    const float s = -11.25f;
    // The slide is vertical only; the origin's x stays 0.
    EXPECT_FLOAT_EQ(game.m_guiOrigin.x, 0.0f);
    EXPECT_FLOAT_EQ(game.m_guiOrigin.y, s);
    EXPECT_FLOAT_EQ(ImageCall(701)->y, kLobbyH / 2 - 400 + s);
    EXPECT_FLOAT_EQ(ImageCall(706)->y, kLobbyH / 2 - 290 + s);
    // The panel's alpha follows the fade, here 0.5.
    EXPECT_FLOAT_EQ(ImageCall(701)->alpha, 0.5f);
    const GuiDrawCall* popup = ImageCall(710);
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->x, kLobbyW / 2 - 187);
    EXPECT_FLOAT_EQ(popup->y, kLobbyH / 2 - 197);
    // The title moves down the screen with the panel: its top-down y grows by s as well.
    const float titleShown = TextCall("MULTIPLAYER - DRAFT")->y;
    // Fully shown again, the title is back at its resting height, so the difference of the two y
    // values is exactly s.
    game.m_lobbyFade = PanelFade {true, 1.0f, 0.5f, 1.0f};
    Draw();
    EXPECT_FLOAT_EQ(titleShown - TextCall("MULTIPLAYER - DRAFT")->y, s);

    // Hidden: nothing drawn, the origin left to whoever shows.
    game.m_lobbyFade = PanelFade {false, 1.0f, 0.5f, 0.0f};
    game.m_matchLoading = true;
    game.m_guiOrigin = glm::vec2(3.0f, 4.0f);
    Draw();
    // A hidden lobby also suppresses the loading bars, even with m_matchLoading set. It leaves the
    // origin at the (3, 4) written just before.
    EXPECT_TRUE(canvas.m_calls.empty());
    EXPECT_FLOAT_EQ(game.m_guiOrigin.y, 4.0f);
}

// Rows are 32 apart, so row ten lies 9 * 32 = 288 below row one. The username is matched
// case-insensitively against the full stored name, and only the text shown is cut at '@'.
TEST_F(LobbyScreens, LeaderboardRowsMarkTheOwnRowAndDrawNamesAsText)
{
    game.m_extremeArena = true;
    game.m_username = "KobitFan@Mail.com";
    // The empty name is shown as "---", and the format-like name is drawn literally.
    const char* names[10] = {"alpha@x.io", "kobitfan@mail.COM", "", "%s%n%x", "kobitfan", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 10; ++i) {
        game.m_leaderboardNames[i] = names[i];
        game.m_leaderboardPositions[i] = 101 + i;
        game.m_leaderboardPoints[i] = 1500.25f - i;
        game.m_leaderboardWins[i] = 30 + i;
        game.m_leaderboardLoses[i] = 50 + i;
    }
    // A count past the ten rows held draws ten.
    game.m_leaderboardCount = 12;
    Draw();
    const GuiDrawCall* first = TextCall("101");
    const GuiDrawCall* last = TextCall("110");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    // 110 - 101 = 9 row steps of 32 each.
    EXPECT_FLOAT_EQ(last->y - first->y, 9 * 32.0f);
    EXPECT_EQ(TextCall("111"), nullptr);

    // The own row (full names, any case) is red in every column; the cut at '@' is only what shows.
    for (const char* text : {"102", "kobitfan", "1499.250", "31", "51"}) {
        SCOPED_TRACE(text);
        ASSERT_NE(TextCall(text), nullptr);
    }
    // Every column of row 102 is red: position, points (1500.25 - 1 printed with three decimals),
    // wins 31 and loses 51.
    for (const char* text : {"102", "1499.250", "31", "51"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Rgb(TextCall(text)), kLobbyRedRgb);
    }
    // "kobitfan" without the domain is someone else: brown, and drawn last of the two "kobitfan".
    EXPECT_EQ(Rgb(TextCall("105")), kLobbyBrownRgb);
    EXPECT_EQ(Rgb(TextCall("kobitfan")), kLobbyBrownRgb);
    EXPECT_TRUE(HasText("alpha"));
    EXPECT_TRUE(HasText("---"));
    EXPECT_TRUE(HasText("%s%n%x"));
    EXPECT_EQ(TextCall("alpha")->align, GUI_TEXT_ALIGN__CENTRE);
    EXPECT_EQ(TextCall("1500.250")->align, GUI_TEXT_ALIGN__LEFT);
}

// With no ranking reply yet, the standing shows tier 0, which uses badge index 4 (id 725, at 640 -
// 229 = 411). It also shows five empty stars and a multiplier of 0.0x.
TEST_F(LobbyScreens, OwnStandingBeforeAnyReplyAndWithStars)
{
    game.m_draftArena = true;
    Draw();
    EXPECT_TRUE(HasText("Unranked Tier"));
    EXPECT_TRUE(HasText("UNRANKED"));
    EXPECT_TRUE(HasText("Top 0.00%"));
    ASSERT_NE(ImageCall(725), nullptr);   // tier_5
    EXPECT_FLOAT_EQ(ImageCall(725)->x, kLobbyW / 2 - 229);
    EXPECT_EQ(ImageCalls(708).size(), 0u);
    EXPECT_EQ(ImageCalls(709).size(), 5u);
    bool multiplier = false;
    for (const GuiDrawCall& c : canvas.m_calls) {
        multiplier = multiplier || (c.kind == GUI_DRAW_KIND__TEXT && c.text.find("0.0x") != std::string::npos);
    }
    EXPECT_TRUE(multiplier);

    // The ranking text is drawn as given, with " Tier" appended, so "%s" appears literally.
    game.m_rankingText = "Gold %s";
    game.m_rankTier = 2;
    game.m_rank = 9;
    game.m_rankPercentile = 9.0f;
    game.m_rankStars = 3;
    Draw();
    EXPECT_TRUE(HasText("Gold %s Tier"));
    EXPECT_TRUE(HasText("RANK 9"));
    EXPECT_TRUE(HasText("Top 9.00%"));
    EXPECT_NE(ImageCall(722), nullptr);
    // The three leftmost are filled; drawn right to left so each overlaps its right neighbour.
    const auto filled = ImageCalls(708);
    ASSERT_EQ(filled.size(), 3u);
    ASSERT_EQ(ImageCalls(709).size(), 2u);
    for (int k = 0; k < 3; ++k) {
        // For k = 0, 1 and 2, the expected x values are 731, 757 and 783. These belong to
        // filled[2], filled[1] and filled[0], so the first filled star drawn is the rightmost.
        EXPECT_FLOAT_EQ(filled[2 - k]->x, kLobbyW / 2 + 91 + 26 * k);
    }
    EXPECT_GT(ImageCalls(709)[0]->x, filled[0]->x);

    const struct {
        int tier;
        int badge;
    } badges[] = {{0, 4}, {1, 0}, {4, 3}, {5, 4}, {-2, 4}};
    // Tiers 1 to 4 map to badge tier - 1. Tier 0, tier 5 and negative tiers all fall to badge 4,
    // the unranked one.
    for (const auto& b : badges) {
        EXPECT_EQ(GetTierBadgeIndex(b.tier), b.badge) << b.tier;
    }
}

// The state line always sits 40 below "Searching...". A wait line appears only for a found match
// that is not loading. It shows the wait to one decimal (12.34 becomes "12.3"). At zero or below
// it turns into the red failure line.
TEST_F(LobbyScreens, SearchPopupStateAndWaitLines)
{
    game.m_draftArena = true;
    game.m_matchmaking = true;
    const struct {
        int status;
        bool found;
        bool loading;
        float wait;
        const char* state;
        const char* waitLine;   // null: none
    } cases[] = {
        {Networking::NETWORK_STATUS__NONE, false, false, 20.0f, "NONE", nullptr},
        {Networking::NETWORK_STATUS__MATCHMAKING_IN_PROGRESS, false, false, 20.0f, "MATCHMAKING", nullptr},
        {Networking::NETWORK_STATUS__MATCHMAKING_IN_PROGRESS, true, false, 12.34f, "JOINING GAME",
         "Waiting for opponent: 12.3"},
        {Networking::NETWORK_STATUS__MATCHMAKING_DONE, true, false, 0.0f, "MATCHMAKING DONE",
         "OPPONENT FAILED TO JOIN GAME!"},
        {Networking::NETWORK_STATUS__CONNECTED_TO_SERVER, true, false, 3.0f, "CONNECTED TO SERVER",
         "Waiting for opponent: 3.0"},
        {Networking::NETWORK_STATUS__CONNECTION_DONE, true, false, 3.0f, "CONNECTION DONE", "Waiting for opponent: 3.0"},
        {Networking::NETWORK_STATUS__SETTING_UP_GAME, true, false, 3.0f, "SETTING UP GAME", "Waiting for opponent: 3.0"},
        {Networking::NETWORK_STATUS__INTERNET_ISSUE, true, false, -1.0f, "INTERNET ISSUE",
         "OPPONENT FAILED TO JOIN GAME!"},
        {Networking::NETWORK_STATUS__SERVER_LOST, false, false, 20.0f, "", nullptr},
        {Networking::NETWORK_STATUS__SETTING_UP_GAME, true, true, 3.0f, "LOADING GAME", nullptr},
        {Networking::NETWORK_STATUS__SERVER_LOST, true, true, 0.0f, "LOADING GAME", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.state);
        // The table keeps statuses as int, so they are cast back before being stored.
        game.m_messageHandler.m_status = static_cast<Networking::NetworkStatus>(c.status);
        game.m_matchFound = c.found;
        game.m_matchLoading = c.loading;
        game.m_cancelMatchmakingDelay = c.wait;
        Draw();
        ASSERT_TRUE(HasText("Searching..."));
        const GuiDrawCall* state = TextCall(c.state);
        ASSERT_NE(state, nullptr);
        EXPECT_FLOAT_EQ(state->y, TextCall("Searching...")->y + 40.0f);
        // Either wait-line form counts, so cases without a wait line are checked for both forms
        // being absent.
        const bool waiting = HasText("OPPONENT FAILED TO JOIN GAME!") ||
                             std::any_of(canvas.m_calls.begin(), canvas.m_calls.end(), [](const GuiDrawCall& d) {
                                 return d.text.rfind("Waiting for opponent", 0) == 0;
                             });
        EXPECT_EQ(waiting, c.waitLine != nullptr);
        if (c.waitLine) {
            ASSERT_TRUE(HasText(c.waitLine));
            EXPECT_EQ(Rgb(TextCall(c.waitLine)),
                      c.wait > 0.0f ? kLobbyBrownRgb : kLobbyRedRgb);
        }
    }
    // The lobby's connection gone while matchmaking: the state line says so (a found match is joined
    // without the lobby).
    game.m_messageHandler.m_lobbyUnreachable = true;
    for (const bool found : {false, true}) {
        game.m_messageHandler.m_status = Networking::NETWORK_STATUS__MATCHMAKING_IN_PROGRESS;
        game.m_matchFound = found;
        game.m_matchLoading = false;
        Draw();
        EXPECT_TRUE(HasText(found ? "JOINING GAME" : "CANNOT REACH THE LOBBY")) << found;
        EXPECT_FALSE(HasText("MATCHMAKING"));
    }
    // Matchmaking off with the lobby reachable again: the popup and its text go entirely.
    game.m_messageHandler.m_lobbyUnreachable = false;
    game.m_messageHandler.m_status = Networking::NETWORK_STATUS__NONE;
    game.m_matchmaking = false;
    Draw();
    EXPECT_FALSE(HasText("Searching..."));
    EXPECT_EQ(ImageCall(710), nullptr);
}

// The bar middle is 292 wide at full. The own fill is 292 * (total - pending) / total, rounded
// down: 4 and 1 give 219, 3 and 2 give 97. It is full once completion was sent, and 0 with no
// pending characters or a total of 0. Opponent progress is clamped to [0, 1] and NaN counts as 0:
// 1.2 gives 292, 0.999 gives 291.
TEST_F(LobbyScreens, LoadingBarsFillFromThePendingShareAndTheClampedProgress)
{
    game.m_draftArena = true;
    Draw();
    EXPECT_EQ(ImageCall(711), nullptr);   // not loading: no bars

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int total;
        int pending;
        bool complete;
        float opponent;
        float ownFill;
        float opponentFill;
    } cases[] = {
        {4, 1, false, 1.2f, 219.0f, 292.0f},
        {4, 0, false, 0.5f, 0.0f, 146.0f},
        {4, 0, true, -0.5f, 292.0f, 0.0f},
        {0, 2, false, nan, 0.0f, 0.0f},
        {3, 2, false, 0.999f, 97.0f, 291.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.pending));
        manager.m_pendingRoster.clear();
        QueuePending(c.pending);
        game.m_matchLoading = true;
        game.m_matchLoadTotal = c.total;
        game.m_loadingCompleteSent = c.complete;
        game.m_opponentLoadingProgress = c.opponent;
        Draw();
        const auto frames = ImageCalls(711);
        const auto lefts = ImageCalls(712);
        const auto middles = ImageCalls(713);
        const auto rights = ImageCalls(714);
        ASSERT_EQ(frames.size(), 2u);
        ASSERT_EQ(middles.size(), 2u);
        ASSERT_EQ(rights.size(), 2u);
        // Both bars start at 640 - 164 = 476, the own bar at y 345 and the opponent's at y 425.
        // The right cap follows 18 past the start plus the fill.
        const float X = kLobbyW / 2 - 164;
        EXPECT_FLOAT_EQ(frames[0]->x, X);
        EXPECT_FLOAT_EQ(frames[0]->y, kLobbyH / 2 - 15);
        EXPECT_FLOAT_EQ(frames[1]->y, kLobbyH / 2 + 65);
        EXPECT_FLOAT_EQ(middles[0]->w, c.ownFill);
        EXPECT_FLOAT_EQ(middles[1]->w, c.opponentFill);
        EXPECT_FLOAT_EQ(rights[0]->x, X + 18 + c.ownFill);
        EXPECT_FLOAT_EQ(rights[1]->x, X + 18 + c.opponentFill);
        EXPECT_FLOAT_EQ(lefts[0]->h, 18.0f);
        // The opponent bar's caps and middle are one pixel taller than the own bar's.
        EXPECT_FLOAT_EQ(lefts[1]->h, 19.0f);
        EXPECT_FLOAT_EQ(middles[1]->h, 19.0f);
        EXPECT_TRUE(HasText("Yourself:"));
        EXPECT_TRUE(HasText("Opponent:"));
    }
    // Leaves the manager with no queued characters.
    manager.m_pendingRoster.clear();
}

// Within the full front-end pass, the lobby panel is drawn after the map selector, and the loading
// bars after the lobby panel.
TEST_F(LobbyScreens, FrontEndRenderPassDrawsTheLobbyAfterTheMapSelector)
{
    game.m_mapSelectorBackground = 730;
    game.m_mapSelectorFade = PanelFade {true, 1.0f, 0.5f, 1.0f};
    game.m_draftArena = true;
    game.m_matchLoading = true;
    game.m_matchLoadTotal = 4;
    NewFrame();
    game.RenderGui();
    const auto images = DrawnImages();
    const auto at = [&images](int id) { return std::find(images.begin(), images.end(), id) - images.begin(); };
    // at returns images.size() for an id never drawn, so these assertions check that both ids are
    // present.
    ASSERT_LT(at(730), static_cast<long>(images.size()));
    ASSERT_LT(at(701), static_cast<long>(images.size()));
    EXPECT_LT(at(730), at(701));
    // The bars come after the panel (the login's loading panel shares the bar frame image).
    const auto bars = ImageCalls(711);
    ASSERT_FALSE(bars.empty());
    EXPECT_FLOAT_EQ(bars.back()->y, kLobbyH / 2 + 65);
    // The reverse find locates the last bar frame; base() is one past it, and that position must
    // lie after the panel's first draw.
    EXPECT_GT(std::find(images.rbegin(), images.rend(), 711).base() - images.begin(), at(701));

    // Outside the front end neither is drawn.
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    NewFrame();
    game.RenderGui();
    EXPECT_EQ(ImageCall(701), nullptr);
    // Other screens may still draw the bar frame image, so the check only rules out the lobby's
    // opponent bar position, 360 + 65 = 425.
    for (const GuiDrawCall* bar : ImageCalls(711)) {
        EXPECT_NE(bar->y, kLobbyH / 2 + 65);
    }
}
