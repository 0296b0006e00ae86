/*
 * Lists the map subfolders, filtered and sorted, and hands them out by index. Each call lists the
 * folder anew, so a count and a later name read the folder separately.
 */
#include "platform/MapFolders.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace platform {

std::vector<std::string> ListMapFolders(const std::string& mapsFolder)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(mapsFolder, ec);
    if (ec) {
        std::fprintf(stderr, "listFilesInDirectory() failed with error: %d\n", ec.value());
        return names;
    }
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // Only the name is tested, not whether the entry is a folder, so a plain file without a
        // dot is listed.
        if (name == "test_export" || name == "region_maps" || name.find('.') != std::string::npos) {
            continue;
        }
        names.push_back(name);
    }
    // Directory order is unspecified, so sorting is what makes an index name the same map for the
    // same folder contents.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform

int GetMapFolderCount()
{
    return static_cast<int>(platform::ListMapFolders().size());
}

std::string GetMapFolderName(int n)
{
    const std::vector<std::string> names = platform::ListMapFolders();
    if (n < 0 || static_cast<size_t>(n) >= names.size()) {
        return std::string();
    }
    return names[static_cast<size_t>(n)];
}
