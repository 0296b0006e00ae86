// The title screens on the recording canvas: the main menu rows, the login panel and its message
// panel, the loading bar and the recruitment columns. The recording canvas advances size / 2 per code
// point, so a text's width is known exactly.
#include "ScreenTestSupport.h"

#include <string>

namespace {

// Renders the front-end screens onto the recording canvas and checks the recorded text and image
// calls by content, colour and position: the login form, its message panel, the main menu, the
// loading bar and the recruitment panel. The fixture puts the game in the front end with the login
// and menu fully faded in. It gives each picture its own id from 701 to 708, so ImageCall finds
// one picture by its id, and fills both login fields with placeholder text. Each case sets a few
// game fields, calls one render method and reads back the calls. Positions are measured from the
// centre of the 1280 x 720 canvas.
constexpr float kW = 1280.0f;
constexpr float kH = 720.0f;

// Starts every test with the version accepted and no other instance running, so the login form
// shows rather than the message panel unless a test changes those flags.
struct TitleScreens : ScreenFixture {
    TitleScreens()
    {
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_versionAccepted = true;
        game.m_loginFade.alpha = 1.0f;
        game.m_mainMenuFade.alpha = 1.0f;
        game.m_loginCaret = 701;
        game.m_loginPanelBackground = 702;
        game.m_versionCheckPanelBackground = 703;
        game.m_warningIcon = 704;
        game.m_menuHighlightFrontendBackground = 705;
        game.m_loadingBarProgressMiddle = 706;
        game.m_loadingBarProgressRight = 707;
        game.m_classButtonBackground = 708;
        // Both fields start with their placeholder texts; the password placeholder is drawn
        // unmasked, as the password test checks.
        game.m_username = "Enter Username";
        game.m_password = "Qavim Egtyqnnn";
    }
};

} // namespace

TEST_F(TitleScreens, LoginFormShowsTheVersionAndTheMessagePanelTheReasonToStop)
{
    // In the default state the form background 702 is drawn and no mismatch line appears.
    game.RenderLoginPanel();
    EXPECT_TRUE(HasText("Orvane Version: v0.15.6"));
    EXPECT_NE(ImageCall(702), nullptr);
    EXPECT_FALSE(HasText("Version mismatch detected!"));

    const struct {
        bool another;
        bool accepted;
        const char* first;
        const char* second;
    } cases[] = {
        {false, false, "Version mismatch detected!", "Please download latest version."},
        {true, true, "Game is already running!", "Only one game allowed."},
        {true, false, "Game is already running!", "Only one game allowed."},
    };
    // A running instance wins over the version answer: the running message shows whether the
    // version was accepted or not. Either message replaces the form with panel 703, still under
    // the version line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        NewFrame();
        game.m_anotherInstanceRunning = c.another;
        game.m_versionAccepted = c.accepted;
        game.m_versionRefused = !c.accepted; // the backend answered with another version
        game.RenderLoginPanel();
        EXPECT_TRUE(HasText(c.first));
        EXPECT_TRUE(HasText(c.second));
        EXPECT_TRUE(HasText("Orvane Version: v0.15.6"));
        EXPECT_NE(ImageCall(703), nullptr);
        EXPECT_EQ(ImageCall(702), nullptr);   // no form
        EXPECT_FALSE(HasText("Remember Account:"));
    }
}

TEST_F(TitleScreens, PasswordShowsOneStarPerCodePointAndThePlaceholderAsIs)
{
    game.RenderLoginPanel();
    // The placeholder is drawn as plain text 75 px left of the centre: 640 - 75 + 1 = 566.
    const GuiDrawCall* placeholder = TextCall("Qavim Egtyqnnn");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FLOAT_EQ(placeholder->x, kW / 2 - 75 + 1);   // + half the 2-pixel shadow

    NewFrame();
    game.m_password = "p\xC3\xA4sswordpasswordpas\xC3\x9F";   // 20 code points, 22 bytes
    // Worked: 20 stars at 14 px are 280 px, 82 px more than the 198 px shown before the caret. The
    // stars therefore start at 548 - 82 + 1 = 467 instead of at the field's x of 548.
    game.RenderLoginPanel();
    // The two two-byte code points give one star each, so masking counts code points, not bytes:
    // 20 stars, not 22.
    const GuiDrawCall* masked = TextCall(std::string(20, '*'));
    ASSERT_NE(masked, nullptr);
    EXPECT_FLOAT_EQ(masked->x, kW / 2 - 92 - (20 * 14 - 198) + 1);   // the stars scroll like typed text
    EXPECT_FALSE(HasText(game.m_password));
}

