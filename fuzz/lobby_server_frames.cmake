# Lobby frames as the local lobby server takes them (servers/lobby): parsing, log quoting, matchmaking.
orvane_fuzz_target(lobby_server_frames
  SOURCES ${CMAKE_SOURCE_DIR}/servers/lobby/LobbyMatchmaking.cpp ${CMAKE_SOURCE_DIR}/servers/common/LogText.cpp
  INCLUDES ${CMAKE_SOURCE_DIR}/servers/lobby ${CMAKE_SOURCE_DIR}/servers/common)
