/*
 * Fixes the online-only flag from the build option and exposes the version string.
 */
#include "core/BuildSettings.h"

namespace buildsettings {

#if defined(ORVANE_ONLINE_ONLY) && ORVANE_ONLINE_ONLY == 0
bool g_onlineOnlyBuild = false;
#else
bool g_onlineOnlyBuild = true;
#endif

const char* const kGameVersion = ORVANE_VERSION;

} // namespace buildsettings
