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
# proto/ also holds MatchClue.h, the part of the match contract that is code rather than schema.
target_include_directories(orvane_proto PUBLIC ${ORVANE_PROTO_OUT} ${ORVANE_PROTO_DIR})
target_link_libraries(orvane_proto PUBLIC protobuf::libprotobuf gRPC::grpc++)
# Generated code is not ours to warn about.
target_compile_options(orvane_proto PRIVATE -w)

target_link_libraries(orvane_core PUBLIC orvane_proto)

# A program that uses no class of a schema file would leave that file's object out of the archive, and
# with it the file's entry in the descriptor pool; asking for each file's descriptor table keeps them
# all, so reflection by file name works in every program. The symbol spells the file name with every
# character other than a letter or digit as _ and its hex code ("types.proto": types_2eproto).
foreach(proto ${ORVANE_PROTO_FILES})
  get_filename_component(name ${proto} NAME)
  string(LENGTH "${name}" length)
  math(EXPR last "${length} - 1")
  set(symbol "")
  foreach(i RANGE ${last})
    string(SUBSTRING "${name}" ${i} 1 c)
    if(c MATCHES "[A-Za-z0-9]")
      string(APPEND symbol "${c}")
    else()
      string(HEX "${c}" hex)
      string(APPEND symbol "_${hex}")
    endif()
  endforeach()
  target_link_options(orvane_proto INTERFACE "LINKER:--undefined=descriptor_table_${symbol}")
endforeach()
