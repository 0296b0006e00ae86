orvane_fuzz_target(region_file SOURCES ${CMAKE_SOURCE_DIR}/source/world/MapInfoFile.cpp ${CMAKE_SOURCE_DIR}/source/world/MapTokens.cpp ${CMAKE_SOURCE_DIR}/source/items/ItemFile.cpp)
