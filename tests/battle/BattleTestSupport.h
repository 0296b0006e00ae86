#pragma once
// Battle character tests: a character manager over the build's generated media without a GPU, with a
// context the tests set (build flag, match, game state, skill and collection databases) and a GUI image
// double that counts the live images.

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "characters/LumexBuddyDatabase.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "skills/SkillDatabase.h"
#include "support/FakeImageLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace battletest {

struct CharacterFixture : testing::Test {
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    FakeImageLoader images;
    GuiImageLoader* loader = &images;
    bool onlineOnly = false;
    bool match = false;
    int gameState = 0;
    SkillDatabase skillDatabase {nullptr};   // its class category ids; no skills built
    SkillDatabase* skills = &skillDatabase;
    LumexBuddyDatabase collection;
    LumexBuddyDatabase* collectionPointer = &collection;
    CharacterContext context;
    CharacterManager manager {nullptr, nullptr, nullptr};

    void SetUp() override
    {
        SetGpuMode(GPU_MODE__OFF);
        std::srand(27);
        context.onlineOnlyBuild = &onlineOnly;
        context.multiplayerMatch = &match;
        context.gameState = &gameState;
        context.guiImageLoader = &loader;
        context.skillDatabase = &skills;
        context.lumexBuddyDatabase = &collectionPointer;
        manager.m_context = &context;
    }
    void TearDown() override { SetGpuMode(GPU_MODE__AUTO); }

    std::unique_ptr<Player> Make(int kobitIndex = -1, const std::string& portrait = "portrait_2",
                                 const std::string& model = "player/warrior")
    {
        return std::make_unique<Player>(nullptr, &manager, model, portrait, true, "hero", 2.5f, kobitIndex);
    }

    // An item of the slot that fits any armour class, its picture from the image double.
    std::unique_ptr<Equipment> MakeItem(int slot, int weaponClass = WEAPON_CLASS__ARMOR)
    {
        return std::make_unique<Equipment>(&images, slot, weaponClass, ARMOR_CLASS__ANY, "Item", "item", "ITEM",
                                           "item.png", 1, 0.0f);
    }

    // A character of the class without items or statuses, at level 0 so its stats carry no level term.
    std::unique_ptr<Player> MakeBare(int characterClass)
    {
        auto p = Make();
        for (auto*& item : p->m_equipment) {
            item = nullptr;
        }
        p->m_statusEffects.clear();
        p->m_class = characterClass;
        p->m_progress.m_level = 0;
        p->m_progress.m_intelligence = 0;
        p->m_progress.m_armor = 0;
        return p;
    }

    // A character of the class at the level, with its class and level row applied.
    std::unique_ptr<Player> MakeOfClass(int characterClass, int level)
    {
        auto p = Make();
        p->m_class = characterClass;
        p->m_progress.m_level = level;
        p->ApplyClass();
        p->ApplyClassLevelStats();
        return p;
    }
};

} // namespace battletest
