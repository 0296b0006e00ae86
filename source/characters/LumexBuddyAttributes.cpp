// The display attributes of the generated collection's records.
#include "characters/LumexBuddyDatabase.h"

#include "characters/LumexBuddyTraitNames.h"

namespace {

// Each attribute is appended to the record's list, so the order of the calls in BuildAttributes is
// the list's order.
void AddText(LumexBuddyRecord& record, const char* name, std::string value)
{
    auto attribute = std::make_unique<LumexBuddyAttribute>();
    attribute->m_name = name;
    attribute->m_isText = true;
    attribute->m_value = std::move(value);
    record.m_attributes.push_back(std::move(attribute));
}

// The value is stored as a float beside its maximum; unlike AddText, this leaves m_isText at its
// default.
void AddNumber(LumexBuddyRecord& record, const char* name, int value, float maxValue)
{
    auto attribute = std::make_unique<LumexBuddyAttribute>();
    attribute->m_name = name;
    attribute->m_number = static_cast<float>(value);
    attribute->m_maxValue = maxValue;
    record.m_attributes.push_back(std::move(attribute));
}

// Only race 0 gets skin tone, emotion and eye colour, and record id 2 loses skin tone and emotion
// even then. Records 1, 2, 8 and 9 replace some trait names with fixed text.
void BuildAttributes(LumexBuddyRecord& r)
{
    const bool human = r.m_race == 0;
    AddText(r, "Rarity", GetRarityName(r.m_rarity));
    AddText(r, "Race", GetRaceName(r.m_race));
    if (human && r.m_id != 2) {
        AddText(r, "Skin Tone", GetSkinToneName(r.m_skinTone));
        AddText(r, "Emotion", GetExpressionName(r.m_expression));
    }
    // Race 7 shares hair with race 0. Style 0 or hidden hair adds neither hair attribute.
    if ((human || r.m_race == 7) && r.m_hairStyle != 0 && r.m_hairShown) {
        AddText(r, "Hair Style", GetHairStyleName(r.m_hairStyle));
        AddText(r, "Hair Colour", GetHairColourName(r.m_hairColour));
    }
    if (human) {
        AddText(r, "Eye Colour", GetEyeColourName(r.m_eyeColour));
    }
    AddText(r, "Top Costume", r.m_id == 1 ? "Doublet" : GetTopCostumeName(r.m_topCostume));
    AddText(r, "Bottom Costume", GetBottomCostumeName(r.m_bottomCostume));
    if (r.m_hat != 0) {
        AddText(r, "Hat", GetHatName(r.m_hat));
    }
    if (r.m_accessory != 0) {
        AddText(r, "Accessory", GetAccessoryName(r.m_accessory));
    }
    // Small items are only seen while they are being shown off.
    const bool showPiece = (r.m_heldItem >= 1 && r.m_heldItem <= 4) || r.m_heldItem == 16;
    // For example, held item 3 with any emote but Look At My Item adds no Item, while held item 5
    // is always listed.
    if (r.m_heldItem != 0 && (!showPiece || r.m_emote == LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM)) {
        AddText(r, "Item", r.m_id == 8 ? "Bone Sword" : GetHeldItemName(r.m_heldItem));
    }
    AddText(r, "Background", GetBackgroundName(r.m_background));
    // Id 2 takes precedence over id 1; any other record names its ground tile.
    AddText(r, "Ground", r.m_id == 2 ? "Moon" : r.m_id == 1 ? "Island" : GetGroundTileName(r.m_groundTile));
    if (r.m_companion != 0) {
        AddText(r, "Companion", GetCompanionName(r.m_companion));
    }
    AddText(r, "Emote", r.m_id == 9 ? "Zombie Crawl" : GetEmoteName(r.m_emote));
    if (r.m_outline != 0) {
        AddText(r, "Outline", GetOutlineName(r.m_outline));
    }
    if (r.m_ghost != 0) {
        AddText(r, "Ghost", GetGhostName(r.m_ghost));
    }
    if (r.m_shiny != 0) {
        AddText(r, "Effect", r.m_id == 2 ? "Celestial" : GetShinyName(r.m_shiny));
    }
    AddText(r, "Class", GetGameClassName(r.m_gameClass));
    // Each maximum is fixed per stat; for example, a strength of 7 becomes 7.0 out of 10.
    AddNumber(r, "Strength", r.m_strength, 10.0f);
    AddNumber(r, "Dexterity", r.m_dexterity, 10.0f);
    AddNumber(r, "Intelligence", r.m_intelligence, 10.0f);
    AddNumber(r, "Luck", r.m_luck, 8.0f);
    AddNumber(r, "Armor", r.m_armor, 16.0f);
    AddNumber(r, "Movement", r.m_movement, 6.0f);
}

} // namespace

void LumexBuddyDatabase::BuildAttributeLists()
{
    // Records past kLumexBuddyCollectionSize get no attributes. Nothing is cleared first, so a
    // second call appends a second set to each record.
    const size_t count = std::min<size_t>(m_collection.size(), kLumexBuddyCollectionSize);
    for (size_t i = 0; i < count; ++i) {
        BuildAttributes(*m_collection[i]);
    }
}
