# Online services: HTTP through libcurl (source/Networking/base/HttpClient.cpp), the lobby websocket
# through Boost.Beast with TLS from OpenSSL (source/Networking/base/WebSocket.cpp), JSON with RapidJSON.
# Only those two .cpp files include curl and Beast.
target_include_directories(orvane_core PUBLIC ${RAPIDJSON_INCLUDE_DIRS})
target_link_libraries(orvane_core PRIVATE CURL::libcurl Boost::headers OpenSSL::SSL OpenSSL::Crypto)
