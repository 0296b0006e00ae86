/*
 * Runs blocking HTTP GET and POST transfers through libcurl's easy interface, and wraps them in
 * std::async tasks for the asynchronous calls. Every public entry point goes through Perform.
 * Perform initialises libcurl once per process, then builds a new handle and header list for each
 * request. It wires two callbacks: WriteBody collects the reply body into a BodySink capped at
 * kMaxBodyBytes, and WriteHeader fills the response's case-insensitive header map. After the
 * transfer, a failed libcurl result is mapped to a TransportFailure and a readable error, while a
 * completed transfer yields its status code and body.
 */
#include "Networking/base/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <string>
#include <cctype>
#include <memory>
#include <mutex>

namespace Networking::Http {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    // Compares byte by byte after lowering each character, so "Content-Type" and "content-type"
    // are the same key. The unsigned char lambda parameters keep std::tolower defined for bytes
    // above 127.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

namespace {

void InitCurlOnce()
{
    // curl_global_init is not thread-safe; the first request of any thread does it once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The body as it arrives; a body that would pass kMaxBodyBytes ends the transfer (a short count makes
// curl stop with CURLE_WRITE_ERROR), so a server can't fill the memory.
struct BodySink {
    std::string text;
    bool tooLarge = false;
};

// libcurl calls this for each received chunk of size*count bytes. Returning fewer bytes than
// offered aborts the transfer. tooLarge records that the cap, not the network, ended it, so
// Perform can report TooLarge instead of a generic write error.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    // Written as a subtraction so it cannot overflow, because text.size() never passes
    // kMaxBodyBytes. Example: with 10 bytes of room left, a 20-byte chunk fails the test since 20
    // > 10.
    if (bytes > kMaxBodyBytes - sink->text.size()) {
        sink->tooLarge = true;
        return 0;
    }
    sink->text.append(data, bytes);
    return bytes;
}

// Groups libcurl result codes into the few causes callers act on. Every code not listed here, a
// refused connection or a failed name lookup among them, falls to Unreachable.
TransportFailure ClassifyFailure(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return TransportFailure::TimedOut;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return TransportFailure::ConnectionLost;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // also a reply without a status line ("HTTP/0.9")
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_TOO_MANY_REDIRECTS:
        return TransportFailure::BadReply;
    case CURLE_FILESIZE_EXCEEDED:
        return TransportFailure::TooLarge;
    default:
        return TransportFailure::Unreachable;
    }
}

// Strips leading and trailing whitespace, including the CR LF that ends each header line libcurl
// passes in. An all-blank string gives an empty result.
std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// libcurl calls this once per header line, including the status line and the blank line that ends
// the block. A line without a colon, like that blank line, is accepted but stores nothing. A
// repeated name overwrites the earlier value. Returning the full length tells libcurl to go on.
size_t WriteHeader(char* data, size_t size, size_t count, void* user)
{
    auto* header = static_cast<Header*>(user);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new status line (after a redirect or "100 Continue") starts a new header block.
        header->clear();
        return size * count;
    }
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        (*header)[Trim(line.substr(0, colon))] = Trim(line.substr(colon + 1));
    }
    return size * count;
}

// These deleters let unique_ptr free the handle and the header list on every return path of
// Perform, the early failure return included.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// A body goes out with a POST, or with a GET when post is false.
Response Perform(const std::string& url, const Header& header, const std::string* requestBody, bool post,
                 long timeoutMs)
{
    // Runs before curl_easy_init so that the global setup happens under call_once.
    InitCurlOnce();
    Response response;
    response.url = url;

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = "curl_easy_init failed";
        response.failure = TransportFailure::Unreachable;
        return response;
    }
    std::unique_ptr<curl_slist, SlistDeleter> headerList;
    // curl_slist_append returns the list head. When the head is unchanged, reset alone would free
    // the very list it was handed back, so the pointer is released first. A failed append returns
    // null; that header is skipped and the list stays as it was.
    for (const auto& [key, value] : header) {
        // An empty value is written as "Name;", which libcurl sends as a header with no value.
        // "Name:" alone would make libcurl remove that header instead.
        const std::string line = value.empty() ? key + ";" : key + ": " + value;
        curl_slist* appended = curl_slist_append(headerList.get(), line.c_str());
        if (appended) {
            headerList.release();
            headerList.reset(appended);
        }
    }
    // A zero or negative time-out counts as none named, so the 30-second default applies. The same
    // value bounds both the connect phase and the whole transfer.
    if (timeoutMs <= 0) {
        timeoutMs = kDefaultTimeoutMs;
    }

    // libcurl writes its detailed message here only on failure. Zero-filling lets the error branch
    // tell an empty buffer from a message.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // several threads transfer at once
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // Redirects are followed at most five times and only to http or https. A sixth redirect gives
    // CURLE_TOO_MANY_REDIRECTS, which is reported as BadReply.
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());
    // Lives on this stack frame for the whole curl_easy_perform call, which is the only time
    // libcurl writes through the pointer.
    BodySink body;
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    // A declared length over the cap is refused before any of the body is read.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response.header);
    // With a body, the request is a POST that sends exactly size() bytes, embedded zero bytes
    // included. When post is false, only the method word is replaced by GET and the body stays.
    if (requestBody) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, requestBody->c_str());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody->size()));
        if (!post) {
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "GET");
        }
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode result = curl_easy_perform(handle);
    // Any HTTP status, 404 and 500 included, counts as an answer: failure stays None and error
    // stays empty.
    if (result == CURLE_OK) {
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status_code);
        response.text = std::move(body.text);
    } else {
        response.status_code = 0;
        response.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        response.errorCode = static_cast<long>(result);
        // tooLarge is checked first because a cap hit in WriteBody reaches here as a write error,
        // which ClassifyFailure would call Unreachable.
        response.failure = body.tooLarge ? TransportFailure::TooLarge : ClassifyFailure(result);
        if (response.failure == TransportFailure::TooLarge) {
            // With the 16 MB cap, 16*1024*1024 / (1024*1024) = 16, so this reads "reply body over
            // 16 MB refused".
            response.error = "reply body over " + std::to_string(kMaxBodyBytes / (1024 * 1024)) + " MB refused";
        } else {
            response.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result));
        }
    }
    return response;
}

} // namespace

Response Get(const std::string& url, const Header& header, long timeoutMs)
{
    return Perform(url, header, nullptr, false, timeoutMs);
}

Response Post(const std::string& url, const Header& header, const std::string& body, long timeoutMs)
{
    return Perform(url, header, &body, true, timeoutMs);
}

std::future<Response> GetAsync(const std::string& url, const Header& header, long timeoutMs)
{
    // The lambda copies url, header and timeout because the caller's references may be gone when
    // the task runs. std::launch::async starts a new thread at once.
    return std::async(std::launch::async, [url, header, timeoutMs] { return Get(url, header, timeoutMs); });
}

std::future<Response> PostAsync(const std::string& url, const Header& header, const std::string& body, long timeoutMs)
{
    return std::async(std::launch::async,
                      [url, header, body, timeoutMs] { return Post(url, header, body, timeoutMs); });
}

std::future<Response> GetWithBodyAsync(const std::string& url, const Header& header, const std::string& body,
                                       long timeoutMs)
{
    return std::async(std::launch::async, [url, header, body, timeoutMs] {
        return Perform(url, header, &body, false, timeoutMs);
    });
}

} // namespace Networking::Http
