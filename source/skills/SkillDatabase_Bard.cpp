// Bard skill set (BARDS_BALLAD).
// Data only: see SkillDatabase_Build.cpp for the order in which Build runs the class builders.

#include "skills/SkillDatabase.h"

#include "characters/CharacterEnums.h"
#include "skills/SkillEnums.h"

// Adds the BARDS_BALLAD category and its six songs, then describes, tunes and disables some of
// them. Six effect records are made first. AddEffect hands each one to the database as a copy, and
// the skills point at those copies, which the database frees when it is destroyed. The note look
// is reused by four of the records, three of them with a different status each. Skills are added
// before they are described, tuned or disabled, because those calls find a skill by its id.
// SetSkillDescription skips an id that has not been added yet without a word, and TuneSkill only
// warns.
void SkillDatabase::BuildBardSkills()
{
    // Notes fly straight at their target and jolt it.
    const SkillEffect note {.m_projectileType = PROJECTILE_TYPE__NOTE, .m_projectileArc = false,
                            .m_projectileScale = 0.05f, .m_shakesCamera = true, .m_causesHitReaction = true};
    // e1 and e3 name no projectile and only list statuses, two each. Designated initializers must
    // keep SkillEffect's member order (C++20), so a new field goes in its declared place.
    SkillEffect* e1 = AddEffect({.m_statusEffects = {STATUS_EFFECT__REGEN, STATUS_EFFECT__CLEANSE}});
    SkillEffect* e2 = AddEffect(note);
    SkillEffect* e3 = AddEffect({.m_statusEffects = {STATUS_EFFECT__PROTECT, STATUS_EFFECT__WARD}});
    // AddEffect(note, {...}) copies the note look and sets the given statuses, so e4, e5 and e6
    // differ only in status. e2 is the bare look with no status.
    SkillEffect* e4 = AddEffect(note, {STATUS_EFFECT__SLEEP});
    SkillEffect* e5 = AddEffect(note, {STATUS_EFFECT__CONFUSE});
    SkillEffect* e6 = AddEffect(note, {STATUS_EFFECT__SILENCE});

    AddCategory("BARDS_BALLAD", "Bard's Ballad", "...",
                SKILL_TYPE__ACTIVE, CHARACTER_CLASS__BARD, 0, "skills/skill_category/bards_ballard.png");

    AddSkill("BARDS_BALLAD", "MORALE_MELODY", "Morale Melody", 50.0f, 1, 0, false,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e1, "skills/bard/morale_melody.png");
    // HOLY_HYMN is the only song here with the LINES shape. Its power band is 0 to 0, and
    // TuneSkill below gives it a damage multiplier of 1.5.
    AddSkill("BARDS_BALLAD", "HOLY_HYMN", "Holy Hymn", 50.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__LINES, 0, 0, 0,
             false, false, false, false, true, true,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__HOLY, e2, "skills/bard/holy_hymn.png");
    // Every later call finds this skill by the id PROTECTION, not by its shown name Fan Service.
    AddSkill("BARDS_BALLAD", "PROTECTION", "Fan Service", 55.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, false, false, true, true,
             SKILL_ATTACK_TYPE__MAGIC, 10, ELEMENTAL_TYPE__NO_ELEMENT, e3, "skills/bard/prose_of_protection.png");
    AddSkill("BARDS_BALLAD", "BARDS_LULLABY", "Lullaby", 61.0f, 1, 0, true,
             2, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, true, true, true, true, false,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__NO_ELEMENT, e4, "skills/bard/bards_lullaby.png");
    AddSkill("BARDS_BALLAD", "DISCORD", "Chords of Discord.", 61.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 0, 0, 0,
             false, false, false, false, true, true,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__HOLY, e5, "skills/bard/chords_of_discord.png");
    AddSkill("BARDS_BALLAD", "STIFLING_CHORUS", "Stifling Chorus", 118.0f, 1, 0, true,
             3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 0, 0,
             false, false, false, false, true, true,
             SKILL_ATTACK_TYPE__RANGED_SHOT, 10, ELEMENTAL_TYPE__HOLY, e6, "skills/bard/stifling_chorus.png");

    SetSkillDescription("MORALE_MELODY",
                        "Sing a rousing power ballad to your party's health, rejuvenating all allies in range.");
    SetSkillDescription("BARDS_LULLABY",
                        "Assault an enemy with a devious lullaby, spreading contagious yawns among all foes in "
                        "range.");
    SetSkillDescription("HOLY_HYMN", "Sing a hallowed hymn at a distant enemy, inflicting holy damage.");
    SetSkillDescription("PROTECTION",
                        "Dedicate a sick bop to an ally, making any adoring fans within earshot more resistant to "
                        "attacks and spells.");
    SetSkillDescription("DISCORD", "Chords of Discord.");
    SetSkillDescription("STIFLING_CHORUS", "Stifling Chorus.");

    // TuneSkill writes every field of SkillTuning, so a field left out goes back to its default.
    // HOLY_HYMN ends with team0 false, team1 true, hit and effect chance 100, and multiplier 1.5.
    // A second TuneSkill on the same id would keep only its own values.
    TuneSkill("MORALE_MELODY", {.team0 = true, .team1 = true});
    TuneSkill("HOLY_HYMN", {.damageMultiplier = 1.5f});
    TuneSkill("PROTECTION", {.team0 = true, .team1 = false});
    TuneSkill("BARDS_LULLABY", {.effectChance = 50.0f});
    TuneSkill("DISCORD", {.effectChance = 72.0f});
    TuneSkill("STIFLING_CHORUS", {.effectChance = 78.0f});

    // DISCORD and STIFLING_CHORUS stay in the database, described and tuned, with the disabled
    // flag set. SetSkillDisabled changes every skill that carries the id.
    SetSkillDisabled("STIFLING_CHORUS", true);
    SetSkillDisabled("DISCORD", true);
}
