orvane_fuzz_target(qbt_reader
  SOURCES ${CMAKE_SOURCE_DIR}/source/render/QbtReader.cpp ${CMAKE_SOURCE_DIR}/source/render/ModelMesh.cpp
    ${CMAKE_SOURCE_DIR}/source/render/ModelMeshReference.cpp
  LIBS ZLIB::ZLIB glm::glm)
