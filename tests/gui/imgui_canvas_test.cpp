// The GPU drawing layer's draw lists, built without a GPU: fonts by name, where text and images land,
// alignment, images and their textures, and what draws nothing.
#include "GuiTestSupport.h"
#include "core/GuiImageLoader.h"
#include "gui/ImGuiCanvas.h"
#include "support/TestSupport.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using testsupport::ScopedTempDir;

namespace {

// Starts inverted, with the minimums at FLT_MAX and the maximums at -FLT_MAX, so the first vertex
// sets all four edges. With no vertices the edges stay inverted and only `vertices` of 0 shows it,
// so tests check the count before the edges.
struct Box {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    int vertices = 0;
};

// The box of the vertices the draw list gained since `from`.
Box VerticesSince(const ImGuiCanvas& canvas, int from)
{
    Box box;
    const ImDrawList& list = *canvas.DrawList();
    // This relies on the draw list only growing within a frame. Indices from `from` up to the
    // current size are then exactly the vertices added since that count was taken.
    for (int i = from; i < list.VtxBuffer.Size; ++i) {
        const ImVec2 p = list.VtxBuffer[i].pos;
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
        ++box.vertices;
    }
    return box;
}

// Taken before a draw and passed to VerticesSince as its start index. Comparing two counts shows
// whether a call added anything at all.
int VertexCount(const ImGuiCanvas& canvas)
{
    return canvas.DrawList()->VtxBuffer.Size;
}

// Each test gets a canvas with the arial and memo fonts baked and an 800 x 600 frame already
// begun, so draws land in the draw list at once.
struct ImGuiCanvasTest : testing::Test {
    ImGuiCanvas canvas {false};
    const GuiColour white = MakeGuiColour(1, 1, 1);

    void SetUp() override
    {
        // Fonts must be added before BuildFonts. Once the atlas is baked, AddFont refuses, as
        // MissingOrBrokenFilesAddNoFont shows with memo.
        ASSERT_TRUE(canvas.AddFont("arial", "media/fonts/arial.ttf"));
        ASSERT_TRUE(canvas.AddFont("memo", "media/fonts/EquipmentPro.ttf"));
        ASSERT_TRUE(canvas.BuildFonts());
        // This size becomes the full-frame clip rectangle, which ScissorClipsUntilReset reads back
        // as 800 by 600 after ResetScissor.
        canvas.BeginFrame(800.0f, 600.0f);
    }

    // Draws in white and returns the box of this text's vertices only. The end pointer is computed
    // with strlen, so the whole C string is drawn.
    Box DrawText(const char* font, float size, float x, float y, const char* text, GuiTextAlign align)
    {
        const int from = VertexCount(canvas);
        canvas.Text(font, size, white, x, y, text, text + std::strlen(text), align);
        return VerticesSince(canvas, from);
    }
};

} // namespace

