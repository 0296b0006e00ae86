#pragma once
// A working folder whose media/ is the build's, linked folder by folder, except its config folder: that
// one is a copy, so the options a login writes and the settings a test writes stay in the folder.

#include "support/TestSupport.h"

#include <filesystem>

namespace nettest {

inline void LinkBuildMediaWithOwnConfig(const std::filesystem::path& work)
{
    const std::filesystem::path media = testsupport::BuildDir() + "/media";
    std::filesystem::create_directories(work / "media");
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(media)) {
        const std::filesystem::path target = work / "media" / entry.path().filename();
        if (entry.path().filename() == "config") {
            std::filesystem::copy(entry.path(), target, std::filesystem::copy_options::recursive);
        } else {
            std::filesystem::create_directory_symlink(entry.path(), target);
        }
    }
}

} // namespace nettest
