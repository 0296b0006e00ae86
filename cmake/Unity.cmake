# Batched compilation: a target's sources are compiled a few at a time, each batch one generated file
# that includes its sources, so the headers they share are parsed once per batch. CMake's own unity
# build includes sources by absolute path, which would differ in every checkout and keep the compiler
# cache from sharing; these batches include them by their path under an include folder of the target.
# Every batch includes GLEW first, as GL sources must. A source with compile options or definitions of its own, or with SKIP_UNITY_BUILD_INCLUSION, is
# compiled alone. Trade-off: a change to one source recompiles its whole batch.
option(ORVANE_UNITY "Compile sources in batches" ON)
set(ORVANE_UNITY_BATCH 8 CACHE STRING "Sources per batch")

# orvane_unity_sources(<out-var> <name> <include-folder> <sources...>): the sources to compile instead,
# the batch files first. Every source must lie under <include-folder>, which the target must have on its
# include path.
function(orvane_unity_sources out name root)
  set(sources "")
  foreach(src ${ARGN})
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${src})
  endforeach()
  if(NOT ORVANE_UNITY OR ORVANE_UNITY_BATCH LESS 2)
    set(${out} ${sources} PARENT_SCOPE)
    return()
  endif()
  list(SORT sources)
  set(alone "")
  set(batched "")
  foreach(src ${sources})
    get_source_file_property(options ${src} COMPILE_OPTIONS)
    get_source_file_property(definitions ${src} COMPILE_DEFINITIONS)
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    file(RELATIVE_PATH relative ${root} ${src})
    if(options OR definitions OR skip OR relative MATCHES "^\\.\\./" OR NOT src MATCHES "\\.cpp$")
      list(APPEND alone ${src})
    else()
      list(APPEND batched ${relative})
    endif()
  endforeach()

  set(batches "")
  set(content "")
  set(count 0)
  set(index 0)
  list(LENGTH batched total)
  set(seen 0)
  foreach(relative ${batched})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR seen "${seen} + 1")
    if(count EQUAL ORVANE_UNITY_BATCH OR seen EQUAL total)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${index}.cpp)
      # Written only when its list changes, so a configure run rebuilds nothing.
      # GLEW must come before any other GL header, and a source earlier in the batch may bring one.
      file(CONFIGURE OUTPUT ${batch}
        CONTENT "// Generated: a batch of ${name}'s sources.\n#include <GL/glew.h>\n${content}" @ONLY)
      list(APPEND batches ${batch})
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set(${out} ${batches} ${alone} PARENT_SCOPE)
endfunction()
