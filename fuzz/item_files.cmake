orvane_fuzz_target(item_files SOURCES ${CMAKE_SOURCE_DIR}/source/items/ItemFile.cpp)
