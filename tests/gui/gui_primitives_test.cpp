// The GUI drawing primitives of the game object, checked against the recording drawing layer: the
// coordinate convention, alignment, the multi-pass texts, measuring, wrapping and image loading.
#include "GuiTestSupport.h"
#include "gui/GuiTextLayout.h"
#include "gui/ImGuiCanvas.h"
#include "support/TestSupport.h"

#include <cstring>

using testsupport::ScopedTempDir;

namespace {

const GuiColour kText = MakeGuiColour(0.506f, 0.322f, 0.251f);
const GuiColour kShadow = MakeGuiColour(0.878f, 0.737f, 0.651f);

struct Point {
    float x, y;
};

// Collects the positions of text draws only, in recording order, so tests can compare a multi-pass
// text against a list of points even if other kinds of call are recorded.
std::vector<Point> TextPoints(const RecordingGuiCanvas& canvas)
{
    std::vector<Point> points;
    for (const GuiDrawCall& call : canvas.m_calls) {
        if (call.kind == GUI_DRAW_KIND__TEXT) {
            points.push_back({call.x, call.y});
        }
    }
    return points;
}

} // namespace

using GuiPrimitives = GuiFixture;

// The fixture's window height is 720, and only text y is flipped into the layer's y-down space. A
// text at y 0 is recorded at 720 and one at y 620 at 100, while an image's y passes through
// unchanged.
TEST_F(GuiPrimitives, TextStandsOnTheBottomEdgeAndImagesHangFromTheTop)
{
    game.DrawText("memo", 20.0f, kText, 100.0f, 0.0f, "Hello", false, false);
    game.DrawGuiImage(30.0f, 0.0f, 64.0f, 32.0f, 0.5f, 7);
    // A text at y = H - 100 stands on the line where an image at y = 100 begins.
    game.DrawText("memo", 20.0f, kText, 0.0f, 720.0f - 100.0f, "Row", false, false);

    // One recorded call per primitive, in the order the primitives were called.
    ASSERT_EQ(canvas.m_calls.size(), 3u);
    const GuiDrawCall& text = canvas.m_calls[0];
    EXPECT_EQ(text.kind, GUI_DRAW_KIND__TEXT);
    EXPECT_EQ(text.font, "memo");
    EXPECT_FLOAT_EQ(text.size, 20.0f);
    EXPECT_FLOAT_EQ(text.x, 100.0f);
    EXPECT_FLOAT_EQ(text.y, 720.0f); // the bottom edge, in the layer's y-down space
    EXPECT_EQ(text.text, "Hello");
    EXPECT_FLOAT_EQ(text.colour.r, kText.r);

    const GuiDrawCall& image = canvas.m_calls[1];
    EXPECT_EQ(image.kind, GUI_DRAW_KIND__IMAGE);
    EXPECT_EQ(image.image, 7);
    EXPECT_FLOAT_EQ(image.x, 30.0f);
    EXPECT_FLOAT_EQ(image.y, 0.0f);
    EXPECT_FLOAT_EQ(image.w, 64.0f);
    EXPECT_FLOAT_EQ(image.h, 32.0f);
    EXPECT_FLOAT_EQ(image.alpha, 0.5f);

    // 720 - 620 = 100, the same y as the top edge of an image placed at y 100.
    EXPECT_FLOAT_EQ(canvas.m_calls[2].y, 100.0f);
}

TEST_F(GuiPrimitives, CentreWinsOverRight)
{
    // Each row gives the centre and right flags and the alignment every pass must carry; with both
    // flags set, centre is chosen.
    const struct {
        bool centre, right;
        GuiTextAlign align;
    } cases[] = {
        {false, false, GUI_TEXT_ALIGN__LEFT},
        {false, true, GUI_TEXT_ALIGN__RIGHT},
        {true, false, GUI_TEXT_ALIGN__CENTRE},
        {true, true, GUI_TEXT_ALIGN__CENTRE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre << c.right);
        // Cleared per case so the count below covers only this case's draws.
        canvas.m_calls.clear();
        game.DrawText("arial", 12.0f, kText, 5.0f, 5.0f, "x", c.centre, c.right);
        game.DrawShadowedText("arial", 12.0f, 2.0f, kText, kShadow, 5.0f, 5.0f, "x", c.centre, c.right);
        game.DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", 40.0f, kShadow, kText, 5.0f, 5.0f,
                              "x", c.centre, c.right);
        // Seven calls: one from DrawText, four from DrawShadowedText and two from
        // DrawOutlinedText. Every pass of each primitive carries the same alignment.
        ASSERT_EQ(canvas.m_calls.size(), 7u);
        for (const GuiDrawCall& call : canvas.m_calls) {
            EXPECT_EQ(call.align, c.align);
        }
    }
}

