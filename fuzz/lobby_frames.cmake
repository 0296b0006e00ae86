# Lobby websocket frames as the worker receives them (log redaction and field parsing).
orvane_fuzz_target(lobby_frames
  SOURCES ${CMAKE_SOURCE_DIR}/source/Networking/base/UtilsParse.cpp
  INCLUDES ${RAPIDJSON_INCLUDE_DIRS})
