/*
 * Reads and writes the plain-text item file: a header of a label and a record count, then 21 lines
 * per record of the form "(i): key: value" in the fixed order of kKeys. ParseItemFile splits the
 * whole text on whitespace and takes values by position, three tokens per key line. The writer and
 * the reader must therefore keep the same key order, and every value must stay a single token. The
 * encoders exist for that: display texts swap whitespace for "+", paths and ids swap it for "_",
 * and empty values get a placeholder.
 */
#include "items/ItemFile.h"

#include "core/Printable.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <string_view>

namespace {
// The index order is the file order. The parser's branches and the writer's value array both
// depend on it: 0-4 ints, 5-6 texts, 7-9 raw strings, 10 quantity, 11 cost, 12 flag and 13-20
// stats.
const char* const kKeys[kItemFileKeysPerRecord] = {
    "equipType", "weaponClass", "armorClass", "rarity", "elementalType", "displayName", "displayDescription",
    "fileName", "equipmentId", "equipmentImagePath", "quantity", "currencyCost", "nftItem", "strength",
    "dexterity", "intelligence", "luck", "armor", "movement", "health", "magic",
};
// Every key line is three tokens: "(i):", "key:" and the value.
constexpr size_t kTokensPerRecord = 3 * kItemFileKeysPerRecord;

bool IsSpace(char c)
{
    // These are the same six characters the C locale's isspace accepts, without its dependence on
    // the locale or on the sign of char.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string_view> Tokenise(const std::string& text)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i])) {
            ++i;
        }
        if (i > start) {
            // The views point into text, so the tokens are valid only while that string lives and
            // stays unchanged.
            tokens.emplace_back(text.data() + start, i - start);
        }
    }
    return tokens;
}

bool ParseInt(std::string_view token, int& value)
{
    // from_chars rejects a leading '+', so it is stripped here; a lone "+" becomes empty and
    // fails.
    if (!token.empty() && token[0] == '+') {
        token.remove_prefix(1);
    }
    const char* end = token.data() + token.size();
    auto result = std::from_chars(token.data(), end, value);
    // Requiring ptr == end rejects trailing characters, as in "12x". Out-of-range values fail
    // through ec.
    return !token.empty() && result.ec == std::errc() && result.ptr == end;
}

bool ParseFloat(std::string_view token, float& value)
{
    if (!token.empty() && token[0] == '+') {
        token.remove_prefix(1);
    }
    const char* end = token.data() + token.size();
    auto result = std::from_chars(token.data(), end, value);
    // Infinite and NaN values are refused, so a cost always reads as a finite number.
    return !token.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

std::string DecodeText(std::string_view token)
{
    std::string text(token);
    for (char& c : text) {
        // Every '+' reads as a blank, so a literal plus written in a display text comes back as a
        // space.
        if (c == '+') {
            c = ' ';
        }
    }
    return text;
}

// Paths and ids are written unchanged; they hold no whitespace. Should one ever, it's replaced so the
// rest of the file still reads.
std::string EncodeRaw(const std::string& text)
{
    if (text.empty()) {
        // A single token stands in for an empty value; it reads back as "-", not as empty.
        return "-";
    }
    std::string out = text;
    for (char& c : out) {
        if (IsSpace(c)) {
            c = '_';
        }
    }
    return out;
}
}

// Display texts travel with blanks as "+". Other whitespace would split the value, so it goes the
// same way; an empty text is written as one "+" so the record keeps its shape.
std::string EncodeItemFileText(const std::string& text)
{
    if (text.empty()) {
        return "+";
    }
    std::string out = text;
    for (char& c : out) {
        if (IsSpace(c)) {
            c = '+';
        }
    }
    return out;
}

std::string FormatItemFileNumber(float value)
{
    // Whole numbers are written whole; the others with as many digits as reading them back exactly
    // takes (a stream's six would turn a price of 1234567 into 1234570).
    char text[64];
    // The 1e15 limit keeps the fixed output short. Larger whole values take the shortest form
    // instead, such as 1e+15.
    const bool whole = std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f;
    // 100 is written as "100", and 0.1f as "0.1".
    const auto written = whole ? std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed)
                               : std::to_chars(text, text + sizeof(text), value);
    return std::string(text, written.ptr);
}

