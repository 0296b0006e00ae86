/*
 * Loads one GUI image. A missing loader or a failed load prints an error naming the path and any
 * reason the loader gives, then leaves the handle 0.
 */
#include "core/GuiImageLoader.h"

#include <cstdio>

bool LoadGuiImageOrReport(GuiImageLoader* loader, const std::string& path, int& imageHandle)
{
    imageHandle = 0;
    if (loader && loader->LoadImage(path, imageHandle)) {
        return true;
    }
    imageHandle = 0;
    const std::string reason = loader ? loader->LoadFailureReason() : std::string();
    std::printf("ERROR: Could not load image - %s.%s%s\n", path.c_str(), reason.empty() ? "" : " ", reason.c_str());
    std::fflush(stdout);
    return false;
}
