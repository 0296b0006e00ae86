// The parsing half of the shared helpers: no HTTP here, so the lobby frame parser and the JSON parse
// build on their own (the fuzz targets use this file alone).
#include "Networking/base/Utils.h"

#include "core/Printable.h"

#include <algorithm>
#include <cctype>

namespace Networking::Utils {

// The reply is quoted with its secrets hidden, as far as one log line can take it.
JsonParseException::JsonParseException(const std::string& json)
    // Only the start is quoted (Printable keeps a line's worth), so only the start is redacted.
    : std::runtime_error("Parse error in json string : " + Printable(RedactSecrets(json.substr(0, kLoggedBodyBytes))))
{
}

// Parses exactly json.size() bytes. On any parse error it throws instead of returning a partial
// document.
rapidjson::Document ParseJson(const std::string& json)
{
    rapidjson::Document document;
    // Iterative: a reply nested deeply enough ("[[[[...") would otherwise run the parser off the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError()) {
        throw JsonParseException(json);
    }
    return document;
}

namespace {

// The member of a reply object; throws when the value is not an object or has no such member.
const rapidjson::Value& FindReplyMember(const rapidjson::Value& object, const char* name)
{
    // The object check comes first because FindMember is only valid on an object value. A missing
    // member throws before the caller checks the type.
    if (!object.IsObject()) {
        throw std::runtime_error(std::string("reply is not an object where \"") + name + "\" was expected");
    }
    const auto member = object.FindMember(name);
    if (member == object.MemberEnd()) {
        throw std::runtime_error(std::string("member \"") + name + "\" is missing");
    }
    return member->value;
}

[[noreturn]] void ThrowMistyped(const char* name, const char* kind)
{
    throw std::runtime_error(std::string("member \"") + name + "\" is not " + kind);
}

} // namespace

std::string GetStringMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = FindReplyMember(object, name);
    if (!value.IsString()) {
        ThrowMistyped(name, "a string");
    }
    // Built from pointer and length, so a string that holds an escaped zero character keeps its
    // full content.
    return std::string(value.GetString(), value.GetStringLength());
}

int GetIntMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = FindReplyMember(object, name);
    if (!value.IsInt()) {
        ThrowMistyped(name, "an integer");
    }
    // IsInt is false for values outside the signed 32-bit range and for non-integers such as 2.5,
    // so GetInt never truncates.
    return value.GetInt();
}

double GetNumberMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = FindReplyMember(object, name);
    if (!value.IsNumber()) {
        ThrowMistyped(name, "a number");
    }
    // GetDouble also converts integer values, so 3 comes back as 3.0.
    return value.GetDouble();
}

const rapidjson::Value& GetArrayMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = FindReplyMember(object, name);
    if (!value.IsArray()) {
        ThrowMistyped(name, "an array");
    }
    return value;
}

const rapidjson::Value& GetObjectMember(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value& value = FindReplyMember(object, name);
    if (!value.IsObject()) {
        ThrowMistyped(name, "an object");
    }
    return value;
}

// Walks key, colon and value pieces from position. The key is everything from position up to the
// next colon, even across newlines, which is how a line without a colon becomes the front of the
// next key.
LineMap ParseHeaderLines(const std::string& text)
{
    LineMap lines;
    size_t position = 0;
    while (position < text.size()) {
        const size_t colon = text.find(':', position);
        if (colon == std::string::npos) {
            break;
        }
        // Skips the colon and any further colons or blanks, so "key:: value" and "key:  value"
        // both give "value". A value therefore never starts with a blank or a colon.
        const size_t valueStart = text.find_first_not_of(": ", colon);
        if (valueStart == std::string::npos) {
            break; // a last key with nothing after its colon is not stored
        }
        // The value runs up to the newline, so the '\r' of CRLF text stays in the value.
        const size_t lineEnd = text.find('\n', valueStart);
        const size_t valueEnd = lineEnd == std::string::npos ? text.size() : lineEnd;
        // emplace leaves an existing key untouched, which is why the first occurrence wins.
        // Example: "a: 1\nb: 2\na: 3" gives a=1 and b=2.
        lines.emplace(text.substr(position, colon - position), text.substr(valueStart, valueEnd - valueStart));
        if (lineEnd == std::string::npos) {
            break;
        }
        position = lineEnd + 1;
    }
    return lines;
}

bool IsSecretName(const std::string& name)
{
    // Lowers the name and drops '_', '-', blanks and quotes, so "Client_Secret", "client-secret"
    // and a quoted "clientSecret" all fold to "clientsecret".
    std::string folded;
    for (const char c : name) {
        if (c != '_' && c != '-' && c != ' ' && c != '"') {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    auto endsWith = [&folded](const std::string& tail) {
        return folded.size() >= tail.size() && folded.compare(folded.size() - tail.size(), tail.size(), tail) == 0;
    };
    // A name containing password, passwd or secret matches anywhere; token and apikey match only
    // at the end; the authorisation and cookie header names must match whole. So "access_token"
    // and "refreshToken" match, but "tokenType" does not.
    return folded.find("password") != std::string::npos || folded.find("passwd") != std::string::npos ||
           folded.find("secret") != std::string::npos || endsWith("token") || endsWith("apikey") ||
           folded == "authorization" || folded == "proxyauthorization" || folded == "cookie" ||
           folded == "setcookie";
}

std::string RedactHeaderValue(const std::string& key, const std::string& value)
{
    if (!IsSecretName(key)) {
        return value;
    }
    std::string folded = key;
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return std::tolower(c); });
    // Only the two authorisation headers keep their first word, so "Bearer abc" shows as "Bearer
    // <redacted>". A value with no blank, or one that starts with a blank, is hidden whole.
    if (folded == "authorization" || folded == "proxy-authorization") {
        const size_t blank = value.find(' ');
        if (blank != std::string::npos && blank > 0) {
            return value.substr(0, blank) + " " + kRedacted;
        }
    }
    return kRedacted;
}

