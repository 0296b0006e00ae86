/*
 * Turns battle numbers into what the HUD shows. That covers panel texts and bar fills for a
 * character, name colours, stat and experience deltas, and eased rise curves for the end screens
 * and loot rows. It also covers the battle clock, the turn countdown and the timer bar. Every
 * function is pure and maps non-finite or out-of-range input to a fixed fallback instead of
 * failing.
 */
#include "gui/screens/BattleHudLayout.h"

#include "characters/CharacterEnums.h"
#include "core/GameEnums.h"
#include "gui/GuiImageSet.h"
#include "gui/screens/ScreenLayout.h"

#include <algorithm>

#include <cmath>
#include <cstdio>

namespace {

// A shown value as an integer; values no int holds (or not a number) show as 0.
int PanelInteger(float value, bool rounded)
{
    // Health is rounded while experience and magic are truncated, so 9.6 HP shows 10 but 9.6 MP
    // shows 9.
    const float v = rounded ? std::round(value) : std::trunc(value);
    // The 2e9 bound keeps the cast inside int range; infinities and NaN show 0.
    return std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int>(v) : 0;
}

std::string PanelPair(int value, int maximum)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%i / %i", value, maximum);
    return text;
}

} // namespace

float CharacterPanelBarRatio(float value, float maximum)
{
    const float q = value / maximum;
    // q is used only when maximum is positive and q is finite and positive, else the fill is 0; it
    // is not capped, so 150 of 100 gives 1.5.
    return maximum > 0.0f && std::isfinite(q) && q > 0.0f ? q : 0.0f;
}

CharacterPanelRows GetCharacterPanelRows(float experience, float experienceToNext, float hp, float maxHp, float mp,
                                         float maxMp, int characterClass)
{
    CharacterPanelRows rows;
    rows.experience = PanelPair(PanelInteger(experience, false), PanelInteger(experienceToNext, false));
    rows.health = PanelPair(PanelInteger(hp, true), PanelInteger(maxHp, true));
    rows.magic = PanelPair(PanelInteger(mp, false), PanelInteger(maxMp, false));
    // Other classes keep the magicLabel that CharacterPanelRows starts with.
    if (characterClass == CHARACTER_CLASS__WARRIOR) {
        rows.magicLabel = "Rage";
    } else if (characterClass == CHARACTER_CLASS__ROBO) {
        rows.magicLabel = "Charge";
    }
    rows.experienceFill = CharacterPanelBarRatio(experience, experienceToNext);
    rows.healthFill = CharacterPanelBarRatio(hp, maxHp);
    rows.magicFill = CharacterPanelBarRatio(mp, maxMp);
    return rows;
}

GuiColour CharacterNameColour(int rarity, bool rarityApplies, float a)
{
    static constexpr float kRarity[7][3] = {
        {0.5f, 0.5f, 0.5f},   {0.0f, 0.62f, 0.13f}, {0.34f, 0.56f, 1.0f}, {0.85f, 0.16f, 0.84f},
        {1.0f, 0.41f, 0.0f},  {1.0f, 0.02f, 0.01f}, {0.0f, 1.0f, 1.0f},
    };
    // A rarity from 0 to 6 picks a row of the table; any other rarity, or rarityApplies false,
    // gives the single fallback colour.
    if (rarityApplies && rarity >= 0 && rarity < 7) {
        return MakeGuiColour(kRarity[rarity][0], kRarity[rarity][1], kRarity[rarity][2], a);
    }
    return MakeGuiColour(0.506f, 0.322f, 0.251f, a);
}

std::string StatDeltaText(int delta)
{
    if (delta == 0) {
        return std::string();
    }
    char text[24];
    // Negative deltas carry their own minus sign from %i, so 3 shows "+3" and -3 shows "-3"; zero
    // shows nothing.
    std::snprintf(text, sizeof(text), delta > 0 ? "+%i" : "%i", delta);
    return text;
}

int ProficiencyStarsLit(int proficiency)
{
    // Each threshold passed adds one star: 250 lights 2, and 300 or more lights 3.
    return (proficiency >= 100) + (proficiency >= 200) + (proficiency >= 300);
}

// ---- placement, battle-end screens, action banner and the timer HUD ----

float EndScreenRise(float timer, float duration)
{
    // Written as !(timer < duration) so that a NaN timer also counts as done.
    if (!(timer < duration)) {
        return 1.0f;
    }
    if (timer <= 0.0f) {
        return 0.0f;
    }
    // A quadratic ease-in-out over two halves: with duration 1, a timer of 0.25 gives 0.125, 0.5
    // gives 0.5 and 0.75 gives 0.875.
    const float u = timer / (duration / 2.0f);
    return u < 1.0f ? u * u / 2.0f : -((u - 1.0f) * (u - 3.0f) - 1.0f) / 2.0f;
}

