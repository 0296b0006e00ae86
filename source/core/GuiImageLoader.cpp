#include "core/GuiImageLoader.h"

#include <cstdio>

bool LoadGuiImageOrReport(GuiImageLoader* loader, const std::string& path, int& imageHandle)
{
    imageHandle = 0;
    if (loader && loader->LoadImage(path, imageHandle)) {
        return true;
    }
    imageHandle = 0;
    std::printf("ERROR: Could not load image - %s.\n", path.c_str());
    std::fflush(stdout);
    return false;
}
