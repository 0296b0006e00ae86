/*
 * Converts HTTP transport outcomes into login statuses and login statuses into the text line the
 * form shows. GetFailedReplyStatus checks the transport failure first and only then falls back on
 * whether any HTTP status arrived. GetLoginStatusText reads a table indexed by the LoginStatus
 * value and puts the HTTP status into the server-error line.
 */
#include "Networking/LoginStatus.h"

#include "Networking/base/HttpClient.h"

#include <string>

using Networking::Http::TransportFailure;

LoginStatus GetFailedReplyStatus(const Networking::Http::Response& response)
{
    switch (response.failure) {
    case TransportFailure::Unreachable:
        return LOGIN_STATUS__UNREACHABLE;
    case TransportFailure::TimedOut:
        return LOGIN_STATUS__NO_ANSWER;
    case TransportFailure::ConnectionLost:
        return LOGIN_STATUS__CONNECTION_LOST;
    // Both of these transport failures share the bad-reply status.
    case TransportFailure::BadReply:
    case TransportFailure::TooLarge:
        return LOGIN_STATUS__BAD_REPLY;
    case TransportFailure::None:
        break;
    }
    // No transport failure and no status: nothing came back at all.
    return response.status_code == 0 ? LOGIN_STATUS__UNREACHABLE : LOGIN_STATUS__SERVER_ERROR;
}

bool IsServerFailureStatus(int status)
{
    // CONNECTING is 6 and lies below UNREACHABLE, so the range 7 to 12 leaves it out.
    return status >= LOGIN_STATUS__UNREACHABLE && status < kLoginStatusCount;
}

std::string GetLoginStatusText(int status, long httpStatus)
{
    // The table is indexed by status value, so its order must match LoginStatus, and NONE takes
    // the empty first entry.
    static const char* const kTexts[kLoginStatusCount] = {"",
                                                          "Please enter a username",
                                                          "Please enter a password",
                                                          "Incorrect login details",
                                                          "User account is banned!",
                                                          "Invalid login details",
                                                          "Connecting to server...",
                                                          "Cannot reach the server",
                                                          "Server did not answer",
                                                          "Server connection lost",
                                                          "Bad reply from server",
                                                          "Server error",
                                                          "Session expired"};
    // Example: status 11 with httpStatus 503 gives "Server error (503)", while httpStatus 0 falls
    // through to the table's plain "Server error".
    if (status == LOGIN_STATUS__SERVER_ERROR && httpStatus > 0) {
        return "Server error (" + std::to_string(httpStatus) + ")";
    }
    // A negative or too-large status gives an empty line and never reads outside the table.
    return status >= 0 && status < kLoginStatusCount ? kTexts[status] : "";
}
