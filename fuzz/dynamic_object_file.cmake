orvane_fuzz_target(dynamic_object_file SOURCES ${CMAKE_SOURCE_DIR}/source/world/DynamicObjectFile.cpp)
