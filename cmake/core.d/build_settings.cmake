# The build's own settings: only this source sees the option, so switching it rebuilds one object.
if(ORVANE_ONLINE_ONLY)
  set(orvane_online_only 1)
else()
  set(orvane_online_only 0)
endif()
# The game version is the project's (CMakeLists.txt); the local backend answers the version check with
# the same (servers/backend).
set_source_files_properties(${CMAKE_SOURCE_DIR}/source/core/BuildSettings.cpp PROPERTIES
  COMPILE_DEFINITIONS "ORVANE_ONLINE_ONLY=${orvane_online_only};ORVANE_VERSION=\"${PROJECT_VERSION}\"")
