// Matching sound events against definition nodes, and reading definition documents.
#include "AudioManager/AudioManager.h"
#include "AudioManager/EnumNameTables.h"
#include "AudioManager/SoundEventEnums.h"
#include "support/TestSupport.h"
#include "characters/CharacterEnums.h"
#include "items/ItemEnums.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Any parse error fails the calling test with the offending text, but the document is still
// returned so the caller can go on.
std::shared_ptr<rapidjson::Document> Parse(const std::string& text)
{
    std::string error;
    auto document = ParseDefinitionDocument(text.data(), text.size(), &error);
    EXPECT_EQ(error, "") << text;
    return document;
}

// The matched nodes' "path" strings, in order.
std::vector<std::string> Collect(const SoundEvent& event, const std::string& value)
{
    // Wrapping the value as member "v" lets any JSON value, a node, a list, a bare string, be
    // handed to CollectMatchingNodes.
    const auto document = Parse(R"({"v": )" + value + "}");
    std::vector<MatchedNode> list;
    AudioManager::CollectMatchingNodes(event, (*document)["v"], list);
    std::vector<std::string> paths;
    for (const MatchedNode& node : list) {
        const auto path = node.m_node->FindMember("path");
        // A node without a string "path" still adds "", so the result keeps one entry per matched
        // node.
        paths.push_back(path != node.m_node->MemberEnd() && path->value.IsString() ? path->value.GetString() : "");
    }
    return paths;
}

// The conditions text is spliced in raw next to a dummy path "x", so non-object conditions can be
// tried too; the event matches exactly when that one node is collected.
bool Matches(const SoundEvent& event, const std::string& conditions)
{
    return !Collect(event, R"({"conditions": )" + conditions + R"(, "path": "x"})").empty();
}

// The raw numbers set here are what the named conditions in the cases below are compared against.
SoundEvent KnightWithSword()
{
    SoundEvent event(SOUND_EVENT_TYPE__ATTACK_HIT);
    event.currentCharacter.characterClass = CHARACTER_CLASS__KNIGHT;
    event.currentCharacter.equipment.weaponRight.weaponClass = WEAPON_CLASS__SWORD;
    event.currentCharacter.pet = "Sprout";
    event.currentCharacter.attackType = ATTACK_TYPE__RANGED;
    event.currentCharacter.skillUsedForAttack.attackType = 1;   // SkillAttackType melee
    event.currentCharacter.skillUsedForAttack.skillId = "FIRE_1";
    event.mouse.guiButton = 138;
    event.mouse.guiPage = 36;
    event.gameState.current = 4;
    return event;
}

