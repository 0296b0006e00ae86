orvane_fuzz_target(sound_decoder
  SOURCES ${CMAKE_SOURCE_DIR}/source/AudioManager/SoundDecoder.cpp
          ${CMAKE_SOURCE_DIR}/source/AudioManager/SoundFileDecoder.cpp
  LIBS PkgConfig::SNDFILE)
