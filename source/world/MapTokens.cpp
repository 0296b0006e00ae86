/*
 * Implements the map token reader, plus helpers for writing map files and checking names and paths
 * read from them. The constructor counts tokens once, and reading then walks the text with a
 * position and a count of tokens taken, so Remaining is exact without storing the tokens. Every
 * typed read goes through Next, which checks that the labels and the value are all present before
 * taking any of them. Each value is then parsed strictly, and only the first failure is recorded.
 * Texts and numbers are formatted by the item file functions, so both kinds of file share one
 * format.
 */
#include "world/MapTokens.h"

#include "core/Printable.h"
#include "items/ItemFile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

bool IsSpace(char c)
{
    // The characters the C locale counts as whitespace, compared directly so the result does not
    // depend on the current locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsNameChar(char c)
{
    // ASCII only; '.' and '/' are excluded, so a name can hold neither a path step nor an
    // extension.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

MapTokenReader::MapTokenReader(const std::string& text)
    : m_text(text)
{
    bool inToken = false;
    for (const char c : m_text) {
        const bool space = IsSpace(c);
        // A token starts at a non-space character after a space or at the text's start: "a  bc\n"
        // counts 2.
        m_tokenCount += !space && !inToken ? 1 : 0;
        inToken = !space;
    }
}

std::string_view MapTokenReader::TakeToken()
{
    while (m_position < m_text.size() && IsSpace(m_text[m_position])) {
        ++m_position;
    }
    const size_t start = m_position;
    while (m_position < m_text.size() && !IsSpace(m_text[m_position])) {
        ++m_position;
    }
    // Labels count too; Next has already checked the count, so an empty token is never taken here.
    ++m_next;
    return m_text.substr(start, m_position - start);
}

bool MapTokenReader::Fail(const std::string& reason)
{
    if (!m_failed) {
        m_failed = true;
        // Only the first reason is kept, prefixed with the record name when one is set, e.g. "tile
        // 3: height is missing (the file ends early)".
        m_error = (m_record.empty() ? std::string() : m_record + ": ") + reason;
    }
    return false;
}

bool MapTokenReader::Next(int labels, std::string_view& token, const char* field)
{
    if (m_failed) {
        return false;
    }
    // Checked before anything is taken, so a failed read leaves the position where it was.
    if (Remaining() < static_cast<size_t>(labels) + 1) {
        return Fail(std::string(field) + " is missing (the file ends early)");
    }
    for (int i = 0; i < labels; ++i) {
        TakeToken();
    }
    token = TakeToken();
    return true;
}

bool MapTokenReader::Int(int labels, int& value, const char* field)
{
    std::string_view token;
    if (!Next(labels, token, field)) {
        return false;
    }
    std::string_view digits = token;
    // from_chars does not accept a leading '+', so it is stripped: "+12" reads 12.
    if (!digits.empty() && digits[0] == '+') {
        digits.remove_prefix(1);
    }
    int parsed = 0;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, parsed);
    // "12x" stops early (ptr is not at the end), "+" leaves nothing to parse, and a value beyond
    // int gives an error code; each is refused.
    if (digits.empty() || result.ec != std::errc() || result.ptr != end) {
        return Fail(std::string(field) + " '" + Printable(token) + "' is not a whole number");
    }
    value = parsed;
    return true;
}

bool MapTokenReader::Float(int labels, float& value, const char* field)
{
    std::string_view token;
    if (!Next(labels, token, field)) {
        return false;
    }
    std::string_view digits = token;
    if (!digits.empty() && digits[0] == '+') {
        digits.remove_prefix(1);
    }
    float parsed = 0.0f;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, parsed);
    // from_chars accepts "inf" and "nan"; the isfinite test refuses them along with out-of-range
    // values.
    if (digits.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
        return Fail(std::string(field) + " '" + Printable(token) + "' is not a finite number");
    }
    value = parsed;
    return true;
}

bool MapTokenReader::Flag(int labels, bool& value, const char* field)
{
    std::string_view token;
    if (!Next(labels, token, field)) {
        return false;
    }
    if (token != "0" && token != "1") {
        return Fail(std::string(field) + " '" + Printable(token) + "' is not 0 or 1");
    }
    value = token == "1";
    return true;
}

bool MapTokenReader::Word(int labels, std::string& value, const char* field)
{
    std::string_view token;
    if (!Next(labels, token, field)) {
        return false;
    }
    value.assign(token);
    return true;
}

