// The multiplayer lobby: the arena choice or lock-out card, the arena's leaderboard page and the own
// standing, the search popup, and the two match loading bars.
#include "game/TeskGame.h"

#include "gui/GuiCanvas.h"
#include "gui/screens/LobbyLayout.h"
#include "gui/screens/ScreenLayout.h"
#include "party/CharacterManager.h"

#include <cstdio>
#include <string>

namespace {

GuiColour LobbyBrown(float a) { return MakeGuiColour(0.506f, 0.322f, 0.251f, a); }
GuiColour LobbySand(float a) { return MakeGuiColour(0.778f, 0.633f, 0.555f, a); }
GuiColour LobbySlate(float a) { return MakeGuiColour(0.502f, 0.549f, 0.549f, a); }
GuiColour LobbyAlertRed(float a) { return MakeGuiColour(0.75f, 0.1f, 0.05f, a); }
GuiColour LobbyWhite(float a) { return MakeGuiColour(1.0f, 1.0f, 1.0f, a); }
GuiColour LobbyBlack(float a) { return MakeGuiColour(0.0f, 0.0f, 0.0f, a); }

} // namespace

// Fade alpha 0 hides the whole lobby; the slide offset s is also stored in m_guiOrigin before
// anything is drawn.
void TeskGame::RenderMultiplayerLobby()
{
    const float a = m_lobbyFade.alpha;
    if (a <= 0.0f) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float s = PanelSlide45(m_lobbyFade);
    // Image y adds s while text y subtracts it, so with text measured from the opposite edge both
    // move the same way as the panel slides.
    m_guiOrigin = glm::vec2(0.0f, s);

    DrawGuiImage(W / 2.0f - 400.0f, H / 2.0f - 400.0f + s, 800.0f, 800.0f, a, m_multiplayerLobbyBackground);
    DrawShadowedText("memo", 45.0f, 3.0f, LobbyWhite(a), LobbyBlack(a), W / 2.0f, H / 2.0f + 325.0f - s,
                     GetLobbyTitle(m_draftArena, m_extremeArena), true, false);

    // One 160-byte buffer is reused for every formatted line; snprintf cuts off anything longer.
    char text[160];
    // With no arena chosen, only the choice cards or the lock-out card are drawn and the function
    // returns before any leaderboard data is read.
    if (!m_draftArena && !m_extremeArena) {
        const float Y = H / 2.0f - 240.0f + s;
        // A timeout replaces both arena cards with one centred card showing the remaining minutes.
        if (m_hasTimeout) {
            DrawGuiImage(W / 2.0f - 170.0f, Y, 340.0f, 480.0f, a, m_multiplayerLockedOutBackground);
            DrawTextBox("memo", 16.0f, LobbySlate(a), W / 2.0f - 105.0f, H / 2.0f - 70.0f - s, 226.0f,
                        "You are currently locked out of playing multiplayer matches for a certain period of time, "
                        "due to quitting matches unfairly.",
                        false);
            std::snprintf(text, sizeof(text), "%i Minutes", m_timeoutMinutes);
            DrawTextBox("memo", 30.0f, LobbySand(a), W / 2.0f - 25.0f, H / 2.0f - 195.0f - s, 380.0f, text, false);
            // The same text is drawn twice, sand then brown one pixel lower-right, so the sand
            // copy shows as an edge.
            DrawTextBox("memo", 30.0f, LobbyBrown(a), W / 2.0f - 24.0f, H / 2.0f - 194.0f - s, 380.0f, text, false);
            DrawGuiImage(W / 2.0f - 85.0f, H / 2.0f + 155.0f + s, 42.0f, 42.0f, a, m_timerIcon);
        } else {
            DrawGuiImage(W / 2.0f - 350.0f, Y, 340.0f, 480.0f, a, m_multiplayerDraftArena);
            DrawTextBox("memo", 16.0f, LobbySlate(a), W / 2.0f - 285.0f, H / 2.0f - 70.0f - s, 226.0f,
                        "Test your skills and meta against hundreds of opponents utilizing the same pool of "
                        "recruits and weapons.",
                        false);
            DrawGuiImage(W / 2.0f + 10.0f, Y, 340.0f, 480.0f, a, m_multiplayerExtremeArena);
            DrawTextBox("memo", 16.0f, LobbySlate(a), W / 2.0f + 75.0f, H / 2.0f - 70.0f - s, 226.0f,
                        "Anything goes in the Extreme Arena. Prepare to meet your toughest and most challenging "
                        "opponents.",
                        false);
        }
        return;
    }

    // The arena page.
    DrawGuiImage(W / 2.0f - 350.0f, H / 2.0f - 290.0f + s, 700.0f, 400.0f, a, m_rankingsBackground);
    DrawGuiImage(W / 2.0f - 345.0f, H / 2.0f + 120.0f + s, 280.0f, 240.0f, a, m_tierBackground);
    const float headY = H / 2.0f + 245.0f - s;
    DrawShadowedText("memo", 30.0f, 3.0f, LobbyBrown(a), LobbySand(a), W / 2.0f - 320.0f, headY, "RANK", false, false);
    DrawShadowedText("memo", 30.0f, 3.0f, LobbyBrown(a), LobbySand(a), W / 2.0f - 180.0f, headY, "PLAYER", false,
                     false);
    DrawShadowedText("memo", 30.0f, 3.0f, LobbyBrown(a), LobbySand(a), W / 2.0f + 40.0f, headY, "RATING", false,
                     false);
    DrawGuiImage(W / 2.0f + 160.0f, H / 2.0f - 280.0f + s, 36.0f, 36.0f, a, m_multiplayerWinsIcon);
    DrawGuiImage(W / 2.0f + 215.0f, H / 2.0f - 280.0f + s, 36.0f, 36.0f, a, m_multiplayerLosesIcon);

    // The row count comes from a helper over m_leaderboardCount, and every leaderboard array is
    // read at indices below it.
    const int rows = GetLobbyLeaderboardRowCount(m_leaderboardCount);
    for (int r = 0; r < rows; ++r) {
        // Each row's text y is 32 lower than the one before, so later ranks move down the page.
        const float y = H / 2.0f + 205.0f - s - 32.0f * static_cast<float>(r);
        // The row whose name matches the signed-in username is drawn in red, and so is every
        // number on that row.
        const GuiColour colour = IsOwnLeaderboardName(m_leaderboardNames[r], m_username) ? LobbyAlertRed(a)
                                                                                           : LobbyBrown(a);
        std::snprintf(text, sizeof(text), "%i", m_leaderboardPositions[r]);
        DrawShadowedText("memo", 22.0f, 2.0f, colour, LobbySand(a), W / 2.0f - 300.0f, y, text, true, false);
        const std::string name = GetLeaderboardShownName(m_leaderboardNames[r]);
        DrawShadowedText("memo", 22.0f, 2.0f, colour, LobbySand(a), W / 2.0f - 140.0f, y, name.c_str(), true, false);
        // Points print with three decimals, e.g. 1532.4 becomes "1532.400".
        std::snprintf(text, sizeof(text), "%.3f", m_leaderboardPoints[r]);
        DrawShadowedText("memo", 22.0f, 2.0f, colour, LobbySand(a), W / 2.0f + 40.0f, y, text, false, false);
        std::snprintf(text, sizeof(text), "%i", m_leaderboardWins[r]);
        DrawShadowedText("memo", 22.0f, 2.0f, colour, LobbySand(a), W / 2.0f + 170.0f, y, text, false, false);
        std::snprintf(text, sizeof(text), "%i", m_leaderboardLoses[r]);
        DrawShadowedText("memo", 22.0f, 2.0f, colour, LobbySand(a), W / 2.0f + 225.0f, y, text, false, false);
    }

    // The own standing: the tier's name comes from the ranking reply and is drawn as text.
    const std::string tierLine = m_rankingText + " Tier";
    DrawShadowedText("memo", 35.0f, 2.0f, LobbyBrown(a), LobbySand(a), W / 2.0f - 200.0f, H / 2.0f - 258.0f - s,
                     tierLine.c_str(), true, false);
    DrawGuiImage(W / 2.0f - 229.0f, H / 2.0f + 148.0f + s, 56.0f, 56.0f, a, m_tierBadges[GetTierBadgeIndex(m_rankTier)]);
    // A rank of -1 shows "UNRANKED" instead of a number.
    if (m_rank == -1) {
        std::snprintf(text, sizeof(text), "UNRANKED");
    } else {
        std::snprintf(text, sizeof(text), "RANK %i", m_rank);
    }
    DrawShadowedText("memo", 30.0f, 2.0f, LobbyBrown(a), LobbySand(a), W / 2.0f - 200.0f, H / 2.0f - 298.0f - s, text,
                     true, false);
    // %% prints a literal percent sign, so 12.5 shows as "Top 12.50%".
    std::snprintf(text, sizeof(text), "Top %.2f%%", m_rankPercentile);
    DrawShadowedText("memo", 25.0f, 2.0f, LobbyBrown(a), LobbySand(a), W / 2.0f - 200.0f, H / 2.0f - 333.0f - s, text,
                     true, false);
    // One decimal place, so a multiplier of 1.5 reads "a 1.5x multiplier".
    std::snprintf(text, sizeof(text), "Your current ranking tier is providing a %.1fx multiplier on rewards!",
                  m_rewardMultiplier);
    DrawTextBox("memo", 25.0f, LobbySand(a), W / 2.0f - 40.0f, H / 2.0f - 188.0f - s, 380.0f, text, true);
    DrawTextBox("memo", 25.0f, LobbyBrown(a), W / 2.0f - 39.0f, H / 2.0f - 187.0f - s, 380.0f, text, true);
    // Right to left, so each star lies over its right neighbour; they fill from the left.
    for (int k = 4; k >= 0; --k) {
        // Stars are 42 wide but 26 apart; with m_rankStars = 3, stars 0 to 2 are filled and 3 and
        // 4 empty.
        DrawGuiImage(W / 2.0f + 91.0f + 26.0f * static_cast<float>(k), H / 2.0f + 230.0f + s, 42.0f, 42.0f, a,
                     k < m_rankStars ? m_starRatingIcon : m_starRatingEmptyIcon);
    }

    // The search popup stays in place while the panel slides.
    if (m_matchmaking) {
        // No s is added here, so the popup stays centred whatever the fade.
        DrawGuiImage(W / 2.0f - 187.0f, H / 2.0f - 197.0f, 374.0f, 394.0f, a, m_multiplayerSearchPopupBackground);
        DrawShadowedText("memo", 25.0f, 2.0f, LobbyBrown(a), LobbySand(a), W / 2.0f, H / 2.0f + 113.0f,
                         "Searching...", true, false);
        DrawShadowedText("memo", 25.0f, 2.0f, LobbyBrown(a), LobbySand(a), W / 2.0f, H / 2.0f + 73.0f,
                         GetMatchStateText(m_messageHandler.m_status, m_matchFound, m_matchLoading,
                                           m_messageHandler.m_lobbyUnreachable),
                         true, false);
        // Once a match is found but loading has not started, the popup shows the opponent wait
        // countdown, or a failure message when it has run out.
        if (m_matchFound && !m_matchLoading) {
            if (m_cancelMatchmakingDelay > 0.0f) {
                std::snprintf(text, sizeof(text), "Waiting for opponent: %.1f", m_cancelMatchmakingDelay);
                DrawShadowedText("memo", 25.0f, 2.0f, LobbyBrown(a), LobbySand(a), W / 2.0f, H / 2.0f + 23.0f, text,
                                 true, false);
            } else {
                DrawShadowedText("memo", 25.0f, 2.0f, LobbyAlertRed(a), LobbySand(a), W / 2.0f, H / 2.0f + 23.0f,
                                 "OPPONENT FAILED TO JOIN GAME!", true, false);
            }
        }
    }
}

