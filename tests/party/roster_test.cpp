// Creating characters and collection characters, lookups in the battle list, and emptying the list and
// the rosters so that no pointer to a deleted character stays anywhere the manager reaches.
#include "battle/EquipmentTestSupport.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddyRecord.h"
#include "skills/SkillCategory.h"
#include "world/Tile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using battletest::EquipmentFixture;

namespace {

// The first collection index whose record has the game class.
int FindKobitOfGameClass(int gameClass)
{
    // A scratch database is used so the search never changes the fixture's collection.
    LumexBuddyDatabase scratch;
    for (int i = 0; i < 2000; ++i) {
        // ImportSingle reports whether index i has a record; the search gives up after 2000
        // indices and returns -1.
        if (scratch.ImportSingle(i, i) && scratch.FindRecord(i)->m_gameClass == gameClass) {
            return i;
        }
    }
    return -1;
}

struct RosterFixture : EquipmentFixture {
    // Add puts the character into the battle list only, not into a roster, with kobit index -1.
    Player* Add(const std::string& nameId, int team = 0)
    {
        Player* p = manager.CreateCharacter("player/warrior", "portrait_2", nameId, team, CHARACTER_CLASS__SQUIRE,
                                            CHARACTER_CLASS__SQUIRE, 2.5f, glm::vec4(1.0f), -1);
        manager.m_characters.push_back(p);
        return p;
    }
};

} // namespace

