// Sound definition documents and the matching of a sound event against their conditions.

#include "AudioManager/AudioManager.h"

#include "AudioManager/EnumNameTables.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

// Parses into a fresh document and always returns a usable object, so a caller can tell failure
// only from the error string, which is written only on failure. For example, "[1,2]" parses but is
// replaced by an empty object with the reason "the root is not an object".
std::shared_ptr<rapidjson::Document> ParseDefinitionDocument(const char* text, std::size_t length, std::string* error)
{
    auto document = std::make_shared<rapidjson::Document>();
    // Iterative parsing: a deeply nested file can't exhaust the stack.
    document->Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (document->HasParseError()) {
        if (error) {
            std::ostringstream reason;
            // Gives a line such as "<library message> (at byte 17)", where the offset is the byte
            // of the input at which parsing stopped.
            reason << rapidjson::GetParseError_En(document->GetParseError()) << " (at byte "
                   << document->GetErrorOffset() << ")";
            *error = reason.str();
        }
        // SetObject discards whatever was partly parsed, so matching never sees a half-built tree.
        document->SetObject();
    } else if (!document->IsObject()) {
        if (error) {
            *error = "the root is not an object";
        }
        document->SetObject();
    }
    return document;
}

// Collects into a set, so the visiting order, which is reversed by the stack, and any repeated
// names do not matter. A "path" member is never descended into. Only its string, or the string
// elements of its array, are taken; a number, an object or a nested list under "path" adds
// nothing. For example, {"a":[{"path":"x.ogg"},{"path":["y","z",3]}]} yields x.ogg, y and z.
void CollectDefinitionPaths(const rapidjson::Value& value, std::set<std::string>& paths)
{
    // Walked with a list rather than recursion, as the documents are parsed.
    std::vector<const rapidjson::Value*> pending {&value};
    while (!pending.empty()) {
        const rapidjson::Value& node = *pending.back();
        pending.pop_back();
        if (node.IsArray()) {
            for (const auto& element : node.GetArray()) {
                pending.push_back(&element);
            }
            continue;
        }
        if (!node.IsObject()) {
            continue;
        }
        for (const auto& member : node.GetObject()) {
            if (std::strcmp(member.name.GetString(), "path") != 0) {
                pending.push_back(&member.value);
            } else if (member.value.IsString()) {
                // Copies with the stored length rather than up to the first NUL, so the set keeps
                // the exact bytes of the document.
                paths.emplace(member.value.GetString(), member.value.GetStringLength());
            } else if (member.value.IsArray()) {
                for (const auto& element : member.value.GetArray()) {
                    if (element.IsString()) {
                        paths.emplace(element.GetString(), element.GetStringLength());
                    }
                }
            }
        }
    }
}

// A name of "sounds/foley" reads media/sounds/foley.json. A missing file gives the same empty
// object as a parse failure, so callers need no separate case.
std::shared_ptr<rapidjson::Document> LoadDefinitionDocument(const std::string& name)
{
    std::cout << "loading audio definitions " << name << std::endl;
    const std::string path = "media/" + name + ".json";
    // Binary mode hands the bytes to the parser unchanged, and the reported byte offsets count
    // those bytes.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::cerr << "Cannot load audio definitions " << path << std::endl;
        return ParseDefinitionDocument("{}", 2, nullptr);
    }
    // The whole file is read into memory first; the extra parentheses make this a variable
    // definition rather than a function declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    auto document = ParseDefinitionDocument(text.data(), text.size(), &error);
    // The string starts empty and is filled only on failure, so a non-empty value is the sign of
    // an error.
    if (!error.empty()) {
        std::cerr << "Cannot use audio definitions " << path << ": " << error << std::endl;
    }
    return document;
}

