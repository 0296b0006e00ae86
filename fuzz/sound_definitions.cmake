orvane_fuzz_target(sound_definitions
  SOURCES
    ${CMAKE_SOURCE_DIR}/source/AudioManager/AudioManager.cpp
    ${CMAKE_SOURCE_DIR}/source/AudioManager/AudioManager_Definitions.cpp
    ${CMAKE_SOURCE_DIR}/source/AudioManager/AudioManager_Play.cpp
    ${CMAKE_SOURCE_DIR}/source/AudioManager/EnumNameTables.cpp
    ${CMAKE_SOURCE_DIR}/source/AudioManager/SoundSystem.cpp
    ${CMAKE_SOURCE_DIR}/source/AudioManager/RecordingSoundSystem.cpp
    ${CMAKE_SOURCE_DIR}/source/core/Logger.cpp
    ${CMAKE_SOURCE_DIR}/source/core/Random.cpp
  INCLUDES ${RAPIDJSON_INCLUDE_DIRS}
  LIBS PkgConfig::INIREADER glm::glm)
