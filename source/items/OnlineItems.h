#pragma once
// Items the backend's inventory names that the equipment catalogue does not hold as such: the
// unidentified item of the online inventory, and the bundle that stands for two catalogue items.

struct OnlineItemDefinition {
    const char* displayName;
    const char* fileName;
    const char* equipmentId;
    const char* imagePath;     // below media/images/
    float cost;
    const char* description;
};

inline constexpr OnlineItemDefinition kUnidentifiedItem {
    "Unidentified Item", "media/assets/qbt/UNIDENTIFIED_ITEM", "UNIDENTIFIED_ITEM", "shop/UNIDENTIFIED_ITEM.png",
    20.0f,               "Unidentified item.",
};

// A bought pair of candy-cane daggers: the backend keeps the pair, the player gets both daggers.
struct ItemBundle {
    const char* bundleId;
    const char* contents[2];
};

inline constexpr ItemBundle kCandyCaneDaggerBundle {
    "DAGGER_EPIC_CANDY_CANE_DAGGERS",
    {"DAGGER_EPIC_CANDY_CANE_DAGGERS_RED", "DAGGER_EPIC_CANDY_CANE_DAGGERS_GREEN"},
};
