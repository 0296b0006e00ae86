# The match notifications the game server pushes: the generated parser of notifications.proto.
set(NOTIFICATION_PROTO_OUT ${CMAKE_BINARY_DIR}/generated/proto)
file(MAKE_DIRECTORY ${NOTIFICATION_PROTO_OUT})
protobuf_generate(
  LANGUAGE cpp
  PROTOS ${CMAKE_SOURCE_DIR}/proto/types.proto ${CMAKE_SOURCE_DIR}/proto/notifications.proto
  APPEND_PATH
  IMPORT_DIRS ${CMAKE_SOURCE_DIR}/proto
  PROTOC_OUT_DIR ${NOTIFICATION_PROTO_OUT}
  OUT_VAR NOTIFICATION_PROTO_SOURCES)
orvane_fuzz_target(notification_parse
  SOURCES ${NOTIFICATION_PROTO_SOURCES}
  LIBS protobuf::libprotobuf
  INCLUDES ${NOTIFICATION_PROTO_OUT})
