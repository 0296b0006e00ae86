#include "GuiTestSupport.h"

#include "render/PngWriter.h"

#include <stb_image.h>

void WriteSolidPng(const std::string& path, int w, int h, unsigned char r, unsigned char g, unsigned char b,
                   unsigned char a)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    WritePng(path, pixels, w, h);
}

Texels LoadTexels(const std::string& path)
{
    Texels t;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &t.width, &t.height, &channels, 4);
    if (pixels) {
        t.rgba.assign(pixels, pixels + static_cast<size_t>(t.width) * t.height * 4);
        stbi_image_free(pixels);
    }
    return t;
}
