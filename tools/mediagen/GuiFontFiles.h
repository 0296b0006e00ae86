#pragma once
// The free font files that stand in for the game's four GUI fonts (gen_gui_fonts.cpp copies them).

// The system font copied to media/fonts/<target>; null for a name the game doesn't load.
const char* GuiFontSourcePath(const char* target);
