/*
 * Parses a dialog file from a stream into a DialogFile. The stream is read whole up to a byte
 * limit, then a MapTokenReader walks the header and each line's five fields, with the record name
 * set first so any error says where parsing stopped. Lines go into a local DialogFile that is
 * moved into file only after every line has parsed.
 */
#include "scene/DialogFile.h"

#include "world/MapTokens.h"

#include <algorithm>
#include <istream>

namespace {

constexpr size_t kDialogTokensPerLine = 15;   // five fields, each behind two ignored tokens

} // namespace

bool ReadDialogFile(std::istream& in, DialogFile& file, std::string& error)
{
    // Emptied first so that every early return leaves file empty.
    file = DialogFile {};
    // One byte past the limit tells a file at the limit from a longer one.
    std::string text(kDialogFileMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount gives the bytes actually read. A 70,000-byte stream reads 65,537 bytes, which is over
    // the limit and is refused.
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (text.size() > kDialogFileMaxBytes) {
        error = "the file is larger than " + std::to_string(kDialogFileMaxBytes) + " bytes";
        return false;
    }
    MapTokenReader reader(text);
    reader.SetRecord("header");
    int mode = 0;
    int count = 0;
    if (!reader.Int(1, mode, "mode") || !reader.Count(1, count, kDialogTokensPerLine, "line count")) {
        error = reader.Error();
        return false;
    }
    // The line count has already parsed as a count here; this only caps it before reserve
    // allocates.
    if (count > kDialogMaxLines) {
        error = "line count " + std::to_string(count) + " is more than " + std::to_string(kDialogMaxLines);
        return false;
    }
    DialogFile read;
    read.mode = mode;
    read.lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        reader.SetRecord("line " + std::to_string(i));
        DialogLine line;
        int left = 0;
        int top = 0;
        if (!reader.Text(2, line.m_text, "text") || !reader.Text(2, line.m_speaker, "speaker") ||
            !reader.Int(2, left, "leftSide") || !reader.Int(2, top, "top") ||
            !reader.Float(2, line.m_revealSeconds, "revealSeconds")) {
            error = reader.Error();
            return false;
        }
        // Only '|' is turned into a line break here.
        std::replace(line.m_text.begin(), line.m_text.end(), '|', '\n');
        line.m_leftSide = left != 0;
        line.m_top = top != 0;
        // Lines keep file order, so index i is line i of the dialog.
        read.lines.push_back(std::move(line));
    }
    file = std::move(read);
    return true;
}
