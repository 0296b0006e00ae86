# Online services: HTTP through libcurl (source/Networking/base/HttpClient.cpp), the lobby websocket
# through Boost.Beast with TLS from OpenSSL (source/Networking/base/WebSocket.cpp), JSON with RapidJSON.
# Only those two .cpp files include curl and Beast.
target_include_directories(orvane_core PUBLIC ${RAPIDJSON_INCLUDE_DIRS})
target_link_libraries(orvane_core PRIVATE CURL::libcurl Boost::headers OpenSSL::SSL OpenSSL::Crypto)
if(ORVANE_SANITIZE)
  # Beast's templates under the sanitizers take twice the compile time at -O1 as at -O0.
  set_source_files_properties(${CMAKE_SOURCE_DIR}/source/Networking/base/WebSocket.cpp PROPERTIES COMPILE_OPTIONS -O0)
endif()
