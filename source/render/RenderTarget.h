#pragma once
// An off-screen framebuffer with three colour attachments (colour, position, normal) and a depth
// texture. A texture field of -1 means the texture doesn't exist.

#include <cstdint>
#include <string>

struct RenderTarget {
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

    std::string name;
    uint32_t colourTexture = kNoTexture;   // attachment 0, RGBA 32-bit float
    uint32_t secondTexture = kNoTexture;   // attachment 1, RGBA 16-bit float (world position)
    uint32_t thirdTexture = kNoTexture;    // attachment 2, RGBA 16-bit float (normal)
    uint32_t depthTexture = kNoTexture;
    int32_t width = 0;                     // the window size the target was made for
    int32_t height = 0;
    float scale = 1.0f;                    // texture size = window size x scale
    uint32_t framebuffer = 0;
    bool complete = false;                 // the framebuffer passed its completeness check
    // The textures hold their full size. Until the target is first bound for drawing they are 1 x 1
    // (same formats), so targets a frame never uses take no memory.
    bool storageReady = false;
};
