orvane_fuzz_target(model_config SOURCES ${CMAKE_SOURCE_DIR}/source/battle/ModelConfig.cpp LIBS glm::glm)