// Each bad file is reported on stdout with its own reason. A failed load leaves the name free, so
// a later good file can still take it.
TEST(ImGuiCanvasFonts, MissingOrBrokenFilesAddNoFont)
{
    ScopedTempDir dir;
    testsupport::WriteFile(dir.File("broken.ttf"), "definitely not a font");
    ImGuiCanvas canvas(false);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(canvas.AddFont("arial", dir.File("none.ttf")));
    EXPECT_FALSE(canvas.AddFont("arial", dir.File("broken.ttf")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[ERROR] Could not load font 'arial': " + dir.File("none.ttf") +
                  " can't be read; its texts will not show.\n"
                  "[ERROR] Could not load font 'arial': " + dir.File("broken.ttf") +
                  " is not a TrueType font the game can read (it does not start with a TrueType header); its texts "
                  "will not show.\n");
    // The two failed attempts did not claim 'arial', so this load succeeds and the next one for
    // the same name is refused.
    EXPECT_TRUE(canvas.AddFont("arial", "media/fonts/arial.ttf"));
    EXPECT_FALSE(canvas.AddFont("arial", "media/fonts/arial.ttf")); // one font per name
    EXPECT_TRUE(canvas.BuildFonts());
    EXPECT_FALSE(canvas.AddFont("memo", "media/fonts/EquipmentPro.ttf")); // the atlas is baked
    EXPECT_TRUE(canvas.HasFont("arial"));
    // memo was refused after baking, so it never became a font. A null name is answered false as
    // well.
    EXPECT_FALSE(canvas.HasFont("memo"));
    EXPECT_FALSE(canvas.HasFont(nullptr));
}

// y = 600 is the bottom of the line box. At 30 px the glyphs must end within [592.5, 601.6] (down
// to a quarter size above, up to 1 px plus 2% below) and start within [569, 585] (at most a size
// plus a pixel above, at least half a size).
TEST_F(ImGuiCanvasTest, TextStandsOnItsBottomLine)
{
    // "Hg": the capital reaches up into the line box, the descender down to its bottom.
    for (float size : {12.0f, 18.0f, 30.0f, 72.0f, 100.0f}) {
        SCOPED_TRACE(size);
        const Box box = DrawText("arial", size, 10.0f, 600.0f, "Hg", GUI_TEXT_ALIGN__LEFT);
        ASSERT_GT(box.vertices, 0);
        EXPECT_LE(box.maxY, 600.0f + 1.0f + size * 0.02f); // glyph padding, scaled up past 72 px
        EXPECT_GE(box.maxY, 600.0f - size * 0.25f);
        EXPECT_GE(box.minY, 600.0f - size - 1.0f);
        EXPECT_LE(box.minY, 600.0f - size * 0.5f);
        // Left alignment: the first glyph's left edge sits near x, allowing a fifth of the size
        // plus a pixel for the glyph's side bearing.
        EXPECT_NEAR(box.minX, 10.0f, size * 0.2f + 1.0f);
    }
}

TEST_F(ImGuiCanvasTest, AlignmentPutsTheLeftEndCentreOrRightEndOnX)
{
    // The advance scales about linearly with size: 48 px must give twice the 24 px advance, within
    // 10%.
    const float advance = canvas.TextAdvance("arial", 24.0f, "Menu", nullptr);
    EXPECT_GT(advance, 24.0f);
    EXPECT_NEAR(canvas.TextAdvance("arial", 48.0f, "Menu", nullptr), advance * 2.0f, advance * 0.1f);

    // All three draws use the same x. Left puts minX on x, centre puts the box's middle there, and
    // right puts maxX there. Right's minX being one advance left of x shows the shift uses the
    // measured advance.
    const Box left = DrawText("arial", 24.0f, 400.0f, 300.0f, "Menu", GUI_TEXT_ALIGN__LEFT);
    const Box centre = DrawText("arial", 24.0f, 400.0f, 300.0f, "Menu", GUI_TEXT_ALIGN__CENTRE);
    const Box right = DrawText("arial", 24.0f, 400.0f, 300.0f, "Menu", GUI_TEXT_ALIGN__RIGHT);
    EXPECT_NEAR(left.minX, 400.0f, 3.0f);
    EXPECT_NEAR((centre.minX + centre.maxX) / 2.0f, 400.0f, 3.0f);
    EXPECT_NEAR(right.maxX, 400.0f, 3.0f);
    EXPECT_NEAR(right.minX, 400.0f - advance, 3.0f);
}

TEST(ImGuiCanvasImages, ImagesOverTheSizeCapAreRefusedFromTheirHeaderWithOneLine)
{
    ScopedTempDir dir;
    // One pixel over kMaxImageSide is refused and exactly kMaxImageSide is accepted. The expected
    // messages show the cap as 8192.
    WriteSolidPng(dir.File("wide.png"), ImGuiCanvas::kMaxImageSide + 1, 1, 0, 255, 0, 255);
    WriteSolidPng(dir.File("edge.png"), ImGuiCanvas::kMaxImageSide, 1, 0, 255, 0, 255);
    // Only a header claiming 16000 x 16000: refused before any decoding is tried.
    std::string huge("\x89PNG\r\n\x1a\n", 8);
    // The file ends after this one header chunk, with no image data behind it. Only a check made
    // on the header can turn it away, and its message names the size read from there.
    huge += std::string("\0\0\0\x0dIHDR", 8) + std::string("\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0", 13) +
            std::string(4, '\0');
    testsupport::WriteFile(dir.File("huge.png"), huge);
    ImGuiCanvas canvas(false);
    // The same id variable is reused for every load. Only the edge file is expected to load.
    int image = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadGuiImageOrReport(&canvas, dir.File("wide.png"), image));
    EXPECT_FALSE(LoadGuiImageOrReport(&canvas, dir.File("huge.png"), image));
    EXPECT_TRUE(LoadGuiImageOrReport(&canvas, dir.File("edge.png"), image));
    // The missing file gets the short message with no size, since no header could be read.
    EXPECT_FALSE(LoadGuiImageOrReport(&canvas, dir.File("none.png"), image));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Could not load image - " + dir.File("wide.png") +
                  ". It is 8193 x 1 px; the GUI takes at most 8192 px a side.\n"
                  "ERROR: Could not load image - " + dir.File("huge.png") +
                  ". It is 16000 x 16000 px; the GUI takes at most 8192 px a side.\n"
                  "ERROR: Could not load image - " + dir.File("none.png") + ".\n");
    // Only edge.png reached decoding. The two oversized files were turned away first and the
    // missing one was never read.
    EXPECT_EQ(canvas.DecodedImageCount(), 1);
}