namespace {

// JSON members: "name" : value. Secret string values become "<redacted>", secret bare values too.
std::string RedactJson(const std::string& text)
{
    // Copies the text character by character. Each quoted string is tried as a member name; when a
    // colon follows and IsSecretName accepts it, the value after the colon is replaced.
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        // A string: find its end, honouring escapes.
        size_t end = i + 1;
        while (end < text.size() && text[end] != '"') {
            // A backslash skips the escaped character, so an escaped quote does not end the
            // string. end may step past the end of the text, which the next check treats as an
            // unended string.
            end += text[end] == '\\' ? 2 : 1;
        }
        if (end >= text.size()) {
            out.append(text, i, std::string::npos);
            break;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        out.append(text, i, end + 1 - i);
        i = end + 1;
        size_t colon = i;
        while (colon < text.size() && std::isspace(static_cast<unsigned char>(text[colon]))) {
            ++colon;
        }
        // Strings that are values, or names of other members, are copied as they are, and scanning
        // resumes right after them.
        if (colon >= text.size() || text[colon] != ':' || !IsSecretName(name)) {
            continue;
        }
        size_t valueStart = colon + 1;
        while (valueStart < text.size() && std::isspace(static_cast<unsigned char>(text[valueStart]))) {
            ++valueStart;
        }
        out.append(text, i, valueStart - i);
        // A string value is dropped up to its closing quote. An unended one, as in a body cut at
        // kLoggedBodyBytes, is dropped to the end of the text, since i is clamped to text.size().
        if (valueStart < text.size() && text[valueStart] == '"') {
            size_t valueEnd = valueStart + 1;
            while (valueEnd < text.size() && text[valueEnd] != '"') {
                valueEnd += text[valueEnd] == '\\' ? 2 : 1;
            }
            out += std::string("\"") + kRedacted + "\"";
            i = std::min(valueEnd + 1, text.size());
        } else if (valueStart < text.size() && text[valueStart] != '{' && text[valueStart] != '[') {
            size_t valueEnd = valueStart;
            while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != '}' && text[valueEnd] != ']' &&
                   !std::isspace(static_cast<unsigned char>(text[valueEnd]))) {
                ++valueEnd;
            }
            out += std::string("\"") + kRedacted + "\"";
            i = valueEnd;
        } else {
            // Object and array values are not replaced. Scanning continues inside them, so their
            // own secret members are still found.
            i = valueStart;
        }
    }
    return out;
}

// name=value pairs joined by '&' (form bodies and URL queries).
std::string RedactPairs(const std::string& text)
{
    // Splits on '&' and rebuilds the text with the same separators, replacing only what follows
    // the first '=' of a pair with a secret name. Because the loop allows start == size,
    // "password=x&" gives "password=<redacted>&" with its final empty pair kept.
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && IsSecretName(pair.substr(0, equals))) {
            out += pair.substr(0, equals + 1) + kRedacted;
        } else {
            out += pair;
        }
        if (end == text.size()) {
            break;
        }
        out += '&';
        start = end + 1;
    }
    return out;
}

// "key: value" lines of lobby frames.
std::string RedactLines(const std::string& text)
{
    // Each line keeps its newline. A line whose text before the first colon is a secret name is
    // rewritten with a single blank, so "token:abc" becomes "token: <redacted>".
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos && IsSecretName(line.substr(0, colon))) {
            out += line.substr(0, colon) + ": " + kRedacted;
        } else {
            out += line;
        }
        if (last) {
            break;
        }
        out += '\n';
        start = end + 1;
    }
    return out;
}

} // namespace

// Picks one format by inspecting the text. A leading '{' or '[' means JSON. A URL with "://" and
// '?' has only its query rewritten. Newlines, or ": " without '=', mean lobby lines. Otherwise any
// '=' means pairs. Text that matches none of these, or is only whitespace, comes back unchanged.
std::string RedactSecrets(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return text;
    }
    if (text[first] == '{' || text[first] == '[') {
        return RedactJson(text);
    }
    const size_t query = text.find('?');
    if (text.find("://") != std::string::npos && query != std::string::npos) {
        return text.substr(0, query + 1) + RedactPairs(text.substr(query + 1));
    }
    if (text.find('\n') != std::string::npos || (text.find(": ") != std::string::npos && text.find('=') == std::string::npos)) {
        return RedactLines(text);
    }
    if (text.find('=') != std::string::npos) {
        return RedactPairs(text);
    }
    return text;
}

} // namespace Networking::Utils
