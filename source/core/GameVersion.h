#pragma once
// The built-in game version: the version check compares the server's answer with it and the login
// panel shows it.

#include "core/BuildSettings.h"

inline const char* const kOrvaneVersion = buildsettings::kGameVersion;
