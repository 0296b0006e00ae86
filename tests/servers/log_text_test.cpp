// What a server's log line shows of a client's bytes.
#include "LogText.h"

#include <gtest/gtest.h>

#include <string>

// Each row gives the text, a byte limit and the exact logged form. The text is quoted, with
// backslash and quote escaped and every other non-printable or non-ASCII byte written as \xNN.
// Past max bytes, only the first max are kept, followed by the full length.
TEST(QuoteForLog, PrintableKeptTheRestEscapedAndLongTextCut)
{
    const struct {
        std::string text;
        std::size_t max;
        std::string logged;
    } cases[] = {
        {"player1", 200, "\"player1\""},
        {"", 200, "\"\""},
        {"say \"hi\" \\ bye", 200, "\"say \\\"hi\\\" \\\\ bye\""},
        {"\x1b[2J\r\nrm", 200, "\"\\x1b[2J\\x0d\\x0arm\""},
        {std::string("a\0b", 3), 200, "\"a\\x00b\""},
        {"\xc3\xa9", 200, "\"\\xc3\\xa9\""},
        {"abcdef", 3, "\"abc\"... (6 bytes)"},
        {"abc", 3, "\"abc\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        EXPECT_EQ(servers::QuoteForLog(c.text, c.max), c.logged);
    }
}

TEST(QuoteForLog, AMegabyteBecomesOneShortLine)
{
    // 8 << 20 newlines under the default limit: each would become the four bytes \x0a. The cut
    // still keeps the result within 4 × kLogFieldBytes plus a little, with no raw newline.
    const std::string logged = servers::QuoteForLog(std::string(8 << 20, '\n'));
    EXPECT_LT(logged.size(), 4 * servers::kLogFieldBytes + 40);
    EXPECT_NE(logged.find("(8388608 bytes)"), std::string::npos);
    EXPECT_EQ(logged.find('\n'), std::string::npos);
}
