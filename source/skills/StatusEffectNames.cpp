/*
 * Maps status effect and element numbers to display names through two tables indexed by the enum
 * values, so each table's order must match its enum. Any number outside a table, negative ones
 * included, gives a fixed unknown-name string instead of being used as an index.
 */
#include "skills/StatusEffectNames.h"

#include "skills/SkillEnums.h"

namespace {
// Entry i is the name of StatusEffect value i; for example 14 gives "Poison" and 29 gives "Life
// Steal".
const char* const kStatusEffectNames[kStatusEffectCount] = {
    "Haste", "Quicken", "Ward", "Protect", "Regen", "Reraise", "Float", "Reflect", "Cleanse",
    "Concentration", "Evade", "Invisible", "Guard", "Buff", "Poison", "Slow", "Stop", "Sleep",
    "Blindness", "Stone", "Frog", "Berserk", "Confuse", "Doom", "Charmed", "Torment", "Taunt",
    "Freeze", "Fear", "Life Steal", "Silence", "Debuff", "Burn", "Rooted",
};

const char* const kElementNames[kElementalTypeCount] = {
    "No element", "Fire", "Water", "Ice", "Wind", "Lightning", "Earth", "Holy", "Dark", "Poison", "Leech",
};
}

std::string GetStatusEffectName(int statusEffect)
{
    std::string name = "Unknown Status effect!";
    // The bounds test guards the array read; for example -1 or 34 return "Unknown Status effect!".
    if (statusEffect >= 0 && statusEffect < kStatusEffectCount) {
        name = kStatusEffectNames[statusEffect];
    }
    return name;
}

std::string GetElementName(int elementalType)
{
    std::string name = "Unknown element type!";
    if (elementalType >= 0 && elementalType < kElementalTypeCount) {
        name = kElementNames[elementalType];
    }
    return name;
}
