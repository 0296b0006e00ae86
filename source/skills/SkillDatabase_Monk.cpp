// Monk skill set (CHAKRA).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Builds the CHAKRA category for CHARACTER_CLASS__MONK. Four status effects are created, then six
// skills, then descriptions, tuning and disabled flags looked up by skill ID.
void SkillDatabase::BuildMonkSkills()
{
    // Each of these four effects is used by exactly one skill: e1 by MEDITATE, e2 by
    // DIAMOND_HANDS, e3 by THROAT_PUNCH and e4 by PURITY. CYCLONE_KICK and SPIRITUAL_FIST pass
    // nullptr instead.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__REGEN}});
    SkillEffect* e2 = AddEffect({.m_statusEffects = {STATUS_EFFECT__EVADE}});
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__TAUNT}});
    SkillEffect* e4 = AddEffect({.m_statusEffects = {STATUS_EFFECT__CLEANSE}});

    AddCategory("CHAKRA", "Chakra", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__MONK, 0, "skills/skill_category/chakra.png");

    // MEDITATE has 0 as its first range value and false in the seventh argument. Together with its
    // team0-only tuning below, this is set up differently from the attack skills.
    AddSkill("CHAKRA", "MEDITATE", "Meditate", 35.0f, 1, 0, false,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/monk/meditate.png");
    // CYCLONE_KICK matches the Hawknight CYCLONE call except for its ID, name, icon and 40.0f
    // against 39.0f. Its tuning below also repeats CYCLONE's hitChance of 75.
    AddSkill("CHAKRA", "CYCLONE_KICK", "Cyclone Kick", 40.0f, 1, 0, true,
             0, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/monk/cyclone_kick.png");
    AddSkill("CHAKRA", "DIAMOND_HANDS", "Diamond Hands", 85.0f, 1, 0, false,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e2, "skills/monk/diamond_hands.png");
    // The ID SPIRITUAL_FIST differs from the display name "Spirit Punch". The setters below must
    // use the ID.
    AddSkill("CHAKRA", "SPIRITUAL_FIST", "Spirit Punch", 55.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__LINES, 0, 0, 0,
             false, false, false, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, nullptr, "skills/monk/spiritual_fist.png");
    AddSkill("CHAKRA", "THROAT_PUNCH", "Throat Punch", 10.0f, 1, 0, true,
             1, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, true, false, true, false,
             SKILL_ATTACK_TYPE__MELEE, 25, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/monk/throat_punch.png");
    // PURITY is also the display name of the Priest's ESUNA skill. Only IDs are passed to the
    // setters, so that shared text never serves as a key here.
    AddSkill("CHAKRA", "PURITY", "Purity", 55.0f, 1, 0, false,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, false, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 25, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/monk/purity_of_mind.png");

    SetSkillDescription("MEDITATE",
                        "Experience a moment of stillness and harmony as you heal through the power of mindfulness.");
    SetSkillDescription("CYCLONE_KICK", "Strike all surrounding enemies with the force of a tropical storm.");
    SetSkillDescription("SPIRITUAL_FIST",
                        "Shape your chi into a fist, extending your punch to reach a distant enemy. Now available "
                        "in tropical fruit flavor.");
    SetSkillDescription("DIAMOND_HANDS", "Find your inner peace, inspiring nearby allies to foresee incoming attacks.");
    SetSkillDescription("THROAT_PUNCH", "Backhand to damage and taunt the enemy.");
    SetSkillDescription("PURITY", "AOE clense and remove debuffs");

    TuneSkill("MEDITATE", {.team0 = true, .team1 = false});
    // hitChance is declared before effectChance in the tuning struct. Naming them in the reverse
    // order is rejected in C++20.
    TuneSkill("CYCLONE_KICK", {.hitChance = 75.0f, .effectChance = 50.0f});
    TuneSkill("DIAMOND_HANDS", {.team0 = true, .team1 = false});
    TuneSkill("SPIRITUAL_FIST", {.effectChance = 40.0f});
    // THROAT_PUNCH combines team flags with an effectChance, and all three are named in
    // declaration order.
    TuneSkill("THROAT_PUNCH", {.team0 = true, .team1 = false, .effectChance = 62.0f});
    TuneSkill("PURITY", {.team0 = true, .team1 = false, .effectChance = 90.0f});

    // Disables the two skills added last, while their tuning stays recorded.
    SetSkillDisabled("THROAT_PUNCH", true);
    SetSkillDisabled("PURITY", true);
}
