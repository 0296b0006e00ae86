#pragma once
// What a character model sees of the game in the benchmarks: a game mode (the character viewer's by
// default), the main menu, and the part cache when asked for.

#include "characters/LumexBuddyContext.h"
#include "core/GameEnums.h"
#include "render/QbtFileCache.h"

#include <glm/vec4.hpp>

struct LumexBuddyBenchContext {
    int gameMode = GAME_MODE__LUMEX_BUDDY;
    int frontEndMode = FRONT_END_MODE__MAIN_MENU;
    glm::vec4 backgrounds[4];
    QbtFileCache cache;
    LumexBuddyContext context;

    explicit LumexBuddyBenchContext(bool cached, int mode = GAME_MODE__LUMEX_BUDDY) : gameMode(mode)
    {
        context.gameMode = &gameMode;
        context.frontEndMode = &frontEndMode;
        context.backgroundColours = backgrounds;
        context.partCache = cached ? &cache : nullptr;
    }
    LumexBuddyBenchContext(const LumexBuddyBenchContext&) = delete;
    LumexBuddyBenchContext& operator=(const LumexBuddyBenchContext&) = delete;
};
