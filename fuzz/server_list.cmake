# The backend's game-server list as the lobby connector reads it before probing.
orvane_fuzz_target(server_list
  SOURCES ${CMAKE_SOURCE_DIR}/source/Networking/ServerListReader.cpp
          ${CMAKE_SOURCE_DIR}/source/Networking/base/UtilsParse.cpp
  INCLUDES ${RAPIDJSON_INCLUDE_DIRS})
