orvane_fuzz_target(objects_file SOURCES ${CMAKE_SOURCE_DIR}/source/world/ObjectsFile.cpp ${CMAKE_SOURCE_DIR}/source/world/MapTokens.cpp ${CMAKE_SOURCE_DIR}/source/items/ItemFile.cpp)
