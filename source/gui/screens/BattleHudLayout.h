#pragma once
// Choices of the battle HUD's character and stats panels without drawing: the three rows' values and
// bar fills, the name's colour, the stat previews and the proficiency stars.

#include "gui/GuiCanvas.h"

#include <string>

// The experience, health and magic rows of a character panel: "%i / %i" values (experience and magic
// cut to integers, health rounded), the magic row's label by class and each bar's fill ratio.
struct CharacterPanelRows {
    std::string experience;
    std::string health;
    std::string magic;
    const char* magicLabel = "Magic";
    float experienceFill = 0.0f;
    float healthFill = 0.0f;
    float magicFill = 0.0f;
};
CharacterPanelRows GetCharacterPanelRows(float experience, float experienceToNext, float hp, float maxHp, float mp,
                                         float maxMp, int characterClass);

// A bar's fill ratio, not clamped above 1 (the fill then runs past the bar's end); 0 when the maximum
// is 0 or less or either value is not a finite number.
float CharacterPanelBarRatio(float value, float maximum);

// The name's colour: the collection rarity's (0 Common to 6 Special) when it applies (a model with a
// record, not a recruit), else the default brown.
GuiColour CharacterNameColour(int rarity, bool rarityApplies, float alpha);

// A stat preview: "+5", "-3", or empty for no change.
std::string StatDeltaText(int delta);

// Stars lit of three for a proficiency: one from 100, two from 200, three from 300.
int ProficiencyStarsLit(int proficiency);
