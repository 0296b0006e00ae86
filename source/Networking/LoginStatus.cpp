#include "Networking/LoginStatus.h"

#include "Networking/base/HttpClient.h"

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
    return status >= LOGIN_STATUS__UNREACHABLE && status < kLoginStatusCount;
}
