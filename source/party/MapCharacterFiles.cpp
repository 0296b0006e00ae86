/*
 * Reads the enemy and exploration character files and the party save from token text into records,
 * and writes the party save back as text. Each parser builds a MapTokenReader over the whole text,
 * reads a count, then reads entry after entry through a chain of field reads that stops at the
 * first failure. Entries read whole before that point stay in the output vector, which is appended
 * to rather than cleared, and the reader's error text is handed back either way. WritePartyFile
 * emits the keys in the same order PartyCharacter reads them, with "-" standing for empty slot and
 * pet text on both sides.
 */
#include "party/MapCharacterFiles.h"

#include "world/MapTokens.h"

#include <locale>
#include <sstream>

namespace {

// Eighteen one-value fields plus gridPosition's two, facing's three and bloodColour's four values
// give 27 values; with the 42 labels that is 69 tokens.
constexpr size_t kEnemyTokens = 69;         // 21 fields of two labels and 27 values
// Eighteen one-value fields plus position and facing at three values each and bloodColour's four
// give 28 values; with the 42 labels that is 70 tokens.
constexpr size_t kExplorationTokens = 70;   // 21 fields of two labels and 28 values
// One party character without learned skills: 129 one-value lines and the blood colour line.
constexpr size_t kPartyCharacterTokens = 129 * 3 + 6;
// Two labels, the skill id and its class: the per-skill figure passed with numLearnedSkills.
constexpr size_t kLearnedSkillTokens = 4;

// The order matches the equipment array index and is shared by reader and writer, so slot i is
// read and written under the same key.
constexpr const char* kSlotKeys[kPartySlots] = {"weaponRight", "weaponLeft", "equipHead", "equipBody",
                                                "equipHands", "equipFeet", "equipAccessory"};
// Indexes line up with PartyCharacterRecord::categories: active 1, active 2, counter, support,
// movement.
constexpr const char* kCategoryKeys[5] = {"skillCategoryActive1", "skillCategoryActive2", "skillCategoryCounter",
                                          "skillCategorySupport", "skillCategoryMovement"};

// A text token where "-" stands for empty.
bool OptionalText(MapTokenReader& in, std::string& value, const char* field)
{
    if (!in.Text(2, value, field)) {
        return false;
    }
    // A literal "-" becomes the empty string, the inverse of Token below, so an empty slot
    // survives a write followed by a read.
    if (value == "-") {
        value.clear();
    }
    return true;
}

// Reads the seven equipment slots in kSlotKeys order and stops at the first that fails.
bool ReadSlots(MapTokenReader& in, MapCharacterRecord& r)
{
    for (int i = 0; i < kPartySlots; ++i) {
        if (!OptionalText(in, r.equipment[i], kSlotKeys[i])) {
            return false;
        }
    }
    return true;
}

bool Blood(MapTokenReader& in, glm::vec4& c)
{
    // The three later components pass 0 because they continue the same bloodColour value; the
    // whole line counts as 6 tokens in kPartyCharacterTokens.
    return in.Float(2, c.r, "bloodColour") && in.Float(0, c.g, "bloodColour") && in.Float(0, c.b, "bloodColour") &&
           in.Float(0, c.a, "bloodColour");
}

bool Identity(MapTokenReader& in, MapCharacterRecord& r)
{
    // The fields both map files share, in file order: name, team, class, GUIOffset, then blood.
    return in.Text(2, r.name, "name") && in.Int(2, r.team, "team") && in.Int(2, r.characterClass, "characterClass") &&
           in.Float(2, r.guiOffset, "GUIOffset") && Blood(in, r.blood);
}

// Shared loop of the two map parsers. entry fills one record and returns false at its first failed
// field, which ends the loop without pushing that record. A failed count reads no entries; a count
// of zero returns true with nothing added.
template <class Entry>
bool ParseEntries(const std::string& text, size_t tokens, const char* kind, std::vector<MapCharacterRecord>& records,
                  std::string& error, Entry entry)
{
    MapTokenReader in(text);
    int count = 0;
    if (in.Count(1, count, tokens, "count")) {
        for (int i = 0; i < count; ++i) {
            // Tags each entry, such as "enemy 3", so the reader's error can name it.
            in.SetRecord(std::string(kind) + " " + std::to_string(i));
            MapCharacterRecord r;
            if (!entry(in, r)) {
                break;
            }
            records.push_back(std::move(r));
        }
    }
    // Copied whether or not reading failed, so the caller always gets the reader's current error
    // text.
    error = in.Error();
    return !in.Failed();
}

// Reads count integers, each under its own keyed line, such as weaponProficiency(0) through (17).
bool IntArray(MapTokenReader& in, int* values, int count, const char* field)
{
    for (int j = 0; j < count; ++j) {
        if (!in.Int(2, values[j], field)) {
            return false;
        }
    }
    return true;
}

// Reads one party character in exactly the order WritePartyFile writes it; each step runs only
// while ok holds, so the first failed field skips the rest.
bool PartyCharacter(MapTokenReader& in, PartyCharacterRecord& e)
{
    // Starts at 1 so a failure before this field still leaves canDismiss true, the record's
    // default.
    int canDismiss = 1;
    bool ok = in.Int(2, e.kobitIndex, "kobitIndex") && in.Text(2, e.model, "model") &&
              in.Text(2, e.portrait, "portrait") && in.Text(2, e.name, "name") &&
              in.Int(2, e.characterClass, "characterClass") && in.Float(2, e.guiOffset, "GUIOffset") &&
              in.Int(2, canDismiss, "CanDismissFromParty") && Blood(in, e.blood);
    e.canDismiss = canDismiss != 0;
    for (int i = 0; ok && i < kPartySlots; ++i) {
        ok = OptionalText(in, e.equipment[i], kSlotKeys[i]);
    }
    ok = ok && OptionalText(in, e.pet, "equipPet") && in.Int(2, e.level, "level") &&
         in.Float(2, e.experience, "experience") && in.Float(2, e.experienceNeeded, "experienceNeededForLevel") &&
         IntArray(in, e.weaponProficiency, kPartyWeaponClasses, "weaponProficiency") &&
         IntArray(in, e.armorProficiency, kPartyArmorClasses, "armorProficiency") &&
         IntArray(in, e.jobLevels, kPartyClasses, "classLevel") &&
         IntArray(in, e.jobPoints, kPartyClasses, "classJobPoints") &&
         IntArray(in, e.totalJobPoints, kPartyClasses, "totalClassJobPoints");
    for (int j = 0; ok && j < kPartyClasses; ++j) {
        ok = in.Flag(2, e.newClassJob[j], "newClassJob");
    }
    int skillCount = 0;
    // numLearnedSkills is read as a count with 4 tokens per skill, then that many id and class
    // pairs follow.
    ok = ok && in.Count(2, skillCount, kLearnedSkillTokens, "numLearnedSkills");
    for (int j = 0; ok && j < skillCount; ++j) {
        PartySkillRecord skill;
        ok = in.Text(2, skill.id, "learnedSkill") && in.Int(0, skill.characterClass, "learnedSkill");
        // The skill is pushed even when its read failed; false is then returned and ParsePartyFile
        // drops the whole record.
        e.skills.push_back(std::move(skill));
    }
    // Categories are read as plain text, so "---" comes back unchanged and "-" is not turned into
    // empty here.
    for (int j = 0; ok && j < 5; ++j) {
        ok = in.Text(2, e.categories[j], kCategoryKeys[j]);
    }
    return ok;
}

std::string Token(const std::string& text)
{
    // Empty text becomes "-" so the field still takes one token; OptionalText turns it back into
    // empty.
    return text.empty() ? "-" : EncodeMapText(text);
}

} // namespace

