#pragma once
// The trigger table media/animations/setup.json: entries, each a keyframe document and the conditions
// under which it replaces a character's attack animation. Every character embeds one; it reads the table
// at its first use and again after every completed play, so edits show at the next attack.

#include "animation/AnimationDocument.h"

#include <memory>
#include <string>
#include <vector>

enum AnimationTriggerType : int {
    ANIMATION_TRIGGER_TYPE__INVALID = 0,
    ANIMATION_TRIGGER_TYPE__SKILL = 1,
    ANIMATION_TRIGGER_TYPE__ATTACK_TYPE = 2,
    ANIMATION_TRIGGER_TYPE__WEAPON_RIGHT = 3,
};

struct AnimationTrigger {
    int type = ANIMATION_TRIGGER_TYPE__INVALID;
    std::string value;
};

struct AnimationSetupEntry {
    AnimationDocument document;
    std::vector<AnimationTrigger> triggers;
};

// What the triggers test of the owner, gathered by the owner when it asks for an entry.
struct AnimationTriggerFacts {
    bool hasSelectedSkill = false;
    std::string selectedSkillId;
    int attackType = 0;          // AttackType; 0 melee
    bool hasRightWeapon = false;
    int rightWeaponClass = 0;    // WeaponClass; 4 two-handed sword
};

class AnimationSetup {
public:
    // Reads setup.json and appends its entries; sets loaded.
    void Load();
    // Type and value of one trigger object (a JSON text, so tests and the fuzz target can feed it).
    static AnimationTrigger ParseTriggerText(const std::string& json);
    // (Re)loads when not loaded; the first entry whose triggers all hold for the facts changes places
    // with the first entry, and the result is true.
    bool SelectEntry(const AnimationTriggerFacts& facts);
    // Reads the entries of a setup text (what Load does with the file's bytes).
    void LoadText(const std::string& json);

    std::vector<std::unique_ptr<AnimationSetupEntry>> m_entries;
    float m_elapsed = 0.0f;
    bool m_loaded = false;
    std::string m_folder = kAnimationFolder;   // where setup.json and its documents lie
};
