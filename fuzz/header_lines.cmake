# The "key: value" line parser of lobby frames.
orvane_fuzz_target(header_lines
  SOURCES ${CMAKE_SOURCE_DIR}/source/Networking/base/UtilsParse.cpp
  INCLUDES ${RAPIDJSON_INCLUDE_DIRS})
