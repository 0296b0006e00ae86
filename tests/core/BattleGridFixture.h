#pragma once
// A 10 x 10 battle grid of the game object with bare characters placed on cells and a scripted battle
// random source (its values in order, then zeros).

#include "GameWorldFixture.h"

#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "world/Tile.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

struct BattleGridFixture : GameWorldFixture {
    std::deque<uint32_t> script;
    std::vector<std::unique_ptr<Equipment>> items;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        testing::internal::CaptureStdout();
        game.CreateEmptyMap(false);
        testing::internal::GetCapturedStdout();
        game.m_battleRandom = [this] {
            if (script.empty()) {
                return 0u;
            }
            const uint32_t value = script.front();
            script.pop_front();
            return value;
        };
    }
    void TearDown() override
    {
        for (Player* p : game.m_characterManager->m_characters) {
            for (auto*& item : p->m_equipment) {
                item = nullptr;
            }
            if (p->m_lumexBuddy) {
                p->m_lumexBuddy->m_record = nullptr;
            }
        }
        GameWorldFixture::TearDown();
    }

    Tile* Cell(int x, int y) { return game.m_tileManager->GetGridTile(x, y); }

    // A character without class, level, items or statuses standing on the cell: melee, hit chance 100.
    Player* Place(const std::string& name, int x, int y, int team)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", name, 0, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        for (auto*& item : p->m_equipment) {
            item = nullptr;
        }
        p->m_statusEffects.clear();
        p->m_class = CHARACTER_CLASS__NO_CLASS;
        p->m_progress.m_level = 0;
        p->m_progress.m_intelligence = 0;
        p->m_progress.m_armor = 0;
        p->m_progress.m_baseHitChance = 100.0f;
        p->m_attackType = ATTACK_TYPE__MELEE;
        p->m_team = team;
        game.m_characterManager->m_characters.push_back(p);
        MoveTo(p, x, y);
        return p;
    }
    void MoveTo(Player* p, int x, int y)
    {
        p->m_currentNode = x + y * game.m_tileManager->m_gridTilesX;
        p->m_tile = Cell(x, y);
        p->m_position = p->m_tile->position;
    }
    // An item in the slot, owned by the fixture.
    Equipment* Wear(Player* p, int slot, int weaponClass, int element)
    {
        items.push_back(std::make_unique<Equipment>(&images, slot, weaponClass, ARMOR_CLASS__ANY, "Item", "item",
                                                    "ITEM", "item.png", 1, 0.0f));
        Equipment* item = items.back().get();
        item->elementalType = element;
        p->m_equipment[slot] = item;
        return item;
    }
    // A model whose collection record (owned by the caller) gives the character its race.
    void GiveRecord(Player* p, LumexBuddyRecord& record)
    {
        if (!p->m_lumexBuddy) {
            p->m_lumexBuddy = std::make_unique<LumexBuddy>(nullptr, nullptr, 0.06f);
        }
        p->m_lumexBuddy->m_record = &record;
    }
    // The target ready for a fresh result.
    static void ClearResult(Player* p)
    {
        p->m_pendingResult = false;
        p->m_pendingMiss = false;
        p->m_pendingChange = 0.0f;
        p->m_hitReactionActive = false;
    }
};

} // namespace gametest