float EndScreenAlpha(float timer, float duration, bool closing)
{
    const float rise = EndScreenRise(timer, duration);
    return closing ? 1.0f - rise : rise;
}

LootRowReveal GetLootRowReveal(int row, float revealTime)
{
    // Each row starts 0.25 s after the one before, and its rise lasts start + 0.5 s: row 2 starts
    // at 0.5 s and is finished from revealTime 1.5 s.
    const float start = 0.25f * static_cast<float>(row);
    const float length = start + 0.5f;
    const float tau = revealTime - start;
    LootRowReveal out;
    out.finished = tau >= length;
    out.reveal = revealTime <= start ? 0.0f : EndScreenRise(tau, length);
    return out;
}

float RewardCountUpProgress(float timer, float duration)
{
    // A zero, negative or NaN duration shows the count-up as complete.
    if (!(duration > 0.0f)) {
        return 1.0f;
    }
    return std::clamp(timer / duration, 0.0f, 1.0f);
}

std::string ExperienceGainText(float experience, int level)
{
    const int gain = PanelInteger(experience, false);
    if (gain <= 0) {
        return std::string();
    }
    // Level 20 or above shows "MAX" in place of the gain, but only when the gain is positive.
    if (level >= 20) {
        return "MAX";
    }
    char text[24];
    std::snprintf(text, sizeof(text), "+%i", gain);
    return text;
}

std::string BattleTimeText(float seconds)
{
    const int s = std::isfinite(seconds) && seconds > 0.0f && seconds < 2.0e9f ? static_cast<int>(std::floor(seconds)) : 0;
    char text[32];
    // The hours field is always 00 and minutes are not folded into hours: 3725 s shows "00:62:05".
    std::snprintf(text, sizeof(text), "%02i:%02i:%02i", 0, s / 60, s % 60);
    return text;
}

const char* ActionBannerStateText(int turnState, bool interact)
{
    switch (turnState) {
    case TURN_STATE__NO_ACTION:
    case TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER:
    case TURN_STATE__MENU_SELECT:
    case TURN_STATE__SET_DIRECTION:
        return "Move";
    case TURN_STATE__POISON:
        return "Poison";
    case TURN_STATE__BURN:
        return "Burn";
    case TURN_STATE__REGEN:
        return "Regen";
    default:
        // Every other turn state shows "Interact" or "Attack", chosen by the flag.
        return interact ? "Interact" : "Attack";
    }
}

std::string TimerCountdownText(float secondsLeft)
{
    const float whole = std::floor(secondsLeft);
    const int s = std::isfinite(whole) && std::fabs(whole) < 2.0e9f ? static_cast<int>(whole) : 0;
    char text[24];
    // The shown number is the whole seconds left modulo 60, plus one: 4.7 s shows "05" and 61.2 s
    // shows "02".
    std::snprintf(text, sizeof(text), "%02i", s % 60 + 1);
    return text;
}

TimerBarFill GetTimerBarFill(float left, float limit)
{
    // A zero or negative limit, or a non-finite ratio, gives an empty bar.
    const float q = limit > 0.0f && std::isfinite(left / limit) ? left / limit : 0.0f;
    TimerBarFill fill;
    fill.red = q < 0.2f;
    // The ratio is clamped to 0..1 before scaling to 0..292, so 15 of 30 seconds gives 146; the
    // bar turns red below a fifth.
    fill.middle = static_cast<int>(std::clamp(q, 0.0f, 1.0f) * 292.0f);
    return fill;
}

std::string MatchPlayerName(const std::string& userId, bool disconnected)
{
    // Everything before the first '@' is kept, and with no '@' find returns npos and keeps the
    // whole id: "bob@host" gives "bob".
    std::string name = userId.substr(0, userId.find('@'));
    if (disconnected) {
        name += " (DISCONNECTED)";
    }
    return name;
}

int GetTimerHudClassIcon(const GuiImageSet& images, int characterClass, bool knockedOut, bool hasModel, int race)
{
    // A knocked-out character shows the dead icon whatever its class.
    if (knockedOut) {
        return images.m_iconDeadKobit;
    }
    if (hasModel) {
        return GetClassIconFromSet(images, characterClass, race, false);
    }
    // Without a model, classes 0 to 19 use the first entry of their icon row, and any other class
    // gives 0.
    return characterClass >= 0 && characterClass < 20 ? images.m_classIcons[characterClass][0] : 0;
}
