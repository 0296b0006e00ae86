orvane_fuzz_target(map_progression SOURCES ${CMAKE_SOURCE_DIR}/source/world/MapProgression.cpp ${CMAKE_SOURCE_DIR}/source/world/MapTokens.cpp ${CMAKE_SOURCE_DIR}/source/platform/Platform.cpp)
