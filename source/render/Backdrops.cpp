/*
 * Maps background choices to backdrop resources with switch tables and a linear name search. Every
 * name returned is a string literal, so callers may keep the pointer. Null means no image, while
 * the game-mode table also returns an empty string for a zone without an image of its own.
 */
#include "render/Backdrops.h"

#include "core/GameEnums.h"

const char* const kBackgroundTextureNames[kBackgroundTextureCount] = {
    "lumex_trees.tga",    "lumex_cube.tga",    "space_1.tga",          "space_2.tga",
    "space_3.tga",        "stripes.tga",       "green_water.tga",      "water_bubbles.tga",
    "cave_background_2.tga", "graffiti.tga",   "desert_sky.tga",       "frontend_background.tga",
};

int BackgroundTextureSlot(const std::string& fileName)
{
    // Exact, case-sensitive match against bare file names, without the folder part.
    for (int i = 0; i < kBackgroundTextureCount; ++i) {
        if (fileName == kBackgroundTextureNames[i]) {
            return i;
        }
    }
    return -1;
}

BackdropKind ColouredBackdropFor(int backgroundValue)
{
    switch (backgroundValue) {
    // Every value not listed here, -1 included, gives the gradient.
    case 8: return BACKDROP_KIND__STRIPES_VERTICAL;     // Rainbow Vertical
    case 9: return BACKDROP_KIND__STRIPES_HORIZONTAL;   // Rainbow Horizontal
    case 10: return BACKDROP_KIND__TWO_TONE;            // Black & White
    default: return BACKDROP_KIND__GRADIENT;
    }
}

const char* ViewerBackdropTextureName(int backgroundValue, int recordId, int topCostume)
{
    switch (backgroundValue) {
    case 11: return "lumex_trees.tga";
    case 12: return "lumex_cube.tga";
    case 13:
        // Record 2 always gets space_2.tga, whatever its costume; other records choose by their
        // top costume.
        if (recordId == 2) {
            return "space_2.tga";
        }
        return topCostume == 35 ? "space_3.tga" : "space_1.tga";
    case 14: return "stripes.tga";
    case 15: return "green_water.tga";
    case 16: return "water_bubbles.tga";
    case 17: return "desert_sky.tga";
    case 19: return "graffiti.tga";
    default: return nullptr;
    }
}

const char* GameModeBackdropTextureName(int gameMode, int gameZone, bool frontEndSceneShown)
{
    switch (gameMode) {
    case GAME_MODE__GAME:
    case GAME_MODE__MAP_EDITOR:
        // Every inner case returns, so control never falls through into the front-end case.
        switch (gameZone) {
        case 1: return "lumex_trees.tga";
        case 2: return "desert_sky.tga";
        case 3: return "water_bubbles.tga";
        case 4: return "cave_background_2.tga";
        default: return "";
        }
    case GAME_MODE__FRONT_END:
        // While the front-end scene is shown, no image is drawn; otherwise
        // frontend_background.tga.
        return frontEndSceneShown ? nullptr : "frontend_background.tga";
    case GAME_MODE__PARTY_ROSTER:
        return "water_bubbles.tga";
    default:
        return nullptr;
    }
}
