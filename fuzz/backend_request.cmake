# Requests to the local backend as its HTTP server reads them off a connection, answered in-process.
orvane_fuzz_target(backend_request
  SOURCES ${CMAKE_SOURCE_DIR}/servers/backend/LocalBackend.cpp ${CMAKE_SOURCE_DIR}/servers/http/HttpServer.cpp
          ${CMAKE_SOURCE_DIR}/servers/http/ServerList.cpp ${CMAKE_SOURCE_DIR}/servers/common/LogText.cpp
  INCLUDES ${CMAKE_SOURCE_DIR}/servers/backend ${CMAKE_SOURCE_DIR}/servers/http ${CMAKE_SOURCE_DIR}/servers/common
           ${RAPIDJSON_INCLUDE_DIRS}
  LIBS Threads::Threads
  DEFINITIONS ORVANE_VERSION="${PROJECT_VERSION}")
