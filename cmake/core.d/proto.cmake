# The match service's wire schema (package Lumex): message classes and the gRPC stub, generated at
# build time from proto/ with proto/ as the import root, so the descriptors are named "types.proto" etc.
set(ORVANE_PROTO_DIR ${CMAKE_SOURCE_DIR}/proto)
set(ORVANE_PROTO_OUT ${CMAKE_BINARY_DIR}/generated/proto)
file(MAKE_DIRECTORY ${ORVANE_PROTO_OUT})

set(ORVANE_PROTO_FILES
  ${ORVANE_PROTO_DIR}/types.proto
  ${ORVANE_PROTO_DIR}/requests.proto
  ${ORVANE_PROTO_DIR}/responses.proto
  ${ORVANE_PROTO_DIR}/notifications.proto
  ${ORVANE_PROTO_DIR}/service.proto)

add_library(orvane_proto STATIC)
protobuf_generate(
  LANGUAGE cpp
  PROTOS ${ORVANE_PROTO_FILES}
  APPEND_PATH
  IMPORT_DIRS ${ORVANE_PROTO_DIR}
  PROTOC_OUT_DIR ${ORVANE_PROTO_OUT}
  OUT_VAR ORVANE_PROTO_SOURCES)
# Only the service file declares a service; the stub is generated from it alone.
protobuf_generate(
  LANGUAGE grpc
  PROTOS ${ORVANE_PROTO_DIR}/service.proto
  APPEND_PATH
  IMPORT_DIRS ${ORVANE_PROTO_DIR}
  PROTOC_OUT_DIR ${ORVANE_PROTO_OUT}
  GENERATE_EXTENSIONS .grpc.pb.h .grpc.pb.cc
  PLUGIN "protoc-gen-grpc=$<TARGET_FILE:gRPC::grpc_cpp_plugin>"
  OUT_VAR ORVANE_GRPC_SOURCES)

target_sources(orvane_proto PRIVATE ${ORVANE_PROTO_SOURCES} ${ORVANE_GRPC_SOURCES})
target_include_directories(orvane_proto PUBLIC ${ORVANE_PROTO_OUT})
target_link_libraries(orvane_proto PUBLIC protobuf::libprotobuf gRPC::grpc++)
# Generated code is not ours to warn about.
target_compile_options(orvane_proto PRIVATE -w)

target_link_libraries(orvane_core PUBLIC orvane_proto)
