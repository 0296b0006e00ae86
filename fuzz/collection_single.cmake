orvane_fuzz_target(collection_single
  SOURCES ${CMAKE_SOURCE_DIR}/source/characters/LumexBuddyFiles.cpp
          ${CMAKE_SOURCE_DIR}/source/characters/LumexBuddyTraitNames.cpp)
