#pragma once
// Pure geometry and choices of the front-end screens: slides, scroll thumbs, the loading fraction,
// the masked password, class icons and the layers of a Kobit portrait. No drawing here, so the
// numbers can be checked without a canvas.

#include "gui/GuiImageSet.h"
#include "gui/PanelFade.h"

#include <string>
#include <vector>

struct LumexBuddyRecord;

// Horizontal offset of main-menu row (0-5) while the menu's fade runs: rows slide in from -500 one
// after another, 0.04 s apart, each over duration - 0.2 s; hiding moves all rows together.
float MainMenuRowSlide(const PanelFade& fade, int row);

// Vertical slide of a panel that moves 45 pixels with its fade: -45 hidden, 0 shown.
float PanelSlide45(const PanelFade& fade);

// The red thumb of a vertical list scroll bar over a track of the given top and body length.
struct ScrollThumb {
    bool shown = false;   // only when the list holds more rows than fit
    float top = 0.0f;     // y of the thumb's top cap
    float length = 0.0f;  // body length, between the two 2-pixel caps
};
ScrollThumb GetScrollThumb(float trackTop, float trackLength, int rows, int visibleRows, int offset);

// Fill of the loading bar, 0..1: full once loaded, else the share of the total already created while
// characters are pending. A total of 0 or less gives 0.
float GetRosterLoadProgress(bool loaded, int pending, int total);

// One '*' per UTF-8 code point of the text.
std::string MaskPassword(const std::string& text);

// The class icon for a class, a race and the locked look; 0 (no icon) for races without icons and
// classes outside 0-19.
int GetClassIconFromSet(const GuiImageSet& images, int characterClass, int race, bool locked);

// One image of a portrait; background layers are drawn at the full alpha even for a ghost.
struct PortraitLayer {
    int image = 0;
    bool fullAlpha = false;
};
// The layers of a record's portrait, bottom to top. With a character (hasCharacter), its equipped
// accessory id (empty: none) replaces the record's accessory. Trait values outside their tables draw
// nothing for that layer.
std::vector<PortraitLayer> ListKobitPortraitLayers(const GuiImageSet& images, const LumexBuddyRecord& record,
                                                   bool hasCharacter, const std::string& accessoryId);