bool ParseEnemiesFile(const std::string& text, std::vector<MapCharacterRecord>& records, std::string& error)
{
    return ParseEntries(text, kEnemyTokens, "enemy", records, error, [](MapTokenReader& in, MapCharacterRecord& r) {
        // Order: tier, kobitIndex, enemy type, model, slots, portrait, the grid cell as two values
        // of one field, height, facing, the shared identity fields, then HP per tier.
        return in.Int(2, r.minimumTier, "minimumMapTier") && in.Int(2, r.kobitIndex, "kobitIndex") &&
               in.Int(2, r.enemyType, "enemyType") && in.Word(2, r.model, "model") && ReadSlots(in, r) &&
               in.Word(2, r.portrait, "portrait") && in.Int(2, r.cellX, "gridPosition") &&
               in.Int(0, r.cellY, "gridPosition") && in.Float(2, r.height, "height") &&
               in.Position(2, r.facing, "facing") && Identity(in, r) && in.Float(2, r.hpPerTier, "HPPerMapTier");
    });
}

bool ParseExplorationCharactersFile(const std::string& text, std::vector<MapCharacterRecord>& records,
                                    std::string& error)
{
    return ParseEntries(text, kExplorationTokens, "character", records, error,
                        [](MapTokenReader& in, MapCharacterRecord& r) {
                            // Read as an int and turned into a bool after the chain, so any
                            // non-zero value starts a battle.
                            int startsBattle = 0;
                            const bool ok =
                                in.Int(2, r.kobitIndex, "kobitIndex") && in.Word(2, r.model, "model") &&
                                ReadSlots(in, r) && in.Word(2, r.portrait, "portrait") &&
                                in.Position(2, r.position, "position") && in.Position(2, r.facing, "facing") &&
                                Identity(in, r) && in.Word(2, r.dialog, "explorationDialog") &&
                                in.Word(2, r.item, "explorationItem") &&
                                in.Int(2, startsBattle, "dialogStartsBattle") && in.Word(2, r.animation, "animation");
                            r.startsBattle = startsBattle != 0;
                            return ok;
                        });
}

