#pragma once
// Display names of status effects and elements, as the GUI, floating texts and the battle log show them.

#include <string>

// "Haste" ... "Rooted"; "Unknown Status effect!" outside 0 to 33.
std::string GetStatusEffectName(int statusEffect);
// "No element" ... "Leech"; "Unknown element type!" outside 0 to 10.
std::string GetElementName(int elementalType);
