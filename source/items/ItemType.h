#pragma once
// A consumable item kind (potion, ether, phoenix down): counted, with no model and no picture.

#include <string>

struct ItemType {
    std::string m_id;           // "POTION", "ETHER", "PHOENIX_DOWN"
    std::string m_displayName;  // "Potion", "Ether", "Phoenix Down"
    int m_type = 0;             // 1 POTION, 2 ETHER, 3 PHOENIX_DOWN
    int m_quantity = 0;         // how many the player owns
};