namespace {

// One condition being decided: its path, its word, and the two flags of the node check.
struct Condition {
    // References to the caller's key, its condition word and its flags. The matching flag belongs
    // to the whole node, and evaluated is reset for each condition.
    const std::string& path;
    const rapidjson::Value& word;
    bool& matching;
    bool& evaluated;
};

// Decides the condition word against the name of a present field.
void MatchConditionValue(const std::string& name, Condition& condition)
{
    // "Warrior" passes only the name Warrior, while "!Warrior" passes every name but Warrior. A
    // bare "!" compares an empty rest with a non-empty name, so it passes any present field.
    // Neither form ever sets matching back to true, and evaluated is set in both cases.
    const std::string word(condition.word.GetString(), condition.word.GetStringLength());
    if (!word.empty() && word[0] == '!') {
        if (word.compare(1, std::string::npos, name) == 0) {
            condition.matching = false;
        }
    } else if (word != name) {
        condition.matching = false;
    }
    condition.evaluated = true;
}

// Whether the condition's path is prefix + "/" + key (key alone without a prefix), compared without
// building the path.
bool PathIs(const std::string& path, const std::string& prefix, const char* key)
{
    // With prefix "mouse" and key "guiPage", only "mouse/guiPage" is accepted: the length must be
    // 5 + 1 + 7 = 13 and each part must agree. With no prefix, the path must equal the key.
    const std::size_t keyLength = std::strlen(key);
    if (prefix.empty()) {
        return path.size() == keyLength && path.compare(0, keyLength, key) == 0;
    }
    return path.size() == prefix.size() + 1 + keyLength && path.compare(0, prefix.size(), prefix) == 0 &&
           path[prefix.size()] == '/' && path.compare(prefix.size() + 1, keyLength, key) == 0;
}

// Whether the condition's path lies inside a part; parts elsewhere have no field to offer.
bool Inside(const Condition& condition, const std::string& prefix)
{
    // Lets a whole part be skipped at once. For example,
    // "currentCharacter/equipment/body/armorClass" lies inside "currentCharacter", while
    // "mouseX/eventType" does not lie inside "mouse", because the character after the prefix must
    // be '/'. Once the node has already failed, nothing is inside.
    const std::string& path = condition.path;
    return condition.matching && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           path[prefix.size()] == '/';
}

// Offers the condition to the field at its path; an absent field (no name, empty string) takes no part.
void MatchField(const std::string* name, Condition& condition)
{
    // A value without a table name, or an empty string, leaves evaluated false. ConditionsHold
    // then rejects the node unless the word is "$empty".
    if (!name || name->empty()) {
        return;
    }
    // A word that is not a string, or is empty, is also never evaluated, so it can only pass as an
    // absent field.
    if (!condition.word.IsString() || condition.word.GetStringLength() == 0) {
        return;
    }
    MatchConditionValue(*name, condition);
}

// Turns the event's number into its name through the given table, then compares that name only
// when the condition's key is exactly prefix/key.
void MatchEnumField(const std::string& prefix, const char* key, int tableId, int value, Condition& condition)
{
    if (!condition.matching || !PathIs(condition.path, prefix, key)) {
        return;
    }
    MatchField(FindEnumName(tableId, value), condition);
}

// An empty string in the event counts as an absent field, in the same way as an enum value with no
// name.
void MatchStringField(const std::string& prefix, const char* key, const std::string& value, Condition& condition)
{
    if (!condition.matching || !PathIs(condition.path, prefix, key)) {
        return;
    }
    MatchField(&value, condition);
}

// All seven equipment slots share these three keys and differ only by the prefix.
void MatchEquipmentPieceConditions(const std::string& prefix, const SoundEventEquipmentPiece& piece,
                                   Condition& condition)
{
    if (!Inside(condition, prefix)) {
        return;
    }
    MatchEnumField(prefix, "armorClass", ENUM_NAME_TABLE_ID__ARMOR_CLASS, piece.armorClass, condition);
    MatchEnumField(prefix, "skillElementalType", ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE, piece.skillElementalType,
                   condition);
    MatchEnumField(prefix, "weaponClass", ENUM_NAME_TABLE_ID__WEAPON_CLASS, piece.weaponClass, condition);
}

void MatchEquipmentPiecesConditions(const std::string& prefix, const SoundEventCharacter::Equipment& pieces,
                                    Condition& condition)
{
    if (!Inside(condition, prefix)) {
        return;
    }
    // This builds prefixes such as "attackingCharacter/equipment/weaponLeft". The string is built
    // even when the slot is then skipped.
    MatchEquipmentPieceConditions(prefix + "/accessory", pieces.accessory, condition);
    MatchEquipmentPieceConditions(prefix + "/body", pieces.body, condition);
    MatchEquipmentPieceConditions(prefix + "/feet", pieces.feet, condition);
    MatchEquipmentPieceConditions(prefix + "/hands", pieces.hands, condition);
    MatchEquipmentPieceConditions(prefix + "/head", pieces.head, condition);
    MatchEquipmentPieceConditions(prefix + "/weaponLeft", pieces.weaponLeft, condition);
    MatchEquipmentPieceConditions(prefix + "/weaponRight", pieces.weaponRight, condition);
}

// One matcher serves both skill parts of a character, so "skillUsedForAttack/elementType" and
// "skillSelectedToUse/elementType" are separate keys.
void MatchSkillConditions(const std::string& prefix, const SoundEventSkill& skill, Condition& condition)
{
    if (!Inside(condition, prefix)) {
        return;
    }
    MatchEnumField(prefix, "attackType", ENUM_NAME_TABLE_ID__SKILL_ATTACK_TYPE, skill.attackType, condition);
    MatchEnumField(prefix, "elementType", ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE, skill.elementType, condition);
    MatchEnumField(prefix, "projectileType", ENUM_NAME_TABLE_ID__PROJECTILE_TYPE, skill.projectileType, condition);
    MatchStringField(prefix, "skillName", skill.skillName, condition);
    MatchStringField(prefix, "skillId", skill.skillId, condition);
}

// Used for the three character roles of an event, each under its own top-level name.
void MatchCharacterConditions(const std::string& prefix, const SoundEventCharacter& character, Condition& condition)
{
    if (!Inside(condition, prefix)) {
        return;
    }
    MatchEnumField(prefix, "attackType", ENUM_NAME_TABLE_ID__ATTACK_TYPE, character.attackType, condition);
    MatchEnumField(prefix, "characterClass", ENUM_NAME_TABLE_ID__CHARACTER_CLASS, character.characterClass, condition);
    MatchEnumField(prefix, "characterRace", ENUM_NAME_TABLE_ID__CHARACTER_RACE, character.characterRace, condition);
    MatchEnumField(prefix, "tileSetScene", ENUM_NAME_TABLE_ID__TILESET, character.tileSetScene, condition);
    MatchEnumField(prefix, "enemyType", ENUM_NAME_TABLE_ID__ENEMY_TYPE, character.enemyType, condition);
    MatchStringField(prefix, "pet", character.pet, condition);
    MatchEnumField(prefix, "tileModifier", ENUM_NAME_TABLE_ID__TILE_MODIFIER, character.tileModifier, condition);
    MatchEnumField(prefix, "playerType", ENUM_NAME_TABLE_ID__PLAYER_TYPE, character.playerType, condition);
    MatchEnumField(prefix, "defenseType", ENUM_NAME_TABLE_ID__DEFENSE_TYPE, character.defenseType, condition);
    MatchEnumField(prefix, "floating", ENUM_NAME_TABLE_ID__FLOATING_STATE, character.floating, condition);
    MatchEnumField(prefix, "ghost", ENUM_NAME_TABLE_ID__GHOST_STATE, character.ghost, condition);
    MatchEnumField(prefix, "flying", ENUM_NAME_TABLE_ID__FLYING_STATE, character.flying, condition);
    // Nested parts are entered only when the key lies inside them, so keys of other parts cost one
    // prefix check here.
    MatchEquipmentPiecesConditions(prefix + "/equipment", character.equipment, condition);
    MatchSkillConditions(prefix + "/skillUsedForAttack", character.skillUsedForAttack, condition);
    MatchSkillConditions(prefix + "/skillSelectedToUse", character.skillSelectedToUse, condition);
}

void MatchItemConditions(const std::string& prefix, const SoundEventEquipment& item, Condition& condition)
{
    if (!Inside(condition, prefix)) {
        return;
    }
    MatchEnumField(prefix, "equipmentType", ENUM_NAME_TABLE_ID__EQUIPMENT_TYPE, item.equipmentType, condition);
    MatchEnumField(prefix, "weaponClass", ENUM_NAME_TABLE_ID__WEAPON_CLASS, item.weaponClass, condition);
    MatchEnumField(prefix, "elementalType", ENUM_NAME_TABLE_ID__ELEMENTAL_TYPE, item.elementalType, condition);
    MatchEnumField(prefix, "modificationType", ENUM_NAME_TABLE_ID__EQUIPMENT_MODIFICATION_TYPE, item.modificationType,
                   condition);
    MatchEnumField(prefix, "equipmentStateType", ENUM_NAME_TABLE_ID__EQUIPMENT_STATE_TYPE, item.equipmentStateType,
                   condition);
    MatchEnumField(prefix, "rarity", ENUM_NAME_TABLE_ID__RARITY, item.rarity, condition);
    MatchEnumField(prefix, "armorClass", ENUM_NAME_TABLE_ID__ARMOR_CLASS, item.armorClass, condition);
}

void MatchMouseConditions(const std::string& prefix, const SoundEventMouse& mouse, Condition& condition)
{
    if (!Inside(condition, prefix)) {
        return;
    }
    MatchEnumField(prefix, "eventType", ENUM_NAME_TABLE_ID__MOUSE_EVENT_TYPE, mouse.eventType, condition);
    MatchEnumField(prefix, "guiButton", ENUM_NAME_TABLE_ID__GUI_BUTTON_ACTION, mouse.guiButton, condition);
    MatchEnumField(prefix, "guiSlider", ENUM_NAME_TABLE_ID__GUI_SLIDER_ID, mouse.guiSlider, condition);
    MatchEnumField(prefix, "guiPage", ENUM_NAME_TABLE_ID__GUI_PAGE, mouse.guiPage, condition);
}

void MatchGameStateConditions(const std::string& prefix, const SoundEventGameState& state, Condition& condition)
{
    if (!Inside(condition, prefix)) {
        return;
    }
    MatchEnumField(prefix, "current", ENUM_NAME_TABLE_ID__GAME_STATE, state.current, condition);
    MatchEnumField(prefix, "previous", ENUM_NAME_TABLE_ID__GAME_STATE, state.previous, condition);
    MatchEnumField(prefix, "matchState", ENUM_NAME_TABLE_ID__MATCH_STATE, state.matchState, condition);
    MatchEnumField(prefix, "gameZone", ENUM_NAME_TABLE_ID__GAME_ZONE, state.gameZone, condition);
}

// The event's own fields first, then its parts.
void MatchEventConditions(const SoundEvent& event, Condition& condition)
{
    // With an empty prefix, the top-level keys must equal the whole condition key.
    const std::string none;
    MatchEnumField(none, "cameraRotationDirection", ENUM_NAME_TABLE_ID__CAMERA_ROTATION_DIRECTION,
                   event.cameraRotationDirection, condition);
    MatchEnumField(none, "cameraZoomDirection", ENUM_NAME_TABLE_ID__CAMERA_ZOOM_DIRECTION, event.cameraZoomDirection,
                   condition);
    MatchEnumField(none, "cameraPanMode", ENUM_NAME_TABLE_ID__CAMERA_PAN_MODE, event.cameraPanMode, condition);
    MatchEnumField(none, "characterPlacementAction", ENUM_NAME_TABLE_ID__CHARACTER_PLACEMENT_ACTION,
                   event.characterPlacementAction, condition);
    MatchEnumField(none, "attackMissType", ENUM_NAME_TABLE_ID__ATTACK_MISS_TYPE, event.attackMissType, condition);
    MatchEnumField(none, "projectileType", ENUM_NAME_TABLE_ID__PROJECTILE_TYPE, event.projectileType, condition);
    MatchEnumField(none, "jumpActionType", ENUM_NAME_TABLE_ID__JUMP_ACTION_TYPE, event.jumpActionType, condition);
    MatchEnumField(none, "interactionObjectType", ENUM_NAME_TABLE_ID__OBJECT_KIND, event.interactionObjectType,
                   condition);
    MatchEnumField(none, "turnState", ENUM_NAME_TABLE_ID__TURN_STATE, event.turnState, condition);
    MatchEnumField(none, "targetForwardDirection", ENUM_NAME_TABLE_ID__TARGET_FORWARD_DIRECTION,
                   event.targetForwardDirection, condition);
    MatchEnumField(none, "invalidAction", ENUM_NAME_TABLE_ID__INVALID_ACTION_TYPE, event.invalidAction, condition);
    MatchEnumField(none, "invalidCursorGridMove", ENUM_NAME_TABLE_ID__INVALID_CURSOR_GRID_MOVE_TYPE,
                   event.invalidCursorGridMove, condition);
    // After a failed comparison has cleared matching, each later call returns at its first check.
    MatchCharacterConditions("currentCharacter", event.currentCharacter, condition);
    MatchCharacterConditions("attackingCharacter", event.attackingCharacter, condition);
    MatchCharacterConditions("tauntedByCharacter", event.tauntedByCharacter, condition);
    // The equipment and obtain parts share one layout and differ only by their prefix.
    MatchItemConditions("equipment", event.equipment, condition);
    MatchMouseConditions("mouse", event.mouse, condition);
    MatchGameStateConditions("gameState", event.gameState, condition);
    MatchItemConditions("obtain", event.obtain, condition);
}

// All conditions must hold, and each is checked in document order with an early return. For
// example, {"currentCharacter/characterClass":"!Mage","mouse/guiPage":"$empty"} holds when the
// class name exists and is not Mage, and the page value has no name. A key that names no field is
// never evaluated, so it fails, except with "$empty", where it passes.
bool ConditionsHold(const SoundEvent& event, const rapidjson::Value& node)
{
    const auto conditions = node.FindMember("conditions");
    if (conditions == node.MemberEnd()) {
        return true;
    }
    // Conditions that are no object can't be read, so they never hold.
    if (!conditions->value.IsObject()) {
        return false;
    }
    // An empty conditions object restricts nothing.
    if (conditions->value.MemberCount() == 0) {
        return true;
    }
    bool matching = true;
    for (const auto& member : conditions->value.GetObject()) {
        // Reset for each key, because a field that exists but does not match must still count as
        // evaluated.
        bool evaluated = false;
        const std::string path(member.name.GetString(), member.name.GetStringLength());
        Condition condition {path, member.value, matching, evaluated};
        MatchEventConditions(event, condition);
        const bool isEmptyWord = member.value.IsString() && std::string(member.value.GetString(),
                                                                        member.value.GetStringLength()) == "$empty";
        if (isEmptyWord) {
            // "$empty" requires the field to be absent. A present field has been compared against
            // the literal word, so the node is rejected however that comparison went.
            if (evaluated) {
                std::cout << "Condition " << path << " was evaluated but it must be empty, aborting ..." << std::endl;
                return false;
            }
        } else if (!evaluated) {
            return false;
        }
        if (!matching) {
            return false;
        }
    }
    // Always true by this point, since every failure has already returned.
    return matching;
}

} // namespace

