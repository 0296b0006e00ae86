# The audio manager reads its sound definitions with RapidJSON (header-only); its header names the
# document type, so users of the header need the include path too.
target_include_directories(orvane_core PUBLIC ${RAPIDJSON_INCLUDE_DIRS})
# The sound layer: libsndfile decodes sound files (source/AudioManager/SoundFileDecoder.cpp only) and
# SDL2 plays the mix (source/AudioManager/SdlSoundOutput.cpp only).
target_link_libraries(orvane_core PRIVATE PkgConfig::SNDFILE SDL2::SDL2)