bool ParseItemFile(const std::string& text, std::vector<ItemFileRecord>& records, std::string& error)
{
    records.clear();
    const std::vector<std::string_view> tokens = Tokenise(text);
    // The first token is the label and is never checked; the second is the count.
    if (tokens.size() < 2) {
        error = "missing header";
        return false;
    }
    int count = 0;
    if (!ParseInt(tokens[1], count) || count < 0) {
        error = "bad record count '" + Printable(tokens[1]) + "'";
        return false;
    }
    // Two header tokens plus 126 more give 2 records. Tokens left over after the counted records
    // are ignored.
    const size_t available = (tokens.size() - 2) / kTokensPerRecord;
    if (static_cast<size_t>(count) > available) {
        error = "record count " + std::to_string(count) + " is larger than the file holds (" +
                std::to_string(available) + ")";
        return false;
    }

    // The count was checked against the token total, so every tokens[t + 2] read below is in
    // range.
    records.reserve(static_cast<size_t>(count));
    size_t t = 2;
    for (int r = 0; r < count; ++r) {
        ItemFileRecord record;
        int* ints[] = {&record.equipType, &record.weaponClass, &record.armorClass, &record.rarity,
                       &record.elementalType};
        int* stats[] = {&record.strength, &record.dexterity, &record.intelligence, &record.luck,
                        &record.armor, &record.movement, &record.health, &record.magic};
        for (int k = 0; k < kItemFileKeysPerRecord; ++k) {
            const std::string_view value = tokens[t + 2];   // the record number and the key are skipped
            t += 3;
            bool ok = true;
            // The key tokens are never compared with kKeys; a value is known only by its position.
            if (k < 5) {
                ok = ParseInt(value, *ints[k]);
            } else if (k == 5) {
                record.displayName = DecodeText(value);
            } else if (k == 6) {
                record.displayDescription = DecodeText(value);
            } else if (k == 7) {
                record.fileName = std::string(value);
            } else if (k == 8) {
                record.equipmentId = std::string(value);
            } else if (k == 9) {
                record.equipmentImagePath = std::string(value);
            } else if (k == 10) {
                ok = ParseInt(value, record.quantity);
            } else if (k == 11) {
                ok = ParseFloat(value, record.currencyCost);
            } else if (k == 12) {
                int flag = 0;
                ok = ParseInt(value, flag);
                record.nftItem = flag != 0;
            } else {
                ok = ParseInt(value, *stats[k - 13]);
            }
            // Any bad number drops every record already read, so the caller gets either all
            // records or none.
            if (!ok) {
                error = "record " + std::to_string(r) + ": " + kKeys[k] + " '" + Printable(value) +
                        "' is not a number";
                records.clear();
                return false;
            }
        }
        records.push_back(std::move(record));
    }
    return true;
}

void WriteItemFile(std::ostream& out, const std::string& headerLabel, const std::vector<ItemFileRecord>& records)
{
    // The count must be the second token the parser reads, so headerLabel must be one token with
    // no whitespace.
    out << headerLabel << " " << records.size() << "\n\n";
    int i = 0;
    for (const ItemFileRecord& r : records) {
        const std::string values[kItemFileKeysPerRecord] = {
            std::to_string(r.equipType), std::to_string(r.weaponClass), std::to_string(r.armorClass),
            std::to_string(r.rarity), std::to_string(r.elementalType), EncodeItemFileText(r.displayName),
            EncodeItemFileText(r.displayDescription), EncodeRaw(r.fileName), EncodeRaw(r.equipmentId),
            EncodeRaw(r.equipmentImagePath), std::to_string(r.quantity), FormatItemFileNumber(r.currencyCost),
            r.nftItem ? "1" : "0", std::to_string(r.strength), std::to_string(r.dexterity),
            std::to_string(r.intelligence), std::to_string(r.luck), std::to_string(r.armor),
            std::to_string(r.movement), std::to_string(r.health), std::to_string(r.magic),
        };
        for (int k = 0; k < kItemFileKeysPerRecord; ++k) {
            // Record numbers count from 0 and go into the "(i):" token, which the parser skips.
            out << "(" << i << "): " << kKeys[k] << ": " << values[k] << "\n";
        }
        out << "\n";
        ++i;
    }
}