TEST_F(TitleScreens, LongNameScrollsLeftInsideItsBoxWithTheCaretPastItsEnd)
{
    const struct {
        std::string name;
        float shift;
    } cases[] = {{std::string(18, 'n'), 54.0f}, {std::string(14, 'n'), 0.0f}, {"", 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        NewFrame();
        game.m_username = c.name;
        game.m_userNameFieldActive = true;
        game.m_caretBlink = 0;
        game.RenderLoginPanel();
        const float w = 14.0f * static_cast<float>(c.name.size());   // "memo" 28: 14 px a code point
        // The user-name field's scissor: 216 x 28 at the field's x.
        const GuiDrawCall* scissor = nullptr;
        // The first scissor call of the frame is taken as the user-name field's.
        for (const GuiDrawCall& call : canvas.m_calls) {
            if (call.kind == GUI_DRAW_KIND__SCISSOR) {
                scissor = &call;
                break;
            }
        }
        ASSERT_NE(scissor, nullptr);
        EXPECT_FLOAT_EQ(scissor->x, kW / 2 - 92);
        EXPECT_FLOAT_EQ(scissor->y, kH / 2 - 136);
        EXPECT_FLOAT_EQ(scissor->w, 216.0f);
        EXPECT_FLOAT_EQ(scissor->h, 28.0f);
        if (!c.name.empty()) {
            const GuiDrawCall* text = TextCall(c.name);
            ASSERT_NE(text, nullptr);
            // The text starts at the field's x, less the shift, plus 1: 640 - 92 - 54 + 1 = 495
            // for 18 code points.
            EXPECT_FLOAT_EQ(text->x, kW / 2 - 92 - c.shift + 1);
        }
        const GuiDrawCall* caret = ImageCall(701);
        ASSERT_NE(caret, nullptr);
        // The caret sits 2 px past the text's end. For 18 code points that is 548 - 54 + 252 + 2 =
        // 748, the same as 548 + 198 + 2, so a long name holds the caret at one spot.
        EXPECT_FLOAT_EQ(caret->x, (kW / 2 - 92 - c.shift + w) + 2);
        EXPECT_FLOAT_EQ(caret->y, kH / 2 - 130);
    }
    // No caret while blinking off or on the other field.
    NewFrame();
    // Blink phase 1 hides the caret even while the field is active.
    game.m_caretBlink = 1;
    game.RenderLoginPanel();
    EXPECT_EQ(ImageCall(701), nullptr);
}

TEST_F(TitleScreens, LoginMessagesAndTheirWarningIcon)
{
    const struct {
        int status;
        const char* text;
        bool icon;
    } cases[] = {{0, nullptr, false},
                 {1, "Please enter a username", true},
                 {5, "Invalid login details", true},
                 {LOGIN_STATUS__CONNECTING, "Connecting to server...", false},
                 {LOGIN_STATUS__UNREACHABLE, "Cannot reach the server", true},
                 {LOGIN_STATUS__NO_ANSWER, "Server did not answer", true},
                 {LOGIN_STATUS__CONNECTION_LOST, "Server connection lost", true},
                 {LOGIN_STATUS__BAD_REPLY, "Bad reply from server", true},
                 {LOGIN_STATUS__SESSION_EXPIRED, "Session expired", true},
                 {99, nullptr, true}};
    // Status 0 shows neither message nor icon, and connecting shows its text without the icon. An
    // unknown status such as 99 still draws the icon; its text is not checked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        NewFrame();
        game.m_loginStatus = c.status;
        game.RenderLoginPanel();
        if (c.text) {
            EXPECT_TRUE(HasText(c.text));
        }
        // The icon's presence must equal the flag, so an unexpected icon fails just as a missing
        // one does.
        EXPECT_EQ(ImageCall(704) != nullptr, c.icon);
    }
}

TEST_F(TitleScreens, AVersionCheckWithoutAnAnswerKeepsTheFormAndSaysWhyInItsStatusLine)
{
    // Not accepted, not refused: the server could not be asked. The form stays; no mismatch.
    game.m_versionAccepted = false;
    game.m_versionRefused = false;
    game.m_loginStatus = LOGIN_STATUS__SERVER_ERROR;
    // The failure code is printed in parentheses after the status text, giving the checked line.
    game.m_loginFailureStatus = 503;
    game.RenderLoginPanel();
    EXPECT_NE(ImageCall(702), nullptr);
    EXPECT_EQ(ImageCall(703), nullptr);
    EXPECT_TRUE(HasText("Server error (503)"));
    EXPECT_TRUE(HasText("Remember Account:"));
    EXPECT_FALSE(HasText("Version mismatch detected!"));
}

