#pragma once
// The table of world-object kinds: each ObjectKind's name (shown by the map editor), its default
// scale (used when the editor or a map's built-in decoration places one) and its catalogue models
// in variant order. No GL here; the object manager loads the models, the media generator writes them.

#include <string>
#include <vector>

// The kind's name; empty outside 0 to 23. Kind 12 is called "Create" although its models are crates.
std::string GetObjectKindName(int kind);
// The kind's default scale; 1.0 outside 0 to 23.
float GetObjectKindDefaultScale(int kind);
// The catalogue model files of the kind, "media/assets/qbt/<entry>.qbt", in variant order; empty for
// kind 0 and outside 0 to 23.
const std::vector<std::string>& GetObjectCatalogueModelPaths(int kind);