TEST_F(ImGuiCanvasTest, ImagesFillTheirRectangleWithTheirOwnTexture)
{
    ScopedTempDir dir;
    // An 8 x 4 source is drawn into a 64 x 48 rectangle: the quad takes the rectangle's size, not
    // the texture's.
    WriteSolidPng(dir.File("icon.png"), 8, 4, 0, 255, 0, 255);
    int image = 0;
    ASSERT_TRUE(canvas.LoadImage(dir.File("icon.png"), image));
    ASSERT_NE(image, 0);

    const int from = VertexCount(canvas);
    // Alpha 0.5 goes into the vertex colour's alpha byte: 0.5 x 255 = 127.5, which is checked
    // below as 128.
    canvas.Image(image, 20.0f, 0.0f, 64.0f, 48.0f, 0.5f);
    const Box box = VerticesSince(canvas, from);
    // One quad: four vertices here, and six indices for its two triangles, checked in the command
    // search below.
    EXPECT_EQ(box.vertices, 4);
    EXPECT_EQ(box.minX, 20.0f);
    EXPECT_EQ(box.minY, 0.0f);
    EXPECT_EQ(box.maxX, 84.0f);
    EXPECT_EQ(box.maxY, 48.0f);
    const ImDrawList& list = *canvas.DrawList();
    EXPECT_EQ((list.VtxBuffer.back().col >> IM_COL32_A_SHIFT) & 0xFF, 128u);
    bool found = false;
    // The image's command need not be the last one, so every command is searched for one bound to
    // this image's texture with six indices.
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        found = found || (cmd.TextureId == canvas.ImageTextureId(image) && cmd.ElemCount == 6);
    }
    EXPECT_TRUE(found);

    // Text after an image goes back to the font atlas.
    DrawText("arial", 20.0f, 0.0f, 100.0f, "after", GUI_TEXT_ALIGN__LEFT);
    // Drawing text after the image starts a command bound to the font atlas again, rather than
    // extending the image's command.
    EXPECT_EQ(list.CmdBuffer.back().TextureId, canvas.FontTextureId());

    // After DeleteImage the id maps to no texture, so its texture lookup returns null.
    canvas.DeleteImage(image);
    EXPECT_EQ(canvas.ImageTextureId(image), nullptr);
}