bool MapTokenReader::Text(int labels, std::string& value, const char* field)
{
    if (!Word(labels, value, field)) {
        return false;
    }
    // Undoes EncodeMapText's blank-to-'+' step; "Old+Fort" reads "Old Fort".
    for (char& c : value) {
        if (c == '+') {
            c = ' ';
        }
    }
    return true;
}

bool MapTokenReader::Count(int labels, int& value, size_t tokensPerRecord, const char* field)
{
    if (!Int(labels, value, field)) {
        return false;
    }
    if (value < 0) {
        return Fail(std::string(field) + " " + std::to_string(value) + " is negative");
    }
    // Divides instead of multiplying so a huge count cannot overflow. With 10 tokens left and 3
    // per record, at most 3 records are accepted and 4 is refused. A tokensPerRecord of 0 skips
    // the test.
    if (tokensPerRecord > 0 && static_cast<size_t>(value) > Remaining() / tokensPerRecord) {
        return Fail(std::string(field) + " " + std::to_string(value) + " is more than the file holds");
    }
    return true;
}

bool MapTokenReader::Position(int labels, glm::vec3& v, const char* field)
{
    // Farther out than any map reaches; also keeps every later sum finite.
    constexpr float kMaxCoordinate = 1.0e6f;
    // Labels are skipped only before x; y and z must follow directly.
    if (!(Float(labels, v.x, field) && Float(0, v.y, field) && Float(0, v.z, field))) {
        return false;
    }
    if (std::fabs(v.x) > kMaxCoordinate || std::fabs(v.y) > kMaxCoordinate || std::fabs(v.z) > kMaxCoordinate) {
        return Fail(std::string(field) + " lies beyond any map");
    }
    return true;
}

bool MapTokenReader::Scale(int labels, float& scale, const char* field)
{
    constexpr float kMaxScale = 1000.0f;
    if (!Float(labels, scale, field)) {
        return false;
    }
    // A scale of exactly 0 is accepted.
    if (scale < 0.0f || scale > kMaxScale) {
        return Fail(std::string(field) + " " + FormatMapNumber(scale) + " is out of range");
    }
    return true;
}

std::string EncodeMapText(const std::string& text)
{
    return EncodeItemFileText(text);
}

std::string FormatMapNumber(float value)
{
    return FormatItemFileNumber(value);
}

std::string MapEntryLabel(size_t index, const char* tail)
{
    // Appended piece by piece: GCC 12 takes "(" + std::to_string(...) for an overlapping copy (-Wrestrict).
    std::string label = "(";
    label += std::to_string(index);
    label += tail;
    return label;
}

std::string FormatMapVector(const glm::vec3& v)
{
    return FormatMapNumber(v.x) + " " + FormatMapNumber(v.y) + " " + FormatMapNumber(v.z);
}

bool IsSafeMapName(const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (!IsNameChar(c)) {
            return false;
        }
    }
    return true;
}

bool IsSafeRelativePath(const std::string& path)
{
    // A leading or trailing '/' would leave an empty segment at an end; an empty segment in the
    // middle ("a//b") is refused below by IsSafeMapName.
    if (path.empty() || path.front() == '/' || path.back() == '/') {
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (slash == std::string::npos) {
            // The last segment may carry one extension.
            const size_t dot = segment.rfind('.');
            // Only the last dot splits: "tree.obj" passes, but "a.b.obj" leaves "a.b", which holds
            // a '.' and is refused, as are "..", "." and a trailing "x.".
            if (dot != std::string::npos) {
                if (!IsSafeMapName(segment.substr(dot + 1))) {
                    return false;
                }
                segment.resize(dot);
            }
            return IsSafeMapName(segment);
        }
        if (!IsSafeMapName(segment)) {
            return false;
        }
        start = slash + 1;
    }
}

bool ReadMapFile(const std::string& path, std::string& text)
{
    // Opening at the end (ate) makes tellg give the file size without reading it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // A size of -1 or a failed seek means the size is unknown, so the file is copied through its
    // buffer instead.
    if (size < 0 || !in) {
        // Not seekable: read it as a stream.
        in.clear();
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
        return true;
    }
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
    // Shrinks the text to the bytes actually read, in case fewer arrived than the size promised.
    text.resize(static_cast<size_t>(in.gcount()));
    return true;
}
