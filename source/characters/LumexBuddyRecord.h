#pragma once
// One Kobit of the collection: its trait values (small integers named by LumexBuddyTraitNames.h),
// stats, game class and rarity, the model-fit values derived from its traits, and its display
// attributes. Every field of a new record is zero.

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The record's emote trait; the character model starts the emote of the same value.
enum LumexBuddyEmote : int {
    LUMEX_BUDDY_EMOTE__NONE = 0,
    LUMEX_BUDDY_EMOTE__WAVING = 1,
    LUMEX_BUDDY_EMOTE__STAR_JUMP = 2,
    LUMEX_BUDDY_EMOTE__DAB = 3,
    LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM = 4,
    LUMEX_BUDDY_EMOTE__ZOMBIE_WALK = 5,
    LUMEX_BUDDY_EMOTE__MARCHING = 6,
    LUMEX_BUDDY_EMOTE__LOOKING_AROUND = 7,
    LUMEX_BUDDY_EMOTE__FORGING = 8,
};

// One display attribute of a record: a trait name with a value text, or a stat with its maximum.
struct LumexBuddyAttribute {
    std::string m_name;
    bool m_isText = false;
    std::string m_value;        // text attributes only
    float m_number = 0.0f;      // number attributes only
    float m_maxValue = 0.0f;
    std::string m_extraText;    // left empty
};

struct LumexBuddyRecord {
    bool m_isFixed = false;     // traits copied or hand-set: the generator's rules leave them alone
    int32_t m_id = 0;
    int32_t m_rarity = 0;
    int32_t m_race = 0;
    int32_t m_skinTone = 0;
    int32_t m_expression = 0;
    int32_t m_hairStyle = 0;
    int32_t m_hairColour = 0;
    int32_t m_eyeColour = 0;
    int32_t m_topCostume = 0;
    int32_t m_bottomCostume = 0;
    int32_t m_hat = 0;
    int32_t m_accessory = 0;
    int32_t m_heldItem = 0;
    int32_t m_background = 0;
    int32_t m_groundTile = 0;
    int32_t m_companion = 0;
    int32_t m_emote = 0;
    int32_t m_ghost = 0;
    int32_t m_outline = 0;
    int32_t m_shiny = 0;
    int32_t m_strength = 0;
    int32_t m_dexterity = 0;
    int32_t m_intelligence = 0;
    int32_t m_luck = 0;
    int32_t m_armor = 0;
    int32_t m_movement = 0;
    int32_t m_gameClass = 0;
    double m_rarityScore = 0.0;

    // Derived from the traits by LumexBuddyDatabase::DeriveModelFit.
    bool m_hairShown = false;
    bool m_earsShown = false;
    bool m_heldItemInHand = false;
    float m_heldItemScale = 0.0f;
    uint8_t m_heldItemGrip = 0;       // 1: left hand, anything else: right hand
    glm::vec3 m_hatOffset {0.0f, 0.0f, 0.0f};

    std::vector<std::unique_ptr<LumexBuddyAttribute>> m_attributes;
};
