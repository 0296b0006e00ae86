# The font check over arbitrary bytes; whatever it lets through goes on to the GUI library's own atlas
# builder, with the font reader compiled into the target so the sanitizers and its assertions watch it.
orvane_fuzz_target(font_check
  SOURCES ${CMAKE_SOURCE_DIR}/source/gui/FontFileCheck.cpp ${CMAKE_CURRENT_SOURCE_DIR}/FontReader.cpp
  LIBS PkgConfig::IMGUI)