// From the cases: keys and names are case-sensitive; only string values can hold; "!name" holds
// for any other value but not for an unset field, while a bare "!" holds; "$empty" holds for
// unknown keys and unset fields; an empty string never holds.
TEST(SoundMatching, ConditionsOnTheFieldsOfAnEvent)
{
    const SoundEvent knight = KnightWithSword();
    SoundEvent squire = knight;
    squire.currentCharacter.characterClass = CHARACTER_CLASS__SQUIRE;
    const SoundEvent empty(SOUND_EVENT_TYPE__ATTACK_HIT);

    struct Case {
        const char* conditions;
        const SoundEvent* event;
        bool matches;
    };
    const Case cases[] = {
        {R"({})", &empty, true},
        {R"({"currentCharacter/characterClass": "knight",
             "currentCharacter/equipment/weaponRight/weaponClass": "sword"})", &knight, true},
        {R"({"currentCharacter/characterClass": "knight",
             "currentCharacter/equipment/weaponRight/weaponClass": "sword"})", &squire, false},
        {R"({"currentCharacter/characterClass": "knight",
             "currentCharacter/equipment/weaponLeft/weaponClass": "sword"})", &knight, false},
        {R"({"currentCharacter/characterClass": "!knight"})", &squire, true},
        {R"({"currentCharacter/characterClass": "!knight"})", &knight, false},
        {R"({"currentCharacter/characterClass": "!knight"})", &empty, false},
        {R"({"currentCharacter/characterClass": "!"})", &knight, true},
        {R"({"currentCharacter/characterClass": "Knight"})", &knight, false},
        {R"({"currentCharacter/CharacterClass": "knight"})", &knight, false},
        {R"({"currentCharacter/characterClass": 11})", &knight, false},
        {R"({"currentCharacter/characterClass": true})", &knight, false},
        {R"({"currentCharacter/characterClass": ["knight"]})", &knight, false},
        {R"({"currentCharacter/characterClass": ""})", &knight, false},
        {R"({"currentCharacter/misspelled": "$empty"})", &knight, true},
        {R"({"currentCharacter/misspelled": "knight"})", &knight, false},
        {R"({"attackingCharacter/characterClass": "$empty"})", &knight, true},
        {R"({"currentCharacter/pet": "Sprout"})", &knight, true},
        {R"({"currentCharacter/pet": "sprout"})", &knight, false},
        {R"({"currentCharacter/pet": "$empty"})", &empty, true},
        {R"({"currentCharacter/pet": "Sprout"})", &empty, false},
        {R"({"currentCharacter/attackType": "ranged"})", &knight, true},
        {R"({"currentCharacter/skillUsedForAttack/attackType": "melee"})", &knight, true},
        {R"({"currentCharacter/skillUsedForAttack/skillId": "FIRE_1"})", &knight, true},
        {R"({"currentCharacter/skillSelectedToUse/skillId": "FIRE_1"})", &knight, false},
        {R"({"mouse/guiButton": "partyRosterPetSelect"})", &knight, true},
        {R"({"mouse/guiPage": "partyRosterPetSelect"})", &knight, true},
        {R"({"gameState/current": "battle", "gameState/previous": "$empty"})", &knight, true},
        {R"({"gameState/current": "!battle"})", &knight, false},
        {R"({"equipment/rarity": "none"})", &empty, false},
        {R"({"equipment/rarity": "$empty", "obtain/rarity": "$empty", "turnState": "$empty"})", &empty, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        // Every case must also print nothing, unlike "$empty" on a field that has a value.
        testing::internal::CaptureStdout();
        EXPECT_EQ(Matches(*c.event, c.conditions), c.matches);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

// "$empty" on a field that is set does not just fail, it prints this exact line naming the
// condition key.
TEST(SoundMatching, EmptyOnAPresentFieldAbortsTheNodeWithItsMessage)
{
    SoundEvent event = KnightWithSword();
    event.attackingCharacter.characterClass = CHARACTER_CLASS__BARD;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Matches(event, R"({"attackingCharacter/characterClass": "$empty"})"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Condition attackingCharacter/characterClass was evaluated but it must be empty, aborting ...\n");
}

// Conditions that are not an object never hold, while a node with no conditions at all always
// matches.
TEST(SoundMatching, UnreadableConditionsNeverHold)
{
    const SoundEvent event = KnightWithSword();
    EXPECT_FALSE(Matches(event, R"("knight")"));
    EXPECT_FALSE(Matches(event, R"(["knight"])"));
    EXPECT_EQ(Collect(event, R"({"path": "x"})"), std::vector<std::string> {"x"});
}

// Nodes are tried in order; a failing node moves on, a matching one ends the list unless it has
// "continue". Trace {0,2,0}: A matches and continues, B fails, C matches and is last, giving A, C.
TEST(SoundMatching, ANodeListStopsAtTheFirstMatchUnlessItContinues)
{
    const std::string list = R"([
        {"conditions": {"jumpActionType": "jump"}, "path": "A", "continue": true},
        {"conditions": {"cameraPanMode": "up"}, "path": "B"},
        {"conditions": {"cameraZoomDirection": "in"}, "path": "C"}])";
    struct Case {
        int jump;
        int pan;
        int zoom;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {0, 0, 0, {"A", "B"}},
        {2, 0, 0, {"B"}},
        {2, 2, 0, {"C"}},
        {0, 2, 0, {"A", "C"}},
        {2, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SoundEvent event(SOUND_EVENT_TYPE__JUMP);
        event.jumpActionType = c.jump;
        event.cameraPanMode = c.pan;
        event.cameraZoomDirection = c.zoom;
        SCOPED_TRACE(testing::Message() << c.jump << c.pan << c.zoom);
        EXPECT_EQ(Collect(event, list), c.paths);
    }
    // "continue" counts only when it is the literal true; nested lists make no sound.
    const SoundEvent event(SOUND_EVENT_TYPE__JUMP);
    // The string "true" is not the literal true, so collecting stops after A.
    EXPECT_EQ(Collect(event, R"([{"path": "A", "continue": "true"}, {"path": "B"}])"), std::vector<std::string> {"A"});
    // The nested list and the number 3 are skipped without matching, so only B is collected.
    EXPECT_EQ(Collect(event, R"([[{"path": "A"}], 3, {"path": "B"}])"), std::vector<std::string> {"B"});
    EXPECT_TRUE(Collect(event, R"("sounds/x.wav")").empty());
}

// canOverlap is true only when absent or literally true, so "true" and 1 give false;
// volumeMultiplier is taken only from a number, otherwise 1.
TEST(SoundMatching, OverlapAndVolumeMultiplierOfAMatchedNode)
{
    struct Case {
        const char* node;
        bool canOverlap;
        float multiplier;
    };
    const Case cases[] = {
        {R"({})", true, 1.0f},
        {R"({"canOverlap": false, "volumeMultiplier": 2})", false, 2.0f},
        {R"({"canOverlap": true, "volumeMultiplier": 0.5})", true, 0.5f},
        {R"({"canOverlap": "true", "volumeMultiplier": "2"})", false, 1.0f},
        {R"({"canOverlap": 1, "volumeMultiplier": null})", false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const auto document = Parse(std::string(R"({"v": )") + c.node + "}");
        std::vector<MatchedNode> list;
        AudioManager::CollectMatchingNodes(SoundEvent(SOUND_EVENT_TYPE__DEFENSE), (*document)["v"], list);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].m_canOverlap, c.canOverlap);
        EXPECT_FALSE(list[0].m_stillPlaying);
        EXPECT_FLOAT_EQ(list[0].m_volumeMultiplier, c.multiplier);
    }
}

