// Fonts the GUI can't read: cut copies of a shipped font and small fonts spoilt one way each. The
// check refuses each with a reason before the atlas builder sees it; the game prints one line for it
// and bakes its other fonts (run under the sanitizers, a read past a font's buffer fails the test).
#include "gui/FontFileCheck.h"
#include "gui/ImGuiCanvas.h"
#include "support/TestSupport.h"
#include "support/TrueTypeBytes.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::ScopedTempDir;

namespace {

// Runs the real font check over a string's bytes with the code points the GUI bakes; on refusal it
// returns false and leaves the reason in `reason`.
bool Check(const std::string& bytes, std::string& reason)
{
    // The byte count is passed explicitly, so a cut copy is checked at exactly its cut length.
    return CheckFontFile(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kGuiFontCodePoints,
                         reason);
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The next search starts one past the last match, so overlapping matches count too: "aa" is
    // found twice in "aaa". For "\n" it counts the printed lines.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

TEST(FontFileCheck, CutCopiesOfAShippedFontAreOneLineEachAndTheOtherFontsBake)
{
    const std::string full = testsupport::ReadFile(testsupport::BuildDir() + "/media/fonts/screenloggercoolot.ttf");
    // The cuts below are picked against this size; 55126 is exactly half of 110252.
    ASSERT_EQ(full.size(), 110252u) << "the shipped font changed; pick cuts that fall inside its tables again";
    ScopedTempDir dir;
    // Each cut must keep the header and the table directory readable, since every expected message
    // names a table that runs past the end.
    for (size_t cut : {5000u, 20000u, 55126u, 100000u, 2000u}) {
        SCOPED_TRACE(cut);
        const std::string path = dir.File("cut" + std::to_string(cut) + ".ttf");
        testsupport::WriteFile(path, full.substr(0, cut));
        // A fresh canvas for each cut, so each pass starts with no fonts loaded or baked.
        ImGuiCanvas canvas(false);
        // Capture covers both loads and the bake, so the one-line check below holds for all three
        // calls.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(canvas.AddFont("screenloggercoolot", path));
        EXPECT_TRUE(canvas.AddFont("arial", testsupport::BuildDir() + "/media/fonts/arial.ttf"));
        EXPECT_TRUE(canvas.BuildFonts());
        const std::string out = testing::internal::GetCapturedStdout();
        // The refusal is the only line: loading and baking arial must print nothing.
        EXPECT_EQ(Count(out, "\n"), 1u) << out;
        // `rfind` with a start of 0 only matches at position 0, so this is a starts-with test.
        EXPECT_EQ(out.rfind("[ERROR] Could not load font 'screenloggercoolot': " + path +
                                " is not a TrueType font the game can read (the table '",
                            0),
                  0u)
            << out;
        EXPECT_NE(out.find("' runs past the end of the file (offset "), std::string::npos) << out;
        // The size in the message is the written file's size, which is the cut itself.
        EXPECT_NE(out.find(", file " + std::to_string(cut) + " bytes)); its texts will not show.\n"), std::string::npos)
            << out;
        EXPECT_FALSE(canvas.HasFont("screenloggercoolot"));
        EXPECT_TRUE(canvas.HasFont("arial"));
        canvas.BeginFrame(100.0f, 100.0f);
        // A positive width for "Menu" shows arial baked even though the other font was refused.
        EXPECT_GT(canvas.TextAdvance("arial", 18.0f, "Menu", nullptr), 0.0f);
    }
}

TEST(FontFileCheck, TheShippedFontsAndASmallOnePass)
{
    // The shipped fonts must all pass, or the game would refuse its own media.
    for (const char* file : {"arial.ttf", "EquipmentPro.ttf", "screenloggercoolot.ttf", "screenloggercoolbackot.ttf"}) {
        const std::string bytes = testsupport::ReadFile(testsupport::BuildDir() + "/media/fonts/" + file);
        std::string reason;
        EXPECT_TRUE(Check(bytes, reason)) << file << ": " << reason;
    }
    // The small font bakes: its composite 'B' draws wider than nothing.
    ScopedTempDir dir;
    testsupport::WriteFile(dir.File("small.ttf"), truetypetest::Bytes(truetypetest::SmallFont()));
    ImGuiCanvas canvas(false);
    ASSERT_TRUE(canvas.AddFont("small", dir.File("small.ttf")));
    ASSERT_TRUE(canvas.BuildFonts());
    canvas.BeginFrame(100.0f, 100.0f);
    // More than 10 units for two glyphs at 18 shows both were drawn from real outlines.
    EXPECT_GT(canvas.TextAdvance("small", 18.0f, "AB", nullptr), 10.0f);
}

TEST(FontFileCheck, SpoiltFontsAreRefusedWithTheReason)
{
    using truetypetest::Font;
    using truetypetest::Point;
    // Each case applies one mutation to the small font and names the exact reason it must produce.
    const struct {
        const char* name;
        void (*spoil)(Font&);
        const char* reason;
    } cases[] = {
        {"a character map of the CJK format the builder stops on",
         [](Font& f) {
             std::string cmap;
             truetypetest::Put16(cmap, 0);
             truetypetest::Put16(cmap, 1);
             truetypetest::Put16(cmap, 3);
             truetypetest::Put16(cmap, 1);
             // Offset 12 is the 4-byte cmap header plus the single 8-byte encoding record, so the
             // subtable follows them directly.
             truetypetest::Put32(cmap, 12);
             truetypetest::Put16(cmap, 2);
             cmap += std::string(520, '\0');
             f.cmapOverride = cmap;
         },
         "its character map has the format 2, which the atlas builder can't read"},
        {"a character map pointing past the glyphs",
         [](Font& f) { f.map.insert(f.map.begin() + 2, {'C', 40}); },
         "the character map gives U+0043 the glyph 40 of 4"},
        {"a composite made of itself",
         [](Font& f) { f.glyphs[2].components[1].glyph = 2; },
         "the glyph 2 is built of itself"},
        {"two composites made of each other",
         [](Font& f) {
             // Glyph 3 becomes a composite of glyph 2. It has no contours left, so its box is set
             // by hand; the loop runs back to glyph 3 through glyph 2.
             f.glyphs[3].contours.clear();
             f.glyphs[3].components = {{2}};
             f.glyphs[3].boxSet = true;
             f.glyphs[3].xMax = f.glyphs[3].yMax = 100;
         },
         "the glyph 3 is built of itself"},
        {"a component placed by matching points",
         [](Font& f) { f.glyphs[2].components[1].pointMatching = true; },
         "the glyph 2 places a component by matching points, which the atlas builder can't do"},
        {"fewer metrics than glyphs",
         [](Font& f) { f.hmtxCut = 2; },
         "the 'hmtx' table holds no metrics for the glyph 3"},
        {"contours ending out of order",
         [](Font& f) { f.glyphs[1].endPointsOverride = {5, 3}; },
         "the contours of the glyph 1 end out of order"},
        {"a last contour of one point off the curve",
         [](Font& f) { f.glyphs[3].contours.push_back({{250, 800, false}}); },
         "the last contour of the glyph 3 is a single point off the curve"},
        {"no line height",
         [](Font& f) { f.descent = f.ascent; },
         "its line height is 0 units"},
        {"a glyph below the baseline drawing above its box",
         [](Font& f) {
             // The square fills y -300 to -100, but the second contour rises to y 60, above the
             // declared yMax of -100.
             f.glyphs[3].contours = {truetypetest::Square(0, -300, 100, -100), {{0, 50}, {50, 60}, {100, 50}}};
             f.glyphs[3].boxSet = true;
             f.glyphs[3].xMin = 0;
             f.glyphs[3].yMin = -300;
             f.glyphs[3].xMax = 100;
             f.glyphs[3].yMax = -100;
         },
         "the outline of the glyph 3 reaches above its box"},
        {"more glyphs counted than located",
         [](Font& f) { f.maxpGlyphs = 9; },
         "its 'loca' table holds fewer locations than its 9 glyphs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh small font, so the mutations never stack.
        Font font = truetypetest::SmallFont();
        c.spoil(font);
        std::string reason;
        EXPECT_FALSE(Check(truetypetest::Bytes(font), reason));
        EXPECT_EQ(reason, c.reason);
    }

    // Spoilt bytes of a sound font: its directory, its first glyph's location, an outline cut short.
    const std::string good = truetypetest::Bytes(truetypetest::SmallFont());
    std::string reason;
    // The unspoilt bytes must pass first, so each later refusal comes from its own spoil alone.
    ASSERT_TRUE(Check(good, reason)) << reason;
    std::string manyTables = good;
    // Offset 4 holds the sfnt table count; 0x4000 is 16384, and that many 16-byte records cannot
    // fit in the file.
    truetypetest::Set16(manyTables, 4, 0x4000);
    EXPECT_FALSE(Check(manyTables, reason));
    EXPECT_EQ(reason, "its table directory of 16384 tables runs past the end of the file");
    // Three bytes cannot hold even the 4-byte version tag.
    EXPECT_FALSE(Check(good.substr(0, 3), reason));
    EXPECT_EQ(reason, "it is shorter than a font header");
    // Only the first four bytes, the sfnt version tag, are changed; the rest of the font is
    // intact.
    EXPECT_FALSE(Check("OTTO" + good.substr(4), reason));
    EXPECT_EQ(reason, "it holds PostScript outlines, not TrueType ones");
    // These 64 bytes are long enough for a header but carry no TrueType tag.
    EXPECT_FALSE(Check(std::string(64, 'x'), reason));
    EXPECT_EQ(reason, "it does not start with a TrueType header");
}
