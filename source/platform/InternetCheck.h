#pragma once
// The internet-reachability check of the match connection: one TCP connection attempt to a well-known
// public address, bounded by a time-out. It blocks its caller, so the connection runs it off the main
// thread wherever it can.

#include <string>

namespace platform {

// The address checked unless settings.ini names another (a numeric address: no name lookup to wait for).
inline constexpr const char* kDefaultInternetCheckAddress = "1.1.1.1:443";
inline constexpr int kInternetCheckTimeoutMs = 3000;

// Splits "host:port" ("[v6]:port" for an IPv6 address); false unless the port is 1 to 65535 and the
// host is not empty.
bool SplitHostPort(const std::string& hostPort, std::string& host, int& port);

// True when a TCP connection to hostPort opens within timeoutMs. A host name is looked up by the
// system's resolver first, which has time-outs of its own. The connection is closed at once.
bool CheckTcpReachable(const std::string& hostPort, int timeoutMs);

} // namespace platform
