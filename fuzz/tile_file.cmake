orvane_fuzz_target(tile_file SOURCES ${CMAKE_SOURCE_DIR}/source/world/TileFile.cpp ${CMAKE_SOURCE_DIR}/source/world/MapTokens.cpp ${CMAKE_SOURCE_DIR}/source/items/ItemFile.cpp)