// Each draw here must be dropped before any vertex is emitted: an unknown font name, size 0, image
// id 0, a negative id and an id never handed out.
TEST_F(ImGuiCanvasTest, UnknownFontsImagesAndInvisibleDrawsAddNothing)
{
    const int before = VertexCount(canvas);
    DrawText("screenloggercoolot", 20.0f, 0.0f, 100.0f, "missing font", GUI_TEXT_ALIGN__LEFT);
    DrawText("arial", 0.0f, 0.0f, 100.0f, "no size", GUI_TEXT_ALIGN__LEFT);
    canvas.Image(0, 0, 0, 10, 10, 1.0f);
    canvas.Image(-1, 0, 0, 10, 10, 1.0f);
    canvas.Image(12345, 0, 0, 10, 10, 1.0f);
    EXPECT_EQ(VertexCount(canvas), before);
    // An unknown font measures as zero width, not as the width of some other font.
    EXPECT_EQ(canvas.TextAdvance("screenloggercoolot", 20.0f, "x", nullptr), 0.0f);

    int image = 0;
    ScopedTempDir dir;
    // A loaded image still adds nothing when drawn at alpha 0.
    WriteSolidPng(dir.File("a.png"), 2, 2, 1, 2, 3, 4);
    ASSERT_TRUE(canvas.LoadImage(dir.File("a.png"), image));
    canvas.Image(image, 0, 0, 10, 10, 0.0f);
    EXPECT_EQ(VertexCount(canvas), before);
}

TEST_F(ImGuiCanvasTest, ScissorClipsUntilReset)
{
    // Scissor takes x, y, width and height, and the clip rectangle becomes (x, y, x + w, y + h).
    // Here (10, 20, 100, 50) gives (10, 20, 110, 70).
    canvas.Scissor(10, 20, 100, 50);
    canvas.FillRect(0, 0, 300, 300, white);
    canvas.Scissor(0, 0, 5, 5); // replaces, doesn't nest
    canvas.FillRect(0, 0, 300, 300, white);
    canvas.ResetScissor();
    canvas.FillRect(0, 0, 300, 300, white);
    const ImDrawList& list = *canvas.DrawList();
    ASSERT_GE(list.CmdBuffer.Size, 3);
    // The last three commands come one per fill, each carrying the clip rectangle in force when it
    // was drawn.
    const ImVec4 a = list.CmdBuffer[list.CmdBuffer.Size - 3].ClipRect;
    const ImVec4 b = list.CmdBuffer[list.CmdBuffer.Size - 2].ClipRect;
    const ImVec4 c = list.CmdBuffer[list.CmdBuffer.Size - 1].ClipRect;
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 20);
    EXPECT_EQ(a.z, 110);
    EXPECT_EQ(a.w, 70);
    EXPECT_EQ(b.z, 5);
    // After ResetScissor the clip is the whole 800 x 600 frame set by BeginFrame.
    EXPECT_EQ(c.z, 800);
    EXPECT_EQ(c.w, 600);
}

TEST_F(ImGuiCanvasTest, GameTextBoxWrapsWithRealMetrics)
{
    TeskGame game;
    // DrawTextBox measures with whatever canvas the game points at, so it is pointed at this one
    // with real font metrics. The pointer is unset before the test ends.
    game.m_guiCanvas = &canvas;
    game.m_windowWidth = 800;
    game.m_windowHeight = 600;
    const int from = VertexCount(canvas);
    game.DrawTextBox("memo", 20.0f, white, 100.0f, 500.0f, 120.0f,
                     "A long description that cannot fit on one row of the box", false);
    const Box box = VerticesSince(canvas, from);
    // A 120 px width cannot hold the sentence at size 20, so it must wrap. Every glyph stays
    // within the width plus a pixel, and the rows reach past two rows of 20 px.
    EXPECT_LE(box.maxX, 100.0f + 120.0f + 1.0f);
    EXPECT_GE(box.minY, 100.0f - 20.0f - 1.0f);
    EXPECT_GT(box.maxY, 100.0f + 2 * 20.0f - 5.0f); // a third row's letters below the second row
    game.m_guiCanvas = nullptr;
}

