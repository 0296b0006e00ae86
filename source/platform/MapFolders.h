#pragma once
// The map folders under media/maps/, in name order. Skipped: "test_export" (the editor's scratch
// map), "region_maps", and every name holding a dot (plain files, "." and "..").

#include <string>
#include <vector>

namespace platform {

// The names of the entries of the folder that pass the rules, sorted; empty with an error line on
// standard error when the folder cannot be listed.
std::vector<std::string> ListMapFolders(const std::string& mapsFolder = "media/maps");

} // namespace platform

// How many map folders there are, and the n-th (from 0); an empty name when n is out of range.
int GetMapFolderCount();
std::string GetMapFolderName(int n);
