orvane_fuzz_target(tga_reader SOURCES ${CMAKE_SOURCE_DIR}/source/render/TgaImage.cpp)
