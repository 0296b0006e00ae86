#pragma once
// A skill of the skill database and the effect record it points to. The database owns both.

#include <cstdint>
#include <string>
#include <vector>

struct ParticleBurstSettings;

// What a skill does besides its amount: projectile, statuses, particle burst and hit flags. One
// record may serve several skills.
struct SkillEffect {
    int m_projectileType = 0;               // ProjectileType; 0 none
    std::vector<int> m_statusEffects {};    // StatusEffect values inflicted when the effect roll succeeds
    ParticleBurstSettings* m_burst = nullptr;   // owned by the particle system
    bool m_projectileArc = true;
    bool m_projectilePitches = true;
    bool m_projectileFromAbove = true;      // drops from 5 units above the target
    float m_projectileScale = 0.2f;
    int32_t m_effectValue = 0;              // a value the effect carries; the pet dog's snap stores 1
    bool m_movesUserToTarget = false;
    bool m_userMayMoveAfter = false;
    bool m_burstOnEmptyTile = false;
    bool m_shakesCamera = false;
    bool m_causesHitReaction = false;
    bool m_causesBleeding = false;
};

struct Skill {
    std::string m_id;
    std::string m_name;
    std::string m_description;
    bool m_disabled = false;
    float m_mpCost = 0.0f;
    int m_chargeTurns = 0;
    bool m_harmful = false;
    int m_rangeShape = 0;                   // SkillRangeShape
    int m_range = 0;
    int m_outerRange = 0;
    int m_areaRadius = 0;
    int m_powerLow = 0;
    int m_powerHigh = 0;
    bool m_targetsKnockedOutOnly = false;
    bool m_targetsEmptyTiles = false;
    bool m_areaHitsAll = false;
    bool m_targetsSelf = false;
    bool m_keepsMovement = false;
    bool m_confirmChargedTarget = false;
    bool m_staysInMenuAfterCharging = false;   // after queueing it, the turn goes on in the menu
    bool m_targetsTeam0 = false;
    bool m_targetsTeam1 = false;
    bool m_disarmsWeapon = false;
    bool m_removesArmor = false;
    bool m_stealsItem = false;
    float m_hitChance = 0.0f;               // percent
    float m_effectChance = 0.0f;            // percent
    float m_damageMultiplier = 0.0f;
    int m_kind = 0;                         // 7: an item use (kSkillKindItemUse)
    int m_itemType = 0;                     // consumable type the use spends; 0 none
    int m_attackType = 0;                   // SkillAttackType
    int m_jpCost = 0;
    int m_element = 0;                      // ElementalType
    SkillEffect* m_effect = nullptr;        // not owned by the skill
    std::string m_iconPath;                 // below media/images/
    int m_iconImage = 0;                    // GUI image id; 0 when none loaded
};
