#pragma once
// Helpers the online code shares: the HTTP GET with its fixed time-out, the JSON parse with its
// exception, the parser of the lobby's "key: value" lines and the HTTP request and response logs.
// They keep no state and may run on any thread.

#include "Networking/base/HttpClient.h"

#include <rapidjson/document.h>

#include <map>
#include <stdexcept>
#include <string>

namespace Networking::Utils {

class JsonParseException : public std::runtime_error {
public:
    explicit JsonParseException(const std::string& json);
};

// The line map of ParseHeaderLines: one value per key, keys in byte-wise order.
using LineMap = std::map<std::string, std::string>;

inline constexpr long kHttpGetTimeoutMs = 5000;

// One blocking GET limited to kHttpGetTimeoutMs (tests shorten it); failures come back in the response
// (status 0).
Http::Response HttpGet(const std::string& url, const Http::Header& header, long timeoutMs = kHttpGetTimeoutMs);

// Parses the whole text with RapidJSON's default flags; throws JsonParseException on any error.
rapidjson::Document ParseJson(const std::string& json);

// The string member of a JSON object. Throws std::runtime_error naming the member when the value is
// not an object, or the member is missing or holds another type.
std::string GetStringMember(const rapidjson::Value& object, const char* name);
// The same for the other member types the replies hold; each throws std::runtime_error naming the
// member as GetStringMember does. An integer must fit a signed 32-bit int; a number is any JSON number.
int GetIntMember(const rapidjson::Value& object, const char* name);
double GetNumberMember(const rapidjson::Value& object, const char* name);
const rapidjson::Value& GetArrayMember(const rapidjson::Value& object, const char* name);
const rapidjson::Value& GetObjectMember(const rapidjson::Value& object, const char* name);

// Percent-encodes every byte but the unreserved ones (letters, digits, '-', '.', '_', '~'): for
// values placed in a URL path or query.
std::string UrlEncode(const std::string& value);
// The same for a form body value, with a blank written as '+'.
std::string FormEncode(const std::string& value);

// Splits "key: value\n" lines. The first occurrence of a key wins; a last key without a value is
// dropped; a line without a colon becomes the front of the next key.
LineMap ParseHeaderLines(const std::string& text);

void LogHttpRequest(bool isPost, const std::string& url, const Http::Header& header, const std::string& body);
// The body is shown as LoggedBody shows it.
void LogHttpResponse(const Http::Response& response);
// Logs the response; true for status 200 and 204, otherwise a WARNING and false.
bool CheckHttpResponse(const Http::Response& response);

// What the logs show instead of a password, token or client secret.
inline constexpr const char* kRedacted = "<redacted>";

// At most this much of a body reaches a log or the console; the rest is only counted.
inline constexpr size_t kLoggedBodyBytes = 4096;
// The body as a log shows it: its first kLoggedBodyBytes (cut at a character boundary) with secrets
// redacted, and, when it is longer, a note of its whole size. Costs no more than the part shown.
std::string LoggedBody(const std::string& body);

// True for a field or header name that carries a password, a token or a secret.
bool IsSecretName(const std::string& name);
// The header value as the log may show it: credentials become "<redacted>" (an authorisation keeps
// its scheme word, "Bearer <redacted>").
std::string RedactHeaderValue(const std::string& key, const std::string& value);
// The text with the values of secret fields replaced: JSON string or bare values of secret members,
// "key=value" pairs of form bodies and URL queries, and "key: value" lines of lobby frames.
std::string RedactSecrets(const std::string& text);

} // namespace Networking::Utils
