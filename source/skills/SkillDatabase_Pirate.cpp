// Pirate skill set (BUCCANEER).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Builds the BUCCANEER category for CHARACTER_CLASS__PIRATE. Five effects come first, then seven
// skills, then the ID-based setters.
void SkillDatabase::BuildPirateSkills()
{
    // Each effect is given to exactly one skill: e1 SEA_SHANTY, e2 SCURVY, e3 WALK_THE_PLANK, e4
    // NO_LIES and e5 PEG_LEG. SCATTERSHOT and PISTOL_WHIP pass nullptr.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__BUFF}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__POISON}});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CONFUSE}});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__SILENCE}});
    SkillEffect* e5 = AddEffect({.m_statusEffects = {STATUS_EFFECT__STOP}});

    // The icon file name is written separately from the category ID, so the two are spelled
    // independently.
    AddCategory("BUCCANEER", "Buccaneer", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__PIRATE, 0, "skills/skill_category/bucaneer.png");

    // Every Pirate skill passes 10 after its attack type, where most other builders pass 25.
    // SEA_SHANTY is the only one here with false in the seventh argument.
    AddSkill("BUCCANEER", "SEA_SHANTY", "Sea Shanty", 19.0f, 1, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/pirate/sea_shanty.png");
    // SCATTERSHOT, PISTOL_WHIP and PEG_LEG are the only calls in this document with the RING
    // shape. They are also the only ones with a nonzero second range value, 2 then 4.
    AddSkill("BUCCANEER", "SCATTERSHOT", "Scattershot", 25.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 1, 0, 0,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__NO_ELEMENT, nullptr,
             "skills/pirate/shoot_the_crow.png");
    AddSkill("BUCCANEER", "SCURVY", "Scurvy", 30.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 10, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/pirate/scurvy.png");
    // WALK_THE_PLANK is shown as "Pirate Talk" and uses the LINES shape with first range 4. Its
    // pair is 1, 1, so both values are equal.
    AddSkill("BUCCANEER", "WALK_THE_PLANK", "Pirate Talk", 40.0f, 1, 0, true,
             4, 0, SKILL_RANGE_SHAPE__LINES, 0, 1, 1,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/pirate/walk_the_plank.png");
    // NO_LIES has the pair 75, 105, the highest in this file. It is shown as "Tell No Tales".
    AddSkill("BUCCANEER", "NO_LIES", "Tell No Tales", 55.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 75, 105,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/pirate/tell_no_lies.png");
    // PISTOL_WHIP has the pair 3, 3, and PEG_LEG below has 1, 1. In every call in this document,
    // the first value of the pair is never larger than the second.
    AddSkill("BUCCANEER", "PISTOL_WHIP", "Pistol Whip", 107.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 1, 3, 3,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/pirate/pistol_whip.png");
    AddSkill("BUCCANEER", "PEG_LEG", "Peg Leg", 120.0f, 1, 0, true,
             2, 4, SKILL_RANGE_SHAPE__RING, 0, 1, 1,
             false, true, true, false, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__NO_ELEMENT, e5, "skills/pirate/peg_leg.png");

    SetSkillDescription("SCURVY",
                        "Bellow insults at yer enemy, flappin' yer bloody gums at 'em and infecting 'em with "
                        "scurvy.");
    SetSkillDescription("SEA_SHANTY",
                        "Sing o' rum an' plunder an' yer lovin' mama, inspiring yer mateys to be more fearsome in "
                        "battle.");
    SetSkillDescription("SCATTERSHOT",
                        "Fire a spray o' small pellets at yer foe, hittin' all bilge rats in yer sight.");
    SetSkillDescription("NO_LIES",
                        "Gag a chatty enemy, throw 'em in the orlop, and enjoy some godforsaken peace an' quiet.");
    SetSkillDescription("WALK_THE_PLANK",
                        "Spew all the pirate talk ye can muster at a distant enemy as ye try to confuse 'em.");
    SetSkillDescription("PISTOL_WHIP", "Double strike from pistol, causes knockback.");
    SetSkillDescription("PEG_LEG", "Shot enemy leg causing stop.");

    // Only SEA_SHANTY names team flags in this file. The other tuned skills set effectChance
    // alone.
    TuneSkill("SEA_SHANTY", {.team0 = true, .team1 = false});
    TuneSkill("SCURVY", {.effectChance = 75.0f});
    TuneSkill("WALK_THE_PLANK", {.effectChance = 50.0f});
    TuneSkill("NO_LIES", {.effectChance = 50.0f});
    TuneSkill("PEG_LEG", {.effectChance = 79.0f});

    // Disables the two skills added last.
    SetSkillDisabled("PISTOL_WHIP", true);
    SetSkillDisabled("PEG_LEG", true);
}
