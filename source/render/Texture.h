#pragma once
// One image file turned into a GL texture, kept in the renderer's cache by its file name.

#include <cstdint>
#include <string>

class Texture {
public:
    enum : int32_t { TEXTURE_TYPE__NONE = 0, TEXTURE_TYPE__TGA = 2 };

    // Decodes the file and creates the GL texture. Only TGA names are read; ".jpg" and every other
    // kind are refused without touching the file.
    bool Load(const std::string& fileName, int& width, int& height, int& textureWidth, int& textureHeight);

    std::string m_fileName;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
    uint32_t m_textureName = 0;   // 0 when the file was not loaded
    int32_t m_type = TEXTURE_TYPE__NONE;
};