TEST(SoundDefinitionDocument, BrokenOrMissingFilesGiveAnEmptyDocumentAndAreReported)
{
    testsupport::ScopedTempDir dir;
    testsupport::ScopedChdir chdir(dir.Path());
    std::filesystem::create_directories("media/sounds");
    struct Case {
        const char* file;      // null: no file
        const char* error;     // expected on standard error
        std::size_t members;
    };
    const Case cases[] = {
        {nullptr, "Cannot load audio definitions media/sounds/sfx.json\n", 0},
        {"{\"attackHit\": {\"path\": \"a\"},", "Cannot use audio definitions media/sounds/sfx.json: ", 0},
        {"[{\"path\": \"a\"}]", "Cannot use audio definitions media/sounds/sfx.json: the root is not an object\n", 0},
        {"{\"attackHit\": {\"path\": \"a\"}, \"attackHit\": 3}", "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(missing)");
        // Removing the file first keeps the missing-file case from reading what an earlier case
        // wrote.
        std::filesystem::remove("media/sounds/sfx.json");
        if (c.file) {
            testsupport::WriteFile("media/sounds/sfx.json", c.file);
        }
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The name maps to media/sounds/<name>.json, and every outcome, missing or broken, must
        // still be an object, empty on failure.
        const auto document = LoadDefinitionDocument("sounds/sfx");
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "loading audio definitions sounds/sfx\n");
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->IsObject());
        EXPECT_EQ(document->MemberCount(), c.members);
        if (*c.error) {
            // Only the start of the message is pinned, since after ": " the parser's reason
            // follows.
            EXPECT_EQ(errors.rfind(c.error, 0), 0u) << errors;
        } else {
            EXPECT_EQ(errors, "");
        }
    }
    // Deep nesting is read without exhausting the stack: every level is kept and nothing is reported.
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    std::string error;
    const auto document = ParseDefinitionDocument(deep.data(), deep.size(), &error);
    EXPECT_EQ(error, "");
    ASSERT_TRUE(document->IsObject());
    ASSERT_TRUE(document->HasMember("a"));
    int depth = 1;
    // Counting starts at 1 for the outermost array and descends through first elements until the
    // innermost empty array, so 100000 levels give depth 100000.
    for (const rapidjson::Value* level = &(*document)["a"]; level->IsArray() && !level->Empty(); level = &(*level)[0]) {
        ++depth;
    }
    EXPECT_EQ(depth, 100000);
    // ... and a list nested that deep makes no sound.
    std::vector<MatchedNode> list;
    AudioManager::CollectMatchingNodes(SoundEvent(SOUND_EVENT_TYPE__JUMP), (*document)["a"], list);
    EXPECT_TRUE(list.empty());
    // Left open that deep, the document is refused with the reason and where it stopped.
    const std::string open = "{\"a\": " + std::string(100000, '[') + "}";
    const auto refused = ParseDefinitionDocument(open.data(), open.size(), &error);
    EXPECT_EQ(error, "Invalid value. (at byte 100006)");
    // A refused document is an empty object, not null, so callers can read it without a check.
    EXPECT_TRUE(refused->IsObject());
    EXPECT_EQ(refused->MemberCount(), 0u);
}

TEST(SoundDefinitionDocument, TheShippedDocumentsParseAndNameOnlyEventTypes)
{
    // Tests run in the build folder, which holds the game's media/.
    for (const char* name : {"sounds/sfx", "sounds/foley"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const auto document = LoadDefinitionDocument(name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        testing::internal::GetCapturedStdout();
        ASSERT_GT(document->MemberCount(), 0u);
        for (const auto& member : document->GetObject()) {
            bool known = false;
            // Each top-level key must name one of the event type codes 0 to 31; FindEnumName can
            // return null for a code with no name, which counts as no match.
            for (int type = 0; type < 32; ++type) {
                const std::string* typeName = FindEnumName(ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, type);
                known = known || (typeName && *typeName == member.name.GetString());
            }
            EXPECT_TRUE(known) << member.name.GetString();
        }
    }
}

} // namespace
