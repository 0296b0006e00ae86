#pragma once
// Names read from map and object files that become part of a model or description path.

#include <string>

// True for one or more segments of [A-Za-z0-9_-], joined by single "/" (no empty segment, no "..",
// no leading or trailing "/").
bool IsValidModelName(const std::string& name);