TEST_F(GuiPrimitives, ShadowedTextIsFourDrawsAroundTheShiftedPoint)
{
    // Traced with offset 2: the text moves to (101, 51), which becomes 720 - 51 = 669. The shadows
    // sit at x 99 or 101 and at y 669 or 671, and the text itself is drawn last.
    game.DrawShadowedText("memo", 24.0f, 2.0f, kText, kShadow, 100.0f, 50.0f, "Gold", false, true);

    ASSERT_EQ(canvas.m_calls.size(), 4u);
    // Text 1 px right of and 1 px above (100, 50); shadows 2 px left, 2 px down, 2 px left and down.
    const Point expected[] = {{99.0f, 720.0f - 51.0f}, {101.0f, 720.0f - 49.0f}, {99.0f, 720.0f - 49.0f},
                              {101.0f, 720.0f - 51.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(canvas.m_calls[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(canvas.m_calls[i].y, expected[i].y);
        EXPECT_EQ(canvas.m_calls[i].align, GUI_TEXT_ALIGN__RIGHT);
        // The first three calls are shadows, and the fourth is the text drawn over them.
        EXPECT_FLOAT_EQ(canvas.m_calls[i].colour.r, i < 3 ? kShadow.r : kText.r);
    }
}

TEST_F(GuiPrimitives, StrokedTextDrawsEightStrokesThenTheText)
{
    // s is the stroke offset, and Y is the flipped bottom edge of y 40, which is 680.
    const float s = 3.0f;
    const float Y = 720.0f - 40.0f;
    game.DrawStrokedText("memo", 30.0f, s, kText, kShadow, 200.0f, 40.0f, "Victory", false);

    const std::vector<Point> points = TextPoints(canvas);
    // Strokes go to the four corners, then left and right of centre, then above and below, each 3
    // px from (200, Y). The ninth point is the text at the centre.
    const Point expected[] = {{197, Y - s}, {203, Y - s}, {197, Y + s}, {203, Y + s}, {197, Y},
                              {203, Y},     {200, Y - s}, {200, Y + s}, {200, Y}};
    ASSERT_EQ(points.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(points[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(points[i].y, expected[i].y);
        // m_calls is indexed directly, which holds because the nine calls are all text draws. The
        // eight strokes use the second colour and the text uses the first.
        EXPECT_FLOAT_EQ(canvas.m_calls[i].colour.r, i < 8 ? kShadow.r : kText.r);
        EXPECT_EQ(canvas.m_calls[i].align, GUI_TEXT_ALIGN__LEFT);
    }
    canvas.m_calls.clear();
    // The trailing flag set to true turns every pass right-aligned instead of left.
    game.DrawStrokedText("memo", 30.0f, s, kText, kShadow, 200.0f, 40.0f, "Victory", true);
    ASSERT_EQ(canvas.m_calls.size(), 9u);
    EXPECT_EQ(canvas.m_calls[0].align, GUI_TEXT_ALIGN__RIGHT);
}

TEST_F(GuiPrimitives, OutlinedTextDrawsTheUnderFontFirstAtTheSamePoint)
{
    // The first font is drawn second, and the second font is drawn first as the under layer. The
    // first colour argument goes to the under font, and y 500 is flipped to 720 - 500 = 220.
    game.DrawOutlinedText("screenloggercoolot", "screenloggercoolbackot", 60.0f, kShadow, kText, 640.0f, 500.0f,
                          "ORVANE", true, false);
    ASSERT_EQ(canvas.m_calls.size(), 2u);
    EXPECT_EQ(canvas.m_calls[0].font, "screenloggercoolbackot");
    EXPECT_FLOAT_EQ(canvas.m_calls[0].colour.r, kShadow.r);
    EXPECT_EQ(canvas.m_calls[1].font, "screenloggercoolot");
    EXPECT_FLOAT_EQ(canvas.m_calls[1].colour.r, kText.r);
    EXPECT_FLOAT_EQ(canvas.m_calls[0].x, canvas.m_calls[1].x);
    EXPECT_FLOAT_EQ(canvas.m_calls[0].y, 220.0f);
    EXPECT_FLOAT_EQ(canvas.m_calls[1].y, 220.0f);
}

TEST_F(GuiPrimitives, MeasureTextWritesBoundsOnlyWhenItCanAndNeverDraws)
{
    // Sentinel values show whether MeasureText wrote anything.
    float bounds[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    // A null bounds pointer is accepted, and nothing is written or drawn.
    game.MeasureText("memo", 20.0f, kText, 10.0f, 100.0f, "abcd", nullptr);
    game.MeasureText("memo", 20.0f, kText, 10.0f, 100.0f, "abcd", bounds);
    EXPECT_TRUE(canvas.m_calls.empty());
    // Four code points of 10 px, one line of 20 px standing on y = H - 100.
    EXPECT_FLOAT_EQ(bounds[0], 10.0f);
    // The bounds are left, top, right, bottom. They span x 10 to 10 + 4 × 10 = 50 and y 620 - 20 =
    // 600 to the bottom edge 620.
    EXPECT_FLOAT_EQ(bounds[1], 600.0f);
    EXPECT_FLOAT_EQ(bounds[2], 50.0f);
    EXPECT_FLOAT_EQ(bounds[3], 620.0f);

    // A font that failed to load leaves the bounds as they were and draws nothing.
    canvas.RemoveFont("memo");
    float untouched[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    game.MeasureText("memo", 20.0f, kText, 10.0f, 100.0f, "abcd", untouched);
    game.DrawText("memo", 20.0f, kText, 10.0f, 100.0f, "abcd", false, false);
    // Only the first and last entries are checked, as a sample of the untouched array.
    EXPECT_EQ(untouched[0], 1.0f);
    EXPECT_EQ(untouched[3], 4.0f);
    // Both the measuring and the DrawText call with the missing font left the recording empty.
    EXPECT_TRUE(canvas.m_calls.empty());
}

TEST_F(GuiPrimitives, TextBoxWrapsOntoRowsOneLineLower)
{
    // 10 px per code point at size 20: "one two" is 70 px, so a 75 px box holds two words a row.
    game.DrawTextBox("memo", 20.0f, kText, 50.0f, 300.0f, 75.0f, "one two three four", false);
    ASSERT_EQ(canvas.m_calls.size(), 3u);
    EXPECT_EQ(canvas.m_calls[0].text, "one two");
    EXPECT_EQ(canvas.m_calls[1].text, "three");
    EXPECT_EQ(canvas.m_calls[2].text, "four");
    canvas.m_calls.clear();
    // With a 60 px box even "one two" (70 px) is too wide, so every word gets its own row; the
    // last flag centres the rows.
    game.DrawTextBox("memo", 20.0f, kText, 50.0f, 300.0f, 60.0f, "one two three four", true);
    ASSERT_EQ(canvas.m_calls.size(), 4u);
    const char* rows[] = {"one", "two", "three", "four"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(canvas.m_calls[i].text, rows[i]);
        // The first row stands on 720 - 300 = 420, and each later row is 20 px (the line height at
        // size 20) lower in y-down space.
        EXPECT_FLOAT_EQ(canvas.m_calls[i].y, 420.0f + 20.0f * i);
        // The centre of the box: 50 + 60 / 2 = 80.
        EXPECT_FLOAT_EQ(canvas.m_calls[i].x, 80.0f); // centred in the box
        EXPECT_EQ(canvas.m_calls[i].align, GUI_TEXT_ALIGN__CENTRE);
    }
}

TEST(GuiTextLayout, BreaksAtBlanksNewlinesAndInsideOverlongWords)
{
    RecordingGuiCanvas canvas; // 5 px per code point at size 10
    // The rows at 5 px per code point cover several rules. Width 30 fits "alpha" (25 px) but not
    // "alpha beta" (50 px). Blanks at a row's ends are trimmed and inner ones kept, and a blank
    // line yields an empty row. An overlong word is cut at 4 code points for 20 px, the two-byte
    // character is cut only between code points, and width 0 still yields one code point per row.
    const struct {
        const char* text;
        float width;
        std::vector<std::string> rows;
    } cases[] = {
        {"alpha beta", 100.0f, {"alpha beta"}},
        {"alpha beta", 30.0f, {"alpha", "beta"}},
        {"  lead   gap  ", 100.0f, {"lead   gap"}},
        {"one\n\ntwo", 100.0f, {"one", "", "two"}},
        {"abcdefghij", 20.0f, {"abcd", "efgh", "ij"}},
        {"x abcdefgh", 20.0f, {"x", "abcd", "efgh"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 10.0f, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}}, // never splits a code point
        {"abc", 0.0f, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> rows;
        const char* end = c.text + std::strlen(c.text);
        // Drives BreakTextRow the way a caller does. Each row gives the visible range [begin, end)
        // and next, where the following row starts.
        for (const char* p = c.text; p < end;) {
            const GuiTextRow row = BreakTextRow(canvas, "memo", 10.0f, p, end, c.width);
            // A row that begins at end has nothing left to show, such as trailing blanks, so the
            // loop stops without adding an empty row.
            if (row.begin >= end) {
                break;
            }
            rows.emplace_back(row.begin, row.end);
            // next must move forward, or this loop would never end.
            ASSERT_GT(row.next, p);
            p = row.next;
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(GuiImageLoading, MissingFileReportsAndLeavesIdZero)
{
    ScopedTempDir dir;
    // A real canvas serves as the game's image loader, so real files are decoded.
    ImGuiCanvas canvas(false);
    TeskGame game;
    game.m_guiImageLoader = &canvas;

    const std::string missing = dir.File("images/gui/none.png");
    // A nonzero start value shows that a failed load resets the id to 0.
    int id = 55;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(game.LoadGuiImage(missing, id));
    // The failure message goes to stdout and names the full path.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Could not load image - " + missing + ".\n");
    EXPECT_EQ(id, 0);

    // A file that isn't an image fails the same way; a PNG loads.
    testsupport::WriteFile(dir.File("bad.png"), "not a png");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(game.LoadGuiImage(dir.File("bad.png"), id));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Could not load image - "), std::string::npos);

    // A small solid PNG that is expected to load.
    WriteSolidPng(dir.File("ok.png"), 4, 2, 255, 0, 0, 255);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(game.LoadGuiImage(dir.File("ok.png"), id));
    // A successful load prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_NE(id, 0);
    // Detaches the loader so the game keeps no pointer to the local canvas.
    game.m_guiImageLoader = nullptr;
}
