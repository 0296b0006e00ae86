// Text from files and replies as the console and the log quote it: no byte a terminal would take for a
// command, and no more than one short line of it, whichever reader refused it.
#include "Networking/base/Utils.h"
#include "animation/AnimationDocument.h"
#include "core/Printable.h"
#include "items/ItemFile.h"
#include "scene/DialogFile.h"
#include "world/DynamicObjectFile.h"
#include "world/MapInfoFile.h"
#include "world/TileFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An escape sequence that clears the terminal and sets its title, a bell, then 1,000 bytes.
const std::string kHostile = "\x1b]0;owned\x07\x1b[2J" + std::string(1000, 'A');
// The same inside a JSON string.
const std::string kHostileJson = R"(\u001b]0;owned\u0007\u001b[2J)" + std::string(1000, 'A');

// Replaces the first "TOKEN" in the text with the given token. The text must contain "TOKEN",
// since std::string::replace throws std::out_of_range when find returns npos.
std::string Replace(std::string text, const std::string& token)
{
    const size_t at = text.find("TOKEN");
    return text.replace(at, 5, token);
}

} // namespace

TEST(Printable, ControlBytesBrokenTextAndLength)
{
    // Each case pairs an input with the text Printable should give. Control bytes and DEL become
    // '?', valid UTF-8 passes through, and a C1 control becomes one '?' even when validly encoded.
    // Every byte that is not valid UTF-8, including each byte of an overlong form, becomes its own
    // '?'. The limit counts characters, not bytes. 81 x's become 77 x's plus "...". 76 x's
    // followed by five two-byte characters (81 characters, 86 bytes) keep one of those characters
    // before the "...".
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "plain text"},
        {"tab\tline\nbell\a del\x7F", "tab?line?bell? del?"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},            // UTF-8 stays
        {"c1 \xC2\x9B" "31m", "c1 ?31m"},                                   // the 8-bit CSI
        {"raw \x9B" "31m \xFF \xC3", "raw ?31m ? ?"},                       // not UTF-8
        {"long \xE0\x80\xAF", "long ???"},                                  // overlong form
        {std::string(80, 'x'), std::string(80, 'x')},
        {std::string(81, 'x'), std::string(77, 'x') + "..."},
        {std::string(76, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", std::string(76, 'x') + "\xC3\xA9..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Printable(c.text), c.shown);
    }
}

TEST(Printable, EveryReaderQuotesABadTokenAsOneShortLine)
{
    // Every reader is fed the hostile text in one field. The line it reports must be non-empty,
    // must hold no control bytes, and must quote the token in at most kPrintableMaxCharacters.
    const struct {
        const char* reader;
        std::function<std::string(const std::string&)> error;
    } readers[] = {
        {"map information, select image", [](const std::string& t) {
             MapInfoRecord info;
             std::string error;
             ParseMapInfoFile(Replace("displayName: A\ndescription: B\nselectImage: TOKEN\n", t), info, error);
             return error;
         }},
        {"region, map folder", [](const std::string& t) {
             RegionFileRecord region;
             std::string error;
             const std::string text =
                 "regionName: r\nnumCells: 1\n(0): regionX: 0\n(0): regionY: 0\n(0): mapFolder: TOKEN\n";
             ParseRegionFile(Replace(text, t), region, error);
             return error;
         }},
        {"tiles, a number", [](const std::string& t) {
             TileFileRecord tiles;
             std::string error;
             ParseTileFile(Replace("gridTilesX: TOKEN\n", t), tiles, error);
             return error;
         }},
        {"items, the record count", [](const std::string& t) {
             std::vector<ItemFileRecord> items;
             std::string error;
             ParseItemFile(Replace("numEquipment: TOKEN\n", t), items, error);
             return error;
         }},
        {"dynamic object, a count", [](const std::string& t) {
             DynamicObjectDescription description;
             std::string error;
             ParseDynamicObjectFile(Replace("modelName: m\nnumNodes: TOKEN\n", t), description, error);
             return error;
         }},
        {"dialog, the mode", [](const std::string& t) {
             std::istringstream in(Replace("mode: TOKEN\nnumLines: 0\n", t));
             DialogFile dialog;
             std::string error;
             ReadDialogFile(in, dialog, error);
             return error;
         }},
        {"JSON reply", [](const std::string& t) {
             // The hostile text itself is the reply, and the exception message is what gets
             // checked. If no exception is thrown, the empty string fails the non-empty check.
             try {
                 Networking::Utils::ParseJson(t);
             } catch (const std::exception& error) {
                 return std::string(error.what());
             }
             return std::string();
         }},
        {"animation, a body part", [](const std::string&) {
             // This reader ignores its parameter. It builds its own JSON with the escaped form, so
             // the parsed target holds the same bytes, and its complaint is read from stdout
             // during Evaluate rather than from an error string.
             AnimationDocument document;
             const std::string json =
                 R"({"fps": 30, "channels": [{"target": "TOKEN", "keyframes": [{"from": 0, "to": 30}]}]})";
             document.ParseText(Replace(json, kHostileJson));
             float elapsed = 0.0f;
             testing::internal::CaptureStdout();
             document.Evaluate(elapsed, 0.1f, [](BodyPartMatrices, const glm::mat4&) {},
                               [](BodyPartMatrices, float, const glm::vec3&) { return glm::mat4(1.0f); }, {});
             return testing::internal::GetCapturedStdout();
         }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.reader);
        const std::string line = r.error(kHostile);
        EXPECT_FALSE(line.empty());
        size_t controls = 0;
        for (const unsigned char c : line) {
            // Counts only C0 control bytes and DEL. Bytes of 0x80 and above are left to
            // Printable's own cases.
            controls += c < 0x20 || c == 0x7F ? 1 : 0;
        }
        EXPECT_EQ(controls, 0u) << line;
        // The quoted token: from its first byte (shown as '?') to the "..." that ends it.
        const size_t start = line.find("?]0;owned??[2J");
        const size_t end = line.find("...", start);
        // end + 3 - start is the quoted token's length including the three dots. All of its bytes
        // are ASCII here, so this equals the character count the limit is given in.
        EXPECT_TRUE(start != std::string::npos && end != std::string::npos && end + 3 - start <= kPrintableMaxCharacters)
            << line;
    }
}
