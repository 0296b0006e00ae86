#include "Networking/base/Utils.h"

#include "core/Logger.h"

namespace Networking::Utils {

Http::Response HttpGet(const std::string& url, const Http::Header& header, long timeoutMs)
{
    return Http::Get(url, header, timeoutMs);
}

// Passwords, tokens and secrets never reach the log: header values, URL queries and bodies are
// shown with those values as "<redacted>".
void LogHttpRequest(bool isPost, const std::string& url, const Http::Header& header, const std::string& body)
{
    LOG_INFO("Http ");
    if (isPost) {
        LOG_INFO("Post Sent");
    } else {
        LOG_INFO("Get Sent");
    }
    LOG_INFO("Url:");
    LOG_INFO(RedactSecrets(url));
    if (!header.empty()) {
        LOG_INFO("Headers:");
        for (const auto& [key, value] : header) {
            LOG_INFO(key << ": " << RedactHeaderValue(key, value));
        }
    } else {
        LOG_INFO("Headers is empty");
    }
    if (!body.empty()) {
        LOG_INFO("Body:");
        LOG_INFO(RedactSecrets(body));
    } else {
        LOG_INFO("Body is empty");
    }
}

void LogHttpResponse(const Http::Response& response)
{
    LOG_INFO("Response status_code = " << response.status_code);
    LOG_INFO("Response header:");
    for (const auto& [key, value] : response.header) {
        LOG_INFO(key << ": " << RedactHeaderValue(key, value));
    }
    LOG_INFO("Response body:");
    LOG_INFO(LoggedBody(response.text));
}

std::string LoggedBody(const std::string& body)
{
    if (body.size() <= kLoggedBodyBytes) {
        return RedactSecrets(body);
    }
    size_t cut = kLoggedBodyBytes;
    while (cut > 0 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    // A secret cut short at the end is still redacted: the redaction takes an unended value whole.
    return RedactSecrets(body.substr(0, cut)) + "... (" + std::to_string(body.size()) + " bytes in all)";
}

bool CheckHttpResponse(const Http::Response& response)
{
    LogHttpResponse(response);
    if (response.status_code == 200 || response.status_code == 204) {
        return true;
    }
    LOG_WARNING("response status code = " << response.status_code);
    return false;
}

} // namespace Networking::Utils