void TeskGame::RenderMatchLoadingBars()
{
    const float a = m_lobbyFade.alpha;
    // The bars show only while a match is loading and the lobby is still visible.
    if (!m_matchLoading || a <= 0.0f) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float s = PanelSlide45(m_lobbyFade);

    // Without a character manager the pending roster count is taken as zero.
    const int pending = m_characterManager ? m_characterManager->GetPendingRosterCount() : 0;
    // Both fills are used directly as the pixel width of the bar's middle piece.
    const float own = static_cast<float>(GetOwnLoadingBarFill(m_loadingCompleteSent, pending, m_matchLoadTotal));
    const float opponent = static_cast<float>(GetOpponentLoadingBarFill(m_opponentLoadingProgress));
    // The opponent's pieces are a pixel taller than the own ones.
    const struct {
        float y;
        float fill;
        float pieceHeight;
        float labelY;
        const char* label;
    } bars[] = {
        {H / 2.0f - 15.0f + s, own, 18.0f, H / 2.0f + 25.0f - s, "Yourself:"},
        {H / 2.0f + 65.0f + s, opponent, 19.0f, H / 2.0f - 55.0f - s, "Opponent:"},
    };
    // Left edge of the 328-wide bar, centring it on the screen.
    const float X = W / 2.0f - 164.0f;
    for (const auto& bar : bars) {
        DrawGuiImage(X, bar.y, 328.0f, 38.0f, a, m_loadingBarBackground);
        DrawGuiImage(X + 10.0f, bar.y + 10.0f, 8.0f, bar.pieceHeight, a, m_loadingBarProgressLeft);
        DrawGuiImage(X + 18.0f, bar.y + 10.0f, bar.fill, bar.pieceHeight, a, m_loadingBarProgressMiddle);
        // The right cap sits just after the middle piece, so the bar's total fill length is 8 +
        // fill + 8 pixels.
        DrawGuiImage(X + 18.0f + bar.fill, bar.y + 10.0f, 8.0f, bar.pieceHeight, a, m_loadingBarProgressRight);
        // Each label is placed at the bar's left edge, using its own text y from the table.
        DrawShadowedText("memo", 24.0f, 2.0f, LobbyBrown(a), LobbySand(a), X, bar.labelY, bar.label, false, false);
    }
}
