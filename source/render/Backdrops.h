#pragma once
// Which backdrop the frame draws behind the scene: the twelve background images loaded at start-up,
// the coloured background chosen by a collection record, and the image chosen by game mode and zone.
// Pure tables: no GL.

#include <string>

constexpr int kBackgroundTextureCount = 12;
constexpr const char* kBackgroundTextureFolder = "media/assets/lumexbuddies/background_textures/";

// The twelve file names in load order.
extern const char* const kBackgroundTextureNames[kBackgroundTextureCount];

// Position of a file name in the list above, or -1.
int BackgroundTextureSlot(const std::string& fileName);

enum BackdropKind : int {
    BACKDROP_KIND__GRADIENT = 0,
    BACKDROP_KIND__STRIPES_VERTICAL = 1,
    BACKDROP_KIND__STRIPES_HORIZONTAL = 2,
    BACKDROP_KIND__TWO_TONE = 3,
};

// The coloured background for a record's background value (-1: no record shown).
BackdropKind ColouredBackdropFor(int backgroundValue);

// The background image of a shown collection record, or null for none.
const char* ViewerBackdropTextureName(int backgroundValue, int recordId, int topCostume);

// The background image of a game mode, or null for none. An empty string means "texture 0" (a game
// zone without an image of its own).
const char* GameModeBackdropTextureName(int gameMode, int gameZone, bool frontEndSceneShown);
