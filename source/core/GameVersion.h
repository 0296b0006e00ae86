#pragma once
// The built-in game version: the version check compares the server's answer with it and the login
// panel shows it.

inline constexpr const char* kOrvaneVersion = "0.15.6";
