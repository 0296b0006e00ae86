#include "gui/screens/BattleHudLayout.h"

#include "characters/CharacterEnums.h"

#include <cmath>
#include <cstdio>

namespace {

// A shown value as an integer; values no int holds (or not a number) show as 0.
int PanelInteger(float value, bool rounded)
{
    const float v = rounded ? std::round(value) : std::trunc(value);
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
    return maximum > 0.0f && std::isfinite(q) && q > 0.0f ? q : 0.0f;
}

CharacterPanelRows GetCharacterPanelRows(float experience, float experienceToNext, float hp, float maxHp, float mp,
                                         float maxMp, int characterClass)
{
    CharacterPanelRows rows;
    rows.experience = PanelPair(PanelInteger(experience, false), PanelInteger(experienceToNext, false));
    rows.health = PanelPair(PanelInteger(hp, true), PanelInteger(maxHp, true));
    rows.magic = PanelPair(PanelInteger(mp, false), PanelInteger(maxMp, false));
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
    std::snprintf(text, sizeof(text), delta > 0 ? "+%i" : "%i", delta);
    return text;
}

int ProficiencyStarsLit(int proficiency)
{
    return (proficiency >= 100) + (proficiency >= 200) + (proficiency >= 300);
}
