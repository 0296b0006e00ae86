# JSON replies of the backend through the shared parse, the lobby's standing rules, and their log redaction.
orvane_fuzz_target(json_reply
  SOURCES ${CMAKE_SOURCE_DIR}/source/Networking/base/UtilsParse.cpp ${CMAKE_SOURCE_DIR}/source/Networking/Leaderboard.cpp
  INCLUDES ${RAPIDJSON_INCLUDE_DIRS})
