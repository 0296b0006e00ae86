/*
 * Draws from the game's random source when set, else from RandomUInt32.
 */
#include "battle/CharacterContext.h"

#include "core/Random.h"

uint32_t CharacterContext::DrawRandom() const
{
    return random && *random ? (*random)() : RandomUInt32();
}