// PlanImageLoads announces upcoming paths so repeated ones are decoded once. Each LoadImage still
// hands out a distinct id, and failed loads set the id to 0.
TEST(ImGuiCanvasImages, PlannedLoadsDecodeEachFileOnceAndStillGiveEachLoadItsOwnImage)
{
    ScopedTempDir dir;
    const std::string a = dir.File("a.png"), b = dir.File("b.png"), missing = dir.File("missing.png");
    WriteSolidPng(a, 4, 2, 255, 0, 0, 255);
    WriteSolidPng(b, 3, 3, 0, 255, 0, 255);
    ImGuiCanvas canvas(false);
    // a appears three times and the missing file twice, so the plan needs two decodes in all.
    const std::vector<std::string> plan = {a, b, a, missing, a, missing};
    canvas.PlanImageLoads(plan);
    std::vector<int> ids;
    for (const std::string& path : plan) {
        int id = -1;
        const bool loaded = canvas.LoadImage(path, id);
        EXPECT_EQ(loaded, path != missing) << path;
        ids.push_back(id);
    }
    // An empty plan ends planning, so later loads read their file each time.
    canvas.PlanImageLoads({});
    EXPECT_EQ(canvas.DecodedImageCount(), 2);
    EXPECT_EQ(ids[3], 0);
    EXPECT_EQ(ids[5], 0);
    EXPECT_EQ(std::set<int>({ids[0], ids[1], ids[2], ids[4]}).size(), 4u);
    // ImageBytes counts every id's pixels: three images of a at 4 x 2 x 4 bytes (96) plus b at 3 x
    // 3 x 4 (36), 132 in all. A shared decode is still counted once per image.
    EXPECT_EQ(canvas.ImageBytes(), static_cast<size_t>(3 * 4 * 2 * 4 + 3 * 3 * 4));

    // Without a plan every load reads its file again.
    int id = 0;
    EXPECT_TRUE(canvas.LoadImage(a, id));
    EXPECT_TRUE(canvas.LoadImage(a, id));
    // Two unplanned decodes on top of the plan's two make four.
    EXPECT_EQ(canvas.DecodedImageCount(), 4);
}

TEST(ImGuiCanvasFonts, TheOutlineFacesAdvanceAlikeSoTheUnderCopyStaysUnderTheText)
{
    // Outlined text (turn queue titles, damage numbers, map labels) draws the back face under the front
    // one at the same point; with other advances the under copy showed as a second, shifted text.
    ImGuiCanvas canvas(false);
    ASSERT_TRUE(canvas.AddFont("screenloggercoolot", "media/fonts/screenloggercoolot.ttf"));
    ASSERT_TRUE(canvas.AddFont("screenloggercoolbackot", "media/fonts/screenloggercoolbackot.ttf"));
    ASSERT_TRUE(canvas.BuildFonts());
    // Upper and lower case, digits, parentheses, a minus sign and a comma cover the glyphs those
    // labels use.
    for (const char* text : {"Current Turn", "Turn Queue", "1234567890", "(12, -3) Mossy Temple"}) {
        for (const float size : {18.0f, 30.0f, 72.0f}) {
            const char* end = text + std::strlen(text);
            // EXPECT_FLOAT_EQ allows only a few ulps, so the two faces' advances must match
            // exactly, not just closely.
            EXPECT_FLOAT_EQ(canvas.TextAdvance("screenloggercoolbackot", size, text, end),
                            canvas.TextAdvance("screenloggercoolot", size, text, end))
                << text << " at " << size;
        }
    }
}
