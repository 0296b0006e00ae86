// Expression, hair and ears of the character model, and the skin and hair colours baked into its parts.
#include "characters/LumexBuddy.h"

#include "characters/LumexBuddyRecord.h"
#include "render/QbtModel.h"

void LumexBuddy::SetExpression(int32_t expression)
{
    // Only a record of race 0 changes its face; with no record or any other race, nothing happens,
    // not even recolouring.
    if (!m_record || m_record->m_race != 0) {
        return;
    }
    // An expression with no parts entry keeps the current mouth and eyebrows, but the skin and
    // hair colours below are still applied.
    if (const LumexBuddyExpressionParts* parts = GetLumexBuddyExpressionParts(expression)) {
        SetHeadPart(HEAD_PART__MOUTH, parts->mouth);
        SetHeadPart(HEAD_PART__EYEBROWS, parts->eyebrows);
    }
    // Skin colour covers the mouth and hair colour covers the eyebrows, so both are re-applied
    // after the swap.
    ApplySkinColour();
    ApplyHairColour();
}

void LumexBuddy::LoadHair()
{
    if (!m_record) {
        return;
    }
    const int style = m_record->m_hairStyle;
    // A style outside [0, kLumexBuddyHairStyleCount) keeps the current hair. A style whose model
    // name is null sets an empty name. The colour is applied in every case that has a record.
    if (style >= 0 && style < kLumexBuddyHairStyleCount) {
        const char* name = GetLumexBuddyHairModel(style);
        SetHeadPart(HEAD_PART__HAIR, name ? name : "");
    }
    ApplyHairColour();
}

void LumexBuddy::LoadEars()
{
    if (!m_record) {
        return;
    }
    const LumexBuddyRaceParts* race = GetLumexBuddyRaceParts(m_record->m_race);
    // A race with no parts entry, or with no ears model, keeps the ears already loaded.
    if (!race || !race->ears) {
        return;
    }
    SetHeadPart(HEAD_PART__EARS, race->ears);
    // Only a human's ears carry the skin placeholder; the others keep their file's colours.
    if (m_record->m_race == 0) {
        ApplySkinColour();
    }
}

void LumexBuddy::ApplySkinColour()
{
    if (!m_record) {
        return;
    }
    const LumexBuddyRaceParts* race = GetLumexBuddyRaceParts(m_record->m_race);
    LumexBuddyRgb skin;
    if (!race) {
        return;
    }
    // A race's own fixed colour wins over the record's skin tone. If the race has no fixed colour
    // and the tone has no colour, nothing is recoloured.
    if (race->hasSkinColour) {
        skin = race->skinColour;
    } else if (!GetLumexBuddySkinTone(m_record->m_skinTone, skin)) {
        return;
    }
    // Each of the six parts has its skin placeholder colour swapped for the skin colour.
    const uint32_t from = PackColour(kLumexBuddySkinPlaceholder);
    const uint32_t to = PackColour(skin);
    for (QbtModel* model : {m_headModel.get(), m_earsModel.get(), m_noseModel.get(), m_mouthModel.get(),
                            m_bodyTopModel.get(), m_bodyBottomModel.get()}) {
        Recolour(model, from, to);
    }
}

void LumexBuddy::ApplyHairColour()
{
    if (!m_record) {
        return;
    }
    LumexBuddyShadePair shades;
    if (!GetLumexBuddyHairColour(m_record->m_hairColour, shades)) {
        return;
    }
    // The skin placeholder doubles as the hair's first placeholder. It becomes the first shade on
    // both hair and eyebrows, while the second placeholder becomes the second shade on the hair
    // only.
    const uint32_t magenta = PackColour(kLumexBuddySkinPlaceholder);
    Recolour(m_hairModel.get(), magenta, PackColour(shades.first));
    Recolour(m_hairModel.get(), PackColour(kLumexBuddySecondPlaceholder), PackColour(shades.second));
    Recolour(m_eyebrowsModel.get(), magenta, PackColour(shades.first));
}
