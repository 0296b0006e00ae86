# The audio manager reads its sound definitions with RapidJSON (header-only); its header names the
# document type, so users of the header need the include path too.
target_include_directories(orvane_core PUBLIC ${RAPIDJSON_INCLUDE_DIRS})
