#pragma once
// What the local servers read from the game's configuration folder: the accounts of multiplayer.ini
// (each [Multiplayer<N>] section's UserName and UserPassword) and settings.ini's client credential.

#include "LocalBackend.h"

#include <string>

// False with a message when a file can't be read or names no account or no credential.
bool ReadLocalServersConfig(const std::string& configDir, LocalBackendOptions& options, std::string& error);
