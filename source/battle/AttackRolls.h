#pragma once
// The dice of one attack: the damage drawn between the attacker's low and high value and the hit, spell
// effect and weapon effect rolls, with the log lines both clients print. A replay applies the sender's
// values in place of the local ones (the local draws are still made and printed).

#include "battle/BattleRandom.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <iosfwd>

class Player;

// The sender's values of a replayed attack.
struct AttackOverrides {
    bool present = false;
    int32_t damage = 0;
    float hitChance = 0.0f;
    bool hit = false;
    bool spellEffect = false;
    bool weaponEffect = false;
};

struct AttackRollResult {
    float damage = 0.0f;   // positive: damage; negative: a heal (before resistance)
    float hitChance = 0.0f;
    bool hit = false;
    bool spellEffect = false;
    bool weaponEffect = false;
};

// A uniform draw in [0, 99) from one value of the source.
float DrawChance(const BattleRandomSource& random);
// Undead races (zombie, skeleton): heals and regeneration hurt them, poison heals them.
bool RaceTakesHealsAsDamage(int race);

// targetRace is the target's CharacterRace, -1 when it has none. Prints the three roll lines to log.
AttackRollResult RollAttack(const Player& attacker, const Player& target, int targetRace,
                            const BattleRandomSource& random, const AttackOverrides& overrides, std::ostream& log);

// Seconds from the attack to the target's reaction, by the attacker's attack kind; a ranged attack
// takes its flight length (straight-flying weapons are faster).
float AttackHitDelay(const Player& attacker, float flightLength);
// A melee hit's delay halves with Haste and doubles with Slow (both may apply); others keep theirs.
float HitDelayWithSpeed(const Player& attacker, float delay);
// A melee hit other than the whirlwind starts the hit-impact pause.
bool AttackStartsHitImpact(const Player& attacker);

// The projectile an attack launches: which model list it flies as, where and how.
struct ProjectileLaunch {
    bool launched = false;     // false: the attack throws nothing
    int modelType = 0;         // ProjectileType whose model list supplies the model
    int type = 0;              // ProjectileType the projectile carries (its show sound)
    glm::vec3 start {0.0f};
    glm::vec3 end {0.0f};
    float scale = 1.0f;
    float startDelay = 0.0f;
    bool arc = false;
    bool tilt = true;
};

// Ranged attacks always throw (arrow, bullet, note, ... by weapon, or the skill's kind); magic only
// when its skill names a projectile. Melee and the rest throw nothing.
ProjectileLaunch PlanAttackProjectile(const Player& attacker, const Player& target);
// Heading in degrees of a projectile flying from start to end: the angle about the vertical axis from
// +z (negative towards -x), turned round by 180 so the model's tail trails.
float ProjectileHeading(const glm::vec3& start, const glm::vec3& end);