TEST_F(RosterFixture, CollectionCharacterOfTheOnlineOnlyBuild)
{
    onlineOnly = true;
    // The skill categories must exist before the loop below can check that each one is learned.
    skillDatabase.Build();
    // Game class 0 here gives the squire class asserted below.
    const int index = FindKobitOfGameClass(0);
    ASSERT_GE(index, 0);
    Player* p = manager.CreateKobitCharacter(index);
    manager.AddToPartyRoster(p);
    const LumexBuddyRecord* record = p->GetLumexBuddyRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(p->m_nameId, "Kobit #" + std::to_string(index));
    EXPECT_EQ(p->m_qbtModelName, "player/warrior");
    EXPECT_EQ(p->m_modelName, "portrait_2");
    EXPECT_EQ(p->m_class, CHARACTER_CLASS__SQUIRE);
    EXPECT_EQ(p->m_baseClass, CHARACTER_CLASS__SQUIRE);
    EXPECT_EQ(p->GetLevel(), 20);
    EXPECT_FLOAT_EQ(p->m_progress.m_baseHP, 154.8f);
    EXPECT_FLOAT_EQ(p->m_progress.m_hp, 154.8f);
    EXPECT_FLOAT_EQ(p->m_progress.m_baseMP, 103.2f);
    EXPECT_EQ(p->m_progress.m_strength, record->m_strength);
    EXPECT_EQ(p->m_progress.m_movement, record->m_movement);
    EXPECT_EQ(p->m_ghost, record->m_ghost != 0);
    EXPECT_EQ(p->GetSecondarySkillCategory(), "USE_ITEM");
    for (const SkillCategory* category : skillDatabase.m_categories) {
        EXPECT_TRUE(p->HasLearnedSkill(category->m_id)) << category->m_id;
    }
    EXPECT_EQ(p->m_bloodColour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // The index is found when the second argument is false and not when it is true.
    EXPECT_EQ(manager.FindRosterCharacter(index, false), p);
    EXPECT_EQ(manager.FindRosterCharacter(index, true), nullptr);
    EXPECT_EQ(manager.GetPartyRosterCount(), 1);
}

TEST_F(RosterFixture, FlyingCollectionClassWearsTheWingsWhenTheStoreHasThem)
{
    // Game class 14 gives a flying hawknight.
    const int index = FindKobitOfGameClass(14);
    ASSERT_GE(index, 0);
    // Made before any wings exist in the store, so its accessory slot stays empty.
    Player* bare = manager.CreateKobitCharacter(index);
    EXPECT_EQ(bare->GetEquipment(EQUIPMENT_TYPE__EQUIP_ACCESSORY), nullptr);
    manager.AddToPartyRoster(bare);

    Equipment* wings = Item("WINGS", EQUIPMENT_TYPE__EQUIP_ACCESSORY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,
                            "accessory/ACCESSORY_EPIC_HAWKNIGHT_WINGS", 0);
    Player* p = manager.CreateKobitCharacter(index);
    manager.AddToPartyRoster(p);
    EXPECT_EQ(p->m_class, CHARACTER_CLASS__HAWKNIGHT);
    EXPECT_TRUE(p->m_flying);
    EXPECT_EQ(p->GetEquipment(EQUIPMENT_TYPE__EQUIP_ACCESSORY), wings);
    EXPECT_EQ(wings->equippedCount, 0);   // not counted: none are owned
}

TEST_F(RosterFixture, MissingRecordKeepsAWarriorWithoutAModel)
{
    // With no collection the record lookup fails, and creation falls back to a warrior and prints
    // an error.
    collectionPointer = nullptr;
    testing::internal::CaptureStdout();
    Player* p = manager.CreateKobitCharacter(42);
    const std::string out = testing::internal::GetCapturedStdout();
    manager.AddToPartyRoster(p);
    EXPECT_NE(out.find("ERROR: No collection record for Kobit #42"), std::string::npos) << out;
    EXPECT_EQ(p->m_class, CHARACTER_CLASS__WARRIOR);
    EXPECT_FALSE(p->m_hasLumexBuddy);
    EXPECT_EQ(p->m_lumexBuddy, nullptr);
}

TEST_F(RosterFixture, CreationLookupsAndTheAliveIndex)
{
    Player* a = Add("alpha");
    testing::internal::CaptureStdout();
    // A duplicate nameId prints an error but still returns a new character; it is in no list, so
    // the test deletes it.
    Player* again = manager.CreateCharacter("player/warrior", "portrait_2", "alpha", 1, 0, 0, 2.5f, glm::vec4(1.0f), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Multiple characters found with the same nameId: alpha\n");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->m_aiControlled);   // team 1 outside a match
    EXPECT_EQ(again->m_characterIndex, 1);
    delete again;
    // During a match, team 1 is no longer AI controlled.
    match = true;
    Player* b = Add("beta", 1);
    EXPECT_FALSE(b->m_aiControlled);
    Player* c = Add("gamma");
    // The name lookup is case sensitive.
    EXPECT_EQ(manager.FindCharacterByNameId("Alpha"), nullptr);
    EXPECT_EQ(manager.FindCharacterByNameId("beta"), b);

    b->m_knockedOut = true;
    // With b knocked out, the alive characters are a at index 0 and c at index 1.
    EXPECT_EQ(manager.GetFirstAliveCharacterAtIndex(1), c);
    testing::internal::CaptureStdout();
    EXPECT_EQ(manager.GetFirstAliveCharacterAtIndex(2), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: returning null for GetFirstAliveCharacterAtIndex() when aliveIndex is 2 and "
              "aliveCharacterCounter is 2\n");

    // Tiles: the first in list order that isn't removed; null matches characters on no tile.
    Tile ground;
    Tile* tile = &ground;
    a->m_tile = tile;
    c->m_tile = tile;
    EXPECT_EQ(manager.GetCharacterOnTile(tile), a);
    a->m_removed = true;
    EXPECT_EQ(manager.GetCharacterOnTile(tile), c);
    // b is the first character whose tile is null; a is removed, so it is skipped.
    EXPECT_EQ(manager.GetCharacterOnTile(nullptr), b);
    // The tiles are cleared so that no character points to the local ground tile after the test.
    a->m_tile = c->m_tile = nullptr;

    // A null removal is ignored.
    manager.RemoveCharacter(nullptr);
    manager.RemoveCharacter(b);   // a map character: deleted with its removal (the leak check sees it)
    // a and c remain.
    EXPECT_EQ(manager.GetCharacterCount(), 2);
}

TEST_F(RosterFixture, MatchStartClearingLeavesNoPointerToADeletedCharacter)
{
    // Two party members fighting in the list, one map character, one opponent.
    Player* first = manager.CreateKobitCharacter(0);
    Player* second = manager.CreateKobitCharacter(1);
    manager.AddToPartyRoster(first);
    manager.AddToPartyRoster(second);
    Player* mapCharacter = Add("slime", 1);
    Player* opponent = manager.CreateKobitCharacter(10002);
    manager.m_opponentRoster.push_back(opponent);
    // The list becomes first, second, opponent, then the map character.
    manager.m_characters.insert(manager.m_characters.begin(), {first, second, opponent});
    manager.m_currentCharacter = first;
    manager.m_placingCharacter = second;
    manager.m_placementCharacters = {second};
    manager.m_characterInView = second;
    mapCharacter->m_attackingCharacter = first;
    opponent->m_tauntedByCharacter = second;
    std::vector<const Player*> told;
    // The callback records every character the manager deletes, in order.
    manager.m_characterDeleted = [&told](const Player* p) { told.push_back(p); };

    // ClearPartyRoster deletes both members, drops them from the list and clears every pointer to
    // them.
    manager.ClearPartyRoster();
    EXPECT_EQ(manager.GetPartyRosterCount(), 0);
    EXPECT_EQ(manager.m_currentCharacter, nullptr);
    EXPECT_EQ(manager.m_placingCharacter, nullptr);
    EXPECT_EQ(manager.m_characterInView, nullptr);
    EXPECT_TRUE(manager.m_placementCharacters.empty());
    EXPECT_EQ(mapCharacter->m_attackingCharacter, nullptr);
    EXPECT_EQ(opponent->m_tauntedByCharacter, nullptr);
    EXPECT_EQ(manager.m_characters, (std::vector<Player*> {opponent, mapCharacter}));
    EXPECT_EQ(told, (std::vector<const Player*> {first, second}));

    // The rest of the order walks only live characters (AddressSanitizer watches).
    manager.ClearAllEquipment();
    manager.ClearCharacters();
    EXPECT_EQ(manager.GetCharacterCount(), 0);
    EXPECT_EQ(told.back(), mapCharacter);   // the list's own character is freed, not leaked
    manager.ClearOpponentRoster();
    EXPECT_TRUE(manager.m_opponentRoster.empty());
    // Four deletions in all: the two members, the map character, and the opponent, freed by
    // ClearOpponentRoster.
    EXPECT_EQ(told.size(), 4u);
}

TEST_F(RosterFixture, DismissingAPartyMemberTakesItOutOfTheListToo)
{
    Player* p = manager.CreateKobitCharacter(3);
    testing::internal::CaptureStdout();
    manager.AddToPartyRoster(p);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "INFO: Adding a Kobit to the party roster with KobitIndex: 3\n");
    // Also put in the battle list, to show that dismissal takes it out of both.
    manager.m_characters.push_back(p);
    // A null dismissal is ignored.
    manager.RemoveFromPartyRoster(nullptr);
    EXPECT_EQ(manager.GetPartyRosterCount(), 1);
    manager.RemoveFromPartyRoster(p);
    EXPECT_EQ(manager.GetPartyRosterCount(), 0);
    EXPECT_EQ(manager.GetCharacterCount(), 0);

    // Queuing only adds a pending entry, unprocessed, with the given name and the last argument as
    // its speed score.
    manager.QueueRosterCharacter(7, false, "", "", "", "", "", "", "", "", true, "Kobit #7", 20, 20, false, 10);
    ASSERT_EQ(manager.GetPendingRosterCount(), 1);
    EXPECT_EQ(manager.m_pendingRoster[0]->name, "Kobit #7");
    EXPECT_FALSE(manager.m_pendingRoster[0]->processed);
    EXPECT_EQ(manager.m_pendingRoster[0]->speedScore, 10);
}
