#pragma once
// The dice of one attack: the damage drawn between the attacker's low and high value and the hit, spell
// effect and weapon effect rolls, with the log lines both clients print. A replay applies the sender's
// values in place of the local ones (the local draws are still made and printed).

#include "battle/BattleRandom.h"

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
