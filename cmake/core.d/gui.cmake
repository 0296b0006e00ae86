# The GUI drawing layer: the immediate-mode GUI library's draw lists and OpenGL 3 renderer, and the
# image decoder for GUI images.
target_link_libraries(orvane_core PRIVATE PkgConfig::IMGUI PkgConfig::STB ${CMAKE_DL_LIBS})
