#include "render/Texture.h"

#include "render/TgaImage.h"

#include <GL/glew.h>

#include <vector>

bool Texture::Load(const std::string& fileName, int& width, int& height, int& textureWidth, int& textureHeight)
{
    m_fileName = fileName;
    // The ".jpg" test comes first: a name holding both is refused.
    if (fileName.find(".jpg") != std::string::npos) {
        return false;
    }
    if (fileName.find(".tga") == std::string::npos) {
        return false;
    }
    m_type = TEXTURE_TYPE__TGA;
    std::vector<unsigned char> pixels;
    int w = 0;
    int h = 0;
    if (!LoadTga(fileName, pixels, w, h)) {
        return false;
    }
    m_width = m_textureWidth = w;
    m_height = m_textureHeight = h;
    width = textureWidth = w;
    height = textureHeight = h;

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows are 4 bytes per pixel, so the default unpack alignment of 4 always fits.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    m_textureName = name;
    return true;
}
