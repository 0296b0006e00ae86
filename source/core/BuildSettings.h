#pragma once
// Settings fixed when the game is built.

namespace buildsettings {

// The online-only game (CMake option ORVANE_ONLINE_ONLY, on in the shipped build): no single-player
// entry, debug options forced off. Init copies it into the game object; a test may change it before
// Init to run the other setting.
extern bool g_onlineOnlyBuild;

// The game version (the project's version in CMakeLists.txt).
extern const char* const kGameVersion;

} // namespace buildsettings
