#pragma once
// The text layout of the shop files and the equipment save: a header "<label>: N", then N records
// of 21 "(i): key: value" lines. Values are single tokens; display names and descriptions carry
// their blanks as "+". Pure reading and writing, no game objects, so the format can be fuzzed alone.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// The stored fields of one Equipment record.
struct ItemFileRecord {
    int equipType = 0;
    int weaponClass = 0;
    int armorClass = 0;
    int rarity = 0;
    int elementalType = 0;
    std::string displayName;
    std::string displayDescription;
    std::string fileName;
    std::string equipmentId;
    std::string equipmentImagePath;
    int quantity = 0;
    float currencyCost = 0.0f;
    bool nftItem = false;
    int strength = 0;
    int dexterity = 0;
    int intelligence = 0;
    int luck = 0;
    int armor = 0;
    int movement = 0;
    int health = 0;
    int magic = 0;
};

constexpr int kItemFileKeysPerRecord = 21;

// Parses a whole file's text. Labels are skipped unchecked, but the count must fit the text and
// every value must parse; otherwise returns false with the reason in error and records empty.
bool ParseItemFile(const std::string& text, std::vector<ItemFileRecord>& records, std::string& error);

// Writes the header "<headerLabel> N", an empty line, and every record followed by an empty line.
void WriteItemFile(std::ostream& out, const std::string& headerLabel, const std::vector<ItemFileRecord>& records);

// A display text as one token: whitespace becomes '+', an empty text a lone '+'.
std::string EncodeItemFileText(const std::string& text);

// A number as written: whole numbers whole ("100", "1234567"), others in the shortest text that reads
// back to the same float ("12.5", "0.1", "1e-05").
std::string FormatItemFileNumber(float value);
