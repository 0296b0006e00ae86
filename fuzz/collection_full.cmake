orvane_fuzz_target(collection_full
  SOURCES ${CMAKE_SOURCE_DIR}/source/characters/LumexBuddyFiles.cpp
          ${CMAKE_SOURCE_DIR}/source/characters/LumexBuddyTraitNames.cpp)
