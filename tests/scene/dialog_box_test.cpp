// The dialog box: its file, the flow of lines under the player's confirms, the speakers its codes name,
// and the bubble it draws.
#include "scene/DialogTestSupport.h"

#include "AudioManager/SoundEventEnums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using dialogtest::DialogFixture;

namespace {

// Builds a dialog file header: the mode line, then the numLines count exactly as given, then the
// line blocks verbatim. The count is never checked against the blocks, so a test can declare two
// lines while supplying one.
std::string DialogFileOf(const std::string& lines, int count, int mode = 0)
{
    return "mode: " + std::to_string(mode) + "\nnumLines: " + std::to_string(count) + "\n" + lines;
}

// Writes the five keyed entries of line i, each prefixed "(i):". For i 0 and text "Hi" the first
// entry is "(0): text: Hi". The reveal time is passed as a string so that values like "soon" or
// "inf" can be written.
std::string DialogLineOf(int i, const std::string& text, const std::string& speaker, int left, int top,
                   const std::string& reveal)
{
    const std::string n = "(" + std::to_string(i) + "):";
    return n + " text: " + text + "\n" + n + " speaker: " + speaker + "\n" + n + " leftSide: " +
           std::to_string(left) + "\n" + n + " top: " + std::to_string(top) + "\n" + n +
           " revealSeconds: " + reveal + "\n";
}

} // namespace

TEST(DialogFile, DecodesBlanksLineBreaksAndFlags)
{
    // The text uses '+' for a blank and '|' for a line break, and the speaker is decoded the same
    // way. The header mode is 3 and two lines are declared to match the two blocks.
    std::istringstream in(DialogFileOf(DialogLineOf(0, "Hold+the|line,+friends!", "Temple+Keeper", 0, 1, "1.5") +
                                     DialogLineOf(1, "Go!", "SAME_AS_PREVIOUS", 7, 0, "0"),
                                 2, 3));
    DialogFile file;
    std::string error;
    ASSERT_TRUE(ReadDialogFile(in, file, error)) << error;
    EXPECT_EQ(file.mode, 3);
    ASSERT_EQ(file.lines.size(), 2u);
    EXPECT_EQ(file.lines[0].m_text, "Hold the\nline, friends!");
    EXPECT_EQ(file.lines[0].m_speaker, "Temple Keeper");
    EXPECT_FALSE(file.lines[0].m_leftSide);
    EXPECT_TRUE(file.lines[0].m_top);
    EXPECT_FLOAT_EQ(file.lines[0].m_revealSeconds, 1.5f);
    EXPECT_TRUE(file.lines[1].m_leftSide);   // any non-zero value
    EXPECT_FALSE(file.lines[1].m_top);
}

// Each case must fail, leave a non-empty error and empty the line list. That list arrives
// pre-sized to three, so a failed read may not leave earlier content behind.
TEST(DialogFile, RefusesDamagedAndOversizedFiles)
{
    const std::string one = DialogLineOf(0, "Hi", "FRIEND_1", 1, 0, "1");
    std::string many;
    // The loop runs from 0 to kDialogMaxLines inclusive, writing kDialogMaxLines + 1 blocks. That
    // matches the count in the "count above the cap" case, so only the cap can reject it.
    for (int i = 0; i <= kDialogMaxLines; ++i) {
        many += DialogLineOf(i, "Hi", "FRIEND_1", 1, 0, "1");
    }
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"count beyond the lines", DialogFileOf(one, 2)},
        {"negative count", DialogFileOf(one, -1)},
        {"count above the cap", DialogFileOf(many, kDialogMaxLines + 1)},
        {"reveal not a number", DialogFileOf(DialogLineOf(0, "Hi", "FRIEND_1", 1, 0, "soon"), 1)},
        {"reveal not finite", DialogFileOf(DialogLineOf(0, "Hi", "FRIEND_1", 1, 0, "inf"), 1)},
        {"missing header", ""},
        {"larger than the cap", DialogFileOf(one, 1) + std::string(kDialogFileMaxBytes, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        DialogFile file;
        // Stale lines planted before the read; the read must clear them on every failure path.
        file.lines.resize(3);
        std::string error;
        EXPECT_FALSE(ReadDialogFile(in, file, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(file.lines.empty());
    }
}

TEST_F(DialogFixture, ImportReadsMediaAndReportsMissingOrUnsafeFiles)
{
    // A speaker kept from an earlier dialog (its character may be gone with its map) is forgotten.
    box->m_previousSpeaker = Add("Gone", 0);
    // The import log is captured both to keep the test output quiet and to check the error
    // messages below.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(box->Import("dialog/exploration_dialog_npc_blacksmith.ini"));
    // A successful import drops the remembered previous speaker, so a SAME_AS_PREVIOUS line cannot
    // reach a character from an earlier dialog.
    EXPECT_EQ(box->m_previousSpeaker, nullptr);
    EXPECT_EQ(box->m_mode, 2);
    EXPECT_EQ(box->m_lines.size(), 2u);

    // A missing file fails and empties the lines. The expected log shows the name resolved under
    // "media/", with the importing line printed just before the error.
    EXPECT_FALSE(box->Import("dialog/x.ini"));
    EXPECT_TRUE(box->m_lines.empty());
    // A name that climbs out of the media folder with ".." is refused the same way, and again no
    // lines remain.
    EXPECT_FALSE(box->Import("dialog/../../save/party.dat"));
    EXPECT_TRUE(box->m_lines.empty());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Importing dialog from file: media/dialog/x.ini\n"
                       "[ERROR] Cannot import dialog from file: media/dialog/x.ini\n"),
              std::string::npos);
    EXPECT_NE(out.find("[ERROR] Cannot import dialog from file: media/dialog/../../save/party.dat"),
              std::string::npos);
}

