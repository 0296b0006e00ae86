# The game library: every source under source/ except the thin main.
file(GLOB_RECURSE ORVANE_CORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/source/*.cpp)
list(REMOVE_ITEM ORVANE_CORE_SOURCES ${CMAKE_SOURCE_DIR}/source/main.cpp)

add_library(orvane_core STATIC)
target_include_directories(orvane_core PUBLIC ${CMAKE_SOURCE_DIR}/source)
target_compile_definitions(orvane_core PUBLIC GLM_FORCE_CTOR_INIT)
target_link_libraries(orvane_core PUBLIC
  glm::glm Threads::Threads
  PRIVATE
  glfw GLEW::GLEW OpenGL::GL PkgConfig::INIREADER ZLIB::ZLIB)

# Subsystems that need more libraries or generated code add them in a file of their own here.
file(GLOB ORVANE_CORE_EXTRA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/core.d/*.cmake)
foreach(extra ${ORVANE_CORE_EXTRA})
  include(${extra})
endforeach()

# After core.d, which may give single sources options of their own (those compile alone).
orvane_unity_sources(ORVANE_CORE_COMPILED orvane_core ${CMAKE_SOURCE_DIR}/source ${ORVANE_CORE_SOURCES})
target_sources(orvane_core PRIVATE ${ORVANE_CORE_COMPILED})
