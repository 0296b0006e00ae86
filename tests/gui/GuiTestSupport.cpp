/*
 * Helpers the GUI tests share: a one-colour RGBA buffer written as PNG, an image file decoded to
 * RGBA texels with stb_image, and the settings a front-end run starts from before it waits for
 * replies.
 */
#include "GuiTestSupport.h"

#include "Networking/ReplySlots.h"

#include "render/PngWriter.h"

#include <stb_image.h>

#include <chrono>
#include <thread>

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
    // Requesting 4 channels yields RGBA for any file; on failure rgba stays empty.
    unsigned char* pixels = stbi_load(path.c_str(), &t.width, &t.height, &channels, 4);
    if (pixels) {
        t.rgba.assign(pixels, pixels + static_cast<size_t>(t.width) * t.height * 4);
        stbi_image_free(pixels);
    }
    return t;
}

void StartFrontEndRun(TeskGame& game, int64_t& ticks)
{
    ticks = game.m_currentCounter;
    // Each counter read adds a fortieth of the counter frequency, so every frame lasts 25 ms.
    game.m_counterSource = [&ticks, &game] { return ticks += game.m_counterFrequency / 40; };
    game.m_mouseControls = true;
    game.m_windowManager->m_cursorX = 400;
    game.m_windowManager->m_cursorY = 20;
    nettest::AwaitRepliesOrQuit(game);
}