// Every shipped dialog must import and yield at least one line; one failing name is reported by
// its trace without stopping the others.
TEST_F(DialogFixture, ShippedDialogsAllRead)
{
    const char* names[] = {"dialog/exploration_dialog_enemy_grass.ini", "dialog/exploration_dialog_npc_blacksmith.ini",
                           "dialog/exploration_dialog_npc_classchange.ini", "dialog/exploration_dialog_board.ini",
                           "maps/map2/intro_dialog1.ini", "maps/map2/intro_dialog2.ini", "maps/map2/intro_dialog3.ini"};
    testing::internal::CaptureStdout();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(box->Import(name));
        EXPECT_FALSE(box->m_lines.empty());
    }
    testing::internal::GetCapturedStdout();
}

TEST_F(DialogFixture, ConfirmsRevealCloseAndOpenTheNextLineAfterTheCooldown)
{
    Player* hero = Add("hero", 0);
    Load({Line("First line", "FRIEND_1", 1.0f), Line("Second line", "FRIEND_1", 1.0f)});
    box->Start();
    ASSERT_TRUE(box->IsRevealing());
    ASSERT_EQ(host.focuses.size(), 1u);
    // The camera focus is the speaker's position lowered by 0.225 on y. The only zoom is -5 with
    // the flag true; the closing zoom is +5 with the flag false.
    EXPECT_EQ(host.focuses[0], hero->m_position - glm::vec3(0.0f, 0.225f, 0.0f));
    ASSERT_EQ(host.zooms.size(), 1u);
    EXPECT_EQ(host.zooms[0], std::make_pair(-5.0f, true));

    box->Advance();   // right after opening: ignored
    // The comment below puts three Frames steps at 0.375 s, so each step is 0.125 s. The opening
    // cooldown therefore ends between 0.375 s and 0.625 s.
    Frames(3);
    box->Advance();   // 0.375 s: still ignored
    EXPECT_EQ(box->m_revealed, 0.0f);
    Frames(2);        // cooldown over, the text starts to appear
    ASSERT_TRUE(box->IsRevealing());
    box->Advance();   // completes the text
    EXPECT_FALSE(box->IsRevealing());
    EXPECT_FLOAT_EQ(box->m_revealed, 1.0f);
    EXPECT_TRUE(box->m_bubbleOpen);

    box->Advance();   // closes the bubble
    EXPECT_FALSE(box->m_bubbleOpen);
    box->Advance();   // right after closing: ignored
    Frames(4);
    EXPECT_EQ(box->m_currentLine, 0);
    EXPECT_FALSE(box->m_bubbleOpen);
    Frames(1);        // the next line opens by itself
    EXPECT_EQ(box->m_currentLine, 1);
    EXPECT_TRUE(box->m_bubbleOpen);
    EXPECT_TRUE(box->IsRevealing());
    EXPECT_EQ(host.focuses.size(), 2u);
    EXPECT_EQ(host.zooms.size(), 1u);   // only the first line zooms in

    // The end: zoomed back, bars out, finished and no longer running.
    PassCooldown();
    box->Advance();
    box->Advance();
    Frames(5);
    EXPECT_TRUE(box->IsFinished());
    EXPECT_FALSE(box->IsRunning());
    EXPECT_EQ(box->m_currentLine, 0);
    ASSERT_EQ(host.zooms.size(), 2u);
    EXPECT_EQ(host.zooms[1], std::make_pair(5.0f, false));
}

