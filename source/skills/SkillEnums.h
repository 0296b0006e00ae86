#pragma once
// Enumerations of skills and status effects. The numbering is fixed: characters keep per-status
// arrays indexed by StatusEffect, and equipment, resistances and sound definitions name elements.

enum StatusEffect : int {
    STATUS_EFFECT__HASTE = 0,
    STATUS_EFFECT__QUICKEN = 1,
    STATUS_EFFECT__WARD = 2,
    STATUS_EFFECT__PROTECT = 3,
    STATUS_EFFECT__REGEN = 4,
    STATUS_EFFECT__RERAISE = 5,
    STATUS_EFFECT__FLOAT = 6,
    STATUS_EFFECT__REFLECT = 7,
    STATUS_EFFECT__CLEANSE = 8,
    STATUS_EFFECT__CONCENTRATION = 9,
    STATUS_EFFECT__EVADE = 10,
    STATUS_EFFECT__INVISIBLE = 11,
    STATUS_EFFECT__GUARD = 12,
    STATUS_EFFECT__BUFF = 13,
    STATUS_EFFECT__POISON = 14,
    STATUS_EFFECT__SLOW = 15,
    STATUS_EFFECT__STOP = 16,
    STATUS_EFFECT__SLEEP = 17,
    STATUS_EFFECT__BLINDNESS = 18,
    STATUS_EFFECT__STONE = 19,
    STATUS_EFFECT__FROG = 20,
    STATUS_EFFECT__BERSERK = 21,
    STATUS_EFFECT__CONFUSE = 22,
    STATUS_EFFECT__DOOM = 23,
    STATUS_EFFECT__CHARMED = 24,
    STATUS_EFFECT__TORMENT = 25,
    STATUS_EFFECT__TAUNT = 26,
    STATUS_EFFECT__FREEZE = 27,
    STATUS_EFFECT__FEAR = 28,
    STATUS_EFFECT__LIFE_STEAL = 29,
    STATUS_EFFECT__SILENCE = 30,
    STATUS_EFFECT__DEBUFF = 31,
    STATUS_EFFECT__BURN = 32,
    STATUS_EFFECT__ROOTED = 33,
};
constexpr int kStatusEffectCount = 34;

// 0 lets the weapon's element apply.
enum ElementalType : int {
    ELEMENTAL_TYPE__NO_ELEMENT = 0,
    ELEMENTAL_TYPE__FIRE = 1,
    ELEMENTAL_TYPE__WATER = 2,
    ELEMENTAL_TYPE__ICE = 3,
    ELEMENTAL_TYPE__WIND = 4,
    ELEMENTAL_TYPE__LIGHTNING = 5,
    ELEMENTAL_TYPE__EARTH = 6,
    ELEMENTAL_TYPE__HOLY = 7,
    ELEMENTAL_TYPE__DARK = 8,
    ELEMENTAL_TYPE__POISON = 9,
    ELEMENTAL_TYPE__LEECH = 10,
};
constexpr int kElementalTypeCount = 11;

// What a skill category is: a set of skills (Active) or a passive ability.
enum SkillType : int {
    SKILL_TYPE__ACTIVE = 0,
    SKILL_TYPE__COUNTER = 1,
    SKILL_TYPE__SUPPORT = 2,
    SKILL_TYPE__MOVEMENT = 3,
};

// Targeting pattern around the user.
enum SkillRangeShape : int {
    SKILL_RANGE_SHAPE__DIAMOND = 0,
    SKILL_RANGE_SHAPE__LINES = 1,
    SKILL_RANGE_SHAPE__RING = 2,
};

// The attack kind of a skill; 0 for none (the GLOBAL skills).
enum SkillAttackType : int {
    SKILL_ATTACK_TYPE__NONE = 0,
    SKILL_ATTACK_TYPE__MELEE = 1,
    SKILL_ATTACK_TYPE__RANGED_SHOT = 2,
    SKILL_ATTACK_TYPE__MAGIC = 3,
    SKILL_ATTACK_TYPE__RACIAL_SKILL = 4,
    SKILL_ATTACK_TYPE__COMPANION_SKILL = 5,
};

// Skill::m_kind of an item use; every other value is an ordinary skill.
constexpr int kSkillKindItemUse = 7;
