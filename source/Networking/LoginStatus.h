#pragma once
// The message state of the login form; the login panel shows the text of the current value. Values
// from 6 on tell why the way in stopped at the server: the status line says it in one line, and the
// recruitment page shows the same line while it covers the form. The wallet and the shop say why their
// balance request failed with the same lines.

#include <string>

namespace Networking::Http {
struct Response;
}

enum LoginStatus : int {
    LOGIN_STATUS__NONE = 0,
    LOGIN_STATUS__NO_USERNAME = 1,       // "Please enter a username"
    LOGIN_STATUS__NO_PASSWORD = 2,       // "Please enter a password"
    LOGIN_STATUS__INCORRECT_DETAILS = 3, // "Incorrect login details"
    LOGIN_STATUS__BANNED = 4,            // "User account is banned!"
    LOGIN_STATUS__INVALID_DETAILS = 5,   // "Invalid login details"
    LOGIN_STATUS__CONNECTING = 6,        // "Connecting to server..."
    LOGIN_STATUS__UNREACHABLE = 7,       // "Cannot reach the server"
    LOGIN_STATUS__NO_ANSWER = 8,         // "Server did not answer"
    LOGIN_STATUS__CONNECTION_LOST = 9,   // "Server connection lost"
    LOGIN_STATUS__BAD_REPLY = 10,        // "Bad reply from server"
    LOGIN_STATUS__SERVER_ERROR = 11,     // "Server error (<status>)"
    LOGIN_STATUS__SESSION_EXPIRED = 12,  // "Session expired"
};

inline constexpr int kLoginStatusCount = 13;

// The status of a reply that failed: no answer of any kind (by its transport failure), an answer that
// is not HTTP, or a status that the request does not take (SERVER_ERROR, with the status beside it).
// A reply that arrived with a status gives SERVER_ERROR; the caller handles the statuses it knows first.
LoginStatus GetFailedReplyStatus(const Networking::Http::Response& response);

// True for the values that tell of a failed exchange with the server (6 and up but CONNECTING).
bool IsServerFailureStatus(int status);

// The line a status shows (a server error with its HTTP status when there is one); values outside the
// table show no text.
std::string GetLoginStatusText(int status, long httpStatus);