// A SAME_AS_PREVIOUS line follows in the open bubble. There is no close or reopen cooldown, and
// the next confirm is accepted at once.
TEST_F(DialogFixture, SameAsPreviousSkipsTheCloseAndKeepsTheSpeaker)
{
    Add("hero", 0);
    Player* second = Add("scout", 0);
    Load({Line("Over here!", "FRIEND_2", 0.0f), Line("Quickly!", "SAME_AS_PREVIOUS", 2.0f)});
    box->Start();
    PassCooldown();
    Frames(1);   // reveal time 0: fully shown at once
    ASSERT_FALSE(box->IsRevealing());

    box->Advance();
    EXPECT_EQ(box->m_currentLine, 1);
    EXPECT_TRUE(box->m_bubbleOpen);
    EXPECT_TRUE(box->IsRevealing());
    // The second line keeps FRIEND_2's speaker, the second standing character of team 0.
    EXPECT_EQ(box->GetSpeaker(), second);
    box->Advance();   // accepted at once: the text completes
    EXPECT_FALSE(box->IsRevealing());
}

TEST_F(DialogFixture, SpeakerCodesNameStandingCharactersOfEachTeam)
{
    Player* first = Add("hero", 0);
    // This character, added with the extra flag true, is skipped when counting friends, so
    // FRIEND_2 resolves to the scout.
    Add("fallen", 0, true);
    Player* second = Add("scout", 0);
    Player* enemy = Add("Temple Skeleton", 1);
    Player* talker = Add("Clarissa", 1);
    host.interaction = talker;
    const struct {
        const char* code;
        Player* expected;
    } cases[] = {
        {"FRIEND_1", first},          {"FRIEND_2", second},           {"FRIEND_3", nullptr},
        {"ENEMY_1", enemy},           {"ENEMY_3", nullptr},           {"FRIEND_7", nullptr},
        {"Temple Skeleton", enemy},   {"nobody", nullptr},            {"INTERACTION_CHARACTER", talker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Load({Line("...", c.code)});
        EXPECT_EQ(box->GetSpeaker(), c.expected);
        // Every lookup also records its result as the previous speaker, null included.
        EXPECT_EQ(box->m_previousSpeaker, c.expected);
    }
}

TEST_F(DialogFixture, RandomCodesKeepOneCachePerTeamAndSurviveAnEmptyTeam)
{
    Player* hero = Add("hero", 0);
    Player* scout = Add("scout", 0);
    Player* enemy = Add("Temple Skeleton", 1);
    // RANDOM_FRIEND takes 3 mod 2 = 1, the scout. RANDOM_ENEMY then takes 7 mod 1 = 0, the only
    // enemy.
    draws = {3u, 7u};   // 3 mod 2 picks the second friend
    Load({Line("a", "RANDOM_FRIEND"), Line("b", "SAME_AS_PREVIOUS"), Line("c", "RANDOM_ENEMY"),
          Line("d", "RANDOM_FRIEND")});
    EXPECT_EQ(box->GetSpeaker(), scout);
    box->m_currentLine = 1;
    EXPECT_EQ(box->GetSpeaker(), scout);
    box->m_currentLine = 2;
    EXPECT_EQ(box->GetSpeaker(), enemy);   // never the friend picked before
    box->m_currentLine = 3;
    EXPECT_EQ(box->GetSpeaker(), scout);   // its own cache still holds
    // Only two draws were used: the SAME_AS_PREVIOUS line and the second RANDOM_FRIEND line reuse
    // a speaker without drawing.
    EXPECT_EQ(nextDraw, 2u);

    // Nobody of the team stands: no speaker, the line still shows without portrait or name.
    enemy->m_knockedOut = true;
    hero->m_removed = true;
    scout->m_knockedOut = true;
    // Both caches are emptied so that the next random code has to draw again.
    box->m_randomFriend = box->m_randomEnemy = nullptr;
    Load({Line("Anyone there?", "RANDOM_ENEMY", 0.0f)});
    box->Start();
    EXPECT_EQ(box->GetSpeaker(), nullptr);
    // Start still makes exactly one hold call on the host even though no speaker was found.
    EXPECT_EQ(host.holds, 1);
    PassCooldown();
    Render();
    EXPECT_EQ(Images(box->m_leftBackgroundImage).size(), 1u);
    // Without a speaker the 32-point name text and the name underline are left out; the bubble and
    // the 24-point row are still drawn.
    EXPECT_TRUE(Texts(32.0f).empty());
    ASSERT_EQ(Texts(24.0f).size(), 1u);
    EXPECT_EQ(Texts(24.0f)[0].text, "Anyone there?");
    for (const GuiDrawCall& call : host.canvas.m_calls) {
        EXPECT_NE(call.image, box->m_nameUnderlineImage);
    }
}

TEST_F(DialogFixture, ADialogWithoutASpeakerLeavesTheZoomAsItWas)
{
    // "nobody" matches no character, so the dialog runs to its end without recording any zoom in
    // or out.
    Load({Line("Wind whistles through the ruins.", "nobody")});
    box->Start();
    PassCooldown();
    Frames(1);
    box->Advance();
    Frames(5);
    EXPECT_TRUE(box->IsFinished());
    EXPECT_TRUE(host.zooms.empty());
}

TEST_F(DialogFixture, TypingSoundsPlayEvery55To80MsAndTheRevealPausesAtLineBreaks)
{
    Add("hero", 0);
    // The draws cover the lowest and highest unsigned 32-bit values and the midpoint, so the gaps
    // between typing sounds are tried at both ends of their range.
    draws = {0u, 0xFFFFFFFFu, 0x80000000u};
    Load({Line("abcdefghij", "FRIEND_1", 1.0f)});
    box->Start();
    PassCooldown();
    const float dt = 0.005f;
    std::vector<float> times;
    float t = 0.0f;
    // The 2 s limit stops the loop if the reveal never ends.
    while (box->IsRevealing() && t < 2.0f) {
        const size_t before = host.sounds.size();
        box->Update(dt);
        t += dt;
        if (host.sounds.size() > before) {
            times.push_back(t);
        }
    }
    ASSERT_GE(times.size(), 10u);
    for (int type : host.sounds) {
        EXPECT_EQ(type, SOUND_EVENT_TYPE__DIALOG_TEXT);
    }
    for (size_t i = 1; i < times.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(times[i] - times[i - 1], 0.055f);
        // The upper bound allows three 5 ms steps of slack, because a sound is only seen at the
        // end of the step that played it.
        EXPECT_LE(times[i] - times[i - 1], 0.08f + 3.0f * dt);   // checked once a frame
    }

    // The same length of text with a line break in the middle takes 0.1 s longer to appear.
    const auto revealFrames = [this, dt](const std::string& text) {
        Load({Line(text, "FRIEND_1", 1.0f)});
        box->m_revealing = false;
        box->Start();
        PassCooldown();
        int frames = 0;
        while (box->IsRevealing() && frames < 1000) {
            box->Update(dt);
            Render();
            ++frames;
        }
        return frames;
    };
    const int plain = revealFrames("abcdefghij");
    const int broken = revealFrames("abcde\nfghi");
    EXPECT_EQ(box->m_lineBreaksReached, 1);
    // Twenty 5 ms updates make the 0.1 s pause at the break; the tolerance of one frame allows for
    // rounding.
    EXPECT_NEAR(broken - plain, 20, 1);   // 0.1 s of 5 ms frames
}

// Drawing the bubble changes nothing: the speaker is found when the line is shown (by name or by a
// random draw) and the reveal's pause at a line break comes from the update alone.
TEST_F(DialogFixture, TheBubbleOnlyDrawsWhatTheUpdateAndTheLineHaveSettled)
{
    Add("hero", 0);
    Add("sidekick", 0);
    draws = {1u};   // the random friend's draw
    const struct {
        const char* code;
        const char* name;   // null: whoever the draw picked
    } cases[] = {{"hero", "hero"}, {"RANDOM_FRIEND", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Load({Line("abcde\nfghij", c.code, 1.0f)});
        box->m_revealing = false;
        box->Start();
        PassCooldown();
        ASSERT_NE(box->m_speaker, nullptr);
        const std::string speaker = box->m_speaker->m_nameId;
        if (c.name) {
            EXPECT_EQ(speaker, c.name);
        }
        // Draws made so far; rendering must not draw a speaker again.
        const size_t drawn = nextDraw;
        // The characters leave the list the names were looked up in: the bubble still shows its speaker.
        const std::vector<Player*> list = manager.m_characters;
        // The list is emptied so that any name lookup during rendering would fail and show up as a
        // missing name. It is restored after the check.
        manager.m_characters.clear();
        for (int frame = 0; frame < 3; ++frame) {
            Render();
        }
        EXPECT_EQ(nextDraw, drawn);
        const auto name = Texts(32.0f);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_EQ(name[0].text, speaker);
        manager.m_characters = list;

        // Revealed up to the break by updates only: the pause is armed once, drawing arms nothing.
        for (int frame = 0; frame < 400 && box->m_lineBreaksReached == 0; ++frame) {
            box->Update(0.005f);
        }
        EXPECT_EQ(box->m_lineBreaksReached, 1);
        EXPECT_GT(box->m_lineBreakPause, 0.0f);
        // "abcde\nfghij" is 11 characters, and the break is reached once six of them, newline
        // included, are revealed: 6 / 11 is about 0.545.
        EXPECT_NEAR(box->m_revealed, 6.0f / 11.0f, 0.006f);   // just past the break
        box->m_lineBreakPause = 0.0f;
        Render();
        // Rendering after the pause is cleared leaves it at zero, so drawing never re-arms it.
        EXPECT_EQ(box->m_lineBreakPause, 0.0f);
        EXPECT_EQ(box->m_lineBreaksReached, 1);
    }
    // A speaker deleted while it talks leaves the bubble without a portrait or name.
    box->ForgetCharacter(box->m_speaker);
    EXPECT_EQ(box->m_speaker, nullptr);
    Render();
    EXPECT_TRUE(Texts(32.0f).empty());
}

TEST_F(DialogFixture, LastLineOfAShopOrClassChangeDialogOpensItsPanelOnce)
{
    Add("hero", 0);
    const struct {
        int mode;
        int itemMenus;
        int classChanges;
        size_t skipButtons;
    } cases[] = {{0, 0, 0, 1}, {2, 1, 0, 0}, {3, 0, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        host.itemMenus = host.classChanges = 0;
        Load({Line("Have a look.", "FRIEND_1", 0.5f)}, c.mode);
        box->Start();
        PassCooldown();
        // With a 0.5 s reveal, 0.375 s is still revealing, and after 0.75 s the text is complete
        // and the panel has opened once.
        Frames(3);
        EXPECT_EQ(host.itemMenus, 0);   // not while the text appears
        Frames(3);
        ASSERT_FALSE(box->IsRevealing());
        EXPECT_EQ(host.itemMenus, c.itemMenus);
        EXPECT_EQ(host.classChanges, c.classChanges);
        Render();
        const size_t shown =
            Images(box->m_skipFrames[0]).size() + Images(box->m_skipFrames[1]).size();
        EXPECT_EQ(shown, c.skipButtons);
        // This confirm stands for the player leaving the menu; six more steps carry the dialog
        // through its close to the end.
        box->Advance();   // the player leaves the menu: the dialog goes on to its end
        Frames(6);
        EXPECT_TRUE(box->IsFinished());
    }
}

TEST_F(DialogFixture, TheOpenBubbleAndItsTextsStandWhereTheLineSays)
{
    Player* hero = Add("hero", 0);
    hero->m_portraitImage = 77;
    const float W = 1280.0f;
    const float H = 720.0f;
    const struct {
        bool top;
        bool left;
        float y;
        float textX;
    } cases[] = {{true, true, 100.0f, W / 2 - 325 + 148}, {false, false, H - 350.0f, W / 2 - 325 + 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        Load({Line("Two rows\nof text", "FRIEND_1", 0.0f, c.left, c.top)});
        box->Start();
        PassCooldown();
        Render();
        const int background = c.left ? box->m_leftBackgroundImage : box->m_rightBackgroundImage;
        const auto bubble = Images(background);
        ASSERT_EQ(bubble.size(), 1u);
        EXPECT_FLOAT_EQ(bubble[0].x, W / 2 - 325);
        EXPECT_FLOAT_EQ(bubble[0].y, c.y);
        EXPECT_FLOAT_EQ(bubble[0].w, 650.0f);
        EXPECT_FLOAT_EQ(bubble[0].h, 150.0f);
        const auto portrait = Images(77);
        ASSERT_EQ(portrait.size(), 1u);
        // A left portrait sits 20 px inside the bubble (335). A right one sits 128 px in from the
        // right edge (965 - 128 = 837).
        EXPECT_FLOAT_EQ(portrait[0].x, c.left ? W / 2 - 305 : W / 2 + 325 - 128);
        EXPECT_FLOAT_EQ(portrait[0].y, c.y + 20);

        // Each text is drawn with its shadow; the text itself is offset by half the shadow.
        const auto name = Texts(32.0f);
        ASSERT_EQ(name.size(), 1u);
        EXPECT_EQ(name[0].text, "hero");
        EXPECT_EQ(name[0].font, "memo");
        EXPECT_FLOAT_EQ(name[0].x, c.textX + 1.0f);
        // The name row sits at 52 px below the bubble top and the text rows at 86 and 110, 24 px
        // apart. Each is moved one pixel right and up from its shadow.
        EXPECT_FLOAT_EQ(name[0].y, c.y + 52.0f - 1.0f);
        const auto rows = Texts(24.0f);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].text, "Two rows");
        EXPECT_EQ(rows[1].text, "of text");
        EXPECT_FLOAT_EQ(rows[0].y, c.y + 86.0f - 1.0f);
        EXPECT_FLOAT_EQ(rows[1].y, c.y + 110.0f - 1.0f);
        const auto underline = Images(box->m_nameUnderlineImage);
        ASSERT_EQ(underline.size(), 1u);
        EXPECT_FLOAT_EQ(underline[0].y, c.y + 56.0f);
    }
}

TEST_F(DialogFixture, TheBubbleGrowsWithAnOvershootAndShowsNoTextUntilOpen)
{
    Player* hero = Add("hero", 0);
    hero->m_kobitIndex = 12;
    Load({Line("Hello", "FRIEND_1", 0.0f, true, true)});
    box->Start();
    // One step of 0.125 s is a quarter of the opening, so the opening takes 0.5 s.
    Frames(1);   // a quarter of the way
    Render();
    const float c = 0.25f;
    // Overshoot ease: at c = 0.25, s = 0.5625 × (2.70158 × -0.75 + 1.70158) + 1 ≈ 0.817, giving a
    // width of about 531.
    const float s = (c - 1) * (c - 1) * (2.70158f * (c - 1) + 1.70158f) + 1;
    const auto bubble = Images(box->m_leftBackgroundImage);
    ASSERT_EQ(bubble.size(), 1u);
    EXPECT_NEAR(bubble[0].w, 650.0f * s, 1e-3f);
    // The bubble grows about its centre at y 175, the top position 100 plus half of 150; at s ≈
    // 0.817 its top is about 113.7.
    EXPECT_NEAR(bubble[0].y, 175.0f - 75.0f * s, 1e-3f);
    // The alpha is 2c², which is 0.125 at a quarter.
    EXPECT_NEAR(bubble[0].alpha, 2.0f * c * c, 1e-5f);
    EXPECT_TRUE(Texts(24.0f).empty());
    // A collection character's portrait is the layered one, moved 12 pixels left and up.
    ASSERT_EQ(host.portraits.size(), 1u);
    EXPECT_EQ(host.portraits[0].kobitIndex, 12);
    // The layered portrait scales its 20 px inset and 108 px size by s, then moves 12 px left.
    EXPECT_NEAR(host.portraits[0].x, bubble[0].x + 20.0f * s - 12.0f, 1e-3f);
    EXPECT_NEAR(host.portraits[0].size, 108.0f * s, 1e-3f);

    // Finished or empty: nothing at all.
    box->m_finished = true;
    Render();
    // A finished box issues no draw calls at all.
    EXPECT_TRUE(host.canvas.m_calls.empty());
}

TEST_F(DialogFixture, ImagesLoadFromTheDialogFolderAndAreReleasedOnce)
{
    // The fixture's box has already loaded five images from the dialog image folder.
    ASSERT_EQ(host.canvas.m_loadedPaths.size(), 5u);
    EXPECT_EQ(host.canvas.m_loadedPaths[0], "media/images/dialog/speech_dialog_left_background.png");
    EXPECT_EQ(host.canvas.m_loadedPaths[4], "media/images/dialog/speech_dialog_skip_button_2.png");
    box->ReleaseImages();
    box->ReleaseImages();
    // The second release deletes nothing more, so each image is deleted exactly once.
    EXPECT_EQ(host.deleted.size(), 5u);
    DialogBox orphan(nullptr, &manager, &random);
    orphan.LoadImages();   // without an owner: nothing
    // A box built with a null owner skips loading, and its image ids stay 0.
    EXPECT_EQ(orphan.m_leftBackgroundImage, 0);
}