// An object is one candidate; a list is tried in order. In a list, the first matching element ends
// the search unless it has "continue": true. For example, with [A failing, B matching with
// continue, C matching, D], the list gets B and C, and D is never tried.
void AudioManager::CollectMatchingNodes(const SoundEvent& event, const rapidjson::Value& value,
                                        std::vector<MatchedNode>& list)
{
    if (value.IsObject()) {
        if (!ConditionsHold(event, value)) {
            return;
        }
        MatchedNode matched;
        matched.m_node = &value;
        const auto canOverlap = value.FindMember("canOverlap");
        if (canOverlap != value.MemberEnd()) {
            // Only the boolean true keeps overlap allowed, so "canOverlap": 1 or "true" forbids
            // it. When the member is absent, the default of true stays.
            matched.m_canOverlap = canOverlap->value.IsTrue();
        }
        const auto multiplier = value.FindMember("volumeMultiplier");
        // Only a number counts; anything else keeps the factor 1.
        if (multiplier != value.MemberEnd() && multiplier->value.IsNumber()) {
            // A double is narrowed to float; an integer in the document is read as a number too.
            matched.m_volumeMultiplier = static_cast<float>(multiplier->value.GetDouble());
        }
        // m_node points into the category's document and stays valid only while that document
        // lives; EvaluateCategory holds it for that reason.
        list.push_back(matched);
        return;
    }
    if (value.IsArray()) {
        for (const auto& element : value.GetArray()) {
            // A list holds nodes; a nested list makes no sound (and can't recurse without end).
            if (!element.IsObject()) {
                continue;
            }
            // Comparing sizes tells whether this element matched, because a single object adds at
            // most one entry.
            const std::size_t before = list.size();
            CollectMatchingNodes(event, element, list);
            if (list.size() == before) {
                continue;
            }
            const auto next = element.FindMember("continue");
            // "continue" counts only as the boolean true, and only on an element that matched.
            if (next == element.MemberEnd() || !next->value.IsTrue()) {
                break;
            }
        }
    }
}
