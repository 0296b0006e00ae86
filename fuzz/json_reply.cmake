# JSON replies of the backend through the shared parse, and their log redaction.
orvane_fuzz_target(json_reply
  SOURCES ${CMAKE_SOURCE_DIR}/source/Networking/base/UtilsParse.cpp
  INCLUDES ${RAPIDJSON_INCLUDE_DIRS})
