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

// ---- placement, battle-end screens, action banner and the timer HUD ----

struct GuiImageSet;

// The quadratic ease in and out from 0 to 1 over a fade of the duration (1 from the duration on).
float EndScreenRise(float timer, float duration);
// Alpha of the won and lost screens: rising over the fade, falling over it once closing.
float EndScreenAlpha(float timer, float duration, bool closing);

// Loot row i (the token row last) starts 0.25 i s into the reveal and takes 0.25 i + 0.5 s.
struct LootRowReveal {
    float reveal = 0.0f;     // 0..1
    bool finished = false;   // its reveal time has run out
};
LootRowReveal GetLootRowReveal(int row, float revealTime);

// The experience count-up's progress 0..1; a duration of 0 or less counts as finished.
float RewardCountUpProgress(float timer, float duration);
// "+%i" of the gain's integer part, "MAX" from level 20; empty when the integer part is not above 0.
std::string ExperienceGainText(float experience, int level);
// "00:%02i:%02i": whole minutes (not wrapped into hours) and seconds of the floored time.
std::string BattleTimeText(float seconds);

// The banner's text by TurnState while no skill action runs.
const char* ActionBannerStateText(int turnState, bool interact);

// A countdown "%02i" of (floor(seconds) mod 60) + 1.
std::string TimerCountdownText(float secondsLeft);
// A timer bar's middle piece: 292 x left / limit cut to an integer (kept within 0-292; a limit of 0
// or less gives an empty bar) and the red pieces below a fifth.
struct TimerBarFill {
    int middle = 0;
    bool red = false;
};
TimerBarFill GetTimerBarFill(float left, float limit);
// A match user id cut before its first '@', with " (DISCONNECTED)" once that player has left.
std::string MatchPlayerName(const std::string& userId, bool disconnected);
// The timer HUD's icon of a character: the dead icon once knocked out; with an attached collection
// model the class icon of its race; otherwise the plain class icon.
int GetTimerHudClassIcon(const GuiImageSet& images, int characterClass, bool knockedOut, bool hasModel, int race);
