// The font check over arbitrary bytes: a refusal gives a one-line reason; a font it accepts is baked
// by the GUI library's atlas builder as the game bakes it, which must neither read outside the font
// nor stop on an assertion of its font reader (fuzz/FontReader.cpp).
#include "gui/FontFileCheck.h"
#include "RefusalReason.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string reason;
    if (!CheckFontFile(data, size, kGuiFontCodePoints, reason)) {
        if (!IsPrintableReason(reason)) {
            std::abort();
        }
        return 0;
    }
    static const ImWchar ranges[] = {kGuiFontCodePoints[0].first, kGuiFontCodePoints[0].last,
                                     kGuiFontCodePoints[1].first, kGuiFontCodePoints[1].last,
                                     kGuiFontCodePoints[2].first, kGuiFontCodePoints[2].last, 0};
    // A buffer of exactly the font's size, so a read past it is seen.
    std::vector<unsigned char> font(data, data + size);
    ImFontAtlas atlas;
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight | ImFontAtlasFlags_NoMouseCursors;
    // The smallest and the largest of the game's sizes, oversampled as the game does.
    for (float pixels : {18.0f, 72.0f}) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = 2;
        config.OversampleV = 1;
        atlas.AddFontFromMemoryTTF(font.data(), static_cast<int>(font.size()), pixels, &config, ranges);
    }
    atlas.Build();
    return 0;
}