bool ParsePartyFile(const std::string& text, std::vector<PartyCharacterRecord>& records, std::string& error)
{
    MapTokenReader in(text);
    int count = 0;
    // The same count-then-entries loop as ParseEntries, with 393 tokens per entry: 129 three-token
    // lines plus the blood line's six.
    if (in.Count(1, count, kPartyCharacterTokens, "numPartyCharacters")) {
        for (int i = 0; i < count; ++i) {
            in.SetRecord("character " + std::to_string(i));
            PartyCharacterRecord r;
            if (!PartyCharacter(in, r)) {
                break;
            }
            records.push_back(std::move(r));
        }
    }
    error = in.Error();
    return !in.Failed();
}

std::string WritePartyFile(const std::vector<PartyCharacterRecord>& records)
{
    std::ostringstream out;
    // The classic locale keeps numbers streamed here, such as the header count, free of a global
    // locale's digit grouping.
    out.imbue(std::locale::classic());
    out << "numPartyCharacters: " << records.size() << "\n\n";
    for (size_t i = 0; i < records.size(); ++i) {
        const PartyCharacterRecord& r = records[i];
        const std::string at = MapEntryLabel(i, "): ");
        // Every value line is the entry label, the key, ": " and the value.
        auto line = [&](const std::string& key, const std::string& value) { out << at << key << ": " << value << "\n"; };
        auto number = [](float v) { return FormatMapNumber(v); };
        auto array = [&](const char* key, const int* values, int count) {
            for (int j = 0; j < count; ++j) {
                line(std::string(key) + "(" + std::to_string(j) + ")", std::to_string(values[j]));
            }
        };
        line("kobitIndex", std::to_string(r.kobitIndex));
        line("model", EncodeMapText(r.model));
        line("portrait", EncodeMapText(r.portrait));
        line("name", EncodeMapText(r.name));
        line("characterClass", std::to_string(r.characterClass));
        line("GUIOffset", number(r.guiOffset));
        line("CanDismissFromParty", r.canDismiss ? "1" : "0");
        // Four components on one line, matching Blood, which reads them as one field.
        line("bloodColour", number(r.blood.r) + " " + number(r.blood.g) + " " + number(r.blood.b) + " " +
                                number(r.blood.a));
        for (int slot = 0; slot < kPartySlots; ++slot) {
            line(kSlotKeys[slot], Token(r.equipment[slot]));
        }
        line("equipPet", Token(r.pet));
        line("level", std::to_string(r.level));
        line("experience", number(r.experience));
        line("experienceNeededForLevel", number(r.experienceNeeded));
        array("weaponProficiency", r.weaponProficiency, kPartyWeaponClasses);
        array("armorProficiency", r.armorProficiency, kPartyArmorClasses);
        array("classLevel", r.jobLevels, kPartyClasses);
        array("classJobPoints", r.jobPoints, kPartyClasses);
        array("totalClassJobPoints", r.totalJobPoints, kPartyClasses);
        for (int j = 0; j < kPartyClasses; ++j) {
            line("newClassJob(" + std::to_string(j) + ")", r.newClassJob[j] ? "1" : "0");
        }
        // The count comes first so ParsePartyFile knows how many learnedSkill(j) lines follow.
        line("numLearnedSkills", std::to_string(r.skills.size()));
        for (size_t j = 0; j < r.skills.size(); ++j) {
            line("learnedSkill(" + std::to_string(j) + ")",
                 EncodeMapText(r.skills[j].id) + " " + std::to_string(r.skills[j].characterClass));
        }
        for (int j = 0; j < 5; ++j) {
            // Categories go out through EncodeMapText alone, matching the plain Text read in
            // PartyCharacter.
            line(kCategoryKeys[j], EncodeMapText(r.categories[j]));
        }
        out << "\n";
    }
    return out.str();
}