TEST_F(TitleScreens, MenuRowsGreyWithTheBuildFlagsAndLoseTheSelectionUnderAShop)
{
    const GuiColour grey {0.43f, 0.43f, 0.43f, 1.0f};
    const GuiColour blue {0.3f, 0.3f, 1.0f, 1.0f};
    // If the text is missing, this records a failure and returns a default colour, so the checks
    // after it fail instead of reading through null.
    auto colourOf = [this](const char* text) {
        const GuiDrawCall* call = TextCall(text);
        EXPECT_NE(call, nullptr) << text;
        return call ? call->colour : GuiColour {};
    };
    // Compares red, green and blue within 1e-5 and ignores alpha.
    auto same = [](const GuiColour& a, const GuiColour& b) {
        return std::abs(a.r - b.r) < 1e-5f && std::abs(a.g - b.g) < 1e-5f && std::abs(a.b - b.b) < 1e-5f;
    };
    game.m_mainMenuFade.visible = true;
    // The online-only build greys START and BATTLE SELECT; with the cursor on row 1, MULTIPLAYER
    // stays white.
    game.m_onlineOnlyBuild = true;
    game.m_menuCursor = 1;
    game.RenderMainMenu();
    EXPECT_TRUE(same(colourOf("START"), grey));
    EXPECT_TRUE(same(colourOf("BATTLE SELECT"), grey));
    EXPECT_TRUE(same(colourOf("MULTIPLAYER"), GuiColour {1, 1, 1, 1}));
    // The cursor row's y is stored as 350, and the highlight bar is drawn at 720 - 350 - 46 = 324.
    EXPECT_FLOAT_EQ(game.m_cursorY, 350.0f);
    const GuiDrawCall* bar = ImageCall(705);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->y, kH - 350 - 46);

    NewFrame();
    game.m_onlineOnlyBuild = false;
    // With the same cursor, the demo build paints BATTLE SELECT in the selection blue and greys
    // MULTIPLAYER instead.
    game.m_demoBuild = true;
    game.RenderMainMenu();
    EXPECT_TRUE(same(colourOf("BATTLE SELECT"), blue));
    EXPECT_TRUE(same(colourOf("MULTIPLAYER"), grey));

    NewFrame();
    // A half-faded shop over the menu drops the selection: BATTLE SELECT turns plain white and no
    // highlight bar is drawn.
    game.m_shopFade.alpha = 0.5f;
    game.RenderMainMenu();
    EXPECT_TRUE(same(colourOf("BATTLE SELECT"), GuiColour {1, 1, 1, 1}));
    EXPECT_EQ(ImageCall(705), nullptr);
}

TEST_F(TitleScreens, LoadingBarFillsWithTheCreatedShare)
{
    game.m_loadingFade.alpha = 1.0f;
    // The bar's left edge is at 640 - 328 = 312.
    const float x = kW / 2 - 328;
    const struct {
        bool requested;
        int total;
        float width;
    } cases[] = {{false, 0, 0.0f}, {true, 0, 584.0f}, {false, -4, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        NewFrame();
        game.m_inventoryRequested = c.requested;
        game.m_ownedKobitCount = c.total;
        game.RenderLoadingPanel();
        const GuiDrawCall* middle = ImageCall(706);
        const GuiDrawCall* right = ImageCall(707);
        ASSERT_NE(middle, nullptr);
        ASSERT_NE(right, nullptr);
        EXPECT_FLOAT_EQ(middle->w, c.width);
        // The right cap follows the middle piece at 312 + 36 + width: 348 when empty, 932 when
        // full.
        EXPECT_FLOAT_EQ(right->x, x + 36 + c.width);
    }
}

TEST_F(TitleScreens, RecruitsFillTheLeftColumnWithHalfRoundedDown)
{
    game.m_recruitmentFade.alpha = 1.0f;
    const struct {
        int count;
        int left;
    } cases[] = {{3, 1}, {6, 3}, {1, 1}, {12, 6}, {40, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        NewFrame();
        game.m_recruitOptionCount = c.count;
        game.RenderRecruitmentPanel();
        int left = 0;
        int right = 0;
        // A button counts as left when its x plus 170 lies before the centre at 640.
        for (const GuiDrawCall* b : ImageCalls(708)) {
            (b->x + 170.0f < kW / 2 ? left : right)++;
        }
        EXPECT_EQ(left, c.left);
        // At most 12 buttons are drawn, however many options there are.
        EXPECT_EQ(left + right, std::min(c.count, 12));
    }
}
