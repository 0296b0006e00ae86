#include "gui/GuiTextLayout.h"

namespace {

const char* NextCodePoint(const char* p, const char* end)
{
    ++p;
    while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
        ++p;
    }
    return p;
}

} // namespace

GuiTextRow BreakTextRow(const GuiCanvas& canvas, const char* font, float size, const char* begin, const char* end,
                        float width)
{
    GuiTextRow row;
    while (begin < end && *begin == ' ') {
        ++begin;
    }
    row.begin = begin;
    row.end = begin;
    const char* p = begin;
    while (true) {
        if (p >= end) {
            row.next = end;
            return row;
        }
        if (*p == '\n') {
            row.next = p + 1;
            return row;
        }
        const char* wordBegin = p;
        while (wordBegin < end && *wordBegin == ' ') {
            ++wordBegin;
        }
        const char* wordEnd = wordBegin;
        while (wordEnd < end && *wordEnd != ' ' && *wordEnd != '\n') {
            ++wordEnd;
        }
        if (wordBegin == wordEnd) {
            p = wordEnd; // blanks up to a newline or the end
            continue;
        }
        if (canvas.TextAdvance(font, size, begin, wordEnd) <= width) {
            row.end = wordEnd;
            p = wordEnd;
            continue;
        }
        if (row.end != begin) {
            row.next = wordBegin; // the word moves to the next row
            return row;
        }
        // The first word alone is too wide: cut it, keeping at least one code point on the row.
        const char* cut = NextCodePoint(wordBegin, wordEnd);
        while (cut < wordEnd) {
            const char* further = NextCodePoint(cut, wordEnd);
            if (canvas.TextAdvance(font, size, begin, further) > width) {
                break;
            }
            cut = further;
        }
        row.end = cut;
        row.next = cut;
        return row;
    }
}
