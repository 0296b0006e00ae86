#include "render/GlLoader.h"

#include <GL/glew.h>

#include <iostream>

const char* GlewErrorText(int code)
{
    switch (code < 4 ? code : 4) {
    case 0: return "No error";
    case 1: return "Missing GL version";
    case 2: return "GL 1.1 and up are not supported";
    case 3: return "GLX 1.2 and up are not supported";
    default: return "Unknown error";
    }
}

bool InitGlExtensionLoader()
{
    // Core profiles need the experimental flag for the loader to find the modern entry points.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // glewInit asks for the extension string the old way, which a core profile answers with
    // GL_INVALID_ENUM: clear it so that later error checks start clean.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (result != GLEW_OK) {
        std::cout << "Failed to initialize GLEW" << std::endl;
        std::cout << "ERROR:" << GlewErrorText(static_cast<int>(result)) << std::endl;
        return false;
    }
    return true;
}
